// A split pair: two hands played one after the other against one dealer
// hand, settled together by the pair of their results.
#include <cstdint>

#include "cardelo/hand_rules.h"
#include "cardelo/sounds.h"
#include "cardelo/split_view.h"
#include "cardelo/table.h"

namespace cardelo {

namespace {

enum class Result : std::uint8_t { Win, Lose, Push };

struct Outcome {
    Result first;
    Result second;
    const char* line;
    void (*first_sound)(console::Console&);
    void (*second_sound)(console::Console&);
    int first_sign;  // what each stake does to the bankroll
    int second_sign;
};

using Result::Lose;
using Result::Push;
using Result::Win;

constexpr Outcome kOutcomes[] = {
    {Win, Win, "Good job!  You win both hands", sound::winsnd, sound::winsnd, +1, +1},
    {Win, Lose, "You win first hand but lose second", sound::winsnd, sound::losesnd, +1, -1},
    {Lose, Win, "You lose first hand but win second", sound::losesnd, sound::winsnd, -1, +1},
    {Lose, Lose, "Sorry jack!  You lose both hands", sound::losesnd, sound::losesnd, -1, -1},
    {Push, Push, "It is a push on both hands", sound::pushsnd, sound::pushsnd, 0, 0},
    {Push, Win, "You push on the first and win the second", sound::pushsnd, sound::winsnd, 0, +1},
    {Win, Push, "You win the first and push on the second", sound::winsnd, sound::pushsnd, +1, 0},
    {Push, Lose, "You push on the first and lose the second", sound::pushsnd, sound::losesnd, 0, -1},
    {Lose, Push, "You lose the first and push on the second", sound::losesnd, sound::pushsnd, -1, 0},
};

}  // namespace

void Game::split() {
    SplitView view(con);
    std::int16_t p2_hd = 0;

    // Two stakes: the bet, and the bet in whole dollars.
    con.clrscr();
    const Cents storbet = whole_dollars(t.bet);
    Cents bet2 = storbet;

    // One split hand: its second card, its total, its draws.
    // `total` is the hand's total, `stake_doubles` doubles the hand's stake.
    const auto play_hand = [&](SplitView::Hand& h, const char* first_name, int first_pts, std::int16_t& total,
                               const std::function<void()>& stake_doubles, const char* bust_mark) {
        h.add(first_name);
        shoe();
        h.add(t.card);
        view.draw();
        first_two(total, t.p_ta, first_pts, t.points);
        h.total = total;
        h.show_total = true;
        view.draw();
        // Split aces take one card each and no decision.
        if (total < 21 && !is_ace(first_pts)) {
            const DrawShow show{
                [&] {
                    stake_doubles();
                    h.doubled = h.count;
                },
                [&] { h.add(t.card); },
                [&] {
                    h.total = total;
                    view.draw();
                },
            };
            player_draws(first_decision(), total, show);
        }
        if (total > 21) {
            h.mark = bust_mark;
            view.draw();
        }
        con.sleep(1);
    };

    // The first hand, with the dealer's card waiting below.
    view.dealer.add(t.crd[2]);
    play_hand(view.first, t.crd[0], t.pts[0], t.p_hd,
              [&] { t.bet *= 2; }, "BUST ");
    // The second hand.
    play_hand(view.second, t.crd[1], t.pts[1], p2_hd, [&] { bet2 *= 2; }, " BUST ");

    // The dealer plays when a hand is still in the game.
    const bool in_game = t.p_hd <= 21 || p2_hd <= 21;
    bool dealer_bj = false;
    if (in_game) {
        view.dealer_turn = true;
        t.d_ta = is_ace(t.pts[2]) ? 1 : 0;
        t.d_hd = t.pts[2];
        view.draw();
        const auto show = [&](int) {
            view.dealer.add(t.card);
            view.draw();
        };
        dealer_draws(show, [&] {
            if (t.d_hd != 21) return false;
            // A dealer blackjack costs the initial bet only.
            view.dealer_note = "* BLACKJACK *";
            view.draw();
            t.bet = storbet;
            bet2 = 0;
            dealer_bj = true;
            return true;
        });
        // The dealer's total.
        if (!dealer_bj) {
            view.dealer.total = t.d_hd;
            view.dealer.show_total = true;
            if (t.d_hd > 21) view.dealer.mark = " BUST ";
            view.draw();
        }
    }

    // Each hand against the dealer, then the line for the pair.
    const auto judge = [&](int hand) {
        if (hand > 21 || dealer_bj || (t.d_hd <= 21 && hand < t.d_hd)) return Lose;
        if (t.d_hd > 21 || hand > t.d_hd) return Win;
        return Push;
    };
    const Result r1 = judge(t.p_hd);
    const Result r2 = judge(p2_hd);
    for (const Outcome& o : kOutcomes) {
        if (o.first != r1 || o.second != r2) continue;
        if (sound_on()) {
            o.first_sound(con);
            o.second_sound(con);
        }
        con.gotoxy(33, 19);
        con.printf("%s", o.line);
        t.bkrl += o.first_sign * t.bet + o.second_sign * bet2;
        break;
    }
    // The bankroll, straight after the outcome.
    bankroll_line();
}

}  // namespace cardelo
