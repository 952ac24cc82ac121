// The four-deck shoe: undealt card numbers, their names and points, and the
// reshuffle with its four notices.
#include <algorithm>
#include <cstdio>

#include "cardelo/sounds.h"
#include "cardelo/table.h"

namespace cardelo {

namespace {

// Deals cards by number from a shoe that remembers what has gone out. shoe() has checkrnd() settle
// on an undealt number, then face_of() turns it into the name and points that the hand reads. The
// dealt numbers sit in t.check up to index t.counter, and reshuffle() empties that list and both
// counters together.
struct Rank {
    const char* word;
    std::int16_t points;
};

constexpr Rank kRanks[13] = {{"ACE", 11}, {"TWO", 2},   {"THREE", 3}, {"FOUR", 4},  {"FIVE", 5},
                             {"SIX", 6},  {"SEVEN", 7}, {"EIGHT", 8}, {"NINE", 9},  {"TEN", 10},
                             {"JACK", 10}, {"QUEEN", 10}, {"KING", 10}};
constexpr const char* kSuits[4] = {"CLUBS", "DIAMONDS", "HEARTS", "SPADES"};

constexpr const char* kShuffleNotices[4] = {
    "* One moment please - time to shuffle *",
    "* The dealer is shuffling four decks *",
    "* Play will resume with a new shoe *",
    "* The dealer is ready now *",
};

}  // namespace

CardFace face_of(int number) {
    // Number 58 gives k = 5, so rank 1 and suit 1: TWO OF DIAMONDS.
    const int k = (number - 1) % 52;
    const Rank& r = kRanks[k / 4];
    return {r.word, kSuits[k % 4], r.points};
}

void Game::rnd() { t.num = static_cast<std::int16_t>(con.rand() % kShoeSize + 1); }

void Game::checkrnd() {
    bool sw = true;
    rnd();
    // hand() sets startsw to 0 only for its first card, so this mark does not interrupt a hand
    // under way.
    if (t.crdctr >= kReshuffleAt && t.startsw == 0) reshuffle();
    // A hand that began just short of the reshuffle mark can use up the
    // shoe; the next card then comes from a fresh one.
    if (t.crdctr >= kShoeSize) reshuffle();

    // A taken number moves up by one, wrapping to 1. Each move forces another pass, because the
    // new number may match an entry already passed: with 8 and 7 dealt, a 7 becomes 8, then 9.
    while (sw) {
        sw = false;
        for (int span = 0; span <= t.counter; ++span) {
            if (t.check[span] == t.num && t.num < kShoeSize) {
                ++t.num;
                sw = true;
            } else if (t.check[span] == t.num && t.num == kShoeSize) {
                t.num = 1;
                sw = true;
            }
        }
    }
    // Zero in slot 0 means an empty list, so the first card goes there without advancing the
    // counter.
    if (t.check[0] > 0) ++t.counter;
    t.check[t.counter] = t.num;
}

void Game::reshuffle() {
    for (int i = 0; i < 4; ++i) {
        if (sound_on()) sound::shufflesnd(con);
        con.gotoxy(31, 19);
        if (i > 0) con.clreol();
        con.printf("%s", kShuffleNotices[i]);
        con.sleep(3);
    }
    if (sound_on()) con.putch(console::kBell);
    con.gotoxy(31, 19);
    con.clreol();
    t.crdctr = 0;
    t.counter = 0;
    std::fill(std::begin(t.check), std::end(t.check), std::int16_t{0});
}

void Game::shoe() {
    checkrnd();
    const CardFace f = face_of(t.num);
    std::snprintf(t.card, sizeof t.card, "%s OF %s", f.rank, f.suit);
    t.points = f.points;
    ++t.crdctr;
}

}  // namespace cardelo
