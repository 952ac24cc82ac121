#include "terminal_clock.h"

namespace console::term {

void TerminalClock::sleep_until(Micros t) {
    for (;;) {
        frontend_.service();
        const Micros left = t - now();
        if (left <= 0) return;
        if (left > kWatchAbove) {
            frontend_.wait_events(left - kFinalStretch);
        } else if (sleep_to(t)) {
            return;
        }
        // Cut short by an event or a signal: look at the flags, then go on.
    }
}

}  // namespace console::term
