// The real clock of a terminal game: exact absolute deadlines, and during a
// wait long enough to matter it keeps an eye on the terminal (keys typed
// ahead, resizes, signals, a lost input).
#pragma once

#include "console/clock.h"
#include "terminal_frontend.h"

namespace console::term {

class TerminalClock : public RealClock {
public:
    explicit TerminalClock(TerminalFrontend& frontend) : frontend_(frontend) {}
    // Throws Interrupted or InputClosed, as the front end's reads do.
    void sleep_until(Micros t) override;

    // Waits longer than this watch the terminal; shorter ones just sleep.
    static constexpr Micros kWatchAbove = 20'000;
    // The last stretch of a watched wait is an absolute-deadline sleep, so
    // the wake-up is as exact as an unwatched one.
    static constexpr Micros kFinalStretch = 2'000;

private:
    TerminalFrontend& frontend_;
};

}  // namespace console::term
