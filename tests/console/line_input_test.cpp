/*
 * Checks how a typed line becomes a number and how a line is edited while it is typed.
 * parse_int16() and parse_float() read a number from the front of the line and give nullopt when
 * none stands there; an integer saturates at its limits, while a float that is not finite is
 * refused. LineEditor takes one key at a time and answers what to echo. The test applies those
 * answers to a string of its own, so the line held and the line shown are compared separately.
 */
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace console {
namespace {

struct IntCase {
    const char* line;
    // nullopt keeps "no number" apart from zero: "0" yields 0, "abc" yields nothing.
    std::optional<std::int16_t> value;
};

class ParseInt16 : public ::testing::TestWithParam<IntCase> {};

TEST_P(ParseInt16, Yields) {
    const IntCase& c = GetParam();
    EXPECT_EQ(parse_int16(c.line), c.value) << '"' << c.line << '"';
}

INSTANTIATE_TEST_SUITE_P(Table, ParseInt16, ::testing::Values(
    IntCase{"5", 5},
    IntCase{"10", 10},
    IntCase{"0", 0},
    IntCase{"-3", -3},
    IntCase{"+7", 7},
    IntCase{"   42", 42},
    IntCase{"12abc", 12},          // reading stops at the first misfit
    IntCase{"3.9", 3},
    IntCase{"7 8", 7},
    IntCase{"32767", 32767},
    IntCase{"32768", 32767},       // saturates, never wraps
    IntCase{"65541", 32767},       // would wrap to 5 in 16 bits
    IntCase{"99999999999999999999", 32767},
    IntCase{"-32768", -32768},
    IntCase{"-32769", -32768},
    IntCase{"-99999999999", -32768},
    IntCase{"007", 7},
    IntCase{"", std::nullopt},
    IntCase{"   ", std::nullopt},
    IntCase{"abc", std::nullopt},
    IntCase{"-", std::nullopt},
    IntCase{"+-1", std::nullopt},
    IntCase{"x5", std::nullopt},
    IntCase{".5", std::nullopt}));

struct FloatCase {
    const char* line;
    std::optional<float> value;
};

class ParseFloat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(ParseFloat, Yields) {
    const FloatCase& c = GetParam();
    // Compared exactly, without a tolerance: "4.99" must give the same float as the literal 4.99f,
    // so a result one rounding step away fails.
    EXPECT_EQ(parse_float(c.line), c.value) << '"' << c.line << '"';
}

// The largest float is about 3.4e38, so 1e39 is refused; 1e-999 is too small to represent and
// yields 0 instead.
INSTANTIATE_TEST_SUITE_P(Table, ParseFloat, ::testing::Values(
    FloatCase{"5", 5.0f},
    FloatCase{"100", 100.0f},
    FloatCase{"7.5", 7.5f},
    FloatCase{"4.99", 4.99f},
    FloatCase{"100.01", 100.01f},
    FloatCase{"999", 999.0f},
    FloatCase{" 20", 20.0f},
    FloatCase{"-5", -5.0f},
    FloatCase{"+5.25", 5.25f},
    FloatCase{".5", 0.5f},
    FloatCase{"7.", 7.0f},
    FloatCase{"1e2", 100.0f},
    FloatCase{"2.5E+1", 25.0f},
    FloatCase{"5e", 5.0f},          // an exponent without digits is not read
    FloatCase{"5e+", 5.0f},
    FloatCase{"12dollars", 12.0f},
    FloatCase{"1,000", 1.0f},
    FloatCase{"1e-999", 0.0f},
    FloatCase{"", std::nullopt},
    FloatCase{"abc", std::nullopt},
    FloatCase{".", std::nullopt},
    FloatCase{"-", std::nullopt},
    FloatCase{"nan", std::nullopt},
    FloatCase{"NAN", std::nullopt},
    FloatCase{"inf", std::nullopt},
    FloatCase{"-infinity", std::nullopt},
    FloatCase{"1e999", std::nullopt},    // not finite
    FloatCase{"1e39", std::nullopt},     // finite as a double, not as a float
    FloatCase{"0x10", 0.0f}));           // no hexadecimal: reads the 0

// Keys into one line: what the line holds after them and what the echo
// shows (each show appends the key, each rub-out takes one back).
struct EditCase {
    const char* name;
    // Limits the echo and not the line: with room for 3, "12345" is held whole while "123" is
    // shown. Zero and negative room echo nothing.
    int room;
    std::string keys;  // '\b' is backspace
    std::string line;
    std::string echo;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditLine : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditLine, HoldsWhatWasTypedAndEchoesWhatFits) {
    const EditCase& c = GetParam();
    LineEditor editor(c.room);
    std::string echo;
    for (const char k : c.keys) {
        switch (editor.key(static_cast<unsigned char>(k))) {
            case LineEditor::Echo::show: echo += k; break;
            // A rub-out must answer an earlier show. The assertion leaves the test before
            // pop_back() runs on an empty string, which would be undefined.
            case LineEditor::Echo::rub_out: ASSERT_FALSE(echo.empty()); echo.pop_back(); break;
            case LineEditor::Echo::none: break;
        }
    }
    // Traced for "1234\b\b5" with room for 3: the 4 is held but not shown, the first backspace
    // removes it silently, the second rubs out the 3, and the 5 is shown, so both strings are
    // "125".
    EXPECT_EQ(editor.line(), c.line);
    EXPECT_EQ(echo, c.echo);
}

// The longest text that still counts as a line. One key more makes line() empty, but the excess is
// remembered: after "12" it takes two backspaces to get the full line back.
const std::string kFull(kMaxLineLength, '9');

INSTANTIATE_TEST_SUITE_P(Table, EditLine, ::testing::Values(
    EditCase{"fits", 10, "123", "123", "123"},
    EditCase{"past the edge", 3, "12345", "12345", "123"},
    EditCase{"backspace beyond the echo", 3, "1234\b\b5", "125", "125"},
    EditCase{"backspace of an unseen key", 3, "12345\b", "1234", "123"},
    EditCase{"backspace on an empty line", 5, "\b\b7", "7", "7"},
    EditCase{"no room", 0, "42\b3", "43", ""},
    EditCase{"less than no room", -4, "42", "42", ""},
    EditCase{"keys without a character", 10, "\x01" "4\x7f\x1b" "2", "42", "42"},
    EditCase{"the limit is a line", 300, kFull, kFull, kFull},
    EditCase{"one past the limit is no line", 300, kFull + "1", "", kFull + "1"},
    EditCase{"backspace back under the limit", 300, kFull + "12\b\b", kFull, kFull},
    EditCase{"far past the limit and all the way back", 2, kFull + std::string(5000, 'x') +
             std::string(5000 + kMaxLineLength, '\b') + "5", "5", "5"}),
    [](const auto& info) {
        std::string n = info.param.name;
        // The cast matters because isalnum() is undefined for a negative char.
        for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
}  // namespace console
