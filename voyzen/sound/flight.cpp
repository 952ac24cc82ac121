// Start-up, launches, landings, crashes and the ends of a trip.
#include "voyzen/sound/sounds.h"
#include "voyzen/sound/tones.h"

namespace voyzen::sound {

using namespace tones;

// A rising whistle, then a falling one.
void introsnd(Console& con) {
    run(con, {3000, 6000, 1}, {1});
    silence(con, 1);
    run(con, {2500, 500, -1}, {1});
    silence(con);
}

// Ignition, then a long climb.
void blastoffsnd(Console& con) {
    ignition(con);
    run(con, {80, 7000, 20}, {50});
    silence(con);
}

// The same start with a shorter climb, and the ship comes down.
void blastcrashsnd(Console& con) {
    ignition(con);
    run(con, {80, 2000, 20}, {50});
    falling_triplets(con, 4000);
    crash_ending(con);
    con.delay(1000);
}

// Silence, a long falling three-tone crash and the crash ending.
void crashsnd(Console& con) {
    con.delay(3000);
    falling_triplets(con, 8000);
    crash_ending(con);
}

// A low four-tone siren.
void warningsnd(Console& con) {
    for (int i = 0; i < 3; ++i) {
        notes(con, {{100, 500}, {50, 500}, {150, 500}, {75, 500}});
    }
    tone(con, 100, 500);
    tone(con, 50, 1000, off());
}

// A long descent and thirteen soft touchdowns.
void landgoodsnd(Console& con) {
    run(con, {6000, 70, -10}, {10});
    silence(con, 300);
    for (int f = 70; f >= 10; f -= 5) {
        tone(con, f, 20);
        tone(con, f + 2, 20);
        tone(con, f + 10, 20, off(100));
    }
    silence(con);
}

// A descent that breaks off into a crash.
void landbadsnd(Console& con) {
    run(con, {6000, 3000, -10}, {10});
    silence(con);
    falling_triplets(con, 3000);
    crash_ending(con);
}

// Eight short falling slides and a low last tone.
void quitsnd(Console& con) {
    for (int p = 1; p <= 8; ++p) {
        const int top = 4050 - 500 * (p - 1);
        run(con, {top, top - 500, -10}, {1});
        silence(con, 100);
    }
    tone(con, 50, 500, off());
}

}  // namespace voyzen::sound
