// The number-entry rules of scanf: what a typed line yields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The longest line the number entry reads, more than three rows of the
// screen. A longer line is a line without a number, never a cut one.
inline constexpr std::size_t kMaxLineLength = 255;

// One typed line: what it holds and what its echo does. The echo stops at
// the edge of the screen, the line does not: a number is read from all
// that was typed, and backspace takes back the last key typed, shown or not.
class LineEditor {
public:
    enum class Echo { none, show, rub_out };

    // `room`: how many characters the echo can show before the edge.
    explicit LineEditor(int room) : room_(room > 0 ? static_cast<std::size_t>(room) : 0) {}

    // A key typed: a printable character joins the line, backspace (8)
    // takes the last one back, anything else is ignored.
    Echo key(int code);

    // The line as typed; empty (no number) when it is longer than
    // kMaxLineLength.
    std::string line() const;
    std::size_t length() const { return kept_.size() + beyond_; }

private:
    std::size_t room_;
    std::string kept_;        // the first kMaxLineLength characters
    std::size_t beyond_ = 0;  // how many were typed after those
};

// An optional sign and digits, after optional blanks; reading stops at the
// first character that does not fit. Out-of-range values saturate at -32768
// and 32767, so no entry can wrap into range. No digits: no number.
std::optional<std::int16_t> parse_int16(std::string_view line);

// An optional sign, digits with an optional fraction, and an optional decimal
// exponent. A value that is not finite ("nan", "inf", "1e999") is no number.
std::optional<float> parse_float(std::string_view line);

// The same entries the floating-point reading takes (optional blanks, a
// sign, digits with an optional fraction, an optional exponent with digits;
// reading stops at the first character that does not fit), but the value is
// worked out exactly from the decimal digits and rounded to the nearest cent,
// half away from zero: "4.995" is 500 cents, "4.994" is 499. Amounts beyond
// the 64-bit range of cents saturate, so none can wrap into range. A line
// without digits ("nan", "inf") is no number, and so is a magnitude of 1e39
// or more ("1e999"), which no float holds either.
std::optional<std::int64_t> parse_cents(std::string_view line);

}  // namespace console
