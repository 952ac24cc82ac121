// The terminal console's ways out: signals, a lost terminal, no terminal,
// and the options answered before the terminal is touched.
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

// ---- signals ----------------------------------------------------------

struct SignalCase {
    const char* what;
    // First argument to the probe. "prompt" shows "number? " when ready; "wait" and "steps" show
    // "waiting".
    const char* mode;
    const char* typed;  // sent as a key, or nullptr to send `signo` with kill
    // Fixes the expected status for typed cases too, so it must name the signal the typed key
    // stands for: \x03 goes with SIGINT, \x1c with SIGQUIT.
    int signo;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SignalCase. Failures then show the case's name instead of the struct's raw bytes.
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.what; }

class Signals : public testing::TestWithParam<SignalCase> {};

TEST_P(Signals, EndTheGameWithTheTerminalRestored) {
    const SignalCase& c = GetParam();
    // The 30 is the number of seconds for "wait" and "steps", long enough that the run cannot end
    // by itself during the test. "prompt" makes no use of it.
    auto s = probe({c.mode, "30"});
    // Waiting for the mode's own text makes the signal land while the probe is in that mode, not
    // during start-up. The string_view makes == compare characters; on two const char* it would
    // compare addresses.
    ASSERT_TRUE(s->wait_for_text(std::string_view(c.mode) == "prompt" ? "number? " : "waiting"));
    expect_modes_for_play(s->modes());
    if (c.typed != nullptr) {
        s->type(c.typed);
    } else {
        s->send_signal(c.signo);
    }
    const auto exit = s->wait_exit();
    ASSERT_TRUE(exit) << "still running";
    // A shell reports a death by signal as 128 + n as well, so the number alone could not tell a
    // proper exit from being killed.
    EXPECT_TRUE(exit->exited) << "killed by signal " << exit->signal;
    // For example 130 for SIGINT (2), 131 for SIGQUIT (3) and 143 for SIGTERM (15).
    EXPECT_EQ(exit->status(), 128 + c.signo);
    expect_modes_restored(s->modes());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Signals,
    testing::Values(SignalCase{"CtrlCAtAPrompt", "prompt", "12\x03", SIGINT},
                    SignalCase{"CtrlBackslashAtAPrompt", "prompt", "\x1c", SIGQUIT},
                    SignalCase{"TermAtAPrompt", "prompt", nullptr, SIGTERM},
                    SignalCase{"HangupAtAPrompt", "prompt", nullptr, SIGHUP},
                    SignalCase{"TermDuringALongWait", "wait", nullptr, SIGTERM},
                    SignalCase{"CtrlCDuringShortDelays", "steps", "\x03", SIGINT}),
    [](const auto& info) { return std::string(info.param.what); });

// A plain TEST may share the name with the fixture above, because the parameterized cases are
// registered under "Table/Signals".
TEST(Signals, EndAGameWithSoundOnAndOnlyTheGamesOwnLinesReachStderr) {
    Options options;
    options.stderr_path = stderr_file();
    auto s = probe({"sound"}, options);
    ASSERT_TRUE(s->wait_for_text("sounding")) << s->dump();
    s->send_signal(SIGTERM);
    const auto exit = s->wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 128 + SIGTERM);
    EXPECT_NE(s->modes().c_lflag & ECHO, 0u);
    // Whatever the audio libraries said while the screen was up is gone; at
    // most the game's own note about the sound device remains.
    std::istringstream err(take_file(options.stderr_path));
    int lines = 0;
    // rfind with position 0 can match only at the start of the line, so the result is 0 for a line
    // beginning "probe: " and npos for any other.
    for (std::string line; std::getline(err, line); ++lines) EXPECT_EQ(line.rfind("probe: ", 0), 0u) << line;
    EXPECT_LE(lines, 1);
}

// ---- lost terminal ----------------------------------------------------

struct LostCase {
    const char* what;
    std::vector<std::string> args;
    int status;           // 1, whether the hangup or the dead input shows it first
    const char* message;  // all that is left on stderr
};
void PrintTo(const LostCase& c, std::ostream* os) { *os << c.what; }

// Ends in a newline because it is compared with the whole stderr file; one extra line there fails
// the test.
constexpr char kClosedLine[] = "probe: the input was closed; the game ended\n";

class LostTerminal : public testing::TestWithParam<LostCase> {};

// The probe's waits and runs of delays last 30 s, and its prompt forever: a
// game that ends well within a third of that has noticed the terminal go,
// however busy the machine.
constexpr Timeout kWellBeforeItsWaitEnds = 10000ms;

