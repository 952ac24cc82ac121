// How a trip closes: the summary lines every closing screen shares, and the
// three failure screens chosen after the wheel loop.
#include "voyzen/core/distance.h"
#include "voyzen/core/game.h"
#include "voyzen/core/verses.h"
#include "voyzen/sound/sounds.h"

namespace voyzen {

void Game::closing_line() { con.puts("But . . . THIS MISSION IS OVER!\n"); }

void Game::distance_line() {
    Miles d = miles(st.dist);
    if (d.m > 0 && d.h > 0)
        con.printf("You had %d million %d hundred thousand miles to go.", d.m, d.h);
    else if (d.m > 0)
        con.printf("You had %d million miles to go.", d.m);
    else if (d.h > 0)
        con.printf("You had %d hundred thousand miles to go.", d.h);
}

void Game::summary() {
    con.printf("You made %d spins of the cosmic wheel.\n", st.ctr);
    distance_line();
}

void Game::closing_text(int row, std::string_view headline,
                        std::span<const std::string_view> verse) {
    con.gotoxy(1, row);
    con.puts(headline);
    put_lines(verse);
    closing_line();
}

void Game::damagend() {
    con.sleep(5);
    if (sound_on()) sound::crashsnd(con);
    con.clrscr();
    con.sleep(2);
    closing_text(3, "Oh no!  You have sustained too much damage.\n", verses::damage);
    summary();
}

void Game::warningend() {
    con.sleep(5);
    if (sound_on()) sound::warningsnd(con);
    con.clrscr();
    con.sleep(2);
    closing_text(3, "Oh no!  You have received too many warnings.\n", verses::warning);
    summary();
}

void Game::fuelend() {
    con.sleep(5);
    if (sound_on()) sound::crashsnd(con);
    con.clrscr();
    closing_text(3, "Oh no!  You are out of fuel.\n", verses::fuel);
    summary();
}

}  // namespace voyzen
