// What a key read from the terminal delivers to the games. Pure, so it is
// tested without a terminal; the terminal front end checks at compile time
// that these codes are the terminal library's own.
#pragma once

#include "console/console.h"

namespace console::keys {

// The terminal library's codes for the few keys without a character that
// matter here.
inline constexpr int kTermEnter = 0527;      // keypad Enter, also ESC O M
inline constexpr int kTermBackspace = 0407;
inline constexpr int kTermResize = 0632;     // not a key: the window changed
inline constexpr int kNoKey = -1;            // what map() gives for a dropped key

// ENTER is 13 whether it came as carriage return, line feed or the keypad's
// Enter; the backspace keys all give 8, which line input uses; ESC is 27;
// printable ASCII is delivered as typed. Everything else (function keys,
// arrows, control characters, bytes above 127, resizes) is dropped.
constexpr int map(int code) {
    switch (code) {
    case 13:
    case 10:
    case kTermEnter:
        return kEnter;
    case 8:
    case 127:
    case kTermBackspace:
        return kBackspace;
    case 27:
        return kEsc;
    default:
        return code >= 32 && code < 127 ? code : kNoKey;
    }
}

}  // namespace console::keys
