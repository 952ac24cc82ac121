// How exact the game clock is: 5,002 delays of 1 ms through a Console on the
// real clock, against the same steps taken as plain relative sleeps. Reports
// measured time over nominal time and the share of one CPU the process used.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdint>
#include <stdexcept>

#include "console/clock.h"
#include "console/console.h"
#include "console/speaker.h"

namespace {

constexpr int kSteps = 5002;

class NullFrontend : public console::Frontend {
public:
    void present(const console::Screen&) override {}
    int read_key() override { throw std::logic_error("no keys in a benchmark"); }
    void bell() override {}
};

std::int64_t wall_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

std::int64_t cpu_ns() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    auto ns = [](const timeval& tv) { return std::int64_t{tv.tv_sec} * 1'000'000'000 + std::int64_t{tv.tv_usec} * 1000; };
    return ns(ru.ru_utime) + ns(ru.ru_stime);
}

template <typename Step>
void measure(benchmark::State& state, std::int64_t nominal_ns, Step step) {
    for (auto _ : state) {
        const std::int64_t wall0 = wall_ns();
        const std::int64_t cpu0 = cpu_ns();
        step();
        const std::int64_t wall = wall_ns() - wall0;
        const std::int64_t cpu = cpu_ns() - cpu0;
        state.SetIterationTime(static_cast<double>(wall) / 1e9);
        state.counters["over_nominal"] = static_cast<double>(wall) / static_cast<double>(nominal_ns);
        state.counters["error_pct"] = 100.0 * (static_cast<double>(wall) / static_cast<double>(nominal_ns) - 1.0);
        state.counters["cpu_share"] = static_cast<double>(cpu) / static_cast<double>(wall);
    }
}

// The game's way: each delay advances the timeline and sleeps to an absolute
// deadline on it, so late wake-ups do not add up.
void ConsoleDelay1ms(benchmark::State& state) {
    NullFrontend frontend;
    console::RealClock clock;
    console::SilentSpeaker speaker;
    console::Console con(frontend, clock, speaker);
    measure(state, std::int64_t{kSteps} * 1'000'000, [&] {
        for (int i = 0; i < kSteps; ++i) con.delay(1);
    });
}

// The naive way: a relative sleep per step; every late wake-up is kept.
void RelativeNanosleep1ms(benchmark::State& state) {
    measure(state, std::int64_t{kSteps} * 1'000'000, [] {
        const timespec ms{0, 1'000'000};
        for (int i = 0; i < kSteps; ++i) nanosleep(&ms, nullptr);
    });
}

// Long waits, as between the lines of a closing screen.
void ConsoleDelay250ms(benchmark::State& state) {
    NullFrontend frontend;
    console::RealClock clock;
    console::SilentSpeaker speaker;
    console::Console con(frontend, clock, speaker);
    measure(state, std::int64_t{20} * 250'000'000, [&] {
        for (int i = 0; i < 20; ++i) con.delay(250);
    });
}

BENCHMARK(ConsoleDelay1ms)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RelativeNanosleep1ms)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ConsoleDelay250ms)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
