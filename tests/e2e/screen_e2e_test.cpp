// The terminal console as a player sees it: text at its place, keys as
// the games expect them, and the notice in a terminal that is too small.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pty_session.h"

namespace e2e {
namespace {

// ---- layout -----------------------------------------------------------

struct LayoutCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold
    // letters, digits or underscores.
    const char* what;
    int cols, rows;
    int left, top;  // where column 1, row 1 of the game lands, 0-based
    bool row25_shown;
};
// GoogleTest finds this by argument type and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, TextSitsAtItsPositionsWithTheCursorShown) {
    const LayoutCase& c = GetParam();
    auto s = probe({"layout"}, sized(c.cols, c.rows));
    const int x = c.left, y = c.top;
    // The screen is complete once the cursor is put at the prompt.
    s->wait_until([&] {
        // The prompt starts at column 20 and is six wide, so the cursor rests at column 26. The
        // wait's result is not asserted; after a timeout the checks below fail and show the
        // screen.
        return s->text(x + 20, y + 15, 6) == "ready>" && s->cursor_col() == x + 26 && s->cursor_row() == y + 15;
    });
    EXPECT_EQ(s->text(x + 1, y + 1, 8), "TOP LEFT") << s->dump();
    EXPECT_EQ(s->text(x + 35, y + 12, 6), "MIDDLE");
    // Eight characters from column 73 end at column 80. At 80x24 that is the last cell of the
    // screen, where a careless write would scroll everything up a row.
    EXPECT_EQ(s->text(x + 73, y + 24, 8), "BOTTOM24") << "at 80x24 this ends in the bottom-right cell";
    if (c.row25_shown) {
        EXPECT_EQ(s->text(x + 1, y + 25, 6), "ROW 25");
        EXPECT_EQ(s->text(x + 74, y + 25, 6), "LAST25");
    } else {
        // With 24 rows the game's row 25 has no place and must not turn up on another row.
        EXPECT_FALSE(s->contains("ROW 25")) << s->dump();
    }
    if (c.left > 0) {
        // The margin left of a centred screen stays blank; with no margin there is nothing to
        // compare.
        EXPECT_EQ(s->text(1, y + 1, x), std::string(x, ' '));
    }
    EXPECT_EQ(s->cursor_col(), x + 26);
    EXPECT_EQ(s->cursor_row(), y + 15);
    EXPECT_TRUE(s->cursor_visible());
    EXPECT_EQ(s->bells(), 1);

    s->type("x");
    const auto exit = s->wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 0);
    // The last screen stays in the terminal after the game ends.
    EXPECT_TRUE(s->contains("MIDDLE")) << s->dump();
}

