/*
 * Turns tone descriptions into speaker and delay calls on the console. Most patterns go through
 * tone, which starts a frequency, holds it and applies its After. Without a silencing After, the
 * last tone sounds on until the caller stops it.
 */
#include "voyzen/sound/tones.h"

#include <cstdint>

namespace voyzen::sound::tones {

namespace {

// A run goes on while its value has not passed the bound in its direction.
bool within(int f, Span s) { return s.by > 0 ? f <= s.to : f >= s.to; }

// Silencing first makes the wait a rest; without off it prolongs the tone.
void follow(Console& con, After after) {
    if (after.off) con.nosound();
    if (after.wait_ms > 0) con.delay(after.wait_ms);
}

}  // namespace

void tone(Console& con, int hz, int ms, After after) {
    con.sound(static_cast<std::int16_t>(hz));
    con.delay(ms);
    follow(con, after);
}

void run(Console& con, Span span, Hold hold, After after) {
    if (span.by == 0) return;  // a run that never moves would never end
    int ms = hold.ms;
    for (int f = span.from; within(f, span); f += span.by) {
        tone(con, f, ms, after);
        // Hold {14, -1} over {1400, 800, -50} gives 13 tones, from 14 ms down to 2.
        ms += hold.grow;
    }
}

// Bounded by count, so values below 0 Hz still take their time.
void steps(Console& con, int from, int by, int count, Hold hold, After after) {
    int ms = hold.ms;
    for (int i = 0; i < count; ++i) {
        tone(con, from + i * by, ms, after);
        ms += hold.grow;
    }
}

void glide(Console& con, Span span, int us_each) {
    if (span.by == 0) return;
    for (int f = span.from; within(f, span); f += span.by) {
        con.sound(static_cast<std::int16_t>(f));
        con.delay_us(us_each);
    }
}

void notes(Console& con, std::initializer_list<Note> list) {
    for (const Note& n : list) tone(con, n.hz, n.ms);
    con.nosound();
}

// From 4000 the last triplet starts at 200 and leaves 1700 Hz sounding.
void falling_triplets(Console& con, int from) {
    for (int f = from; f >= 5; f -= 200) {
        tone(con, f, 30);
        tone(con, f + 1000, 50);
        tone(con, f + 1500, 25);
    }
}

void crash_ending(Console& con) {
    notes(con, {{1300, 110}, {1100, 120}, {150, 180}, {160, 120},
                {130, 100}, {120, 50}, {50, 2000}, {30, 3000}});
}

// The pulses take 3 s, the 20 rumble tones another 4 s.
void ignition(Console& con) {
    for (int i = 0; i < 15; ++i) tone(con, 50, 100, off(100));
    run(con, {50, 69, 1}, {200}, off());
}

void silence(Console& con, int ms) {
    con.nosound();
    if (ms > 0) con.delay(ms);
}

}  // namespace voyzen::sound::tones
