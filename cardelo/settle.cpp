// Settling a single hand: the outcome line, its sound, the insurance
// result and the change of the bankroll.
#include "cardelo/sounds.h"
#include "cardelo/table.h"

namespace cardelo {

void Game::add_to_bankroll(double amount) {
    t.bkrl = static_cast<float>(static_cast<double>(t.bkrl) + amount);
}

void Game::bankroll_line() {
    con.gotoxy(33, 22);
    con.printf("Bankroll is $%.2f", static_cast<double>(t.bkrl));
}

void Game::inswin() {
    con.gotoxy(31, 21);
    con.printf("* You win on insurance *");
}

void Game::inslose() {
    con.gotoxy(31, 21);
    con.printf("* You lose on insurance *");
}

void Game::bust() {
    const double bet = t.bet;
    const double insbet = t.insbet;
    con.sleep(1);
    con.gotoxy(33, 19);
    if (t.d_hd > 21) {
        if (sound_on()) sound::winsnd(con);
        con.printf("Dealer busts - you win with %d", t.p_hd);
        if (insbet > 0) inslose();
        add_to_bankroll(bet - insbet);
        con.sleep(1);
        bankroll_line();
    } else if (t.p_hd > 21) {
        if (sound_on()) sound::losesnd(con);
        con.printf("You bust with %d", t.p_hd);
        add_to_bankroll(-bet);  // the insurance is already netted into the bet
        con.sleep(1);
        bankroll_line();
    }
}

void Game::higher() {
    const double bet = t.bet;
    const double insbet = t.insbet;
    con.sleep(1);
    // Reaching a comparison means the dealer had no blackjack.
    add_to_bankroll(-insbet);
    con.gotoxy(33, 19);
    if (t.p_hd > t.d_hd) {
        if (sound_on()) sound::winsnd(con);
        con.printf("You beat the dealer with %d", t.p_hd);
        if (insbet > 0) inslose();
        add_to_bankroll(bet);
    } else if (t.d_hd > t.p_hd) {
        if (sound_on()) sound::losesnd(con);
        con.printf("Dealer wins with %d", t.d_hd);
        if (insbet > 0) inslose();
        add_to_bankroll(-bet);
    } else {
        if (sound_on()) sound::pushsnd(con);
        con.printf("It is a push at %d", t.p_hd);
        if (insbet > 0) inslose();
    }
    con.sleep(1);
    bankroll_line();
}

void Game::blackjack() {
    const double bet = t.bet;
    const double insbet = t.insbet;
    con.sleep(1);
    con.gotoxy(33, 19);
    if (t.bjsw == 1 && t.d_hd != 21) {
        if (sound_on()) sound::bjsnd(con);
        con.printf("You win with blackjack");
        if (insbet > 0) inslose();
        add_to_bankroll(1.5 * bet - insbet);
        con.sleep(1);
        bankroll_line();
    } else if (t.bjsw == 0 && t.d_hd == 21) {
        if (sound_on()) sound::losesnd(con);
        con.printf("Dealer wins with blackjack");
        if (insbet > 0) inswin();
        add_to_bankroll(-bet);
        add_to_bankroll(2 * insbet);
        con.sleep(1);
        bankroll_line();
    }
}

void Game::blackpush() {
    con.sleep(1);
    con.gotoxy(33, 19);
    con.printf("It is a blackjack push");
    if (t.insbet > 0) inswin();
    add_to_bankroll(2.0 * static_cast<double>(t.insbet));
    con.sleep(1);
    bankroll_line();
}

}  // namespace cardelo
