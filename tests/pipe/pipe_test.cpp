// The pipe edition plays the real games from a byte stream: every recorded
// game, its keys written as bytes to the program's input, ends on the screen
// it was recorded with, and the end of the input ends a game unfinished.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/journal.h"
#include "support/file_text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Played {
    int status = -1;
    std::string out;
};

// Runs `program` with `args`, its input the bytes `in` and its output kept.
Played run(const std::string& program, const std::vector<std::string>& args, const std::string& in) {
    const fs::path dir = fs::temp_directory_path() / ("pipe_test." + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path in_path = dir / "in", out_path = dir / "out";
    {
        FILE* f = std::fopen(in_path.c_str(), "wb");
        std::fwrite(in.data(), 1, in.size(), f);
        std::fclose(f);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    Played r;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = test_support::read_file(out_path).value_or("");
    fs::remove_all(dir);
    return r;
}

// The last screen the program wrote: the text before the last form feed.
std::string last_screen(const std::string& out) {
    const std::size_t end = out.rfind("\f\n");
    if (end == std::string::npos || end == 0) return "";
    const std::size_t before = out.rfind("\f\n", end - 1);
    const std::size_t start = before == std::string::npos ? 0 : before + 2;
    return out.substr(start, end - start);
}

std::string bytes_of(const std::vector<int>& keys) {
    std::string out;
    for (int k : keys) out += static_cast<char>(k == console::kEnter ? '\r' : k);
    return out;
}

std::vector<fs::path> recordings() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(RECORDINGS_DIR))
        if (e.path().extension() == ".journal") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

class Recorded : public ::testing::TestWithParam<fs::path> {};

TEST_P(Recorded, EndsOnItsRecordedScreen) {
    const fs::path& journal_path = GetParam();
    const std::string game = journal_path.stem().string().substr(0, journal_path.stem().string().find('_'));
    const auto text = test_support::read_file(journal_path);
    ASSERT_TRUE(text);
    const console::ParsedJournal parsed = console::parse_journal(*text, game);
    ASSERT_TRUE(parsed.ok()) << parsed.error->what;
    const auto expected = test_support::read_file(fs::path(journal_path).replace_extension(".screen"));
    ASSERT_TRUE(expected);

    const Played r = run(game == "voyzen" ? PIPE_VOYZEN : PIPE_CARDELO,
                      {"--seed", std::to_string(parsed.journal.seed)}, bytes_of(parsed.journal.keys));
    EXPECT_EQ(r.status, 0) << "the game did not end by itself on its keys";
    EXPECT_EQ(last_screen(r.out), *expected);
}

INSTANTIATE_TEST_SUITE_P(Recordings, Recorded, ::testing::ValuesIn(recordings()),
                         [](const auto& info) { return info.param.stem().string(); });

// Cut short, a game's input ends before the game: status 1, and the last
// screen is where it stood.
TEST(PipeEdition, TheEndOfTheInputEndsTheGameWithStatusOne) {
    const Played r = run(PIPE_CARDELO, {"--seed", "11"}, "nn");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(last_screen(r.out).find("Place your bet"), std::string::npos) << last_screen(r.out);
}

// A byte that is no key (a control character, a byte above 127) is dropped,
// as a terminal drops it, and the game reads on.
TEST(PipeEdition, BytesThatAreNoKeyAreDropped) {
    const Played clean = run(PIPE_CARDELO, {"--seed", "11"}, "nn10\r");
    const Played noisy = run(PIPE_CARDELO, {"--seed", "11"}, std::string("n\x01n\xff") + "1\x02" "0\r");
    EXPECT_EQ(noisy.status, clean.status);
    EXPECT_EQ(last_screen(noisy.out), last_screen(clean.out));
}

}  // namespace
