// The page's clock: the browser's monotonic clock, and waits that yield to
// the worker's event loop. The toolchain's absolute sleep is neither absolute
// nor a yield (it spins), so each wait sleeps for what is left until its
// absolute deadline, as often as it takes; a late wake-up shortens the next
// step instead of stretching the whole run.
#pragma once

#include "console/clock.h"

namespace console::web {

class WebClock : public RealClock {
public:
    void sleep_until(Micros t) override;
};

}  // namespace console::web
