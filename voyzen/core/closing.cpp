// How a trip closes: the summary lines every closing screen shares, and the
// three failure screens chosen after the wheel loop.
#include "voyzen/core/distance.h"
#include "voyzen/core/game.h"
#include "voyzen/core/verses.h"
#include "voyzen/sound/sounds.h"

namespace voyzen {

void Game::closing_line() { con.puts("But . . . THIS MISSION IS OVER!\n"); }

void Game::distance_line() { put_miles(con, miles(st.dist), "You had ", " miles to go."); }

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

namespace {
// The three failure screens differ only in their effect, whether a blank
// pause follows it, and their text.
struct Failure {
    Closing closing;
    void (*effect)(console::Console&);
    bool blank_pause;
    std::string_view headline;
    std::span<const std::string_view> verse;
};

constexpr Failure kDamage{Closing::damage, sound::crashsnd, true, "Oh no!  You have sustained too much damage.\n",
                          verses::damage};
constexpr Failure kWarning{Closing::warnings, sound::warningsnd, true, "Oh no!  You have received too many warnings.\n",
                           verses::warning};
constexpr Failure kFuel{Closing::fuel, sound::crashsnd, false, "Oh no!  You are out of fuel.\n", verses::fuel};

void failure_end(Game& g, const Failure& f) {
    g.con.sleep(5);
    if (g.sound_on()) f.effect(g.con);
    g.con.clrscr();
    if (f.blank_pause) g.con.sleep(2);
    g.closing = f.closing;
    g.closing_text(3, f.headline, f.verse);
    g.summary();
}
}  // namespace

void Game::damagend() { failure_end(*this, kDamage); }
void Game::warningend() { failure_end(*this, kWarning); }
void Game::fuelend() { failure_end(*this, kFuel); }

}  // namespace voyzen
