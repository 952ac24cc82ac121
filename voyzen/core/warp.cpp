// The time warp: a glimpse of a past era per guess, until the hidden number
// is guessed or the tank is empty.
#include <string>

#include "voyzen/core/eras.h"
#include "voyzen/core/game.h"
#include "voyzen/sound/sounds.h"

namespace voyzen {

void Game::timewarp() {
    std::int16_t guess = 0;
    if (sound_on()) sound::timewarpsnd(con);
    con.gotoxy(1, 5);
    lines({"Oh no!  You are going too fast.\n", "You have entered a time warp.\n"});
    con.sleep(1);
    st.fuel = static_cast<std::int16_t>(st.fuel - 10);
    con.gotoxy(17, 20);
    con.printf("You have %d units of fuel\n", st.fuel);
    con.gotoxy(10, 12);
    rnd(10);
    const std::int16_t hold = st.num;
    while (guess != hold && st.fuel > 0) {
        year();
        // A line without a number leaves 0, which is refused like any
        // number out of range; the console saturates what overflows.
        do {
            guess = 0;
            con.gotoxy(17, 21);
            con.clreol();
            con.delay(500);
            con.gotoxy(17, 21);
            con.printf("Enter 1 to 10 to get back  ");
            con.scanf(guess);
        } while (guess < 1 || guess > 10);
        if (sound_on()) sound::whirl(con);
        con.clrscr();
        if (guess == hold) {
            if (sound_on()) sound::outwarpsnd(con);
            con.gotoxy(17, 22);
            con.printf("You did it!");
        } else {
            con.gotoxy(17, 22);
            con.printf("No good!");
        }
        st.fuel = static_cast<std::int16_t>(st.fuel - 10);
        con.gotoxy(17, 20);
        con.printf("You have %d units of fuel", st.fuel);
        if (guess != hold) con.gotoxy(10, 12);
        // The next spin prompt clears row 22 at once: hold the good news
        // long enough to be read. On an empty tank the out-of-fuel screen's
        // own pause shows it.
        if (guess == hold && st.fuel > 0) con.sleep(2);
    }
}

void Game::year() {
    checkrnd2();
    const Era& era = kEras[static_cast<std::size_t>(st.num - 1)];
    std::string line = "** The year is ";
    line += era.year;
    line += " - ";
    line += era.event;
    line += " **";
    con.puts(line);
}

}  // namespace voyzen
