#include "console/line_input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace console {
namespace {

constexpr std::uint64_t kMaxCents = std::numeric_limits<std::int64_t>::max();
// INT64_MAX has 19 digits: a whole number of cents with more cannot fit.
constexpr long long kMaxCentDigits = 19;
// Exponents are clamped here: far beyond any bound below, and no sum of it
// and a line's length can overflow.
constexpr long long kExponentCap = 1'000'000'000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_blanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i;
}

// A decimal number as the float and money entries read it at the start of
// a line: blanks, a sign, digits with an optional fraction (one digit at
// least), and an exponent that counts only when digits follow it ("5e" is
// the number 5). Reading stops at the first character that does not fit.
struct Decimal {
    std::string_view text;      // sign to end, as typed
    bool negative = false;
    std::string_view mantissa;  // the digits and the point
    std::string_view exponent;  // its sign and digits; empty for none
};

std::optional<Decimal> scan_decimal(std::string_view line) {
    std::size_t i = skip_blanks(line);
    const std::size_t start = i;
    Decimal d;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) d.negative = line[i++] == '-';
    const std::size_t mantissa = i;
    std::size_t digits = 0;
    while (i < line.size() && is_digit(line[i])) ++i, ++digits;
    if (i < line.size() && line[i] == '.') {
        ++i;
        while (i < line.size() && is_digit(line[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    d.mantissa = line.substr(mantissa, i - mantissa);
    if (i < line.size() && (line[i] == 'e' || line[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < line.size() && (line[j] == '+' || line[j] == '-')) ++j;
        if (j < line.size() && is_digit(line[j])) {
            while (j < line.size() && is_digit(line[j])) ++j;
            d.exponent = line.substr(i + 1, j - i - 1);
            i = j;
        }
    }
    d.text = line.substr(start, i - start);
    return d;
}

}  // namespace

LineEditor::Echo LineEditor::key(int code) {
    // The same code as console.h's kBackspace; this file stands alone.
    constexpr int kBackspaceCode = 8;
    if (code == kBackspaceCode) {
        if (length() == 0) return Echo::none;
        const bool shown = length() <= room_;
        // Past the limit only the count is kept: those characters can only
        // be taken back, and once they are, the kept ones are the line.
        if (beyond_ > 0) {
            --beyond_;
        } else {
            kept_.pop_back();
        }
        return shown ? Echo::rub_out : Echo::none;
    }
    if (code < 32 || code >= 127) return Echo::none;
    if (kept_.size() < kMaxLineLength) {
        kept_ += static_cast<char>(code);
    } else {
        ++beyond_;
    }
    return length() <= room_ ? Echo::show : Echo::none;
}

std::string LineEditor::line() const { return beyond_ > 0 ? std::string() : kept_; }

std::optional<std::int16_t> parse_int16(std::string_view line) {
    std::size_t i = skip_blanks(line);
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    if (i >= line.size() || !is_digit(line[i])) return std::nullopt;
    // Accumulate with a ceiling so a long run of digits cannot overflow.
    long value = 0;
    for (; i < line.size() && is_digit(line[i]); ++i)
        value = std::min(value * 10 + (line[i] - '0'), 100000L);
    if (negative) value = -value;
    value = std::clamp(value, long{std::numeric_limits<std::int16_t>::min()},
                       long{std::numeric_limits<std::int16_t>::max()});
    return static_cast<std::int16_t>(value);
}

std::optional<float> parse_float(std::string_view line) {
    const auto d = scan_decimal(line);
    if (!d) return std::nullopt;
    const std::string number(d->text);
    const double value = std::strtod(number.c_str(), nullptr);
    const float stored = static_cast<float>(value);
    if (!std::isfinite(value) || !std::isfinite(stored)) return std::nullopt;
    return stored;
}

std::optional<std::int64_t> parse_cents(std::string_view line) {
    const auto d = scan_decimal(line);
    if (!d) return std::nullopt;
    const bool negative = d->negative;
    // The significant digits, without leading zeros, and the power of ten
    // of the last one: the value is digits x 10^scale.
    std::string digits;
    long long scale = 0;
    bool fraction = false;
    for (const char c : d->mantissa) {
        if (c == '.') {
            fraction = true;
            continue;
        }
        if (fraction) --scale;
        if (!digits.empty() || c != '0') digits += c;
    }
    if (!d->exponent.empty()) {
        std::size_t j = 0;
        const bool exp_negative = d->exponent[0] == '-';
        if (d->exponent[0] == '+' || d->exponent[0] == '-') ++j;
        long long exponent = 0;
        for (; j < d->exponent.size(); ++j)
            if (exponent < kExponentCap) exponent = exponent * 10 + (d->exponent[j] - '0');
        scale += exp_negative ? -exponent : exponent;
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
        const unsigned digit = k < count ? static_cast<unsigned>(digits[static_cast<std::size_t>(k)] - '0') : 0;
        saturated = cents > (kMaxCents - digit) / 10;
        if (!saturated) cents = cents * 10 + digit;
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