TEST_P(LostTerminal, EndsTheGamePromptlyWithAFailureStatus) {
    const LostCase& c = GetParam();
    Options options;
    options.stderr_path = stderr_file();
    auto s = probe(c.args, options);
    ASSERT_TRUE(s->wait_until([&] { return s->contains("number? ") || s->contains("waiting"); }));
    s->close_terminal();
    const auto exit = s->wait_exit(kWellBeforeItsWaitEnds);
    ASSERT_TRUE(exit) << "still running ten seconds after the terminal closed";
    EXPECT_TRUE(exit->exited) << "killed by signal " << exit->signal;
    EXPECT_EQ(exit->status(), c.status);
    EXPECT_EQ(take_file(options.stderr_path), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LostTerminal,
    testing::Values(LostCase{"AtAPrompt", {"prompt"}, 1, kClosedLine},
                    LostCase{"DuringAWait", {"wait", "30"}, 1, kClosedLine},
                    LostCase{"DuringShortDelays", {"steps", "30"}, 1, kClosedLine},
                    LostCase{"AtAPromptHangupBlocked", {"prompt", "--block-hup"}, 1, kClosedLine},
                    LostCase{"DuringAWaitHangupBlocked", {"wait", "30", "--block-hup"}, 1, kClosedLine},
                    LostCase{"DuringShortDelaysHangupBlocked", {"steps", "30", "--block-hup"}, 1, kClosedLine}),
    [](const auto& info) { return std::string(info.param.what); });

// The hangup and the dead input of a lost terminal reach the game in
// either order, at random: the ending is the same every time.
class LostTerminalAgain : public testing::TestWithParam<LostCase> {};

TEST_P(LostTerminalAgain, EndsTheSameWayEveryTime) {
    const LostCase& c = GetParam();
    for (int run = 1; run <= 12; ++run) {
        Options options;
        options.stderr_path = stderr_file();
        auto s = probe(c.args, options);
        ASSERT_TRUE(s->wait_until([&] { return s->contains("number? ") || s->contains("waiting"); })) << run;
        s->close_terminal();
        const auto exit = s->wait_exit(kWellBeforeItsWaitEnds);
        ASSERT_TRUE(exit) << "run " << run << ": still running ten seconds after the terminal closed";
        EXPECT_EQ(exit->status(), c.status) << "run " << run;
        EXPECT_EQ(take_file(options.stderr_path), c.message) << "run " << run;
    }
}

// The --block-hup cases are left out: with the hangup blocked there is no order of arrival to
// vary.
INSTANTIATE_TEST_SUITE_P(Table, LostTerminalAgain,
                         testing::Values(LostCase{"AtAPrompt", {"prompt"}, 1, kClosedLine},
                                         LostCase{"DuringAWait", {"wait", "30"}, 1, kClosedLine},
                                         LostCase{"DuringShortDelays", {"steps", "30"}, 1, kClosedLine}),
                         [](const auto& info) { return std::string(info.param.what); });

// ---- no terminal ------------------------------------------------------

struct NoTtyCase {
    const char* what;
    bool stdin_null, stdout_null;
    const char* term;  // TERM, when not the emulator's own
    const char* line;  // the one line on stderr
};
void PrintTo(const NoTtyCase& c, std::ostream* os) { *os << c.what; }

// No newline here, since this is matched against a screen row and not a file.
constexpr char kNeedsTty[] = "probe: needs a terminal: standard input and output must both be one";

class NoTerminal : public testing::TestWithParam<NoTtyCase> {};

TEST_P(NoTerminal, RefusesWithOneLineAndStatus2) {
    const NoTtyCase& c = GetParam();
    Options options = without_tty(c.stdin_null, c.stdout_null);
    if (c.term != nullptr) options.env.push_back(std::string("TERM=") + c.term);
    auto s = probe({"layout"}, options);
    // The layout mode waits for a key that is never typed, so a probe that wrongly started would
    // still be running here.
    const auto exit = s->wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 2);
    // stderr is still the terminal: exactly one line there, and no screen.
    ASSERT_TRUE(s->wait_for_text_at(1, 1, c.line)) << s->dump();
    int lines = 0;
    // Each row that differs from a full width of blanks adds 1. A message long enough to wrap
    // would count as two.
    for (int r = 1; r <= s->rows(); ++r) lines += s->row(r) != std::string(s->cols(), ' ');
    EXPECT_EQ(lines, 1) << s->dump();
}

// The first three cases fail the check for a terminal; the last two pass it and fail on TERM. In
// the last, ESC must appear as \e and BEL as \x07. Sent raw, the bytes would clear the screen and
// move the cursor to row 5, column 5, and the text expected at 1,1 would not match.
INSTANTIATE_TEST_SUITE_P(Table, NoTerminal,
                         testing::Values(NoTtyCase{"StdinNotATty", true, false, nullptr, kNeedsTty},
                                         NoTtyCase{"StdoutNotATty", false, true, nullptr, kNeedsTty},
                                         NoTtyCase{"Neither", true, true, nullptr, kNeedsTty},
                                         NoTtyCase{"UnknownTerminalType", false, false, "no-such-terminal",
                                                   "probe: cannot use the terminal (TERM=no-such-terminal)"},
                                         // Shown as text: the sequences would clear the screen.
                                         NoTtyCase{"TerminalTypeThatWouldDriveTheTerminal", false, false,
                                                   "\x1b[2J\x1b[5;5Hx\a",
                                                   "probe: cannot use the terminal (TERM=\\e[2J\\e[5;5Hx\\x07)"}),
                         [](const auto& info) { return std::string(info.param.what); });

struct OptionCase {
    const char* what;
    std::vector<std::string> args;
    const char* shown;  // on stdout
};
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.what; }

class CommandLine : public testing::TestWithParam<OptionCase> {};

TEST_P(CommandLine, AnswerBeforeTheTerminalIsTouched) {
    // stdin is no terminal: the answer must come before that check. A
    // terminal tall enough that the whole help stays in sight.
    Options options = without_tty(true, false);
    options.rows = 60;
    auto s = probe(GetParam().args, options);
    const auto exit = s->wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 0);
    EXPECT_TRUE(s->wait_for_text(GetParam().shown)) << s->dump();
    EXPECT_FALSE(s->contains("needs a terminal"));
}

// In VersionAfterOtherArguments the probe keeps "layout" as its mode and reads "x" as a number of
// seconds, giving 0. Only --version is handed on to the console's command line.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    testing::Values(OptionCase{"Version", {"--version"}, "probe 1.0.0"},
                    OptionCase{"VersionAfterOtherArguments", {"layout", "x", "--version"}, "probe 1.0.0"},
                    OptionCase{"Help", {"--help"}, "Usage: probe [OPTION]..."},
                    OptionCase{"HelpShowsTheSummary", {"--help"}, "A probe of the terminal console."}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace e2e
