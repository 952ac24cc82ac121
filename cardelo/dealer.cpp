// The dealer's draws, the same for a single hand and a split pair.
#include "cardelo/hand_rules.h"
#include "cardelo/table.h"

namespace cardelo {

// A card at a time while the total is under 17, so the dealer stands on
// every 17, soft ones too. The check of the two-card hand comes before a
// soft ace counts as 1, so that an ace and a ten stand as 21.
int Game::dealer_draws(const std::function<void(int index)>& show, const std::function<bool()>& two_cards) {
    int cards = 1;  // the up card
    while (t.d_hd < 17) {
        shoe();
        show(cards);
        ++cards;
        if (is_ace(t.points)) ++t.d_ta;
        t.d_hd = static_cast<std::int16_t>(t.d_hd + t.points);
        if (cards == 2 && two_cards()) break;
        soften(t.d_hd, t.d_ta);
    }
    return cards;
}

}  // namespace cardelo
