// The questions of the table: the bet, stand/hit/double, insurance. All of
// them use the prompt row under the cards and leave it clear.
#include "cardelo/sounds.h"
#include "cardelo/table.h"
#include "console/question.h"

namespace cardelo {

char Game::ask(int col, int row, const char* prompt, const char* keys) {
    return console::ask_key(con, col, row, prompt, keys);
}

void Game::putbet() {
    // Each entry starts from no amount, so a line without a number is
    // refused like an amount below the limits instead of reusing the last
    // stake.
    auto read_bet = [this] {
        t.bet = 0;
        con.scanf(console::CentsInto{t.bet});
    };
    const auto outside_limits = [this] { return t.bet < kMinBet || (t.bet > kMaxBet && t.bet != kLeave); };
    const auto above_bankroll = [this] { return t.bet > t.bkrl && t.bet != kLeave; };

    con.gotoxy(33, 20);
    con.clreol();
    con.delay(500);
    con.printf("Place your bet  ");
    read_bet();
    for (;;) {
        if (outside_limits()) {
            if (sound_on()) sound::errorsnd(con);
            con.gotoxy(18, 20);
            con.clreol();
            con.delay(500);
            con.printf("Bet must be between 5 and 100 - Try again  ");
            read_bet();
            continue;
        }
        if (above_bankroll()) {
            if (sound_on()) sound::errorsnd(con);
            con.gotoxy(33, 22);
            con.printf("Bankroll is $%s", dollars(t.bkrl).text);
            con.gotoxy(18, 20);
            con.clreol();
            con.printf("Bet cannot exceed your bankroll - Try again  ");
            read_bet();
            continue;
        }
        break;
    }
    if (t.bet != kLeave && sound_on()) sound::betsnd(con);
}

// A play decision: a pause, the prompt until one of `keys`, a clear row.
char Game::decision(const char* prompt, const char* keys) {
    con.delay(500);
    const char ch = ask(33, 20, prompt, keys);
    con.gotoxy(33, 20);
    con.clreol();
    return ch;
}

char Game::choice() { return decision("Stand or Hit  ", "hHsS"); }

char Game::choice2() { return decision("Stand - Hit or Double  ", "hHsSdD"); }

void Game::insure() {
    const char dec = ask(33, 20, "Do you want insurance?  Y or N", "yYnN");
    if (dec == 'y' || dec == 'Y') t.insbet = half_of(t.bet);  // rounded down to a cent
    con.gotoxy(33, 20);
    con.clreol();
}

}  // namespace cardelo
