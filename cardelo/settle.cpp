// Settling a single hand: the outcome line, its sound, the insurance
// result and the change of the bankroll.
#include "cardelo/sounds.h"
#include "cardelo/table.h"

namespace cardelo {

// Turns the state left by hand() into an outcome and a new bankroll. bust(), higher(), blackjack()
// and blackpush() read the totals, the bet and the insurance from the shared table state, print
// the outcome on row 19 and finish with the bankroll on row 22. inswin() and inslose() only print,
// so their callers must move the insurance money themselves.
void Game::bankroll_line() {
    con.gotoxy(33, 22);
    con.printf("Bankroll is $%s", dollars(t.bkrl).text);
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
    const Cents bet = t.bet;
    const Cents insbet = t.insbet;
    con.sleep(1);
    con.gotoxy(33, 19);
    // When the player busts, the dealer's total is still just the up card, 11 at most, so this
    // test cannot catch that case.
    if (t.d_hd > 21) {
        if (sound_on()) sound::winsnd(con);
        con.printf("Dealer busts - you win with %d", t.p_hd);
        if (insbet > 0) inslose();
        t.bkrl += bet - insbet;
        con.sleep(1);
        bankroll_line();
    } else if (t.p_hd > 21) {
        if (sound_on()) sound::losesnd(con);
        con.printf("You bust with %d", t.p_hd);
        // With a bet of 20 and insurance of 10, hand() passes in 0 if the dealer's second card
        // counts ten, otherwise 30.
        t.bkrl -= bet;  // the insurance is already netted into the bet
        con.sleep(1);
        bankroll_line();
    }
}

void Game::higher() {
    const Cents bet = t.bet;
    const Cents insbet = t.insbet;
    con.sleep(1);
    // Reaching a comparison means the dealer had no blackjack.
    t.bkrl -= insbet;
    con.gotoxy(33, 19);
    if (t.p_hd > t.d_hd) {
        if (sound_on()) sound::winsnd(con);
        con.printf("You beat the dealer with %d", t.p_hd);
        if (insbet > 0) inslose();
        t.bkrl += bet;
    } else if (t.d_hd > t.p_hd) {
        if (sound_on()) sound::losesnd(con);
        con.printf("Dealer wins with %d", t.d_hd);
        if (insbet > 0) inslose();
        t.bkrl -= bet;
    } else {
        if (sound_on()) sound::pushsnd(con);
        con.printf("It is a push at %d", t.p_hd);
        // The insurance is already gone from the bankroll, so a push still costs an insured player
        // that amount.
        if (insbet > 0) inslose();
    }
    con.sleep(1);
    bankroll_line();
}

void Game::blackjack() {
    const Cents bet = t.bet;
    const Cents insbet = t.insbet;
    con.sleep(1);
    con.gotoxy(33, 19);
    // Pays 757 cents on a bet of 505, since half of it rounds down to 252.
    if (t.bjsw == 1 && t.d_hd != 21) {
        if (sound_on()) sound::bjsnd(con);
        con.printf("You win with blackjack");
        if (insbet > 0) inslose();
        // One and a half times the bet, rounded down to a cent.
        t.bkrl += bet + half_of(bet) - insbet;
        con.sleep(1);
        bankroll_line();
    } else if (t.bjsw == 0 && t.d_hd == 21) {
        if (sound_on()) sound::losesnd(con);
        con.printf("Dealer wins with blackjack");
        if (insbet > 0) inswin();
        t.bkrl -= bet;
        // An even bet comes out level: 20 lost, twice 10 won.
        t.bkrl += 2 * insbet;
        con.sleep(1);
        bankroll_line();
    }
}

void Game::blackpush() {
    con.sleep(1);
    con.gotoxy(33, 19);
    con.printf("It is a blackjack push");
    if (t.insbet > 0) inswin();
    t.bkrl += 2 * t.insbet;
    con.sleep(1);
    bankroll_line();
}

}  // namespace cardelo
