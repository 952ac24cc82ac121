// Amounts of money typed at a prompt, read into whole cents (parse_cents in
// line_input.h gives the rules).
#pragma once

#include <cstdint>

namespace console {

// The target of Console::scanf for an amount of money in whole cents.
struct Cents {
    std::int64_t& amount;
};

}  // namespace console
