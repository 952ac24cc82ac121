// What the single hand and the split share: the ace, the answers that take
// a card, and the step that counts an ace as 1 instead of 11.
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

}  // namespace cardelo
