// Amounts of money typed at a prompt, read into whole cents.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

// The same entries the floating-point reading takes (optional blanks, a
// sign, digits with an optional fraction, an optional exponent with digits;
// reading stops at the first character that does not fit), but the value is
// worked out exactly from the decimal digits and rounded to the nearest cent,
// half away from zero: "4.995" is 500 cents, "4.994" is 499. Amounts beyond
// the 64-bit range of cents saturate, so none can wrap into range. A line
// without digits ("nan", "inf") is no number, and so is a magnitude of 1e39
// or more ("1e999"), which no float holds either.
std::optional<std::int64_t> parse_cents(std::string_view line);

// The target of Console::scanf for an amount of money in whole cents.
struct Cents {
    std::int64_t& amount;
};

}  // namespace console
