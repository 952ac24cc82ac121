// The blackjack table: every variable of the game in one struct, and the
// game's routines as members of one class that holds the console. A fresh
// Game is a fresh table: $500, a full shoe, nothing dealt.
#pragma once

#include <cstdint>
#include <functional>

#include "cardelo/money.h"
#include "cardelo/record.h"
#include "console/console.h"

namespace cardelo {

inline constexpr int kShoeSize = 208;       // four decks
inline constexpr int kReshuffleAt = 195;    // cards dealt before a new hand reshuffles
inline constexpr Cents kLeave = 99900;      // the bet that leaves the table: $999
inline constexpr Cents kMinBet = 500;       // $5
inline constexpr Cents kMaxBet = 10000;     // $100
inline constexpr Cents kStake = 50000;      // the bankroll a player sits down with: $500

struct Table {
    Cents bkrl = kStake;  // the player's bankroll
    Cents bet = 0;        // the current stake; $999 asks to leave
    Cents insbet = 0;     // this hand's insurance bet, 0 for none
    std::int16_t crdctr = 0;  // cards dealt since the last shuffle
    std::int16_t num = 0;     // the card number (1 to 208) chosen last
    char card[18] = {};       // name of the card just dealt
    std::int16_t points = 0;  // its points (2 to 11)
    char crd[3][18] = {};     // player's two first cards, dealer's first card
    std::int16_t pts[3] = {};
    std::int16_t p_hd = 0;  // player's total (a split's first hand)
    std::int16_t d_hd = 0;  // dealer's total
    std::int16_t p_ta = 0;  // player's aces still counted as 11
    std::int16_t d_ta = 0;  // dealer's aces still counted as 11
    std::int16_t bjsw = 0;     // 1 while the player holds blackjack
    std::int16_t startsw = 0;  // 0 only while a hand's first card is dealt
    char s = 0;                // the answer to the sound question

    // The shoe's memory: the numbers dealt since the last shuffle, in order.
    std::int16_t check[kShoeSize] = {};
    std::int16_t counter = 0;  // index of the last filled entry of check
};

// Where a hand's cards go on the screen: from the head row down one column;
// a hand that would run past its rows continues in more columns.
struct CardColumn {
    int head;  // the row of the hand's first card
    int rows;  // rows the hand may use from its head row
};

// What a session played, for the record of play.
struct Session {
    int hands = 0;       // hands dealt (a split pair is one)
    int blackjacks = 0;  // of them, dealt as blackjack
    Cents biggest_win = 0;  // the most one hand added to the bankroll
    Band band = Band::none;  // the tally's band
};

class Game {
public:
    explicit Game(console::Console& con) : con(con) {}

    // The whole game: bell, seed, title, seat, table loop, tally.
    void main();

    // Start-up
    void intro();
    void instruct();
    void begin();

    // The shoe
    void rnd();
    void checkrnd();
    void shoe();

    // Betting and prompts
    void putbet();
    char choice();
    char choice2();
    void insure();

    // The table loop and its hands
    void play();
    void split();

    // Settlement
    void bust();
    void higher();
    void blackjack();
    void blackpush();
    void inswin();
    void inslose();
    void finish();

    Table t;
    Session session;

private:
    bool sound_on() const { return t.s == 'y' || t.s == 'Y'; }
    void reshuffle();
    // One hand of the table loop: the deal, then a split pair or a single
    // hand, then the next bet.
    void hand();
    void deal();
    bool offer_split();
    void single_hand();
    // The single hand's steps, in the order they come.
    bool blackjack_at_once();
    char player_turn();
    void player_bust();
    void dealer_turn(char last);
    // A double, and a split, are offered while the bankroll covers twice
    // the bet.
    bool covers_double() const { return t.bkrl - 2 * t.bet >= 0; }
    char first_decision() { return covers_double() ? choice2() : choice(); }
    // How the player's draws show on the table: `doubling` doubles the
    // stake before its one card, `card` places the card just dealt, `total`
    // shows the new total.
    struct DrawShow {
        std::function<void()> doubling;
        std::function<void()> card;
        std::function<void()> total;
    };
    // The player's draws while the answer `ch` takes a card and `total` is
    // under 21; a double takes exactly one. Returns the last answer.
    char player_draws(char ch, std::int16_t& total, const DrawShow& show);
    // What follows a settled hand: the next bet, or a hold before the tally.
    void next_bet();
    // The dealer's draws to 17: `show(index)` puts each drawn card on the
    // table (the up card is index 0); `two_cards()` settles what the
    // dealer's first two cards settle and says whether that ends the
    // draws. Returns how many cards the dealer holds.
    int dealer_draws(const std::function<void(int index)>& show, const std::function<bool()>& two_cards);
    // Prints a card of a hand at its place; `index` counts from 0.
    void place_card(CardColumn where, int index, const char* name);
    // Clears a prompt row from `col`, waits, asks, until a key of `keys`.
    char ask(int col, int row, const char* prompt, const char* keys);
    char decision(const char* prompt, const char* keys);
    void bankroll_line();

    console::Console& con;
};

// The card-number rule: 1 to 208 to a name and points.
struct CardFace {
    const char* rank;
    const char* suit;
    std::int16_t points;
};
CardFace face_of(int number);

}  // namespace cardelo
