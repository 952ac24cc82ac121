// The record of play's figure: `GAME --record` (and `--record --json`), the
// whole program from its start to its exit, over a state folder of 1,000
// finished journals, the recorded games of tests/recordings/ in turn (goal:
// under 1 s, the slowest of the runs).
//
//   record_bench [benchmark flags]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/state_home.h"
#include "verdict.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test_support::StateHome;

constexpr int kJournals = 1000;
constexpr double kGoalMs = 1000.0;
constexpr int kRuns = 5;

// One row of the closing table. Record fills it and main prints it after the benchmarks have run.
// `bytes` adds up over the journals written, while `shown` is overwritten by each run and so holds
// the last one's output.
struct Figure {
    double slowest_ms = 0;
    std::size_t bytes = 0;  // of the journals
    std::size_t shown = 0;  // bytes of the record printed
};
// Keyed by the game, with " --json" appended for that variant. A std::map keeps references to its
// elements valid as others are inserted, so Record can hold one across its runs.
std::map<std::string, Figure> figures;

// A state folder of `game` holding kJournals finished journals.
void fill(const StateHome& home, const std::string& game, Figure& f) {
    std::vector<std::string> texts;
    for (const auto& e : fs::directory_iterator(RECORDINGS_DIR)) {
        // The underscore belongs to the match, so a game whose name merely begins with this one is
        // not picked up.
        if (e.path().extension() == ".journal" && e.path().filename().string().starts_with(game + "_"))
            texts.push_back(test_support::read_file(e.path()).value_or(""));
    }
    // An empty list would also make the modulo below divide by zero.
    if (texts.empty()) throw std::runtime_error("no recordings of " + game);
    // Directory order is unspecified; sorting gives journal i the same text on every run.
    std::sort(texts.begin(), texts.end());
    fs::create_directories(home.folder(game.c_str()));
    for (int i = 0; i < kJournals; ++i) {
        char name[64];
        // The fields stay within a valid date and time, and the trailing index keeps each name
        // unique. For i = 999: month 1 + 3 = 4, day 1 + 83 % 25 = 9, hour 16, minute 39, giving
        // 20270409T163900.000000Z-999.journal.
        std::snprintf(name, sizeof name, "2027%02d%02dT%02d%02d00.000000Z-%d.journal", 1 + i / 300 % 12, 1 + i / 12 % 25,
                      i / 60 % 24, i % 60, i);
        const std::string& text = texts[static_cast<std::size_t>(i) % texts.size()];
        FILE* out = std::fopen((home.folder(game.c_str()) / name).c_str(), "wb");
        if (out == nullptr) throw std::runtime_error("cannot write a journal");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        f.bytes += text.size();
    }
}

// Runs the program to its exit, its output read whole; the milliseconds.
double run(const std::string& program, const std::vector<std::string>& args, const StateHome& home, std::size_t& out_bytes) {
    std::vector<std::string> env_text = {home.env(), "TZ=UTC"};
    for (char** e = environ; *e != nullptr; ++e) {
        // Dropped so that the inherited folder cannot compete with the entry from home.env().
        if (std::string_view(*e).starts_with("XDG_STATE_HOME=")) continue;
        env_text.emplace_back(*e);
    }
    // The pointers go into the strings of env_text, so they are taken only once it has stopped
    // growing; a reallocation would leave them dangling. posix_spawn needs the closing null.
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<std::string> argv_text = {program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    // Started just before the spawn, so that process creation and loading count, but not the
    // building of the arguments.
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (spawned != 0) throw std::runtime_error("cannot start " + program);
    char buf[65536];
    out_bytes = 0;
    // Drained before waitpid, because a child blocked on a full pipe would never exit. End of file
    // comes only when no write end is open, hence the parent closes its own first.
    for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        out_bytes += static_cast<std::size_t>(n);
    }
    ::close(pipe_fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Read after the child is reaped, so its exit is part of the figure.
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(program + " --record failed");
    return ms;
}

void Record(benchmark::State& state, std::string game, std::string program, std::vector<std::string> args) {
    StateHome home("record-bench");
    const std::string key = game + (args.size() > 1 ? " --json" : "");
    Figure& f = figures[key];
    fill(home, game, f);
    for (auto _ : state) {
        try {
            // All kRuns runs fall within a single benchmark iteration; only the slowest reaches
            // the table.
            for (int i = 0; i < kRuns; ++i) f.slowest_ms = std::max(f.slowest_ms, run(program, args, home, f.shown));
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            // Negative marks a failed run, which main's verdict then counts as not meeting the
            // goal.
            f.slowest_ms = -1;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const auto& [game, program] : {std::pair<std::string, std::string>{"voyzen", BENCH_VOYZEN}, {"cardelo", BENCH_CARDELO}}) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{"--record"}, {"--record", "--json"}}) {
            benchmark::RegisterBenchmark(("Record/" + game + (args.size() > 1 ? "/json" : "")).c_str(), Record, game,
                                         program, args)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    if (!bench::run_benchmarks(argc, argv)) return 1;
    std::printf("\n%-52s %12s %12s  %s\n", "figure", "measured", "goal", "");
    for (const auto& [name, f] : figures) {
        // The key is split at its space to rebuild the command: "voyzen --json" becomes "voyzen
        // --record --json, slowest of 5".
        std::printf("%-52s %9.1f ms %9.0f ms  %s   (%d journals, %zu bytes; %zu printed)\n",
                    (name.substr(0, name.find(' ')) + " --record" + (name.find(' ') != std::string::npos ? " --json" : "") +
                     ", slowest of " + std::to_string(kRuns))
                        .c_str(),
                    f.slowest_ms, kGoalMs, bench::verdict(f.slowest_ms >= 0 && f.slowest_ms < kGoalMs), kJournals,
                    f.bytes, f.shown);
    }
    // A missed goal shows only in the table; the exit status stays 0.
    return 0;
}
