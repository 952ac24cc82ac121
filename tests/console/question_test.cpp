// The single-key question of both games: what the row shows while it waits,
// how long each asking takes, and which keys end it.
#include "console/question.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted.h"

namespace console {
namespace {

struct AskCase {
    const char* name;
    std::vector<int> keys;
    const char* accepted;
    char answer;
    int askings;  // times the prompt is shown
};

void PrintTo(const AskCase& c, std::ostream* os) { *os << c.name; }

class Ask : public ::testing::TestWithParam<AskCase> {};

// The row holds a label left of the prompt's column and an earlier answer
// after it: the label stays, the rest is blank for each 500 ms wait, then
// the prompt stands while the key is read.
TEST_P(Ask, ClearsWaitsAsksUntilAKeyItTakes) {
    const AskCase& c = GetParam();
    ScriptedConsole con;
    for (int k : c.keys) con.type_key(k);
    con.gotoxy(1, 21);
    con.printf("Label:      an earlier answer");
    struct Shown {
        Micros at;
        std::string row;
    };
    std::vector<Shown> shown;
    con.on_present([&](const Screen& s) { shown.push_back({con.now(), s.line(21)}); });

    EXPECT_EQ(ask_key(con, 13, 21, "Go on?  Y or N  ", c.accepted), c.answer);

    const std::string label = "Label:      ";
    const std::string blank = label + std::string(80 - label.size(), ' ');
    const std::string asked = label + "Go on?  Y or N  " + std::string(80 - label.size() - 16, ' ');
    std::vector<Shown> want;
    for (int i = 0; i < c.askings; ++i) {
        want.push_back({Micros{500'000} * i, blank});
        want.push_back({Micros{500'000} * (i + 1), asked});
    }
    ASSERT_EQ(shown.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(shown[i].at, want[i].at) << i;
        EXPECT_EQ(shown[i].row, want[i].row) << i;
    }
    EXPECT_EQ(con.keys_read(), static_cast<std::size_t>(c.askings));
    EXPECT_EQ(con.keys_left(), 0u);
    EXPECT_EQ(con.screen().col(), 13 + 16);  // the cursor after the prompt
}

const AskCase kAsk[] = {
    {"FirstKeyTaken", {'y'}, "yYnN", 'y', 1},
    {"UpperCaseToo", {'N'}, "yYnN", 'N', 1},
    {"RefusedKeysAskAgain", {'x', ' ', '7', kEnter, 'Y'}, "yYnN", 'Y', 5},
    {"EnterAndEscapeCanBeTheAnswers", {'a', kEsc}, "\r\x1b", kEsc, 2},
    // A code beyond ASCII never passes for the letter its low byte spells.
    {"WideCodesAreRefused", {'y' + 256, 'y' + 128, 'n'}, "yYnN", 'n', 3},
};

INSTANTIATE_TEST_SUITE_P(Question, Ask, ::testing::ValuesIn(kAsk),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace console
