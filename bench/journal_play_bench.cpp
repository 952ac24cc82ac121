// The journal's figures for the whole terminal program, in a pseudo-terminal:
//
// - resuming a 5,000-key journal with `cardelo --resume`, from the start of
//   the program to its screen drawn and the game waiting for the next key
//   (goal: under 100 ms, the median of the runs), its sound going to a
//   private sound server (tests/sound_server), awake;
// - what a key's journal write adds to the wait for the next key: keys
//   typed into a bet line (a digit, then Backspace, and again), each timed
//   from its byte written to the terminal until the game waits for the
//   next, in a game that keeps its journal and in one with --no-journal,
//   by turns (goal: the medians differ by less than 5 %).
//
//   journal_play_bench [benchmark flags]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "long_journal.h"
#include "project/version.h"
#include "pty_harness.h"
#include "sound_server.h"
#include "support/state_home.h"
#include "verdict.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test_support::StateHome;

constexpr std::size_t kKeys = 5000;
constexpr double kResumeGoalMs = 100.0;
constexpr double kAddedGoal = 0.05;  // of the wait without a journal
constexpr int kRounds = 20;          // turns of each game
constexpr int kKeysPerTurn = 50;
constexpr e2e::Timeout kLong = 30000ms;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The games' sound goes to a private sound server, as a player's does (the
// journal resumed has sound on); none started, no figure with a goal.
std::unique_ptr<sound_server::Server> server;

e2e::Options in(const StateHome& home) {
    e2e::Options o;
    o.env = {home.env()};
    if (server) {
        for (const std::string& e : server->client_env()) o.env.push_back(e);
    }
    o.stderr_path = "/dev/null";
    return o;
}

struct Figures {
    std::vector<double> resume_ms;
    std::size_t resumed_keys = 0;
    std::vector<double> with_journal_us, without_journal_us;
    std::string error;
};
Figures figures;

// From the program's start until its screen is drawn and it waits for a key.
void ResumeInATerminal(benchmark::State& state) {
    if (!server) {
        state.SkipWithError("no sound server");
        return;
    }
    StateHome home("journal-play-bench");
    const std::string text = bench::long_journal(kKeys, 4711, project::version);
    fs::create_directories(home.root() / "cardelo");
    std::ofstream(home.root() / "cardelo" / "20240501T120003.000000Z-1.journal", std::ios::binary) << text;
    figures.resumed_keys = kKeys;
    for (auto _ : state) {
        const auto start = Clock::now();
        e2e::PtySession g({CARDELO, "--resume"}, in(home));
        g.set_poll_step(0ms);
        const bool waiting = g.wait_until([&] { return g.waiting_for_key(); }, kLong) && g.drain(kLong);
        const double ms = ms_since(start);
        if (!waiting) {
            state.SkipWithError("the resumed game never waited for a key");
            figures.error = "the resumed game never waited for a key:\n" + g.dump();
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        figures.resume_ms.push_back(ms);
    }
}
BENCHMARK(ResumeInATerminal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// A table at its bet prompt, the journal kept or not.
std::unique_ptr<e2e::PtySession> at_the_bet(const StateHome& home, bool journal) {
    std::vector<std::string> argv{CARDELO, "--seed", "4711"};
    if (!journal) argv.push_back("--no-journal");
    auto g = std::make_unique<e2e::PtySession>(argv, in(home));
    for (const char* answer : {"n", "n"}) {
        if (!g->wait_settled(kLong)) return nullptr;
        g->type(answer);
    }
    if (!g->wait_settled(kLong) || !g->contains("Place your bet")) return nullptr;
    g->set_poll_step(0ms);
    return g;
}

void KeyWaitWithAndWithoutAJournal(benchmark::State& state) {
    StateHome home("journal-play-bench");
    auto kept = at_the_bet(home, true);
    auto unkept = at_the_bet(home, false);
    if (!kept || !unkept) {
        state.SkipWithError("no bet prompt");
        figures.error = "the table never reached its bet prompt";
        return;
    }
    int n = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (const bool journal : {true, false}) {
                e2e::PtySession& g = journal ? *kept : *unkept;
                for (int k = 0; k < kKeysPerTurn; ++k, ++n) {
                    const auto start = Clock::now();
                    g.type(n % 2 == 0 ? "5" : "\x7f");
                    if (!g.wait_until([&] { return g.waiting_for_key(); }, kLong)) {
                        state.SkipWithError("a key was never taken");
                        return;
                    }
                    (journal ? figures.with_journal_us : figures.without_journal_us).push_back(ms_since(start) * 1000);
                }
            }
        }
    }
    const auto journals = fs::directory_iterator(home.root() / "cardelo");
    if (std::distance(fs::begin(journals), fs::end(journals)) != 1) figures.error = "not one journal kept";
}
BENCHMARK(KeyWaitWithAndWithoutAJournal)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    std::string why;
    server = sound_server::Server::start({}, &why);
    if (!server) std::printf("no sound server, so the resume is not measured: %s\n", why.c_str());
    if (!bench::run_benchmarks(argc, argv)) return 1;
    if (!figures.error.empty()) std::printf("\n%s\n", figures.error.c_str());
    const double resume = median(figures.resume_ms);
    const double slowest =
        figures.resume_ms.empty() ? 0 : *std::max_element(figures.resume_ms.begin(), figures.resume_ms.end());
    std::printf("\n%-52s %12s %12s\n", "figure", "measured", "goal");
    std::printf("%-52s %9.1f ms %9.0f ms  %s   (slowest of %zu: %.1f ms)\n",
                ("resume a " + std::to_string(figures.resumed_keys) + "-key journal in a terminal (median)").c_str(),
                resume, kResumeGoalMs, bench::verdict(!figures.resume_ms.empty() && resume < kResumeGoalMs),
                figures.resume_ms.size(), slowest);
    const double with = median(figures.with_journal_us), without = median(figures.without_journal_us);
    const double added = without > 0 ? (with - without) / without : 0;
    std::printf("%-52s %9.1f %%  %9.0f %%  %s   (median wait %.0f us with a journal, %.0f us without; %zu keys each)\n",
                "a key's journal write, added to the wait for the next", added * 100, kAddedGoal * 100,
                bench::verdict(without > 0 && added < kAddedGoal), with, without, figures.with_journal_us.size());
    return 0;
}
