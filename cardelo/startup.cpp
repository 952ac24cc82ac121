// The frame of the game: title and questions, the seat, the first bet.
#include "cardelo/sounds.h"
#include "cardelo/table.h"

namespace cardelo {

void Game::main() {
    con.putch(console::kBell);
    // Seeded before play deals the first card; the mask keeps the low 16 bits of the time.
    con.srand(static_cast<std::uint16_t>(con.time() & 0xFFFF));
    intro();
    begin();
    play();
    finish();
}

void Game::intro() {
    con.clrscr();
    con.gotoxy(28, 9);
    con.printf("CARDELO");
    const char ch = ask(23, 23, "Do you want instructions?  Y or N  ", "yYnN");
    if (ch == 'y' || ch == 'Y') instruct();
    con.offer_sound();
    // Stored in t.s before the branch, because sound_on reads the answer from there.
    t.s = ask(23, 23, "Do you want sound effects?  Y or N  ", "yYnN");
    if (sound_on()) {
        con.enable_sound();
        sound::introsnd(con);
    } else {
        con.decline_sound();
    }
}

void Game::begin() {
    con.clrscr();
    con.gotoxy(15, 11);
    con.printf("* YOU HAVE TAKEN A SEAT AT THE BLACKJACK TABLE *");
    con.gotoxy(22, 13);
    con.printf("* Four decks have been shuffled *");
    bankroll_line();
    // The first bet is taken here because play tests t.bet before its first hand, and hand asks
    // only for the one after.
    putbet();
}

}  // namespace cardelo
