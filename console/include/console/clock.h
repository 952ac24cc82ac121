// Time for the games. Every delay advances a timeline and then waits until an
// absolute deadline on it, so thousands of 1 ms steps keep their total length
// however late the thread wakes. The timeline re-anchors to "now" after every
// wait for the player.
#pragma once

#include <cstdint>

#include "console/frontend.h"

namespace console {

// CLOCK_MONOTONIC, slept on with absolute deadlines.
class RealClock : public Clock {
public:
    RealClock();
    Micros now() const override;
    void sleep_until(Micros t) override;
    // The CLOCK_MONOTONIC instant, in nanoseconds, that is 0 on this clock.
    std::int64_t epoch_ns() const { return epoch_ns_; }

protected:
    // Sleeps to the deadline; returns false when a signal cut it short.
    bool sleep_to(Micros t);

private:
    std::int64_t epoch_ns_;
};

// For tests: waiting just moves the time, so durations are exact.
class VirtualClock : public Clock {
public:
    Micros now() const override { return now_; }
    void sleep_until(Micros t) override {
        if (t > now_) now_ = t;
    }
    void advance(Micros d) { now_ += d; }

private:
    Micros now_ = 0;
};

}  // namespace console
