// The cosmic wheel: the loop of spins, the quit question and the farewell.
#include "voyzen/core/distance.h"
#include "voyzen/core/game.h"
#include "voyzen/sound/sounds.h"

namespace voyzen {

namespace {
bool yes(char c) { return c == 'y' || c == 'Y'; }
}  // namespace

void Game::travel() {
    con.gotoxy(17, 19);
    con.printf("You are ready to begin your 35 million mile trip.");
    con.gotoxy(17, 20);
    con.printf("You have %d units of fuel", st.fuel);
    wheel();
    // At most one closing screen, the first whose rule holds; the arrival,
    // crashes, a shoot-down and a quit have shown their own already.
    if (st.dmgctr >= 5)
        damagend();
    else if (st.wrnctr >= 3)
        warningend();
    else if (st.dist > 0 && st.fuel <= 0)
        fuelend();
}

void Game::wheel() {
    char quitchoice = 0;
    while (st.dmgctr < 5 && st.dist > 0 && st.wrnctr < 3 && st.crashsw == 0 &&
           st.shotdownsw == 0 && st.fuel > 0) {
        con.gotoxy(17, 22);
        con.clreol();
        char ch = 0;
        for (;;) {
            ch = ask(17, 21, "Press ENTER to spin cosmic wheel", "\r\x1b");
            if (ch == '\r') break;
            quitchoice = quit();
            if (yes(quitchoice)) break;
        }
        if (ch != '\r') break;

        ++st.ctr;
        con.clrscr();
        if (sound_on()) sound::spinsweep(con);
        rnd(10);
        con.gotoxy(17, 22);
        con.clreol();
        con.printf("You spun a %d", st.num);

        // A ten in the middle stretch may throw the ship into a time warp
        // instead of moving it.
        if (st.dist > 50 && st.dist < 300 && st.num == 10) {
            rnd(3);
            if (st.num <= 2) {
                timewarp();
                continue;
            }
            st.num = 10;
        }

        st.dist = static_cast<std::int16_t>(st.dist - 2 * st.num);
        Miles left = miles(st.dist);
        con.gotoxy(17, 19);
        con.clreol();
        con.sleep(1);
        con.gotoxy(17, 19);
        put_miles(con, left, "Miles to Mars:  ", "");

        st.fuel = static_cast<std::int16_t>(st.fuel - 10);
        if (st.dist > 0) {
            con.sleep(1);
            con.gotoxy(17, 20);
            con.clreol();
            con.printf("You have %d units of fuel", st.fuel);
            action(left.m, left.h);
        } else {
            marsend();
        }
    }
    if (yes(quitchoice)) quitend();
}

char Game::quit() { return ask(17, 21, "Do you want to quit this game?  Y or N  ", "yYnN"); }

void Game::quitend() {
    con.clrscr();
    if (sound_on()) sound::quitsnd(con);
    con.gotoxy(27, 12);
    con.puts("BYE FOR NOW SPACE CAPTAIN!");
    closing = Closing::quit;
    con.gotoxy(15, 19);
    con.printf("You made %d spins of the cosmic wheel.\n", st.ctr);
    con.gotoxy(15, 20);
    distance_line();
}

}  // namespace voyzen
