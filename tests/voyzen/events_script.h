// Scripts for the situations that run as code (the moon and the aliens):
// the expected sound as a list of effects and waits, replayed on a fresh
// console to get the log and the length it must have; and the screen as a
// list of rows, "*" for a row whose wording is free.
#pragma once

#include <string>
#include <vector>

#include "scripted_trip.h"

namespace voyzen::testing {

// One step of what the player hears and waits through.
struct Beat {
    EffectFn fn = nullptr;  // an effect, or
    int ms = 0;             // a wait of this length
    bool loud_only = false; // the wait happens only with sound on
};
inline Beat fx(EffectFn f) { return {f, 0, true}; }
inline Beat wait(int ms) { return {nullptr, ms, false}; }
inline Beat pause(int ms) { return {nullptr, ms, true}; }

struct Replay {
    std::vector<Step> log;
    console::Micros length;
};

inline Replay replay(const std::vector<Beat>& beats, bool sound) {
    console::ScriptedConsole c;
    for (const Beat& b : beats) {
        if (b.loud_only && !sound) continue;
        if (b.fn) b.fn(c);
        else c.delay(b.ms);
    }
    return {shape(c.tones().log()), c.now()};
}

struct ScreenRow {
    int row;
    std::string text;  // "*": any text
};

// Compares the filled rows (leading spaces dropped) with the expected ones.
inline void expect_screen(const Trip& t, const std::vector<ScreenRow>& want) {
    auto got = t.filled_rows();
    std::vector<ScreenRow> have;
    for (auto& [r, s] : got) {
        const auto at = s.find_first_not_of(' ');
        have.push_back({r, s.substr(at)});
    }
    ASSERT_EQ(have.size(), want.size()) << t.con.dump();
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(have[i].row, want[i].row) << t.con.dump();
        if (want[i].text != "*") {
            EXPECT_EQ(have[i].text, want[i].text) << "row " << want[i].row;
        }
        EXPECT_LE(have[i].text.size(), 79u);
    }
}

}  // namespace voyzen::testing
