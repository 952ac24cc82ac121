// The draws: rnd and the two no-repeat pickers.
#include <algorithm>
#include <numeric>
#include <set>

#include "scripted_trip.h"

namespace voyzen::testing {
namespace {

// Checks the random draws in two layers. The first tests feed raw generator values to rnd and read
// the result from st.num. The others run the two pickers, which start from such a draw and climb
// to the next value not yet used, wrapping at 15 or 20. Because the histories live in the game
// state, a test that needs empty ones starts with a new Trip. Seeded runs check whole cycles,
// while forced draws pin down single steps.
TEST(Rnd, MapsRandToOneThroughHigh) {
    Trip t;
    // Raw values, reduced as value % high + 1: 32767 with high 10 gives 7 + 1 = 8, and 12345 with
    // high 20 gives 5 + 1 = 6. The order matches the cases below, one value per call.
    t.con.force({0, 9, 10, 32767, 32767, 12345});
    const std::pair<int, int> cases[] = {{10, 1}, {10, 10}, {10, 1}, {10, 8}, {1, 1}, {20, 6}};
    for (auto [high, want] : cases) {
        t.g.rnd(static_cast<std::int16_t>(high));
        EXPECT_EQ(t.g.st.num, want) << "rnd(" << high << ")";
    }
}

TEST(Rnd, OfOneIsAlwaysOne) {
    Trip t;
    for (int i = 0; i < 200; ++i) {
        // Nothing is forced here, so the generator's own values are used; any remainder by 1 is 0,
        // which gives 1.
        t.g.rnd(1);
        ASSERT_EQ(t.g.st.num, 1);
    }
}

// Runs `calls` picks on a fresh game seeded with `seed`.
template <typename Pick>
std::vector<int> picks(std::uint16_t seed, int calls, Pick pick) {
    Trip t;
    // Seeding has to come before the first pick, so that the sequence depends on the seed alone.
    t.con.srand(seed);
    std::vector<int> out;
    for (int i = 0; i < calls; ++i) {
        pick(t.g);
        out.push_back(t.g.st.num);
    }
    return out;
}

std::vector<int> one_to(int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 1);
    return v;
}

TEST(Checkrnd, EveryCycleOfFifteenIsAPermutation) {
    for (std::uint16_t seed : {1, 2, 77, 4242, 65535}) {
        auto got = picks(seed, 15 * 6, [](Game& g) { g.checkrnd(); });
        for (int cycle = 0; cycle < 6; ++cycle) {
            // Cuts out one cycle, for example picks 15 to 29 for cycle 1. Once sorted it must
            // equal 1 to 15, which rules out both a repeat and a gap. The slices line up because
            // the run starts with an empty history.
            std::vector<int> part(got.begin() + cycle * 15, got.begin() + cycle * 15 + 15);
            std::sort(part.begin(), part.end());
            EXPECT_EQ(part, one_to(15)) << "seed " << seed << " cycle " << cycle;
        }
    }
}

TEST(Checkrnd2, EveryCycleOfTwentyIsAPermutation) {
    for (std::uint16_t seed : {1, 3, 999, 30000}) {
        auto got = picks(seed, 20 * 4, [](Game& g) { g.checkrnd2(); });
        for (int cycle = 0; cycle < 4; ++cycle) {
            std::vector<int> part(got.begin() + cycle * 20, got.begin() + cycle * 20 + 20);
            std::sort(part.begin(), part.end());
            EXPECT_EQ(part, one_to(20)) << "seed " << seed << " cycle " << cycle;
        }
    }
}

struct PickCase {
    const char* name;
    // Must be as long as picked, since the test makes one call per draw and compares the whole
    // lists.
    std::vector<int> drawn;   // what rnd gives for each call
    std::vector<int> picked;  // what the picker leaves in num
};

class CheckrndCases : public ::testing::TestWithParam<PickCase> {};

TEST_P(CheckrndCases, CountsUpToTheFirstFreeValue) {
    const PickCase& c = GetParam();
    Trip t;
    // One draw is queued per call: on a taken value the picker counts upward instead of drawing
    // again.
    for (int v : c.drawn) t.con.random().force(draw(v));
    std::vector<int> got;
    for (std::size_t i = 0; i < c.drawn.size(); ++i) {
        t.g.checkrnd();
        got.push_back(t.g.st.num);
    }
    EXPECT_EQ(got, c.picked);
}

// In wraps_past_taken_low_values the third draw, 15, is taken, wraps to 1, also taken, and settles
// on 2. In rescans_after_a_change the third draw, 4, climbs over 4 and 5 to 6. In
// last_of_a_cycle_is_the_one_left the draw of 1 climbs over fourteen taken values to 15.
INSTANTIATE_TEST_SUITE_P(
    Picker, CheckrndCases,
    ::testing::Values(
        PickCase{"same_draw_climbs", {3, 3, 3}, {3, 4, 5}},
        PickCase{"wraps_from_15_to_1", {15, 15}, {15, 1}},
        PickCase{"wraps_past_taken_low_values", {15, 1, 15}, {15, 1, 2}},
        // 4 is found at the end of a scan, and the raised 5 is then found at
        // the start of the rescan.
        PickCase{"rescans_after_a_change", {5, 4, 4}, {5, 4, 6}},
        PickCase{"last_of_a_cycle_is_the_one_left",
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1},
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        // The sixteenth call starts a new cycle with a plain draw, which may
        // repeat the fifteenth.
        PickCase{"new_cycle_may_repeat_the_last",
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 15},
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Checkrnd, HistoryIsClearedOnlyAfterItFilled) {
    Trip t;
    for (int v = 1; v <= 14; ++v) t.con.random().force(draw(v));
    for (int i = 0; i < 14; ++i) t.g.checkrnd();
    // The counter is the index of the last filled slot, so fourteen picks leave it at 13.
    EXPECT_EQ(t.g.st.situations.counter, 13);
    t.con.random().force(draw(7));
    t.g.checkrnd();
    // The drawn 7 is taken, and 15 is the one value left, so the climb ends there.
    EXPECT_EQ(t.g.st.num, 15);
    EXPECT_EQ(t.g.st.situations.counter, 14);
    t.con.random().force(draw(9));
    t.g.checkrnd();
    // The history was full, so this call empties it first and 9 is accepted although the last
    // cycle had used it.
    EXPECT_EQ(t.g.st.num, 9);
    EXPECT_EQ(t.g.st.situations.counter, 0);
    EXPECT_EQ(t.g.st.situations.check[0], 9);
    // Zero marks an unused slot; it cannot be mistaken for a pick, because picks start at 1.
    for (int i = 1; i < 15; ++i) EXPECT_EQ(t.g.st.situations.check[static_cast<std::size_t>(i)], 0);
}

TEST(Checkrnd2, WrapsFromTwentyToOne) {
    Trip t;
    // The second 20 wraps to 1, the drawn 1 then moves to 2, and the last 20 passes 1 and 2 to
    // reach 3.
    t.draws({20, 20, 1, 20});
    std::vector<int> got;
    for (int i = 0; i < 4; ++i) {
        t.g.checkrnd2();
        got.push_back(t.g.st.num);
    }
    EXPECT_EQ(got, (std::vector<int>{20, 1, 2, 3}));
}

TEST(Pickers, KeepSeparateHistories) {
    Trip t;
    t.draws({5, 5, 5, 5});
    t.g.checkrnd();
    EXPECT_EQ(t.g.st.num, 5);
    t.g.checkrnd2();
    // With a shared history this pick would already have moved on to 6.
    EXPECT_EQ(t.g.st.num, 5);
    t.g.checkrnd();
    EXPECT_EQ(t.g.st.num, 6);
    t.g.checkrnd2();
    EXPECT_EQ(t.g.st.num, 6);
}

}  // namespace
}  // namespace voyzen::testing
