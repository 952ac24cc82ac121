// The games' command line and the terminals they refuse, as a shell sees
// them: what reaches stderr, the exit status, and that a refused start
// writes nothing to the terminal.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "pty_session.h"
#include "support/game_screens.h"

namespace e2e::games {
namespace {

struct Program {
    const char* name;
    const std::string& path;
};
const Program kPrograms[] = {{"voyzen", kVoyzen}, {"cardelo", kCardelo}};

// ---- refused arguments ---------------------------------------------------

struct RefusedCase {
    const char* what;
    std::vector<std::string> args;
    const char* line;  // the first line on stderr, after "name: "
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

class RefusedArguments : public testing::TestWithParam<std::tuple<int, RefusedCase>> {};

TEST_P(RefusedArguments, TwoLinesOnStderrStatus2AndTheTerminalUntouched) {
    const Program& program = kPrograms[std::get<0>(GetParam())];
    const RefusedCase& c = std::get<1>(GetParam());
    Options options;
    options.stderr_path = stderr_file();
    std::vector<std::string> argv{program.path};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Session g(argv, options);
    const auto exit = g.wait_exit(kStep);
    ASSERT_TRUE(exit) << "still running\n" << g.dump();
    EXPECT_TRUE(exit->exited);
    EXPECT_EQ(exit->status(), 2);
    const std::string name = program.name;
    EXPECT_EQ(take_file(options.stderr_path),
              name + ": " + c.line + "\nTry '" + name + " --help' for more information.\n");
    EXPECT_EQ(g.received(), 0u) << "written to the terminal:\n" << g.dump();
    expect_modes_restored(g.modes());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedArguments,
    testing::Combine(
        testing::Values(0, 1),
        testing::Values(RefusedCase{"UnknownLongOption", {"--bogus"}, "unrecognized option '--bogus'"},
                        RefusedCase{"UnknownShortOption", {"-x"}, "unrecognized option '-x'"},
                        RefusedCase{"NotAnOption", {"foo"}, "invalid argument 'foo'"},
                        RefusedCase{"NotAnOptionAfterASeed", {"--seed=5", "foo"}, "invalid argument 'foo'"},
                        RefusedCase{"SeedNotANumber", {"--seed", "abc"}, "invalid seed 'abc'"},
                        RefusedCase{"SeedNegative", {"--seed=-1"}, "invalid seed '-1'"},
                        RefusedCase{"SeedTooLarge", {"--seed", "65536"}, "invalid seed '65536'"},
                        RefusedCase{"SeedMissing", {"--seed"}, "invalid seed ''"},
                        RefusedCase{"SeedOfLeadingZerosTooLarge", {"--seed=0000065536"}, "invalid seed '0000065536'"},
                        // Quoted back safely: nothing of it can drive the terminal.
                        RefusedCase{"ArgumentThatWouldDriveTheTerminal", {"\x1b]0;pwned\a\x1b[2J"},
                                    "invalid argument '\\e]0;pwned\\x07\\e[2J'"},
                        RefusedCase{"SeedWithBytesOutsideAscii", {"--seed", "1\xff\x9b"}, "invalid seed '1\\xff\\x9b'"})),
    [](const auto& info) {
        return std::string(kPrograms[std::get<0>(info.param)].name) + "_" + std::get<1>(info.param).what;
    });

// ---- answers on stdout ----------------------------------------------------

// A run without a terminal: stdin from /dev/null, stdout to `out` (or,
// given kClosedPipe, into a pipe nobody reads any more, as in `game --help
// | true`), stderr to a file.
struct PlainRun {
    int status = -1;  // as a shell reports it: 128 + n when killed by signal n
    std::string err;
};

const std::string kClosedPipe = "";

PlainRun run_plain(const std::vector<std::string>& argv, const std::string& out) {
    const std::string err_path = stderr_file();
    int pipe_fds[2] = {-1, -1};
    if (out == kClosedPipe && pipe(pipe_fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int o = out == kClosedPipe ? pipe_fds[1] : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || o < 0 || e < 0) _exit(126);
        if (out == kClosedPipe) close(pipe_fds[0]);
        // As a shell starts it, whatever this process does with SIGPIPE.
        signal(SIGPIPE, SIG_DFL);
        dup2(in, STDIN_FILENO);
        dup2(o, STDOUT_FILENO);
        dup2(e, STDERR_FILENO);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    if (out == kClosedPipe) {
        close(pipe_fds[0]);
        close(pipe_fds[1]);
    }
    PlainRun run;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) {
        if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) run.status = 128 + WTERMSIG(status);
    }
    run.err = take_file(err_path);
    return run;
}

class Answers : public testing::TestWithParam<int> {};

TEST_P(Answers, HelpAndVersionGoToStdoutWithStatus0) {
    const Program& program = kPrograms[GetParam()];
    const std::string name = program.name;
    const std::string out = stderr_file() + ".out";
    PlainRun run = run_plain({program.path, "--help"}, out);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string help = take_file(out);
    EXPECT_EQ(help.rfind("Usage: " + name + " [OPTION]...\n", 0), 0u) << help;
    EXPECT_NE(help.find("--seed=N"), std::string::npos) << help;

    run = run_plain({program.path, "--version"}, out);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(take_file(out), name + " 1.0.0\n");
}

TEST_P(Answers, AFailedWriteIsReportedWithAFailureStatus) {
    const Program& program = kPrograms[GetParam()];
    const std::string name = program.name;
    struct Sink {
        const char* what;
        const std::string& out;
        const char* error;
    };
    const std::string full = "/dev/full";
    for (const Sink& sink : {Sink{"a full disk", full, "No space left on device"},
                             Sink{"a closed pipe", kClosedPipe, "Broken pipe"}}) {
        for (const char* option : {"--help", "--version"}) {
            const PlainRun run = run_plain({program.path, option}, sink.out);
            EXPECT_EQ(run.status, 1) << option << " into " << sink.what;
            EXPECT_EQ(run.err, name + ": write error: " + sink.error + "\n") << option << " into " << sink.what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Answers, testing::Values(0, 1),
                         [](const auto& info) { return std::string(kPrograms[info.param].name); });

// ---- terminals that cannot place the cursor -------------------------------

// A terminal database with one entry: a glass terminal that moves the
// cursor only step by step, without cursor addressing.
std::string terminfo_without_cup() {
    const std::string dir = testing::TempDir() + "terminfo." + std::to_string(getpid());
    const std::string source = dir + ".src";
    {
        std::ofstream out(source);
        out << "glass-nocup|a test terminal without cursor addressing,\n"
               "\tam, cols#80, lines#24,\n"
               "\tbel=^G, clear=^L, cr=\\r, cub1=^H, cud1=\\n, cuf1=\\s, home=^^, ind=\\n,\n";
    }
    mkdir(dir.c_str(), 0700);
    const std::string command = "tic -o '" + dir + "' '" + source + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    std::remove(source.c_str());
    return status == 0 ? dir : std::string();
}

struct TermCase {
    const char* what;
    const char* term;
    bool own_database;  // the entry comes from terminfo_without_cup()
};
void PrintTo(const TermCase& c, std::ostream* os) { *os << c.what; }

class NoCursorAddressing : public testing::TestWithParam<std::tuple<int, TermCase>> {};

TEST_P(NoCursorAddressing, RefusedWithOneLineBeforeAnythingIsWritten) {
    const Program& program = kPrograms[std::get<0>(GetParam())];
    const TermCase& c = std::get<1>(GetParam());
    Options options;
    options.stderr_path = stderr_file();
    options.env.push_back(std::string("TERM=") + c.term);
    if (c.own_database) {
        const std::string dir = terminfo_without_cup();
        ASSERT_FALSE(dir.empty()) << "tic could not build the test entry";
        options.env.push_back("TERMINFO=" + dir);
    }
    Session g({program.path}, options);
    const auto exit = g.wait_exit(kStep);
    ASSERT_TRUE(exit) << "still running\n" << g.dump();
    EXPECT_TRUE(exit->exited);
    EXPECT_EQ(exit->status(), 2);
    EXPECT_EQ(take_file(options.stderr_path), std::string(program.name) + ": cannot use the terminal (TERM=" +
                                                  c.term + "): it cannot place the cursor\n");
    EXPECT_EQ(g.received(), 0u) << "written to the terminal:\n" << g.dump();
    expect_modes_restored(g.modes());
}

INSTANTIATE_TEST_SUITE_P(Table, NoCursorAddressing,
                         testing::Combine(testing::Values(0, 1),
                                          testing::Values(TermCase{"Dumb", "dumb", false},
                                                          TermCase{"GlassWithoutCup", "glass-nocup", true})),
                         [](const auto& info) {
                             return std::string(kPrograms[std::get<0>(info.param)].name) + "_" +
                                    std::get<1>(info.param).what;
                         });

// ---- a fixed seed ---------------------------------------------------------

using screens::Answer;
using screens::Prompt;

// The game's screen at each of its first `count` prompts, answered from
// `answers`; fewer when the game ends before.
std::vector<std::vector<std::string>> screens_at_prompts(const std::string& program, screens::Game game,
                                                         const std::string& seed, const std::vector<Answer>& answers,
                                                         int count) {
    std::vector<std::vector<std::string>> shown;
    Session g(std::vector<std::string>{program, "--seed", seed}, Options{});
    while (static_cast<int>(shown.size()) < count) {
        const screens::PromptAt* asked =
            g.wait_for_prompt(game, [&](Prompt p) { return screens::answer_for(answers, p) != nullptr; });
        if (asked == nullptr) break;
        shown.push_back(g.drawn_rows());
        if (!g.answer(*asked, screens::answer_for(answers, asked->id)->keys)) break;
    }
    return shown;
}

// Both games seed from the clock; the seed given replaces it, so two runs
// with it show the same screens, and another seed starts another game.
// Each run lasts seconds, so the clock differs from one to the next.
void expect_seed_replays(const std::string& program, screens::Game game, const std::vector<Answer>& answers,
                         int count) {
    const auto first = screens_at_prompts(program, game, "1234", answers, count);
    ASSERT_EQ(static_cast<int>(first.size()), count) << "the game stopped early";
    EXPECT_EQ(screens_at_prompts(program, game, "1234", answers, count), first);
    const auto other = screens_at_prompts(program, game, "4321", answers, count);
    EXPECT_NE(other, first);
}

TEST(FixedSeed, CardeloDealsTheSameHandsScreenForScreen) {
    // No instructions or sound, bets of 5, always stand or decline.
    const std::vector<Answer> answers = {
        {Prompt::instructions, "n"}, {Prompt::sound, "n"},     {Prompt::bet, "5\r"},
        {Prompt::split, "n"},        {Prompt::insurance, "n"}, {Prompt::stand_hit_double, "s"},
        {Prompt::stand_hit, "s"},
    };
    expect_seed_replays(kCardelo, screens::Game::table, answers, 9);
}

TEST(FixedSeed, VoyzenFliesTheSameTripScreenForScreen) {
    // No instructions or sound; evade, pass stations by, fire, land, guess 5.
    const std::vector<Answer> answers = {
        {Prompt::instructions, "n"}, {Prompt::sound, "n"},   {Prompt::blastoff, "b"},
        {Prompt::spin, "\r"},        {Prompt::action, "e"},  {Prompt::fire, "f"},
        {Prompt::station, "n"},      {Prompt::land, "l"},    {Prompt::guess, "5\r"},
    };
    expect_seed_replays(kVoyzen, screens::Game::trip, answers, 6);
}

}  // namespace
}  // namespace e2e::games
