// Reads a blackjack table off the screen: the hands by their labels, the
// cards in each, the totals and notes shown, the outcome and the bankroll.
// Nothing here looks at the game's variables, so a judge built on it is
// independent of the game's own arithmetic.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "support/game_screens.h"
#include "support/screen_text.h"

namespace soak::table {

using screens::money;
using test_support::stripped;

inline constexpr std::array<std::string_view, 13> kRanks = {"ACE",  "TWO", "THREE", "FOUR", "FIVE",  "SIX", "SEVEN",
                                                            "EIGHT", "NINE", "TEN",   "JACK", "QUEEN", "KING"};
inline constexpr std::array<std::string_view, 4> kSuits = {"CLUBS", "DIAMONDS", "HEARTS", "SPADES"};

inline int points_of(int rank) { return rank == 0 ? 11 : rank >= 9 ? 10 : rank + 1; }

// The total of a hand: aces count 11 while that keeps it at 21 or under.
inline int best_total(const std::vector<int>& ranks) {
    int total = 0, soft = 0;
    for (int r : ranks) {
        total += points_of(r);
        soft += r == 0;
    }
    while (total > 21 && soft > 0) {
        total -= 10;
        --soft;
    }
    return total;
}

// The card names on one row, left to right, as (rank, name).
inline std::vector<std::pair<int, std::string>> cards_on(const std::string& row) {
    std::vector<std::pair<int, std::string>> out;
    for (std::size_t p = row.find(" OF "); p != std::string::npos; p = row.find(" OF ", p + 1)) {
        std::size_t b = p;
        while (b > 0 && row[b - 1] >= 'A' && row[b - 1] <= 'Z') --b;
        std::size_t e = p + 4;
        while (e < row.size() && row[e] >= 'A' && row[e] <= 'Z') ++e;
        const std::string rank = row.substr(b, p - b), suit = row.substr(p + 4, e - p - 4);
        const auto r = std::find(kRanks.begin(), kRanks.end(), rank);
        const bool suited = std::find(kSuits.begin(), kSuits.end(), suit) != kSuits.end();
        if (r != kRanks.end() && suited)
            out.emplace_back(static_cast<int>(r - kRanks.begin()), rank + " OF " + suit);
    }
    return out;
}

struct HandView {
    int head = 0;                    // the label's row, 0 when not on the table
    std::vector<int> ranks;          // in reading order (top to bottom, left to right)
    std::vector<std::string> names;
    std::optional<int> total;        // "* %d *" at column 55 of the head row
    std::string col55;               // whatever stands there
    bool bust = false;               // a BUST mark at column 62
    bool present() const { return head > 0; }
};

struct TableView {
    bool split = false;
    HandView player;  // the single hand, or the first split hand
    HandView second;
    HandView dealer;
    std::string banner;     // row 2 from column 31
    std::string outcome;    // row 19 from column 33
    std::string insurance;  // row 21 from column 31
    std::string bankroll;   // row 22 from column 33
    std::string screen;     // the whole screen, for messages
    std::vector<std::string> notes;  // "* ... *" lines at column 31 in the dealer's block
    std::vector<std::string> all_names() const {
        std::vector<std::string> v = player.names;
        v.insert(v.end(), second.names.begin(), second.names.end());
        v.insert(v.end(), dealer.names.begin(), dealer.names.end());
        return v;
    }
};

inline TableView read_table(const console::Screen& s) {
    TableView v;
    v.screen = s.dump();
    struct Label {
        int col;
        std::string_view text;
        HandView* hand;
    };
    const Label labels[] = {{24, "Player:", &v.player},
                            {20, "First hand:", &v.player},
                            {19, "Second hand:", &v.second},
                            {24, "Dealer:", &v.dealer}};
    std::vector<std::pair<int, HandView*>> heads;
    for (int r = 1; r <= 18; ++r)
        for (const auto& l : labels)
            if (s.text(l.col, r, static_cast<int>(l.text.size())) == l.text) {
                heads.emplace_back(r, l.hand);
                if (l.text == "First hand:") v.split = true;
            }
    for (std::size_t i = 0; i < heads.size(); ++i) {
        HandView& h = *heads[i].second;
        h.head = heads[i].first;
        const int end = i + 1 < heads.size() ? heads[i + 1].first : 19;
        for (int r = h.head; r < end; ++r)
            for (auto& [rank, name] : cards_on(s.line(r))) {
                h.ranks.push_back(rank);
                h.names.push_back(name);
            }
        h.col55 = stripped(s.text(55, h.head, 13));
        int t = 0;
        if (std::sscanf(h.col55.c_str(), "* %d *", &t) == 1) h.total = t;
        h.bust = stripped(s.text(62, h.head, 6)) == "BUST";
        if (&h == &v.dealer)
            for (int r = h.head + 1; r < end; ++r)
                if (s.at(31, r) == '*') v.notes.push_back(stripped(s.text(31, r, 40)));
    }
    v.banner = stripped(s.text(31, 2, 40));
    v.outcome = stripped(s.text(33, 19, 48));
    v.insurance = stripped(s.text(31, 21, 40));
    v.bankroll = stripped(s.text(33, 22, 40));
    return v;
}

}  // namespace soak::table
