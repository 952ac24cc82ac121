// What the single hand and the split share: the ace, the answers that take
// a card, the step that counts an ace as 1 instead of 11, and a hand's
// running total.
#pragma once

#include <cstdint>

namespace cardelo {

inline bool is_ace(int points) { return points == 11; }
inline bool is_double(char ch) { return ch == 'd' || ch == 'D'; }
inline bool is_draw(char ch) { return ch == 'h' || ch == 'H' || is_double(ch); }

// A total over 21 with an ace still counted as 11 counts that ace as 1.
inline void soften(std::int16_t& total, std::int16_t& aces) {
    if (total > 21 && aces > 0) {
        total -= 10;
        --aces;
    }
}

// A card added to a hand's total and its aces still counted as 11.
inline void add_card(std::int16_t& total, std::int16_t& aces, int points) {
    if (is_ace(points)) ++aces;
    total = static_cast<std::int16_t>(total + points);
    soften(total, aces);
}

// The total of a hand's first two cards; two aces make 12.
inline void first_two(std::int16_t& total, std::int16_t& aces, int first, int second) {
    total = 0;
    aces = 0;
    add_card(total, aces, first);
    add_card(total, aces, second);
}

}  // namespace cardelo
