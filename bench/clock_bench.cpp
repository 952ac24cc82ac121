// How exact the game clock is: 5,002 delays of 1 ms and 20 of 250 ms through
// a Console on the real clock, with the same 1 ms steps taken as plain
// relative sleeps as the control. Measures time over nominal time and the
// share of one CPU the process used, and prints each against its goal.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "console/clock.h"
#include "console/console.h"
#include "console/speaker.h"
#include "verdict.h"

namespace {

constexpr int kSteps = 5002;

// The length goal docs/behaviour.md states: 5,002 steps of 1 ms last 5.002 s
// within 0.01 %. Every deadline is absolute, so the total is off by the last
// wake-up's lateness alone, whatever the length of the steps.
constexpr double kLengthGoal = 1e-4;
// A waiting game sleeps: a wait that spun would take the whole core. At
// 1 ms steps it wakes 1,000 times a second, and a tenth of a core allows
// each wake-up 100 us of CPU, a few times what one costs on a loaded
// machine.
constexpr double kCpuGoal1ms = 0.10;
// At 250 ms steps it wakes four times a second: no more than the half a
// percent of a core a game waiting at a prompt is allowed.
constexpr double kCpuGoal250ms = 0.005;

struct Figures {
    bool measured = false;
    double over_nominal = 0.0;
    double cpu_share = 0.0;
};
Figures console_1ms, relative_1ms, console_250ms;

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
void measure(benchmark::State& state, Figures& out, std::int64_t nominal_ns, Step step) {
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
        out = {true, static_cast<double>(wall) / static_cast<double>(nominal_ns),
               static_cast<double>(cpu) / static_cast<double>(wall)};
    }
}

// The game's way: each delay advances the timeline and sleeps to an absolute
// deadline on it, so late wake-ups do not add up.
void ConsoleDelay1ms(benchmark::State& state) {
    NullFrontend frontend;
    console::RealClock clock;
    console::SilentSpeaker speaker;
    console::Console con(frontend, clock, speaker);
    measure(state, console_1ms, std::int64_t{kSteps} * 1'000'000, [&] {
        for (int i = 0; i < kSteps; ++i) con.delay(1);
    });
}

// The naive way, the control: a relative sleep per step; every late wake-up
// is kept.
void RelativeNanosleep1ms(benchmark::State& state) {
    measure(state, relative_1ms, std::int64_t{kSteps} * 1'000'000, [] {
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
    measure(state, console_250ms, std::int64_t{20} * 250'000'000, [&] {
        for (int i = 0; i < 20; ++i) con.delay(250);
    });
}

BENCHMARK(ConsoleDelay1ms)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RelativeNanosleep1ms)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ConsoleDelay250ms)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One line of the goals table; `goal` is right-aligned by the characters it
// shows, as "±" and "≤" take two or three bytes.
void print_row(const char* figure, const std::string& measured, const std::string& goal, const char* verdict,
               const char* from) {
    int shown = 0;
    for (const char c : goal) shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    std::printf("%-46s %12s %*s%s  %-7s  %s\n", figure, measured.c_str(), std::max(0, 15 - shown), "", goal.c_str(),
                verdict, from);
}

std::string fixed(const char* format, double v) {
    char out[40];
    std::snprintf(out, sizeof out, format, v);
    return out;
}

void print_length(const char* figure, const Figures& f, const char* from) {
    if (!f.measured) return;
    print_row(figure, fixed("%.5f", f.over_nominal), fixed("1 \u00b1 %.4f", kLengthGoal),
              bench::verdict(std::fabs(f.over_nominal - 1.0) <= kLengthGoal), from);
}

void print_cpu(const char* figure, const Figures& f, double goal, const char* why) {
    if (!f.measured) return;
    print_row(figure, fixed("%.3f %%", 100.0 * f.cpu_share), fixed("\u2264 %.1f %%", 100.0 * goal),
              bench::verdict(f.cpu_share <= goal), why);
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::run_benchmarks(argc, argv)) return 1;

    std::printf("\n%-46s %12s %15s  %-7s  %s\n", "figure", "measured", "goal", "verdict", "goal from");
    print_length("console, 5,002 delays of 1 ms: over nominal", console_1ms, "docs/behaviour.md: within 0.01 %");
    print_cpu("console, 5,002 delays of 1 ms: CPU share", console_1ms, kCpuGoal1ms, "sleeps, not spins");
    print_length("console, 20 delays of 250 ms: over nominal", console_250ms, "the same: one late wake-up at most");
    print_cpu("console, 20 delays of 250 ms: CPU share", console_250ms, kCpuGoal250ms, "as a game waiting at a prompt");
    // The control must drift past the console's goal, or this run could not
    // tell absolute deadlines from relative sleeps.
    if (relative_1ms.measured) {
        print_row("control, 5,002 relative sleeps: over nominal", fixed("%.5f", relative_1ms.over_nominal),
                  fixed("> %.4f", 1.0 + kLengthGoal), bench::verdict(relative_1ms.over_nominal > 1.0 + kLengthGoal),
                  "drifts, as the console does not");
        print_row("control, 5,002 relative sleeps: CPU share", fixed("%.3f %%", 100.0 * relative_1ms.cpu_share),
                  "none", "control", "what the sleeps alone cost");
    }
    return 0;
}
