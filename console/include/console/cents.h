// Amounts of money typed at a prompt, read into whole cents (parse_cents in
// line_input.h gives the rules).
#pragma once

#include <cstdint>

namespace console {

// Where Console::scanf puts an amount of money typed, in whole cents: a
// reference to the caller's amount, not an amount of its own.
struct CentsInto {
    std::int64_t& amount;
};

}  // namespace console
