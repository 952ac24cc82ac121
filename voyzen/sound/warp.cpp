// The wheel's spin and the time warp.
#include "voyzen/sound/sounds.h"
#include "voyzen/sound/tones.h"

namespace voyzen::sound {

using namespace tones;

// Twenty-five falling sweeps, each 200 Hz lower; their low ends fall below
// 0 Hz and are silent.
void timewarpsnd(Console& con) {
    con.delay(2000);
    for (int p = 1; p <= 25; ++p) {
        steps(con, 5100 - 200 * (p - 1), -200, 21, {5});
        con.delay(50);
    }
    silence(con);
}

// A pause, then a falling sweep whose tones grow longer.
void outwarpsnd(Console& con) {
    con.delay(500);
    run(con, {1750, 50, -25}, {1, 1}, off(2));
    silence(con);
}

// Nine falling tones, each 20 ms longer than the one before.
void spinsweep(Console& con) {
    run(con, {2000, 400, -200}, {50, 20});
    silence(con);
}

// Five sweeps of five falling tones, each sweep 200 Hz lower; the last
// tone of each sweep lingers 50 ms.
void whirl(Console& con) {
    for (int k = 1; k <= 5; ++k) {
        const int drop = 200 * (k - 1);
        run(con, {5000 - drop, 1000 - drop, -1000}, {50, -5});
        con.delay(50);
    }
    silence(con);
}

}  // namespace voyzen::sound
