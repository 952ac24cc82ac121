// Start-up: the bell and seed, the title with its two questions, and the
// launch from the pad.
#include "voyzen/core/game.h"
#include "voyzen/core/verses.h"
#include "voyzen/sound/sounds.h"

namespace voyzen {

namespace {
constexpr std::int16_t kCrash = 13;  // the launch draw that crashes
}

void Game::main() {
    con.putch(7);
    con.srand(static_cast<std::uint16_t>(con.time() & 0xFFFF));
    intro();
    begin();
    if (st.num != kCrash) travel();
    con.sleep(3);
}

void Game::intro() {
    con.clrscr();
    con.gotoxy(33, 9);
    con.printf("VOYZEN");
    char ch = ask(23, 21, "Do you want instructions?  Y or N  ", "YyNn");
    if (ch == 'Y' || ch == 'y') instruct();
    // Every key read is kept as the answer; the question repeats until it
    // is one of the four.
    con.offer_sound();
    do {
        con.gotoxy(23, 21);
        con.clreol();
        con.delay(500);
        con.gotoxy(23, 21);
        con.printf("Do you want sound effects?  Y or N  ");
        st.s = static_cast<char>(con.getch());
    } while (st.s != 'Y' && st.s != 'y' && st.s != 'N' && st.s != 'n');
    if (sound_on()) {
        con.enable_sound();
        sound::introsnd(con);
    } else {
        con.decline_sound();
    }
}

void Game::begin() {
    con.clrscr();
    con.gotoxy(15, 12);
    con.puts("**YOU ARE ON THE LAUNCHING PAD AT CAPE CANAVERAL**");
    ask(28, 21, "Press B when ready to blast off  ", "Bb");
    con.clrscr();
    con.gotoxy(36, 12);
    con.puts("IGNITION!");
    rnd(20);
    bool crashed = st.num == kCrash;
    if (sound_on()) {
        if (crashed)
            sound::blastcrashsnd(con);
        else
            sound::blastoffsnd(con);
    } else {
        // The effect holds the word; without it the next screen would
        // replace it before it could be read.
        con.sleep(1);
    }
    if (!crashed) {
        con.gotoxy(31, 12);
        con.clreol();
        con.gotoxy(31, 12);
        con.printf("SUCCESSFUL BLASTOFF!");
        con.gotoxy(19, 14);
        con.printf("** You are now in orbit around the Earth **");
        return;
    }
    con.clrscr();
    closing = Closing::pad_crash;
    closing_text(5, "Oh no!  You crashed on blastoff.\n", verses::padcrash);
}

}  // namespace voyzen
