#include "console/line_input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace console {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_blanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i;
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
    std::size_t i = skip_blanks(line);
    const std::size_t start = i;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < line.size() && is_digit(line[i])) ++i, ++digits;
    if (i < line.size() && line[i] == '.') {
        ++i;
        while (i < line.size() && is_digit(line[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    // An exponent counts only when digits follow it; "5e" is the number 5.
    if (i < line.size() && (line[i] == 'e' || line[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < line.size() && (line[j] == '+' || line[j] == '-')) ++j;
        if (j < line.size() && is_digit(line[j])) {
            while (j < line.size() && is_digit(line[j])) ++j;
            i = j;
        }
    }
    const std::string number(line.substr(start, i - start));
    const double value = std::strtod(number.c_str(), nullptr);
    const float stored = static_cast<float>(value);
    if (!std::isfinite(value) || !std::isfinite(stored)) return std::nullopt;
    return stored;
}

}  // namespace console
