// Ctrl-S and Ctrl-Q in a game: the terminal's flow control is off while a
// game runs, so they are keys the game drops; output goes on, and every
// way out after a Ctrl-S (a signal from another process, ESC and Y) ends
// the game as it would without it. The terminal's own setting comes back.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <string>
#include <vector>

#include "pty_session.h"

namespace e2e {
namespace {

constexpr char kCtrlS[] = "\x13";
constexpr char kCtrlQ[] = "\x11";

TEST(FlowControl, CtrlSAndCtrlQAreDroppedAndTheOutputGoesOn) {
    auto s = probe({"keys"});
    ASSERT_TRUE(s->wait_for_text("keys:"));
    EXPECT_EQ(s->modes().c_iflag & IXON, 0u) << "flow control is off while the game runs";
    s->type(kCtrlS);
    s->type("a");
    ASSERT_TRUE(s->wait_for_text_at(1, 2, "count 1 last 97")) << "the output stopped\n" << s->dump();
    s->type(kCtrlQ);
    s->type("b");
    ASSERT_TRUE(s->wait_for_text_at(1, 3, "97 98 ")) << s->dump();
    EXPECT_EQ(s->text(1, 2, 15), "count 2 last 98") << "Ctrl-S and Ctrl-Q are no keys of the game";
    s->type("q");
    const auto exit = s->wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 0);
    EXPECT_NE(s->modes().c_iflag & IXON, 0u) << "the terminal's own flow control is back";
}

struct StoppedCase {
    const char* what;
    int signo;
};
void PrintTo(const StoppedCase& c, std::ostream* os) { *os << c.what; }

class AfterCtrlS : public testing::TestWithParam<StoppedCase> {};

// The probe keeps drawing (a counter of keys) after the Ctrl-S, then a
// signal from another process ends it.
TEST_P(AfterCtrlS, ASignalEndsTheGameAsWithoutIt) {
    auto s = probe({"keys"});
    ASSERT_TRUE(s->wait_for_text("keys:"));
    s->type(kCtrlS);
    s->type("xyz");
    ASSERT_TRUE(s->wait_until_read());
    s->send_signal(GetParam().signo);
    const auto exit = s->wait_exit();
    ASSERT_TRUE(exit) << "still running after the signal";
    EXPECT_TRUE(exit->exited) << "killed by signal " << exit->signal;
    EXPECT_EQ(exit->status(), 128 + GetParam().signo);
    expect_modes_restored(s->modes());
}

INSTANTIATE_TEST_SUITE_P(Table, AfterCtrlS,
                         testing::Values(StoppedCase{"Term", SIGTERM}, StoppedCase{"Interrupt", SIGINT},
                                         StoppedCase{"Hangup", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.what); });

// A trip of a seed that flies: after a Ctrl-S at the spin prompt, ESC and
// Y end it with the farewell, status 0, as always.
TEST(AfterCtrlS, EscapeAndYesEndTheTripAsWithoutIt) {
    constexpr char kInstructions[] = "Do you want instructions?  Y or N  ";
    constexpr char kSound[] = "Do you want sound effects?  Y or N  ";
    constexpr char kBlastOff[] = "Press B when ready to blast off  ";
    constexpr char kSpin[] = "Press ENTER to spin cosmic wheel";
    constexpr char kQuit[] = "Do you want to quit this game?  Y or N  ";
    Session g({kVoyzen, "--seed", "7"});
    ASSERT_TRUE(g.answer(23, 21, kInstructions, "n")) << g.dump();
    ASSERT_TRUE(g.answer(23, 21, kSound, "n")) << g.dump();
    ASSERT_TRUE(g.answer(28, 21, kBlastOff, "b")) << g.dump();
    ASSERT_TRUE(g.wait_at(17, 21, kSpin)) << "seed 7 must fly\n" << g.dump();
    g.type(kCtrlS);
    g.type("\x1b");
    ASSERT_TRUE(g.answer(17, 21, kQuit, "y")) << g.dump();
    ASSERT_TRUE(g.wait_at(27, 12, "BYE FOR NOW SPACE CAPTAIN!")) << g.dump();
    const auto exit = g.wait_exit(kStep);
    ASSERT_TRUE(exit) << "still running after ESC and Y";
    EXPECT_EQ(exit->status(), 0);
    expect_modes_restored(g.modes());
}

}  // namespace
}  // namespace e2e
