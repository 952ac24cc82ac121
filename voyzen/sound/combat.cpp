// The player's actions and the fight with the aliens.
#include "voyzen/sound/sounds.h"
#include "voyzen/sound/tones.h"

namespace voyzen::sound {

using namespace tones;

// A swoop down and up.
void evadesnd(Console& con) {
    run(con, {1500, 800, -2}, {1});
    run(con, {800, 1500, 2}, {1});
    silence(con);
}

// A burst of fifteen falling zaps.
void phasersnd(Console& con) {
    tone(con, 150, 1);
    for (int i = 0; i < 15; ++i) run(con, {4150, 100, -250}, {1}, off(1));
    silence(con);
}

// A low double buzz.
void damagesnd(Console& con) {
    tone(con, 100, 500);
    tone(con, 50, 500, off());
}

// The aliens' shot: seven quick falling zaps, each tone a little shorter.
void phasaliesnd(Console& con) {
    for (int i = 0; i < 7; ++i) run(con, {1400, 800, -50}, {14, -1}, off(1));
    silence(con);
}

// Four short blips.
void hitsnd(Console& con) {
    tone(con, 400, 100, off(10));
    tone(con, 200, 100, off(50));
    tone(con, 800, 70, off(80));
    tone(con, 1100, 100, off());
}

// A rising crackle.
void blowupsnd(Console& con) {
    run(con, {10, 2000, 10}, {2}, off(5));
    silence(con);
}

// A rising warble, twenty cascades that sink lower each time (their low ends
// fall below 0 Hz and are silent), and a dying rumble.
void shotdownsnd(Console& con) {
    run(con, {500, 995, 5}, {10}, off(2));
    silence(con);
    for (int p = 1; p <= 20; ++p) {
        steps(con, 5100 - 200 * (p - 1), -400, 11, {30});
        con.delay(50);
    }
    tone(con, 50, 1000);
    tone(con, 35, 1000);
    tone(con, 20, 2000, off());
}

}  // namespace voyzen::sound
