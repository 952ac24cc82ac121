#include "terminal_clock.h"

namespace console::term {

void TerminalClock::look(Micros now) {
    last_look_ = now;
    frontend_.wait_events(0);
}

void TerminalClock::sleep_until(Micros t) {
    for (;;) {
        frontend_.service();
        const Micros now = this->now();
        const Micros left = t - now;
        if (left > kWatchAbove) {
            frontend_.wait_events(left - kFinalStretch);
            last_look_ = this->now();
            continue;
        }
        if (now - last_look_ >= kLookEvery) look(now);
        if (left <= 0 || sleep_to(t)) return;
        // Cut short by a signal: look at the flags, then go on.
    }
}

}  // namespace console::term
