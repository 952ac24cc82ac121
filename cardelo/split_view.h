// The screen of a split: two hands and the dealer's, row after row. The
// view keeps what is on the table and redraws rows 1 to 18 from it, so a
// split with many cards is laid out afresh instead of running into the
// outcome, prompt and bankroll rows below.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace cardelo {

class SplitView {
public:
    static constexpr int kMaxCards = 24;

    struct Hand {
        char names[kMaxCards][18] = {};
        int count = 0;
        bool shown = false;        // the hand is on the table
        int total = 0;
        bool show_total = false;
        const char* mark = nullptr;  // "BUST " or " BUST " at column 62
        int doubled = -1;            // index of the card taken on a double
        void add(const char* name);
    };

    explicit SplitView(console::Console& con) : con_(con) {}

    Hand first;
    Hand second;
    Hand dealer;
    bool dealer_turn = false;          // the dealer's line has moved under the hands
    const char* dealer_note = nullptr;  // "* BLACKJACK *" at column 55

    // Redraws rows 1 to 18.
    void draw();

private:
    struct Place {
        int head;
        int rows;
    };
    void draw_hand(const Hand& h, Place p, int label_col, const char* label);
    void draw_cards(const Hand& h, Place p, int from);
    void draw_total_and_mark(const Hand& h, int row);

    console::Console& con_;
    int columns_ = 3;  // the columns of a long hand in the current layout
};

}  // namespace cardelo
