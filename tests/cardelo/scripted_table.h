// A fresh table on a scripted console for each test: the shared scripted
// game, with cards forced by name, the sound answer set, chosen rows
// watched (the outcome, prompt, insurance and bankroll rows unless told),
// and text expected at its positions.
#pragma once

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cardelo/table.h"
#include "support/scripted_game.h"
#include "support/game_screens.h"

namespace cardelo::testing {

using namespace test_support;
using screens::bankroll_line;

// The number of a card by its rank ("A", "2" ... "10", "J", "Q", "K") and
// its copy among the 16 of that rank in the shoe (suit, then deck).
inline int card_number(std::string_view rank, int copy) {
    static constexpr std::array<std::string_view, 13> kRanks = {"A", "2", "3", "4", "5", "6", "7",
                                                                "8", "9", "10", "J", "Q", "K"};
    const auto r = static_cast<int>(std::find(kRanks.begin(), kRanks.end(), rank) - kRanks.begin());
    EXPECT_LT(r, 13) << "no rank " << rank;
    return (copy / 4) * 52 + r * 4 + copy % 4 + 1;
}

struct ScriptedTable : ScriptedGame<Game> {
    std::map<std::string, int, std::less<>> copies;  // copies of each rank handed out
    std::vector<std::string> dealt;                  // names of the forced cards, in order

    explicit ScriptedTable(std::vector<int> rows = {19, 20, 21, 22}) { watch(std::move(rows)); }

    void sound(bool on) { g.t.s = on ? 'y' : 'n'; }
    // The next cards dealt, by rank; each rank's copies are used in turn so
    // no forced card is dealt twice.
    void cards(const std::vector<std::string>& ranks) {
        for (const auto& r : ranks) {
            const int n = card_number(r, copies[r]++);
            draws({n});
            const CardFace f = face_of(n);
            dealt.push_back(std::string(f.rank) + " OF " + f.suit);
        }
    }
};

// A position on the screen and the text expected there.
struct Spot {
    int col;
    int row;
    std::string text;
};

inline void expect_spots(const ScriptedTable& rig, const std::vector<Spot>& spots) {
    // An empty text means: nothing from that column to the end of the row.
    for (const auto& s : spots) {
        const int len = s.text.empty() ? console::kCols + 1 - s.col : static_cast<int>(s.text.size());
        EXPECT_EQ(rig.at(s.col, s.row, len), trimmed(s.text)) << "at (" << s.col << ", " << s.row << ")\n"
                                                               << rig.con.dump();
    }
}

}  // namespace cardelo::testing
