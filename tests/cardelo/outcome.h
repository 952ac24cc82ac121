// Which result sound a hand played, told apart by tones only that effect
// uses (or uses that many times).
#pragma once

#include "rig.h"

namespace cardelo::testing {

enum class Snd { None, Win, Lose, Push, Blackjack };

struct SoundCount {
    int win = 0, lose = 0, push = 0, blackjack = 0;
};

inline SoundCount count(const std::vector<Snd>& sounds) {
    SoundCount c;
    for (Snd s : sounds) {
        if (s == Snd::Win) ++c.win;
        if (s == Snd::Lose) ++c.lose;
        if (s == Snd::Push) ++c.push;
        if (s == Snd::Blackjack) ++c.blackjack;
    }
    return c;
}

// winsnd: 500 Hz three times, 100 Hz twice; losesnd: 190 Hz once; pushsnd:
// 100 Hz once; bjsnd: 470 Hz, 500 Hz and 100 Hz once each.
inline void expect_sounds(const Rig& rig, SoundCount c) {
    EXPECT_EQ(rig.requests_of(500), static_cast<std::size_t>(3 * c.win + c.blackjack));
    EXPECT_EQ(rig.requests_of(100), static_cast<std::size_t>(2 * c.win + c.push + c.blackjack));
    EXPECT_EQ(rig.requests_of(190), static_cast<std::size_t>(c.lose));
    EXPECT_EQ(rig.requests_of(470), static_cast<std::size_t>(c.blackjack));
}

// The result effects in the order they played, told by their opening tone
// (the first tone after silence): winsnd 500 Hz, losesnd 200 Hz, pushsnd
// 100 Hz. For logs holding only these three effects.
inline std::vector<Snd> effects_in_order(const Rig& rig) {
    std::vector<Snd> order;
    bool silent = true;
    for (const auto& r : rig.speaker.log()) {
        if (r.kind == console::ToneRequest::Kind::NoSound) {
            silent = true;
            continue;
        }
        if (silent) {
            const Snd s = r.hz == 500 ? Snd::Win : r.hz == 200 ? Snd::Lose : r.hz == 100 ? Snd::Push : Snd::None;
            order.push_back(s);
        }
        silent = false;
    }
    return order;
}

// Blank where "Your last card is" would stand, from column 15.
inline const std::string kNoNote(17, ' ');

}  // namespace cardelo::testing
