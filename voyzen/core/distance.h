// The distance shown to the player: millions and hundred thousands of the
// remaining distance, truncated toward zero, so nothing positive is left
// once Mars is reached.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace voyzen {

struct Miles {
    std::int16_t m;  // millions
    std::int16_t h;  // hundred thousands
};

inline Miles miles(std::int16_t dist) {
    return {static_cast<std::int16_t>(dist / 10), static_cast<std::int16_t>(dist % 10)};
}

// Writes the distance at the cursor between `before` and `after` in one of
// three forms (millions and hundred thousands, millions, hundred
// thousands), or nothing when nothing positive is left.
inline void put_miles(console::Console& con, Miles d, const char* before, const char* after) {
    if (d.m > 0 && d.h > 0)
        con.printf("%s%d million %d hundred thousand%s", before, d.m, d.h, after);
    else if (d.m > 0)
        con.printf("%s%d million%s", before, d.m, after);
    else if (d.h > 0)
        con.printf("%s%d hundred thousand%s", before, d.h, after);
}

}  // namespace voyzen
