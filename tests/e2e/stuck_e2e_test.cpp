// What could wedge a game in the terminal, each ended as documented: every
// signal that can be caught puts the terminal back (the game as its session's
// leader, so no shell does it), a stop signal ends the game whatever the
// terminal's output does, a file-size limit stops the journal whole, a
// journal that is no file is refused before it is read, and COLUMNS and
// LINES count where the terminal reports no size.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pty_session.h"
#include "support/state_home.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::StateHome;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The system call the program's main thread is in, or -1 when it runs.
long in_syscall(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    return in >> number ? number : -1;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- every signal that can be caught -----------------------------------

struct FatalCase {
    const char* what;
    int signo;
    // Ends as Ctrl-C does (the game's own exit, 128 + n), or, for a fault,
    // by the signal's own action after the terminal is put back.
    bool exits;
    bool sanitizer_owns = false;  // the sanitizer's handler reports it instead
};
void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.what; }

class FatalSignals : public testing::TestWithParam<FatalCase> {};

TEST_P(FatalSignals, PutTheTerminalBackWithTheStatusOfTheSignal) {
    const FatalCase& c = GetParam();
    if (c.sanitizer_owns && kSanitized) GTEST_SKIP() << "the address sanitizer handles this signal itself";
    Options options;
    options.stderr_path = stderr_file();
    options.limits = {{RLIMIT_CORE, 0}};  // a fault leaves no core file behind
    auto s = probe({"prompt"}, options);
    ASSERT_TRUE(s->wait_for_text("number? ")) << s->dump();
    ASSERT_TRUE(s->alternate_screen());
    expect_modes_for_play(s->modes());
    s->send_signal(c.signo);
    const auto exit = s->wait_exit(kStep);
    ASSERT_TRUE(exit) << "still running";
    EXPECT_EQ(exit->exited, c.exits) << "signal " << exit->signal << ", code " << exit->code;
    EXPECT_EQ(exit->status(), 128 + c.signo);
    expect_modes_restored(s->modes());
    EXPECT_TRUE(s->wait_until([&] { return !s->alternate_screen(); })) << "the game's screen was left";
    take_file(options.stderr_path);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FatalSignals,
    testing::Values(FatalCase{"Pipe", SIGPIPE, true}, FatalCase{"Usr1", SIGUSR1, true},
                    FatalCase{"Usr2", SIGUSR2, true}, FatalCase{"Alarm", SIGALRM, true},
                    FatalCase{"VirtualAlarm", SIGVTALRM, true}, FatalCase{"Profiling", SIGPROF, true},
                    FatalCase{"CpuLimit", SIGXCPU, true}, FatalCase{"Poll", SIGPOLL, true},
                    FatalCase{"Power", SIGPWR, true}, FatalCase{"StackFault", SIGSTKFLT, true},
                    FatalCase{"Abort", SIGABRT, false}, FatalCase{"Trap", SIGTRAP, false},
                    FatalCase{"BadSystemCall", SIGSYS, false}, FatalCase{"Illegal", SIGILL, false},
                    FatalCase{"Segfault", SIGSEGV, false, true}, FatalCase{"BusError", SIGBUS, false, true},
                    FatalCase{"FloatingPoint", SIGFPE, false, true}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- a terminal whose output is stopped ---------------------------------

struct StoppedCase {
    const char* what;
    std::vector<std::string> args;
    const char* shown;  // on the screen before the output stops; nullptr: stopped from the start
    const char* typed;  // after it stops: keys the program then draws
    int signo;
};
void PrintTo(const StoppedCase& c, std::ostream* os) { *os << c.what; }

class StoppedOutput : public testing::TestWithParam<StoppedCase> {};

// The program must end soon after the signal whatever the terminal does; the
// hang guard is generous and no duration is asserted.
TEST_P(StoppedOutput, AStopSignalStillEndsTheGameWithItsStatus) {
    const StoppedCase& c = GetParam();
    Options options;
    options.stderr_path = stderr_file();
    auto s = probe(c.args, options);
    if (c.shown != nullptr) {
        ASSERT_TRUE(s->wait_for_text(c.shown)) << s->dump();
        ASSERT_TRUE(s->wait_settled());
    }
    s->stop_output();
    if (c.typed != nullptr) s->type(c.typed);
    if (c.shown == nullptr || c.typed != nullptr) {
        // Until the program is held in a write to the terminal.
        ASSERT_TRUE(s->wait_until([&] { return in_syscall(s->pid()) == SYS_write; }, kStep)) << "never held";
    }
    s->send_signal(c.signo);
    const auto exit = s->wait_exit(kStep);
    ASSERT_TRUE(exit) << "still running with the output stopped";
    EXPECT_TRUE(exit->exited) << "killed by signal " << exit->signal;
    EXPECT_EQ(exit->status(), 128 + c.signo);
    expect_modes_restored(s->modes());
    s->start_output();
    take_file(options.stderr_path);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoppedOutput,
    testing::Values(StoppedCase{"TermAtAPrompt", {"prompt"}, "number? ", nullptr, SIGTERM},
                    StoppedCase{"CtrlCAtAPrompt", {"prompt"}, "number? ", nullptr, SIGINT},
                    StoppedCase{"HangupAtAPrompt", {"prompt"}, "number? ", nullptr, SIGHUP},
                    StoppedCase{"TermWhileDrawingAKey", {"keys"}, "keys:", "abc", SIGTERM},
                    StoppedCase{"HangupWhileDrawingAKey", {"keys"}, "keys:", "abc", SIGHUP},
                    StoppedCase{"TermInTheFirstBell", {"layout"}, nullptr, nullptr, SIGTERM},
                    StoppedCase{"CtrlCInTheFirstBell", {"layout"}, nullptr, nullptr, SIGINT}),
    [](const auto& info) { return std::string(info.param.what); });

// The ending skips what the stopped terminal cannot take, and the lines for
// the player still reach stderr where it is not that terminal.
TEST(StoppedOutputGame, ATripStoppedByASignalEndsAndSaysItIsKept) {
    StateHome home;
    Options options;
    options.env = {home.env()};
    options.stderr_path = stderr_file();
    Session g({kVoyzen, "--seed", "1"}, options);
    ASSERT_TRUE(g.answer(23, 21, "Do you want instructions?  Y or N  ", "n")) << g.dump();
    ASSERT_TRUE(g.answer(23, 21, "Do you want sound effects?  Y or N  ", "n")) << g.dump();
    ASSERT_TRUE(g.wait_at(28, 21, "Press B when ready to blast off  ")) << g.dump();
    ASSERT_TRUE(g.wait_settled(kStep));
    g.stop_output();
    g.send_signal(SIGTERM);
    const auto exit = g.wait_exit(kStep);
    ASSERT_TRUE(exit) << "still running with the output stopped";
    EXPECT_TRUE(exit->exited) << "killed by signal " << exit->signal;
    EXPECT_EQ(exit->status(), 128 + SIGTERM);
    expect_modes_restored(g.modes());
    g.start_output();
    EXPECT_EQ(take_file(options.stderr_path), "voyzen: the game is kept: voyzen --resume goes on with it\n");
}

// ---- a file-size limit ------------------------------------------------------

TEST(FileSizeLimit, StopsTheJournalWholeAndTheGamePlaysOn) {
    StateHome home;
    const std::string header = "probe journal 1\nversion 1.0.0\nseed 1\nkeys\n";
    // Room for three keys and two ENTERs (two bytes each) and one byte of
    // the third ENTER, which the limit cuts in half.
    const std::string kept = header + "abc\\r\\r";
    Options options;
    options.env = {home.env()};
    options.limits = {{RLIMIT_FSIZE, kept.size() + 1}};
    auto s = probe({"keys", "--seed=1"}, options);
    ASSERT_TRUE(s->wait_for_text("keys:")) << s->dump();
    s->type("abc\r\r\rdef");
    ASSERT_TRUE(s->wait_for_text("count 9 last 102")) << s->dump();
    s->type("q");
    const auto exit = s->wait_exit(kStep);
    ASSERT_TRUE(exit);
    EXPECT_TRUE(exit->exited) << "killed by signal " << exit->signal;
    EXPECT_EQ(exit->status(), 0);
    expect_modes_restored(s->modes());
    EXPECT_TRUE(s->wait_for_text("probe: this game's journal stopped after 5 keys: cannot write ")) << s->dump();
    EXPECT_TRUE(s->wait_for_text(": File too large")) << s->dump();
    const auto files = home.journals("probe");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(read_text(files[0]), kept) << "the half-written key is taken back";
}

TEST(FileSizeLimit, BelowTheFirstKeyLeavesNoJournalBehind) {
    StateHome home;
    Options options;
    options.env = {home.env()};
    options.limits = {{RLIMIT_FSIZE, 10}};
    auto s = probe({"keys", "--seed=1"}, options);
    ASSERT_TRUE(s->wait_for_text("keys:")) << s->dump();
    s->type("ab");
    ASSERT_TRUE(s->wait_for_text("count 2 last 98")) << s->dump();
    s->type("q");
    const auto exit = s->wait_exit(kStep);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 0);
    EXPECT_TRUE(s->wait_for_text("probe: no journal of this game was kept: cannot write ")) << s->dump();
    EXPECT_TRUE(home.journals("probe").empty()) << "an empty file would only be listed as unreadable";
}

// ---- a journal that is no file ------------------------------------------------

struct NoFileCase {
    const char* what;
    // The path to replay, made in `root` when needed.
    std::string (*make)(const fs::path& root);
    const char* line;  // after "probe: PATH"
};
void PrintTo(const NoFileCase& c, std::ostream* os) { *os << c.what; }

class NotAJournalFile : public testing::TestWithParam<NoFileCase> {};

TEST_P(NotAJournalFile, IsRefusedWithOneLineAndStatus2BeforeAnythingWaits) {
    const NoFileCase& c = GetParam();
    StateHome home;
    const std::string path = c.make(home.root());
    Options options;
    options.env = {home.env()};
    options.stderr_path = stderr_file();
    auto s = probe({"layout", "--replay=" + path}, options);
    const auto exit = s->wait_exit(kStep);
    ASSERT_TRUE(exit) << "waits on " << path;
    EXPECT_EQ(exit->status(), 2);
    EXPECT_EQ(take_file(options.stderr_path), "probe: " + path + c.line + "\n");
    EXPECT_EQ(s->received(), 0u) << s->dump();
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotAJournalFile,
    testing::Values(NoFileCase{"AFifoWithNoWriter",
                               [](const fs::path& root) {
                                   const std::string p = (root / "fifo.journal").string();
                                   ::mkfifo(p.c_str(), 0600);
                                   return p;
                               },
                               ": not a regular file"},
                    NoFileCase{"TheTerminal", [](const fs::path&) { return std::string("/dev/tty"); },
                               ": not a regular file"},
                    NoFileCase{"ADevice", [](const fs::path&) { return std::string("/dev/zero"); },
                               ": not a regular file"},
                    NoFileCase{"AFolder", [](const fs::path& root) { return root.string(); }, ": Is a directory"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- a terminal that reports no size -----------------------------------------

struct NoSizeCase {
    const char* what;
    std::vector<std::string> env;
    int cols, rows;       // the emulated screen
    int left, top;        // where the game's 80x25 stands on it
};
void PrintTo(const NoSizeCase& c, std::ostream* os) { *os << c.what; }

class NoReportedSize : public testing::TestWithParam<NoSizeCase> {};

TEST_P(NoReportedSize, TheEnvironmentOrTheTerminalTypeGivesIt) {
    const NoSizeCase& c = GetParam();
    Options options = sized(c.cols, c.rows);
    options.reports_no_size = true;
    options.env = c.env;
    auto s = probe({"layout"}, options);
    ASSERT_TRUE(s->wait_for_text("ready>")) << s->dump();
    EXPECT_EQ(s->text(c.left + 1, c.top + 1, 8), "TOP LEFT") << s->dump();
    EXPECT_EQ(s->text(c.left + 35, c.top + 12, 6), "MIDDLE") << s->dump();
    s->type("x");
    ASSERT_TRUE(s->wait_exit(kStep));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoReportedSize,
    testing::Values(NoSizeCase{"ColumnsAndLines", {"COLUMNS=100", "LINES=31"}, 100, 31, 10, 3},
                    // xterm's entry says 80x24: the screen's row 25 is cut off.
                    NoSizeCase{"NeitherSoTheTerminalType", {}, 100, 31, 0, 0}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace e2e
