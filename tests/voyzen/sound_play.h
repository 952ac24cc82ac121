// Plays one tone sequence on a fresh scripted console and keeps what the
// recording speaker heard, for the sound tests.
#pragma once

#include <vector>

#include "console/scripted.h"

namespace voyzen_test {

using Effect = void (*)(console::Console&);

struct Played {
    std::vector<console::ToneRequest> log;
    std::vector<console::Audible> audible;  // up to the end of the sequence
    console::Micros length = 0;            // virtual time the sequence took
    bool ends_silent = false;
};

inline Played play(Effect effect) {
    console::ScriptedConsole con;
    effect(con);
    Played p;
    p.log = con.tones().log();
    p.length = con.now();
    p.audible = con.tones().audible(con.now());
    p.ends_silent = con.tones().ends_silent();
    return p;
}

inline constexpr console::Micros ms(long long v) { return v * 1000; }

}  // namespace voyzen_test
