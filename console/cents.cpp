#include "console/cents.h"

#include <limits>
#include <string>

namespace console {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr std::uint64_t kMaxCents = std::numeric_limits<std::int64_t>::max();
// INT64_MAX has 19 digits: a whole number of cents with more cannot fit.
constexpr long long kMaxCentDigits = 19;
// Exponents are clamped here: far beyond any bound below, and no sum of it
// and a line's length can overflow.
constexpr long long kExponentCap = 1'000'000'000;

}  // namespace

std::optional<std::int64_t> parse_cents(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';

    // The significant digits, without leading zeros, and the power of ten
    // of the last one: the value is digits x 10^scale.
    std::string digits;
    long long scale = 0;
    bool any = false;
    for (; i < line.size() && is_digit(line[i]); ++i) {
        any = true;
        if (!digits.empty() || line[i] != '0') digits += line[i];
    }
    if (i < line.size() && line[i] == '.') {
        for (++i; i < line.size() && is_digit(line[i]); ++i) {
            any = true;
            --scale;
            if (!digits.empty() || line[i] != '0') digits += line[i];
        }
    }
    if (!any) return std::nullopt;
    // An exponent counts only when digits follow it; "5e" is the number 5.
    if (i < line.size() && (line[i] == 'e' || line[i] == 'E')) {
        std::size_t j = i + 1;
        bool exp_negative = false;
        if (j < line.size() && (line[j] == '+' || line[j] == '-')) exp_negative = line[j++] == '-';
        if (j < line.size() && is_digit(line[j])) {
            long long exponent = 0;
            for (; j < line.size() && is_digit(line[j]); ++j)
                if (exponent < kExponentCap) exponent = exponent * 10 + (line[j] - '0');
            scale += exp_negative ? -exponent : exponent;
        }
    }
    if (digits.empty()) return 0;  // zero, whatever its exponent

    const auto count = static_cast<long long>(digits.size());
    // The value lies in [10^(count-1+scale), 10^(count+scale)).
    if (count - 1 + scale >= 39) return std::nullopt;

    // In cents: the whole part is the digits down to the hundredths, the
    // rounding digit the one after them.
    const long long whole = count + scale + 2;  // digits that stand left of the cents' point
    bool saturated = whole > kMaxCentDigits;
    std::uint64_t cents = 0;
    for (long long k = 0; !saturated && k < whole; ++k) {
        const unsigned d = k < count ? static_cast<unsigned>(digits[static_cast<std::size_t>(k)] - '0') : 0;
        saturated = cents > (kMaxCents - d) / 10;
        if (!saturated) cents = cents * 10 + d;
    }
    if (!saturated && whole >= 0 && whole < count && digits[static_cast<std::size_t>(whole)] >= '5') {
        if (cents == kMaxCents)
            saturated = true;
        else
            ++cents;
    }
    if (saturated) return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    const auto value = static_cast<std::int64_t>(cents);
    return negative ? -value : value;
}

}  // namespace console
