// A 1 MiB paste at the first question of each game, in a pseudo-terminal:
// how long the game takes to read it, how many keys it refuses, how long
// until it waits for the next key, and its peak memory. The keyboard buffer
// keeps at most 15 keys, so the refusals and the time are bounded whatever
// the paste's length.
//
//   paste_bench [benchmark flags]
#include <benchmark/benchmark.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "paste.h"
#include "verdict.h"

namespace {

constexpr std::size_t kPaste = 1 << 20;
// The key the paste found the question waiting for, and the 15 that waited.
constexpr int kRefusalsGoal = 16;
constexpr double kReadGoalS = 1.0;
// Each refusal holds the question for its 500 ms.
constexpr double kSettleGoalS = kRefusalsGoal * 0.5 + 0.5;
constexpr long kMemoryGoalKb = 16 * 1024;

struct Game {
    const char* name;
    const char* program;
    e2e::Question question;
};
const Game kGames[] = {
    {"voyzen", PASTE_VOYZEN, {23, 21, "Do you want instructions?  Y or N  ", 35, "n", "Do you want sound effects?"}},
    {"cardelo", PASTE_CARDELO, {23, 23, "Do you want instructions?  Y or N  ", 35, "n", "Do you want sound effects?"}},
};

std::vector<std::pair<const char*, e2e::PasteOutcome>> outcomes;

void PasteAtTheFirstQuestion(benchmark::State& state) {
    const Game& game = kGames[state.range(0)];
    for (auto _ : state) {
        e2e::PtySession g({game.program});
        const e2e::PasteOutcome out = e2e::paste_at(g, game.question, kPaste);
        g.send_signal(SIGTERM);
        g.wait_exit();
        if (!out.answered) state.SkipWithError("the game did not take the answer after the paste");
        state.SetIterationTime(out.read_s + out.settle_s);
        state.counters["refusals"] = out.refusals;
        state.counters["peak_kb"] = static_cast<double>(out.peak_kb);
        outcomes.emplace_back(game.name, out);
    }
}
BENCHMARK(PasteAtTheFirstQuestion)->DenseRange(0, 1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::run_benchmarks(argc, argv)) return 1;
    std::printf("\n%-52s %12s %12s\n", "figure (1 MiB pasted at the first question)", "measured", "goal");
    for (const auto& [name, out] : outcomes) {
        const std::string n = name;
        std::printf("%-52s %10.3f s %10.1f s  %s\n", (n + ": the paste read").c_str(), out.read_s, kReadGoalS,
                    bench::verdict(out.answered && out.read_s <= kReadGoalS));
        std::printf("%-52s %12d %12d  %s\n", (n + ": keys refused").c_str(), out.refusals, kRefusalsGoal,
                    bench::verdict(out.answered && out.refusals <= kRefusalsGoal));
        std::printf("%-52s %10.3f s %10.1f s  %s\n", (n + ": from the paste read to waiting for a key").c_str(),
                    out.settle_s, kSettleGoalS, bench::verdict(out.answered && out.settle_s <= kSettleGoalS));
        std::printf("%-52s %9.1f MB %9.1f MB  %s\n", (n + ": peak memory (VmHWM)").c_str(), out.peak_kb / 1024.0,
                    kMemoryGoalKb / 1024.0, bench::verdict(out.peak_kb > 0 && out.peak_kb < kMemoryGoalKb));
    }
    return 0;
}
