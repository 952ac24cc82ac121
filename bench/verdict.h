// What every benchmark program here shares: the verdict printed beside each
// figure, and the run of its benchmarks before the table of figures.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>

namespace bench {

// A figure that meets its goal passes; any other misses.
inline const char* verdict(bool pass) { return pass ? "PASS" : "MISS"; }

// Runs the benchmarks registered so far, then leaves the library, so that
// the figures printed next come after all of its own lines. False (and
// nothing run) when an argument is none of the library's: the program then
// exits with 1.
inline bool run_benchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

// Registers `name` as one benchmark that plays once: `play()` returns the
// run's figures, kept in `out` with the seconds the run took. A game that
// throws stopped answering as its player expected: the benchmark is marked
// so and `failed` set, for the program's exit status.
template <class Figures, class Play>
void register_play(const char* name, long items, std::optional<Figures>& out, bool& failed, Play play) {
    benchmark::RegisterBenchmark(name, [name, items, &out, &failed, play](benchmark::State& state) {
        for (auto _ : state) {
            try {
                const auto start = std::chrono::steady_clock::now();
                out = play();
                out->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            } catch (const std::exception& ex) {
                std::fprintf(stderr, "%s: %s\n", name, ex.what());
                state.SkipWithError("the game stopped answering as expected");
                failed = true;
            }
        }
        state.SetItemsProcessed(items);
    })->Iterations(1)->Unit(benchmark::kMillisecond);
}

}  // namespace bench
