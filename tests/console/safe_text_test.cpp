// Outside text repeated in a message cannot drive the terminal: every byte
// that is not printable ASCII shows as an escape.
#include <gtest/gtest.h>

#include <string>

#include "console/safe_text.h"

namespace {

struct Case {
    const char* name;
    // A string object can carry a zero byte where a char pointer could not; the Nul case passes
    // length 3, or its literal would end after the a.
    std::string given;
    std::string shown;
};

// ESC shows as \e, other unprintable bytes as \x and two lower-case hex digits. A backslash stays
// single, so the typed text \x07 and the byte 7 look alike.
const Case kCases[] = {
    {"Printable", "voyzen --seed 12 ~!", "voyzen --seed 12 ~!"},
    {"Backslash", "a\\b", "a\\b"},
    {"TitleAndClear", "\x1b]0;pwned\x07\x1b[2J", "\\e]0;pwned\\x07\\e[2J"},
    {"LineControls", "a\tb\nc\rd", "a\\x09b\\x0ac\\x0dd"},
    {"Nul", std::string("a\0b", 3), "a\\x00b"},
    {"Delete", "\x7f", "\\x7f"},
    {"HighBytes", "\x80\xc3\xa9\xff", "\\x80\\xc3\\xa9\\xff"},
    {"Empty", "", ""},
};

class SafeText : public testing::TestWithParam<Case> {};

TEST_P(SafeText, ShowsEveryByteThatIsNotPrintableAsAnEscape) {
    EXPECT_EQ(console::safe_text(GetParam().given), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, SafeText, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SafeText, NothingItShowsIsAControlCharacter) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (const char c : console::safe_text(all)) {
        // Plain char may be signed, which would turn 0x80 and above negative in the comparison and
        // the failure message.
        const auto u = static_cast<unsigned char>(c);
        EXPECT_TRUE(u >= 32 && u < 127) << int(u);
    }
}

}  // namespace
