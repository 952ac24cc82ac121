// A fresh table on a scripted console for each test: typed keys, cards
// forced by name, a virtual clock, the tone log, and what the player saw
// on chosen rows at every moment the screen was shown.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cardelo/table.h"
#include "console/scripted.h"
#include "support/scripted_run.h"

namespace cardelo::testing {

using test_support::trimmed;

// Keeps each change of the watched rows, in order.
class WatchingFrontend : public console::ScriptedFrontend {
public:
    std::vector<int> rows;
    std::map<int, std::vector<std::string>> seen;
    std::map<int, std::vector<console::Micros>> seen_at;  // when each entry of `seen` came up
    void present(const console::Screen& s) override {
        ScriptedFrontend::present(s);
        for (int r : rows) {
            auto line = trimmed(s.line(r));
            auto& v = seen[r];
            if (v.empty() || v.back() != line) {
                v.push_back(line);
                seen_at[r].push_back(clock != nullptr ? clock->now() : 0);
            }
        }
    }
    // When `text` first came up on row r, -1 if never.
    console::Micros first_seen(int r, std::string_view text) const {
        auto it = seen.find(r);
        if (it == seen.end()) return -1;
        for (std::size_t i = 0; i < it->second.size(); ++i)
            if (it->second[i].find(text) != std::string::npos) return seen_at.at(r)[i];
        return -1;
    }
    // When the first line with `text` on row r gave way to another, the
    // largest time if it never did (-1 if it never came up).
    console::Micros replaced_at(int r, std::string_view text) const {
        auto it = seen.find(r);
        if (it == seen.end()) return -1;
        for (std::size_t i = 0; i < it->second.size(); ++i)
            if (it->second[i].find(text) != std::string::npos)
                return i + 1 < it->second.size() ? seen_at.at(r)[i + 1] : std::numeric_limits<console::Micros>::max();
        return -1;
    }
    // True when some moment showed `text` on row r. A text that starts with
    // blanks is anchored at column 1, so its blanks fix the column it is at.
    bool showed(int r, std::string_view text) const {
        auto it = seen.find(r);
        if (it == seen.end()) return false;
        const bool anchored = !text.empty() && text[0] == ' ';
        return std::any_of(it->second.begin(), it->second.end(), [&](const std::string& l) {
            return anchored ? l.compare(0, text.size(), text) == 0 : l.find(text) != std::string::npos;
        });
    }
};

// The number of a card by its rank ("A", "2" ... "10", "J", "Q", "K") and
// its copy among the 16 of that rank in the shoe (suit, then deck).
inline int card_number(std::string_view rank, int copy) {
    static constexpr std::array<std::string_view, 13> kRanks = {"A", "2", "3", "4", "5", "6", "7",
                                                                "8", "9", "10", "J", "Q", "K"};
    const auto r = static_cast<int>(std::find(kRanks.begin(), kRanks.end(), rank) - kRanks.begin());
    EXPECT_LT(r, 13) << "no rank " << rank;
    return (copy / 4) * 52 + r * 4 + copy % 4 + 1;
}

struct Rig {
    WatchingFrontend fe;
    console::VirtualClock clock;
    console::RecordingSpeaker speaker;
    console::Console con{fe, clock, speaker};
    Game g{con};
    std::map<std::string, int, std::less<>> copies;  // copies of each rank handed out
    std::vector<std::string> dealt;                  // names of the forced cards, in order

    explicit Rig(std::vector<int> watch = {19, 20, 21, 22}) {
        fe.clock = &clock;
        fe.rows = std::move(watch);
    }

    void type(std::string_view keys) {
        for (char c : keys) fe.keys.push_back(c == '\r' || c == '\n' ? console::kEnter : static_cast<unsigned char>(c));
    }
    void sound(bool on) { g.t.s = on ? 'y' : 'n'; }
    // The next draws give these card numbers (when not yet dealt).
    void numbers(std::initializer_list<int> ns) {
        for (int n : ns) con.random().force(n - 1);
    }
    // The next cards dealt, by rank; each rank's copies are used in turn so
    // no forced card is dealt twice.
    void cards(const std::vector<std::string>& ranks) {
        for (const auto& r : ranks) {
            const int n = card_number(r, copies[r]++);
            con.random().force(n - 1);
            const CardFace f = face_of(n);
            dealt.push_back(std::string(f.rank) + " OF " + f.suit);
        }
    }
    // Runs a routine; false when it stopped for want of a key.
    bool run(const std::function<void(Game&)>& f) {
        return test_support::returns([&] { f(g); });
    }
    std::string row(int r) const { return trimmed(con.screen().line(r)); }
    std::string at(int col, int r, int len) const { return trimmed(con.screen().text(col, r, len)); }
    std::string dump() const { return con.screen().dump(); }
    console::Micros now() const { return clock.now(); }
    // Sound requests of exactly `hz` in the log.
    std::size_t requests_of(int hz) const {
        return static_cast<std::size_t>(std::count_if(speaker.log().begin(), speaker.log().end(), [&](const auto& r) {
            return r.kind == console::ToneRequest::Kind::Sound && r.hz == hz;
        }));
    }
    // How often `text` appears on rows first..last.
    int count_on_screen(std::string_view text, int first = 1, int last = console::kRows) const {
        int n = 0;
        for (int r = first; r <= last; ++r) {
            const std::string line = con.screen().line(r);
            for (auto p = line.find(text); p != std::string::npos; p = line.find(text, p + 1)) ++n;
        }
        return n;
    }
};

// The bankroll line for an amount in cents, as "%.2f" shows the dollars.
inline std::string bankroll_text(Cents amount) {
    char line[48];
    std::snprintf(line, sizeof line, "Bankroll is $%.2f", static_cast<double>(amount) / 100);
    return line;
}

// A position on the screen and the text expected there.
struct Spot {
    int col;
    int row;
    std::string text;
};

inline void expect_spots(const Rig& rig, const std::vector<Spot>& spots) {
    // An empty text means: nothing from that column to the end of the row.
    for (const auto& s : spots) {
        const int len = s.text.empty() ? console::kCols + 1 - s.col : static_cast<int>(s.text.size());
        EXPECT_EQ(rig.at(s.col, s.row, len), trimmed(s.text)) << "at (" << s.col << ", " << s.row << ")\n"
                                                               << rig.dump();
    }
}

}  // namespace cardelo::testing
