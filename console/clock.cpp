/*
 * Counts microseconds from the clock's construction and sleeps to absolute instants, so going back
 * to sleep after a signal adds no delay.
 */
#include "console/clock.h"

#include <cerrno>
#include <ctime>

namespace console {
namespace {

std::int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

RealClock::RealClock() : epoch_ns_(monotonic_ns()) {}

Micros RealClock::now() const { return (monotonic_ns() - epoch_ns_) / 1000; }

bool RealClock::sleep_to(Micros t) {
    // With epoch_ns_ 2'000'000'000 and t 1'500'000 this is 3'500'000'000: 3 s and 500'000'000 ns.
    const std::int64_t deadline = epoch_ns_ + t * 1000;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(deadline / 1'000'000'000);
    ts.tv_nsec = static_cast<long>(deadline % 1'000'000'000);
    // The error comes back as the return value, not in errno.
    return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != EINTR;
}

void RealClock::sleep_until(Micros t) {
    while (!sleep_to(t)) {
    }
}

}  // namespace console
