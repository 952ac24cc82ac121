// Turns the bytes a terminal sends into the keys the games take, reading
// every escape sequence whole so that none of it reaches a game as text.
// Pure and incremental: the terminal front end feeds each byte as it reads
// it and says when the ESC delay has passed; a test feeds bytes directly.
#pragma once

#include <cstdint>

#include "console/keys.h"

namespace console::keys {

// The ESC delay in milliseconds: ESCDELAY when it is a whole number that
// fits an int, otherwise 25.
int esc_delay_ms(const char* escdelay);

inline constexpr int kDefaultEscDelayMs = 25;

class KeyDecoder {
public:
    // One byte from the terminal. Returns the key it completes (ENTER 13,
    // ESC never, backspace 8, printable ASCII, a keypad digit or sign), or
    // kNoKey when it completes none.
    int feed(unsigned char byte);

    // A sequence has begun and is not complete: the caller owes expire()
    // once the ESC delay has passed without another byte.
    bool pending() const { return state_ != State::ground; }

    // The ESC delay passed without a byte. A lone ESC is the Escape key and
    // gives 27; any other unfinished sequence is dropped (kNoKey).
    int expire();

private:
    enum class State : std::uint8_t {
        ground,
        escape,      // after ESC
        csi_first,   // after ESC [, where M opens a mouse report and [ a console F-key
        csi,         // CSI parameters and intermediates, up to the final byte
        ss3,         // after ESC O, up to the final byte
        last_byte,   // one byte to go (the console's ESC [ [ x)
        mouse,       // the three bytes of a mouse report
        string,      // OSC, DCS, APC or PM, up to BEL or ESC backslash
        string_esc,  // ESC inside a string
    };

    int in_sequence(unsigned char byte);

    State state_ = State::ground;
    std::uint8_t left_ = 0;  // mouse bytes still to come
};

}  // namespace console::keys
