// The fueling station: pass it by, or risk a landing for a refill and then
// a second blast-off.
#include "voyzen/core/game.h"
#include "voyzen/core/verses.h"
#include "voyzen/sound/sounds.h"

namespace voyzen {

// Offers a landing; a refusal returns before any draw, leaving fuel and state as they were.
// Landing and blast-off each crash on a 13 out of 20, and either crash raises crashsw, sets
// closing and prints the summary. Between them, a draw of 1 to 10 decides whether there is fuel.
void Game::station() {
    if (sound_on()) sound::stationsnd(con);
    con.gotoxy(1, 5);
    lines({"There is a fueling station up ahead.\n",
           "You can see its lights flashing in the darkness of space.\n"});
    char ch = ask(17, 21, "Do you want to attempt a landing?  Y or N  ", "YyNn");
    if (ch == 'N' || ch == 'n') return;
    con.clrscr();
    rnd(20);
    if (st.num == 13) {
        if (sound_on()) sound::landbadsnd(con);
        ++st.crashsw;
        con.clrscr();
        closing = Closing::station_crash;
        closing_text(3, "Oh no!  You crashed while trying to land.\n", verses::stationcrash);
        summary();
        return;
    }
    if (sound_on()) sound::landgoodsnd(con);
    con.gotoxy(1, 5);
    con.puts("You made a successful landing.\n");
    rnd(10);
    con.sleep(2);
    if (st.num < 10) {
        con.puts("You are lucky,  There is fuel available.\n");
        // Sets the tank instead of adding to it: 60 units become 200, not 260.
        st.fuel = 200;
        con.sleep(2);
        con.gotoxy(17, 20);
        con.printf("You now have %d units of fuel", st.fuel);
        con.sleep(2);
    } else {
        con.puts("But darn it, the station is plum out of fuel.\n");
    }
    stationblast();
}

// With an empty tank this returns before the draw, leaving crashsw and closing untouched.
void Game::stationblast() {
    ask(17, 21, "Press B when ready to blast off  ", "Bb");
    // Stranded with an empty tank: the trip ends for lack of fuel.
    if (st.fuel <= 0) return;
    // Independent of the landing draw: a fuelled ship gets through both about 90 times in 100
    // (19/20 times 19/20).
    rnd(20);
    if (st.num != 13) {
        if (sound_on()) sound::blastoffsnd(con);
        con.clrscr();
        con.gotoxy(1, 5);
        lines({"Successful blastoff!\n",
               "Your ship is back on course and ready to resume the trip.\n"});
        return;
    }
    if (sound_on()) sound::blastcrashsnd(con);
    ++st.crashsw;
    con.clrscr();
    closing = Closing::station_blastoff_crash;
    closing_text(3, "Oh no!  You have crashed on blastoff.\n", verses::stationblast);
    summary();
}

}  // namespace voyzen
