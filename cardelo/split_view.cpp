#include "cardelo/split_view.h"

#include <algorithm>
#include <cstring>

namespace cardelo {

namespace {

constexpr int kLastRow = 18;      // the outcome line is on row 19
constexpr int kDealerWaits = 15;  // the dealer's row while the player plays

// Cards a block of `rows` rows holds: column 33 from the head row, column 55
// under the total, and with three columns also column 1 from the head row.
int capacity(int rows, int columns) { return columns == 2 ? 2 * rows - 1 : 3 * rows - 1; }

// The fewest rows for `n` cards; a hand of up to three cards stays in one
// column, so a doubled card keeps its note beside it.
int rows_for(int n, int columns) {
    int rows = std::max(1, std::min(n, 3));
    while (capacity(rows, columns) < n) ++rows;
    return rows;
}

}  // namespace

void SplitView::Hand::add(const char* name) {
    if (count >= kMaxCards) return;
    std::memcpy(names[count], name, sizeof names[count]);
    names[count][sizeof names[count] - 1] = '\0';
    ++count;
    shown = true;
}

void SplitView::draw_cards(const Hand& h, Place p, int from) {
    for (int i = from; i < h.count; ++i) {
        int col = 33;
        int row = p.head + i;
        if (i >= p.rows) {
            const int more = i - p.rows;
            if (more < p.rows - 1 || columns_ == 2) {
                col = 55;
                row = p.head + 1 + more;
            } else {
                col = 1;
                row = p.head + (more - (p.rows - 1));
            }
        }
        if (row >= p.head + p.rows || row > kLastRow) continue;
        con_.gotoxy(col, row);
        con_.printf("%s", h.names[i]);
    }
}

// Beside a hand's head row: its total once shown, then its mark (a bust).
void SplitView::draw_total_and_mark(const Hand& h, int row) {
    if (h.show_total) {
        con_.gotoxy(55, row);
        con_.printf("* %d *", h.total);
    }
    if (h.mark != nullptr) {
        con_.gotoxy(62, row);
        con_.printf("%s", h.mark);
    }
}

void SplitView::draw_hand(const Hand& h, Place p, int label_col, const char* label) {
    if (!h.shown || p.head > kLastRow) return;
    con_.gotoxy(label_col, p.head);
    con_.printf("%s", label);
    draw_cards(h, p, 0);
    draw_total_and_mark(h, p.head);
    if (h.doubled >= 0 && h.doubled < p.rows) {
        con_.gotoxy(15, p.head + h.doubled);
        con_.printf("Your last card is");
    }
}

void SplitView::draw() {
    for (int r = 1; r <= kLastRow; ++r) {
        con_.gotoxy(1, r);
        con_.clreol();
    }
    const int n1 = first.count;
    const int n2 = second.shown ? second.count : 0;
    const int nd = dealer.count;

    // One card per row, as long as that fits above the dealer's waiting row
    // and, in the dealer's turn, above the outcome row.
    columns_ = 3;
    const bool plain = dealer_turn ? n1 + n2 + 1 + nd <= kLastRow : n1 + n2 < kDealerWaits;
    Place p1{1, n1};
    Place p2{1 + n1, n2};
    if (!plain) {
        // Two columns where they fit, three where they do not.
        for (columns_ = 2;; columns_ = 3) {
            p1.rows = rows_for(n1, columns_);
            p2 = {1 + p1.rows, n2 > 0 ? rows_for(n2, columns_) : 0};
            const int hands = p1.rows + p2.rows;
            const bool fits = dealer_turn ? hands + 1 + rows_for(nd, columns_) <= kLastRow : hands < kDealerWaits;
            if (fits || columns_ == 3) break;
        }
    }
    draw_hand(first, p1, 20, "First hand:  ");
    draw_hand(second, p2, 19, "Second hand:  ");

    const int below = p2.head + p2.rows;  // the first row under the hands
    Place pd{};
    if (!dealer_turn) {
        pd = {std::max(kDealerWaits, below), 1};
    } else if (plain) {
        pd = {below + 1, nd};
    } else {
        pd.head = below + rows_for(nd, columns_) <= kLastRow ? below + 1 : below;
        pd.rows = kLastRow - pd.head + 1;
    }
    if (pd.head > kLastRow || dealer.count == 0) return;
    con_.gotoxy(24, pd.head);
    con_.printf("Dealer:  ");
    draw_cards(dealer, pd, 0);
    if (dealer_note != nullptr) {
        con_.gotoxy(55, pd.head);
        con_.printf("%s", dealer_note);
    }
    draw_total_and_mark(dealer, pd.head);
}

}  // namespace cardelo
