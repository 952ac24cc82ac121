// The table loop: one hand per pass, from the deal to the next bet, and
// the single hand's steps.
#include <cstring>

#include "cardelo/hand_rules.h"
#include "cardelo/table.h"

namespace cardelo {

namespace {

constexpr CardColumn kPlayerCards{3, 8};   // rows 3 to 10, above the dealer
constexpr CardColumn kDealerCards{11, 8};  // rows 11 to 18, above the outcome

}  // namespace

// Cards go down column 33 from the head row. A hand longer than its rows
// goes on in column 55 below its total, then in column 1, so that it never
// runs into the rows below it.
void Game::place_card(CardColumn where, int index, const char* name) {
    int col = 33;
    int row = where.head + index;
    if (index >= where.rows) {
        const int more = index - where.rows;
        if (more < where.rows - 1) {
            col = 55;
            row = where.head + 1 + more;
        } else {
            col = 1;
            row = where.head + (more - (where.rows - 1));
        }
    }
    if (row >= where.head + where.rows) return;  // beyond every column: not shown
    con.gotoxy(col, row);
    con.printf("%s", name);
}

void Game::play() {
    while (t.bkrl >= kMinBet && t.bet != kLeave) hand();
}

void Game::hand() {
    const Cents before = t.bkrl;
    ++session.hands;
    deal();
    if (offer_split())
        split();
    else
        single_hand();
    if (t.bkrl - before > session.biggest_win) session.biggest_win = t.bkrl - before;
    next_bet();
}

// The next bet; or, when the hand left less than the minimum, the finished
// hand's screen held 2 s, so its outcome and bankroll are read before the
// tally replaces them.
void Game::next_bet() {
    if (t.bkrl >= kMinBet)
        putbet();
    else
        con.sleep(2);
}

// A fresh hand on a cleared table: two cards for the player, one for the
// dealer.
void Game::deal() {
    t.p_hd = t.d_hd = t.p_ta = t.d_ta = t.bjsw = 0;
    t.insbet = 0;
    con.clrscr();

    t.startsw = 0;
    shoe();
    t.startsw = 1;
    std::memcpy(t.crd[0], t.card, sizeof t.card);
    t.pts[0] = t.points;
    con.gotoxy(24, 3);
    con.printf("Player:  ");
    place_card(kPlayerCards, 0, t.crd[0]);
    shoe();
    std::memcpy(t.crd[1], t.card, sizeof t.card);
    t.pts[1] = t.points;
    place_card(kPlayerCards, 1, t.crd[1]);
    shoe();
    std::memcpy(t.crd[2], t.card, sizeof t.card);
    t.pts[2] = t.points;
    con.gotoxy(24, 11);
    con.printf("Dealer:  ");
    place_card(kDealerCards, 0, t.crd[2]);
}

// A pair may be split: equal points, and ten-point cards of one rank.
bool Game::offer_split() {
    const bool pair = t.pts[0] == t.pts[1] && (t.pts[0] != 10 || t.crd[0][0] == t.crd[1][0]);
    if (!pair || !covers_double()) return false;
    const char ch = ask(33, 20, "Do you want to split this pair?  Y or N  ", "yYnN");
    return ch == 'y' || ch == 'Y';
}

void Game::single_hand() {
    first_two(t.p_hd, t.p_ta, t.pts[0], t.pts[1]);
    t.d_hd = t.pts[2];
    t.d_ta = is_ace(t.pts[2]) ? 1 : 0;

    char last = 0;
    if (t.p_hd == 21) {
        if (blackjack_at_once()) return;
    } else {
        last = player_turn();
        if (t.p_hd > 21) return player_bust();
    }
    dealer_turn(last);
}

// Blackjack: paid at once unless the dealer shows a ten or an ace.
bool Game::blackjack_at_once() {
    t.bjsw = 1;
    ++session.blackjacks;
    con.gotoxy(31, 2);
    con.printf("* YOU HAVE BLACKJACK *");
    if (t.pts[2] == 11 || t.pts[2] == 10) return false;
    blackjack();
    return true;
}

// The first decision, insurance against an ace, and the draws.
char Game::player_turn() {
    const auto show_total = [&] {
        con.gotoxy(55, 3);
        con.printf("* %d *", t.p_hd);
    };
    show_total();
    if (is_ace(t.pts[2])) insure();
    int row = 4;
    const DrawShow show{
        [&] {
            t.bet *= 2;
            con.gotoxy(15, 5);
            con.printf("Your last card is");
        },
        [&] { place_card(kPlayerCards, ++row - kPlayerCards.head, t.card); },
        show_total,
    };
    return player_draws(first_decision(), t.p_hd, show);
}

char Game::player_draws(char ch, std::int16_t& total, const DrawShow& show) {
    while (total < 21 && is_draw(ch)) {
        shoe();
        if (is_double(ch)) show.doubling();
        show.card();
        add_card(total, t.p_ta, t.points);
        show.total();
        if (is_double(ch)) break;
        if (total < 21) ch = choice();
    }
    return ch;
}

// The player's bust; the dealer's second card only settles insurance.
void Game::player_bust() {
    con.gotoxy(62, 3);
    con.printf("BUST");
    if (t.insbet > 0) {
        shoe();
        place_card(kDealerCards, 1, t.card);
        if (t.points == 10) {
            con.gotoxy(31, 13);
            con.printf("* DEALER HAS BLACKJACK *");
            inswin();
            t.bet -= 2 * t.insbet;
        } else {
            inslose();
            t.bet += t.insbet;
        }
    }
    bust();
}

// The dealer draws to 17; the second card may settle the hand at once.
// `last` is the player's last answer (a double is even against a dealer
// blackjack).
void Game::dealer_turn(char last) {
    bool settled = false;           // a two-card check already settled the hand
    bool dealer_twentyone = false;  // the dealer holds a two-card 21
    const int below_two = kDealerCards.head + 2;  // the row under the dealer's two cards
    const int dealer_cards = dealer_draws([&](int index) { place_card(kDealerCards, index, t.card); }, [&] {
        if (t.d_hd == 21 && t.bjsw == 0) {
            if (is_double(last)) t.bet /= 2;  // doubled, so even
            con.gotoxy(31, below_two);
            con.printf("* DEALER HAS BLACKJACK *");
            blackjack();
            settled = dealer_twentyone = true;
        } else if (t.d_hd == 21 && t.bjsw == 1) {
            con.gotoxy(31, below_two);
            con.printf("* DEALER ALSO HAS BLACKJACK *");
            blackpush();
            settled = dealer_twentyone = true;
        } else if (t.bjsw == 1) {
            blackjack();
            settled = true;
        }
        return settled;
    });

    // The dealer's total and the comparison.
    if (t.bjsw == 0 && !dealer_twentyone) {
        con.gotoxy(55, 11);
        con.printf("* %d *", t.d_hd);
    }
    if (t.d_hd > 21 && dealer_cards > 2) {
        con.gotoxy(62, 11);
        con.printf(" BUST ");
        bust();
    } else if (!settled) {
        higher();
    }
}

}  // namespace cardelo