// At 100x40 the margins are (100 - 80) / 2 = 10 and (40 - 25) / 2 = 7, so MIDDLE, at column 35,
// row 12 of the game, is looked for at column 45, row 19.
INSTANTIATE_TEST_SUITE_P(Sizes, Layout,
                         testing::Values(LayoutCase{"exact80x25", 80, 25, 0, 0, true},
                                         LayoutCase{"centred100x40", 100, 40, 10, 7, true},
                                         LayoutCase{"usual80x24", 80, 24, 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(Screen, StaysFreeOfWhatLibrariesPrintOnStderr) {
    auto s = probe({"noisy"});  // stderr is the terminal too
    ASSERT_TRUE(s->wait_for_text("ready>"));
    EXPECT_TRUE(s->contains("first"));
    EXPECT_FALSE(s->contains("NOISE")) << s->dump();
    s->type("x");
    ASSERT_TRUE(s->wait_exit());
    // Checked again after the exit, because held-back output could still be released when the
    // console gives the terminal back.
    EXPECT_FALSE(s->contains("NOISE")) << "dropped, not shown after the game\n" << s->dump();
}

// ---- keys -------------------------------------------------------------

struct KeyCase {
    const char* what;
    // Passed on as a C string, so a case cannot contain a NUL byte.
    const char* typed;
    int code;  // the one key the game receives
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }

class Keys : public testing::TestWithParam<KeyCase> {};

TEST_P(Keys, ArriveAsTheGameExpects) {
    auto s = probe({"keys"});
    ASSERT_TRUE(s->wait_for_text("keys:"));
    s->type(GetParam().typed);
    // The count matters as much as the code: a sequence that leaked through in pieces would raise
    // it above 1.
    const std::string want = "count 1 last " + std::to_string(GetParam().code);
    ASSERT_TRUE(s->wait_for_text_at(1, 2, want)) << printable(GetParam().typed) << "\n" << s->dump();
    // Ends the probe; the check of row 3 below also requires that this key is not added to the
    // list.
    s->type("q");
    const auto exit = s->wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 0);
    // Nothing else came with it: the list of codes left on the screen.
    std::string codes = s->row(3);
    codes.erase(codes.find_last_not_of(' ') + 1);
    EXPECT_EQ(codes, std::to_string(GetParam().code)) << s->dump();
}

// The Dropped cases send a sequence followed by z. Seeing "count 1 last 122" shows that the
// sequence gave no key and did not swallow the one behind it. Without the z there would be nothing
// to wait for.
INSTANTIATE_TEST_SUITE_P(
    Table, Keys,
    testing::Values(KeyCase{"Return", "\r", 13}, KeyCase{"LineFeed", "\n", 13},
                    KeyCase{"KeypadEnter", "\x1bOM", 13}, KeyCase{"Escape", "\x1b", 27},
                    KeyCase{"BackspaceDel", "\x7f", 8}, KeyCase{"BackspaceCtrlH", "\b", 8},
                    KeyCase{"Letter", "y", 'y'}, KeyCase{"ArrowDropped", "\x1bOAz", 'z'},
                    KeyCase{"ArrowWithoutKeypadModeDropped", "\x1b[Bz", 'z'},
                    KeyCase{"FunctionKeyDropped", "\x1bOPz", 'z'}, KeyCase{"TabDropped", "\tz", 'z'},
                    KeyCase{"UnknownFunctionKeyDropped", "\x1b[25~z", 'z'},
                    KeyCase{"AltLetterDropped", "\x1bxz", 'z'},
                    KeyCase{"TerminalReportDropped", "\x1b[99;99Rz", 'z'},
                    KeyCase{"KeypadDigitInApplicationMode", "\x1bOw", '7'},
                    KeyCase{"KeypadMinusInApplicationMode", "\x1bOm", '-'}),
    [](const auto& info) { return std::string(info.param.what); });

// ESC alone is Escape once the ESC delay has passed; what follows later is
// a key of its own, not Alt with it. With no delay at all, a sequence that
// arrives at once is still read whole.
struct EscapeCase {
    const char* what;
    // The harness removes an inherited ESCDELAY, so nullptr really tests the console's own
    // default.
    const char* escdelay;  // nullptr: not set
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.what; }

class Escape : public testing::TestWithParam<EscapeCase> {};

TEST_P(Escape, AloneThenAKeyAreTwoKeysAndASequenceSentAtOnceIsDropped) {
    Options options;
    if (GetParam().escdelay != nullptr) options.env.push_back(std::string("ESCDELAY=") + GetParam().escdelay);
    auto s = probe({"keys"}, options);
    ASSERT_TRUE(s->wait_for_text("keys:"));
    s->type("\x1b");
    // Waiting for the count before typing y is essential: sent within the delay, ESC and y would
    // be read as Alt-y and dropped.
    ASSERT_TRUE(s->wait_for_text_at(1, 2, "count 1 last 27")) << s->dump();
    s->type("y");
    ASSERT_TRUE(s->wait_for_text_at(1, 2, "count 2 last 121")) << s->dump();
    // An arrow, Alt-a and a plain z in one write; just the z may count, as the third key. The
    // literal is split because \x1ba would be read as one longer hex escape.
    s->type("\x1b[A\x1b" "az");
    // Row 3 is drawn after row 2: wait for both.
    EXPECT_TRUE(s->wait_until([&] {
        return s->text(1, 2, 16) == "count 3 last 122" && s->text(1, 3, 11) == "27 121 122 ";
    })) << s->dump();
}

INSTANTIATE_TEST_SUITE_P(Table, Escape,
                         testing::Values(EscapeCase{"UsualDelay", nullptr}, EscapeCase{"NoDelay", "0"},
                                         EscapeCase{"LongerDelay", "200"}),
                         [](const auto& info) { return std::string(info.param.what); });

// The keys are typed while the probe is in its wait. Both must come out afterwards, a (97) before
// b (98), neither lost nor swapped.
TEST(Keys, TypedDuringAWaitAreKeptInOrder) {
    auto s = probe({"wait", "1"});
    ASSERT_TRUE(s->wait_for_text("waiting"));
    s->type("ab");
    EXPECT_TRUE(s->wait_until([&] { return s->text(1, 3, 15) == "count 2 last 98" && s->text(1, 4, 6) == "97 98 "; }))
        << s->dump();
}

TEST(LineInput, EchoesEditsAndReadsTheNumber) {
    auto s = probe({"prompt"});
    ASSERT_TRUE(s->wait_for_text("number? "));
    s->type("5");
    // The 5 has to be on the screen before it is deleted, or the blank checked next could be the
    // one from before it was typed.
    ASSERT_TRUE(s->wait_for_text("number? 5"));
    s->type("\x7f");
    // Nine characters: the prompt with its own space, then the cell where the 5 stood, blank
    // again.
    ASSERT_TRUE(s->wait_until([&] { return s->text(1, 1, 9) == "number?  "; }));
    s->type("-42\r");
    ASSERT_TRUE(s->wait_for_text_at(1, 3, "got -42")) << s->dump();
}

// ---- size -------------------------------------------------------------

struct SmallCase {
    const char* what;
    std::vector<std::string> args;
    int cols, rows;       // too small
    int grown_cols, grown_rows;
    const char* text;     // shown once grown
    // Terminal positions, including the margins after growing: at 100x30 these are 10 and 2, so
    // the game's column 1, row 1 is at 11, 3.
    int col, row;         // where
};
void PrintTo(const SmallCase& c, std::ostream* os) { *os << c.what; }

class SmallTerminal : public testing::TestWithParam<SmallCase> {};

TEST_P(SmallTerminal, ShowsANoticeUntilItIsLargeEnough) {
    const SmallCase& c = GetParam();
    auto s = probe(c.args, sized(c.cols, c.rows));
    // The notice quotes the actual size, so finding it also shows that the probe measured this
    // terminal.
    const std::string notice =
        "this game needs 80x24, the terminal is " + std::to_string(c.cols) + "x" + std::to_string(c.rows);
    ASSERT_TRUE(s->wait_for_text(notice)) << s->dump();
    EXPECT_FALSE(s->contains(c.text));
    s->resize(c.grown_cols, c.grown_rows);
    ASSERT_TRUE(s->wait_for_text_at(c.col, c.row, c.text)) << s->dump();
    // The notice must be wiped, not just drawn over in part, when the game's screen comes back.
    EXPECT_FALSE(s->contains("this game needs"));
    // The resize signal must not end the program, even when it arrives in the middle of a wait.
    EXPECT_TRUE(s->running());
}

// The cases resize the probe in different states: at a key, in one long wait and in a run of short
// delays. TooShort grows by a single row to 80x24, the smallest size the notice accepts.
INSTANTIATE_TEST_SUITE_P(
    Table, SmallTerminal,
    testing::Values(SmallCase{"AtAKey", {"layout"}, 60, 20, 80, 25, "TOP LEFT", 1, 1},
                    SmallCase{"TooShort", {"layout"}, 80, 23, 80, 24, "BOTTOM24", 73, 24},
                    SmallCase{"DuringALongWait", {"wait", "30"}, 79, 30, 100, 30, "waiting", 11, 3},
                    SmallCase{"DuringShortDelays", {"steps", "30"}, 79, 30, 100, 30, "waiting", 11, 3}),
    [](const auto& info) { return std::string(info.param.what); });

// COLUMNS and LINES left over in the environment never outweigh the size
// the terminal itself reports.
struct EnvSizeCase {
    const char* what;
    int cols, rows;         // the terminal's own size
    const char* columns;    // COLUMNS and LINES exported
    const char* lines;
    const char* text;       // shown
    int col, row;
};
void PrintTo(const EnvSizeCase& c, std::ostream* os) { *os << c.what; }

class EnvironmentSize : public testing::TestWithParam<EnvSizeCase> {};

TEST_P(EnvironmentSize, TheTerminalsOwnSizeWins) {
    const EnvSizeCase& c = GetParam();
    Options options = sized(c.cols, c.rows);
    // The harness drops inherited COLUMNS and LINES but passes on those given here, so the probe
    // does see the misleading values.
    options.env = {std::string("COLUMNS=") + c.columns, std::string("LINES=") + c.lines};
    auto s = probe({"layout"}, options);
    ASSERT_TRUE(s->wait_for_text_at(c.col, c.row, c.text)) << s->dump();
    // The expected text decides whether the notice should appear, so the comparison below checks
    // its absence in the other cases too.
    const bool notice = std::string_view(c.text).rfind("this game needs", 0) == 0;
    EXPECT_EQ(s->contains("this game needs"), notice) << s->dump();
}

// The exported size contradicts the terminal both ways: 10x5 would bring up the notice at 80x24 if
// believed, and 200x60 would hide it at 60x20. In ColumnsOnly LINES agrees with the terminal,
// leaving the width as the one false value.
INSTANTIATE_TEST_SUITE_P(
    Table, EnvironmentSize,
    testing::Values(EnvSizeCase{"TooSmallInTheEnvironment", 80, 24, "10", "5", "BOTTOM24", 73, 24},
                    EnvSizeCase{"LargerInTheEnvironment", 60, 20, "200", "60",
                                "this game needs 80x24, the terminal is 60x20", 1, 1},
                    EnvSizeCase{"ColumnsOnly", 100, 30, "10", "30", "TOP LEFT", 11, 3},
                    EnvSizeCase{"NotNumbers", 80, 25, "wide", "tall", "TOP LEFT", 1, 1}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace e2e
