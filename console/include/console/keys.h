// What one byte from the terminal delivers to the games, outside escape
// sequences (key_decoder.h reads those). Pure, so it is tested without a
// terminal.
#pragma once

#include "console/console.h"

namespace console::keys {

inline constexpr int kNoKey = -1;  // what a dropped byte or sequence gives

// ENTER is 13 whether it came as carriage return or line feed; DEL and
// Ctrl-H (what backspace keys send) both give 8, which line input uses; ESC
// is 27; printable ASCII is delivered as typed. Everything else (other
// control characters, bytes above 127) is dropped.
constexpr int map(int code) {
    switch (code) {
    case 13:
    case 10:
        return kEnter;
    case 8:
    case 127:
        return kBackspace;
    case 27:
        return kEsc;
    default:
        return is_printable(code) ? code : kNoKey;
    }
}

}  // namespace console::keys
