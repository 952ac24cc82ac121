// The announcements of the situations: each opens with 3 s of silence.
#include "voyzen/sound/sounds.h"
#include "voyzen/sound/tones.h"

namespace voyzen::sound {

using namespace tones;

// Three rushes of paired tones whose steps grow shorter.
void meteorsnd(Console& con) {
    con.delay(3000);
    for (int i = 0; i < 3; ++i) {
        int ms = 50;
        for (int f = 9000; f >= 50; f -= 500, ms -= 2) {
            tone(con, f, ms);
            tone(con, f + 900, ms);
        }
    }
    silence(con);
}

// Three rising beeping ramps.
void radalarmsnd(Console& con) {
    con.delay(3000);
    for (int i = 0; i < 3; ++i) run(con, {500, 1100, 10}, {10}, off(10));
}

// Three rising growls; each starts at 10 Hz, which does not change the
// speaker, so the first 30 ms are silent or hold the growl before.
void dustalarmsnd(Console& con) {
    con.delay(3000);
    for (int i = 0; i < 3; ++i) run(con, {10, 500, 20}, {30});
    silence(con);
}

// A long falling whistle.
void starsnd(Console& con) {
    con.delay(3000);
    run(con, {8000, 3500, -2}, {1});
    silence(con, 501);
}

// A rumble of very low tones.
void novasnd(Console& con) {
    con.delay(3000);
    tone(con, 20, 500);
    tone(con, 40, 200);
    tone(con, 75, 75);
    tone(con, 30, 10);
    tone(con, 50, 1000);
    tone(con, 25, 1000, off());
}

// A falling sweep that hangs on its last tone, and a rising sweep.
void radiosnd(Console& con) {
    con.delay(3000);
    run(con, {1200, 100, -10}, {5});
    con.delay(1000);
    silence(con, 5);
    run(con, {120, 1000, 10}, {5});
    silence(con);
}

// A warbling descending siren.
void aliensnd(Console& con) {
    con.delay(3000);
    for (int i = 0; i < 4; ++i) {
        run(con, {900, 500, -10}, {10}, off(1));
        silence(con, 10);
        run(con, {1000, 600, -10}, {10}, off(1));
        silence(con, 10);
    }
    run(con, {900, 500, -10}, {10}, off(1));
    silence(con);
}

// Five rising sweeps, each 400 Hz higher than the one before.
void stationsnd(Console& con) {
    con.delay(3000);
    for (int p = 1; p <= 5; ++p) {
        const int lift = 400 * (p - 1);
        run(con, {10 + lift, 2000 + lift, 10}, {1}, off(5));
        con.delay(5);
    }
    silence(con);
}

}  // namespace voyzen::sound
