#include "web_clock.h"

#include "host.h"

namespace console::web {

void WebClock::sleep_until(Micros t) {
    for (;;) {
        const Micros left = t - now();
        if (left <= 0) return;
        // Whole milliseconds, rounded up: a timer never fires early, so one
        // sleep usually reaches the deadline.
        web_sleep(static_cast<int>((left + 999) / 1000));
    }
}

}  // namespace console::web
