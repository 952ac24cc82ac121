// The few building blocks the tone sequences are written with, so that each
// effect reads like its table: a tone, a run of tones from a to b by a step,
// and what follows each tone (the next one at once, or silence and a wait).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "console/console.h"

namespace voyzen::sound::tones {

using console::Console;

// What follows each tone of a step.
struct After {
    bool off;     // silence the speaker after the tone
    int wait_ms;  // then wait this long (silent if off, else the tone goes on)
};
// The next tone follows at once, without a break.
inline constexpr After next{false, 0};
// The speaker is silenced and the sequence waits `ms` before the next tone.
constexpr After off(int ms = 0) { return {true, ms}; }

// How long each tone of a run is held: `ms` for the first, then `grow` ms
// more (or less, when negative) for each later one.
struct Hold {
    int ms;
    int grow = 0;
};

// A run written "from down to / up to `to` by `by`": from, from + by, ...
// while the value has not passed `to`. `by` is negative for a falling run.
struct Span {
    int from;
    int to;
    int by;
};

// One request of `hz`, as written: 18 Hz or less and negative values are
// passed on unchanged, the speaker decides what they sound like.
void tone(Console& con, int hz, int ms, After after = next);
// Every tone of a bounded run.
void run(Console& con, Span span, Hold hold, After after = next);
// `count` tones from `from`, `by` apart (runs given by their length).
void steps(Console& con, int from, int by, int count, Hold hold, After after = next);
// A tone held for a number of microseconds (the quick glides).
void glide(Console& con, Span span, int us_each);

// A tone and how long it is held, for the fixed melodies.
struct Note {
    int hz;
    int ms;
};
// Each note in turn, one straight into the next, then silence.
void notes(Console& con, std::initializer_list<Note> list);

// A tone that falls in 200 Hz steps with two higher tones over each:
// f for 30 ms, f + 1000 for 50 ms, f + 1500 for 25 ms, down to 200 Hz.
void falling_triplets(Console& con, int from);
// The end of every crash: eight tones into a deep rumble, then silence.
void crash_ending(Console& con);
// The ignition pulses and creeping rumble that open every launch.
void ignition(Console& con);

// Silence, then a wait (a wait on its own keeps whatever is sounding).
void silence(Console& con, int ms = 0);

}  // namespace voyzen::sound::tones
