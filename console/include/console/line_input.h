// The number-entry rules of scanf: what a typed line yields.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

// An optional sign and digits, after optional blanks; reading stops at the
// first character that does not fit. Out-of-range values saturate at -32768
// and 32767, so no entry can wrap into range. No digits: no number.
std::optional<std::int16_t> parse_int16(std::string_view line);

// An optional sign, digits with an optional fraction, and an optional decimal
// exponent. A value that is not finite ("nan", "inf", "1e999") is no number.
std::optional<float> parse_float(std::string_view line);

}  // namespace console
