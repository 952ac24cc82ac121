// A scripted pilot for whole trips: it reads the prompt on the screen,
// forces the draws the next steps will make, and types its answer. The
// picker is never touched; the pilot only chooses draws that land on the
// value it wants, and checks that the value is still free.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "scripted_trip.h"
#include "support/game_screens.h"

namespace voyzen::testing {

using screens::Prompt;

struct Pilot {
    Trip& t;
    // Answers one prompt: returns the keys to type (empty ends the script).
    std::function<std::string(Pilot&, Prompt)> answer;
    std::string pending;
    int prompts = 0;
    int spins = 0;         // spin prompts answered with ENTER
    int chosen = 0;        // picker value chosen for the current spin
    std::set<int> avoid;   // values kept free for a later spin

    Pilot(Trip& trip, std::function<std::string(Pilot&, Prompt)> a) : t(trip), answer(std::move(a)) {
        t.con.on_key_needed([this]() -> std::optional<int> {
            if (pending.empty()) {
                ++prompts;
                if (prompts > 2000) return std::nullopt;  // a runaway script
                pending = answer(*this, read());
                if (pending.empty()) return std::nullopt;
            }
            char c = pending.front();
            pending.erase(0, 1);
            return console::key_code(c);
        });
    }

    Prompt read() const { return screens::prompt_of(screens::Game::trip, t.con); }

    void force(std::initializer_list<int> values) { t.draws(values); }

    // True when the picker gives `v` for a draw of `v` now.
    bool is_free(int v) const {
        const auto& p = t.g.st.situations;
        if (p.counter == 14) return true;
        for (int i = 0; i <= p.counter; ++i)
            if (p.check[static_cast<std::size_t>(i)] == v) return false;
        return true;
    }

    // Whether value `v` presents its usual quiet-to-answer scene (no station,
    // no aliens) with `m` millions to go and `fuel` after the spin.
    static bool usual(int v, int m, int fuel) {
        switch (v) {
            case 1: case 2: return !(m < 20 && fuel <= 100);
            case 13: return !(m >= 20 && m < 30);
            case 14: return !(m >= 10 && m < 20);
            case 15: return m >= 10;
            default: return true;
        }
    }

    // Spins `spin` and lands on picker value `v`; `situation_draw` is what
    // the situation's own draw gives (0 when it makes none). A spin that
    // reaches Mars draws neither the picker nor a situation.
    std::string spin_to(int spin, int v, int situation_draw) {
        ++spins;
        alien = false;
        if (t.g.st.dist - 2 * spin <= 0) {
            chosen = 0;
            force({spin});
            return "\r";
        }
        EXPECT_TRUE(is_free(v)) << "picker value " << v << " is used up";
        chosen = v;
        if (situation_draw)
            force({spin, v, situation_draw});
        else
            force({spin, v});
        return "\r";
    }

    // A spin onto the first free value whose scene can be answered safely:
    // a draw of 6 (the second variant everywhere), else a station to pass
    // by, else aliens that leave on their own.
    std::string quiet_spin(int spin) {
        const int dist = t.g.st.dist - 2 * spin;
        const int m = dist / 10, fuel = t.g.st.fuel - 10;
        auto ok = [&](int v) { return is_free(v) && !avoid.count(v); };
        for (int v : {8, 13, 3, 4, 6, 9, 10, 11, 12, 2, 1, 14, 15, 5, 7}) {
            if (!ok(v) || !usual(v, m, fuel)) continue;
            const bool draws = !(v == 8 || v == 13);
            return spin_to(spin, v, draws ? 6 : 0);
        }
        for (int v : {1, 2})
            if (ok(v)) return spin_to(spin, v, 0);
        for (int v : {13, 14, 15}) {
            if (!ok(v)) continue;
            std::string keys = spin_to(spin, v, 0);
            alien = true;
            return keys;
        }
        ADD_FAILURE() << "no quiet value left";
        return "";
    }

    // The right answer to a quiet spin's scene.
    std::string quiet_answer() {
        if (alien) {
            force({1});  // they speed away
            return "n";
        }
        return chosen == 5 || chosen == 7 ? "e" : "n";
    }

    bool alien = false;  // the current spin brought the aliens
};

}  // namespace voyzen::testing
