// The distance shown to the player: millions and hundred thousands of the
// remaining distance, truncated toward zero, so nothing positive is left
// once Mars is reached.
#pragma once

#include <cstdint>

namespace voyzen {

struct Miles {
    std::int16_t m;  // millions
    std::int16_t h;  // hundred thousands
};

inline Miles miles(std::int16_t dist) {
    return {static_cast<std::int16_t>(dist / 10), static_cast<std::int16_t>(dist % 10)};
}

}  // namespace voyzen
