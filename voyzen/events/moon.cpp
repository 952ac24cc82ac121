// The moon: passed much too close on the first spin. Only evasion can save
// the ship, and only on 8 draws of 10; everything else ends in the crater.
#include <array>
#include <string_view>

#include "voyzen/core/game.h"
#include "voyzen/sound/sounds.h"

namespace voyzen {

namespace {
constexpr std::array<std::string_view, 8> moon_crash = {
    "Oh no!  You have streaked into the moon.\n",
    "You lost control of your ship.\n",
    "You are now a part of history, space cadet.\n",
    "You lie buried deep in green cheese.\n",
    "You will be remembered as a hero.\n",
    "They will make a film about your life.\n",
    "And you will be the idol of children everywhere,\n",
    "but . . . THIS MISSION IS OVER!\n",
};
// Evasion works on these draws.
constexpr std::int16_t escape_hi = 8;
}  // namespace

void Game::moon() {
    rnd(10);
    lines({"You are passing the moon, but you are much too close.\n",
           "Its gravity is pulling your ship in.\n"});
    const char ch = choice();
    con.gotoxy(1, 9);
    const bool evade = ch == 'E' || ch == 'e';
    if (evade && sound_on()) sound::evadesnd(con);
    if (evade && st.num <= escape_hi) {
        lines({"Good job of piloting!\n", "You have broken free of the moon's pull.\n"});
        return;
    }
    con.clrscr();
    if (sound_on()) sound::crashsnd(con);
    con.gotoxy(1, 3);
    put_lines(moon_crash);
    ++st.crashsw;
    closing = Closing::moon_crash;
}

}  // namespace voyzen
