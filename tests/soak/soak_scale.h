// How much of the soak to run: all of it in a normal build, a quarter under
// the sanitizers, whose builds run the same games many times slower.
#pragma once

#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_SANITIZED 1
#endif
#endif

namespace soak {

#ifdef SOAK_SANITIZED
inline constexpr int kScaleDown = 4;
#else
inline constexpr int kScaleDown = 1;
#endif

// Keys as a printable string for a replay: ENTER as \r, ESC as \x1b.
inline void append_key(std::string& log, int key) {
    if (key == 13)
        log += "\\r";
    else if (key == 27)
        log += "\\x1b";
    else
        log += static_cast<char>(key);
}

}  // namespace soak
