// The arrival: orbit around Mars, the landing, and its two endings.
#include "voyzen/core/game.h"
#include "voyzen/core/verses.h"
#include "voyzen/sound/sounds.h"

namespace voyzen {

// Waits for L, then lets one draw from 1 to 20 settle the landing: 13 crashes and the other 19
// values land, whatever fuel or damage the ship carries. Each branch sets closing, which outcome()
// reads after the trip.
void Game::marsend() {
    con.sleep(1);
    con.clrscr();
    if (sound_on()) sound::tunesnd(con);
    con.gotoxy(19, 12);
    con.puts("** YOU ARE NOW IN ORBIT AROUND MARS **");
    ask(17, 21, "Press L when ready to land  ", "Ll");
    rnd(20);
    if (st.num != 13) {
        if (sound_on()) sound::landgoodsnd(con);
        con.sleep(2);
        if (sound_on()) sound::anthemsnd(con);
        con.clrscr();
        closing = Closing::landed;
        closing_text(3, "YOU DID IT!  CONGRATULATIONS.\n", verses::triumph);
        con.printf("It took you %d spins of the cosmic wheel.\n", st.ctr);
        con.printf("You had %d units of fuel remaining.\n", st.fuel);
        return;
    }
    if (sound_on()) sound::landbadsnd(con);
    con.clrscr();
    closing = Closing::mars_crash;
    closing_text(3, "Oh no!  You crashed while trying to land.\n", verses::marscrash);
    // Printed directly because summary() would also call distance_line(), which has no place once
    // the ship is down.
    con.printf("You made %d spins of the cosmic wheel.\n", st.ctr);
}

}  // namespace voyzen
