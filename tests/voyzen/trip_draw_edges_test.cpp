// Every draw of the trip at the edges of its range. The cases force the
// generator's own values, not the drawn ones, so that a bound written one too
// large or one too small at a call site changes what the game does. With
// rnd(n) the generator's n - 1 is the top value n, and its n comes round to
// 1 (a bound of n + 1 would give n + 1 there, a bound of n - 1 gives 1 at
// n - 1). A draw that only matters at 13 of 20 looks the same at both edges,
// so it is also forced with 31, 32 and 33: only with rnd(20) is 32 a 13.
// The situation tables' draw is walked for every outcome row in
// events_outcomes_test.cpp.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "scripted_trip.h"

namespace voyzen::testing {
namespace {

// What a run showed, as a short label.
using Observe = std::function<std::string(const Trip&, bool returned)>;

struct Sign {
    const char* label;
    const char* row;  // a whole row, leading blanks dropped
};

std::string unindented(const std::string& row) {
    const auto at = row.find_first_not_of(' ');
    return at == std::string::npos ? std::string() : row.substr(at);
}

// The labels of the signs that any screen of the run showed (the frames are
// taken before every wait and key, then the last screen), in the order
// given, joined by "+"; "nothing" when none did.
Observe shown(std::vector<Sign> signs) {
    return [signs = std::move(signs)](const Trip& t, bool) {
        auto has = [&](const char* want) {
            for (const auto& f : t.frames)
                for (const std::string& r : f.rows)
                    if (unindented(r) == want) return true;
            for (int r = 1; r <= console::kRows; ++r)
                if (unindented(t.row(r)) == want) return true;
            return false;
        };
        std::string out;
        for (const Sign& s : signs)
            if (has(s.row)) out += (out.empty() ? "" : "+") + std::string(s.label);
        return out.empty() ? std::string("nothing") : out;
    };
}

// The value a picker gave.
Observe picked() {
    return [](const Trip& t, bool) { return "gives " + std::to_string(t.g.st.num); };
}

struct Edge {
    int raw;            // what the generator gives at the draw
    const char* seen;   // what the game must do with it
};

struct DrawSite {
    const char* name;   // the routine and the use of its draw
    int bound;          // n of rnd(n) at the call site
    const char* keys;
    std::function<void(Trip&)> setup;
    std::function<void(Game&)> routine;
    std::vector<int> before;  // the generator's values for earlier draws
    std::vector<int> after;   // and for later ones
    Observe observe;
    std::vector<Edge> edges;
};

void quiet(Trip& t) { t.sound(false); }
void at_row5(Trip& t) {
    t.sound(false);
    t.con.gotoxy(1, 5);
}

// A draw that matters only at 13 of 20: both edges and the three values
// around the second 13 of the generator's range.
std::vector<Edge> thirteen_of_twenty(const char* crash, const char* good) {
    return {{12, crash}, {19, good}, {20, good}, {31, good}, {32, crash}, {33, good}};
}

const std::vector<DrawSite>& sites() {
    static const std::vector<DrawSite> all = {
        {"spin", 10, "\r",
         [](Trip& t) {
             quiet(t);
             t.g.st.dist = 320;  // past the moon, short of the middle stretch
         },
         [](Game& g) { g.wheel(); }, {}, {},
         shown({{"1", "You spun a 1"}, {"2", "You spun a 2"}, {"9", "You spun a 9"},
                {"10", "You spun a 10"}, {"11", "You spun a 11"}}),
         {{0, "1"}, {1, "2"}, {8, "9"}, {9, "10"}, {10, "1"}}},

        // A spin of 10 in the middle stretch, then 1 or 2 of 3 for the warp.
        {"warp_trigger", 3, "\r",
         [](Trip& t) {
             quiet(t);
             t.g.st.dist = 200;
         },
         [](Game& g) { g.wheel(); }, {9}, {},
         shown({{"warp", "You have entered a time warp."}, {"moved", "Miles to Mars:  18 million"}}),
         {{0, "warp"}, {1, "warp"}, {2, "moved"}, {3, "warp"}, {5, "moved"}}},

        // The hidden number: guessed 1, 2, ... 10 in turn.
        {"warp_hold", 10, "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r", quiet, [](Game& g) { g.timewarp(); }, {}, {},
         [](const Trip& t, bool returned) {
             return returned ? "out on " + std::to_string((390 - t.g.st.fuel) / 10) : std::string("never out");
         },
         {{0, "out on 1"}, {8, "out on 9"}, {9, "out on 10"}, {10, "out on 1"}}},

        {"launch", 20, "b", quiet, [](Game& g) { g.begin(); }, {}, {},
         shown({{"crash", "Oh no!  You crashed on blastoff."}, {"orbit", "SUCCESSFUL BLASTOFF!"}}),
         thirteen_of_twenty("crash", "orbit")},

        {"station_landing", 20, "y",
         [](Trip& t) {
             at_row5(t);
             t.g.st.fuel = 60;
         },
         [](Game& g) { g.station(); }, {}, {0},
         shown({{"crash", "Oh no!  You crashed while trying to land."}, {"landed", "You made a successful landing."}}),
         thirteen_of_twenty("crash", "landed")},

        {"station_fuel", 10, "y",
         [](Trip& t) {
             at_row5(t);
             t.g.st.fuel = 60;
         },
         [](Game& g) { g.station(); }, {0}, {},
         shown({{"refuelled", "You are lucky,  There is fuel available."},
                {"dry", "But darn it, the station is plum out of fuel."}}),
         {{0, "refuelled"}, {8, "refuelled"}, {9, "dry"}, {10, "refuelled"}}},

        {"station_blastoff", 20, "b",
         [](Trip& t) {
             quiet(t);
             t.g.st.fuel = 60;
         },
         [](Game& g) { g.stationblast(); }, {}, {},
         shown({{"crash", "Oh no!  You have crashed on blastoff."}, {"away", "Successful blastoff!"}}),
         thirteen_of_twenty("crash", "away")},

        {"mars_landing", 20, "l", quiet, [](Game& g) { g.marsend(); }, {}, {},
         shown({{"crash", "Oh no!  You crashed while trying to land."}, {"landed", "YOU DID IT!  CONGRATULATIONS."}}),
         thirteen_of_twenty("crash", "landed")},

        // Evasion works on 1 to 8.
        {"moon", 10, "e", at_row5, [](Game& g) { g.moon(); }, {}, {},
         shown({{"free", "Good job of piloting!"}, {"crash", "Oh no!  You have streaked into the moon."}}),
         {{0, "free"}, {7, "free"}, {8, "crash"}, {9, "crash"}, {10, "free"}}},

        // One table situation through the engine; every table's rows at both
        // edges are in events_outcomes_test.cpp.
        {"situation_meteor", 10, "e", at_row5, [](Game& g) { g.meteor(); }, {}, {},
         shown({{"evaded", "You have successfully evaded the meteors."},
                {"into the path", "You have moved into the path of a meteor."}}),
         {{0, "evaded"}, {4, "evaded"}, {5, "into the path"}, {9, "into the path"}, {10, "evaded"}}},

        // The approach: fire draws 1 to 3; the aliens' shot after an attack
        // misses.
        {"alien_fire_first", 3, "f",
         [](Trip& t) {
             at_row5(t);
             t.g.st.fuel = 50;
         },
         [](Game& g) { g.alien(); }, {}, {0},
         shown({{"missed", "You missed!"},
                {"clipped", "Good shot!  You clipped the buggers."},
                {"vaporized", "Bingo - you vaporized the space goons."}}),
         {{0, "missed"}, {1, "clipped"}, {2, "vaporized"}, {3, "missed"}}},

        // The other answers draw 1 to 4: 1 and 2 end the encounter.
        {"alien_evade", 4, "e",
         [](Trip& t) {
             at_row5(t);
             t.g.st.fuel = 50;
         },
         [](Game& g) { g.alien(); }, {}, {0},
         shown({{"escape", "You have eluded the alien ship."},
                {"attack", "Watch out !  They are going to shoot at you."}}),
         {{0, "escape"}, {1, "escape"}, {2, "attack"}, {3, "attack"}, {4, "escape"}}},
        {"alien_no_action", 4, "n",
         [](Trip& t) {
             at_row5(t);
             t.g.st.fuel = 50;
         },
         [](Game& g) { g.alien(); }, {}, {0},
         shown({{"escape", "The aliens have sped away."}, {"attack", "Heads up!  You had better duck."}}),
         {{0, "escape"}, {1, "escape"}, {2, "attack"}, {3, "attack"}, {4, "escape"}}},
        {"alien_repair", 4, "r",
         [](Trip& t) {
             at_row5(t);
             t.g.st.fuel = 50;
         },
         [](Game& g) { g.alien(); }, {}, {0},
         shown({{"warned, escape", "You are not paying attention to the situation."},
                {"attack", "Hit the deck!  They are firing."}}),
         {{0, "warned, escape"}, {1, "warned, escape"}, {2, "attack"}, {3, "attack"}, {4, "warned, escape"}}},

        // The aliens' shot: 1 and 2 miss, 3 hits, 4 shoots the ship down.
        {"aliens_shoot", 4, "",
         [](Trip& t) {
             quiet(t);
             t.con.gotoxy(1, 9);
         },
         [](Game& g) { g.alienfire(); }, {}, {},
         shown({{"missed", "They missed you."}, {"hit", "Boom - you have been hit."},
                {"shot down", "Oh no!  You have been vaporized."}}),
         {{0, "missed"}, {1, "missed"}, {2, "hit"}, {3, "shot down"}, {4, "missed"}}},

        // The player's shot in combat: 1 and 2 miss, 3 hits, 4 destroys;
        // the aliens' answer misses.
        {"combat_shot", 4, "f",
         [](Trip& t) {
             quiet(t);
             t.g.st.fuel = 50;
         },
         [](Game& g) { g.fight(0); }, {}, {0},
         shown({{"missed", "No good!  You missed."},
                {"hit", "You hit the suckers!  But they are still kicking."},
                {"destroyed", "Direct hit!"}}),
         {{0, "missed"}, {1, "missed"}, {2, "hit"}, {3, "destroyed"}, {4, "missed"}}},

        // The pickers, on an empty history: the draw itself.
        {"situation_picker", 15, "", quiet, [](Game& g) { g.checkrnd(); }, {}, {}, picked(),
         {{0, "gives 1"}, {14, "gives 15"}, {15, "gives 1"}}},
        {"era_picker", 20, "", quiet, [](Game& g) { g.checkrnd2(); }, {}, {}, picked(),
         {{0, "gives 1"}, {19, "gives 20"}, {20, "gives 1"}}},
    };
    return all;
}

struct EdgeRun {
    const DrawSite* site;
    Edge edge;
};

void PrintTo(const EdgeRun& r, std::ostream* os) {
    *os << r.site->name << " (rnd(" << r.site->bound << ")), generator gives " << r.edge.raw;
}

std::vector<EdgeRun> runs() {
    std::vector<EdgeRun> out;
    for (const DrawSite& s : sites())
        for (const Edge& e : s.edges) out.push_back({&s, e});
    return out;
}

class DrawEdge : public ::testing::TestWithParam<EdgeRun> {};

TEST_P(DrawEdge, TheGameDoesWhatTheDrawnValueCallsFor) {
    const DrawSite& s = *GetParam().site;
    const Edge& e = GetParam().edge;
    Trip t(s.keys);
    t.keep_frames();
    s.setup(t);
    for (int v : s.before) t.con.random().force(v);
    t.con.random().force(e.raw);
    for (int v : s.after) t.con.random().force(v);
    const bool returned = t.run(s.routine);
    EXPECT_EQ(s.observe(t, returned), e.seen) << t.con.screen().dump();
    EXPECT_LE(t.con.random().forced_left(), s.after.size()) << "the edge value was not drawn";
}

INSTANTIATE_TEST_SUITE_P(EverySite, DrawEdge, ::testing::ValuesIn(runs()), [](const auto& info) {
    return std::string(info.param.site->name) + "_raw" + std::to_string(info.param.edge.raw);
});

}  // namespace
}  // namespace voyzen::testing
