// The real clock of a terminal game: exact absolute deadlines, and during
// every wait it keeps an eye on the terminal (keys typed ahead, resizes,
// signals, a lost input).
#pragma once

#include "console/clock.h"
#include "terminal_frontend.h"

namespace console::term {

class TerminalClock : public RealClock {
public:
    explicit TerminalClock(TerminalFrontend& frontend) : frontend_(frontend) {}
    // Throws Interrupted or InputClosed, as the front end's reads do.
    void sleep_until(Micros t) override;

    // Waits longer than this wait on the terminal itself; shorter ones sleep.
    static constexpr Micros kWatchAbove = 20'000;
    // The last stretch of a watched wait is an absolute-deadline sleep, so
    // the wake-up is as exact as an unwatched one.
    static constexpr Micros kFinalStretch = 2'000;
    // Through runs of short waits (the 1 ms steps of a tone sequence) the
    // terminal is looked at this often, on the clock, so a lost terminal
    // ends the game soon wherever it is, at the cost of one poll now and then.
    static constexpr Micros kLookEvery = 50'000;

private:
    void look(Micros now);

    TerminalFrontend& frontend_;
    Micros last_look_ = 0;
};

}  // namespace console::term
