/*
 * Checks the random generator for range and evenness, repeatability by seed and distinct openings
 * for 200 neighbouring seeds. It then checks the test double, whose queued values are served ahead
 * of its seeded sequence.
 */
#include "console/random.h"
#include "support/forced_random.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace console {
namespace {

TEST(Random, StaysWithinFifteenBitsAndCoversThemEvenly) {
    Random r(1234);
    std::array<int, 8> buckets{};
    int lo = kRandMax, hi = 0;
    for (int i = 0; i < 80000; ++i) {
        const int v = r.next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kRandMax);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        // Shifting a 15-bit value by 12 keeps its top three bits, so the index runs from 0 to 7:
        // 32767 >> 12 is 7.
        ++buckets[static_cast<std::size_t>(v >> 12)];
    }
    EXPECT_LT(lo, 50);
    EXPECT_GT(hi, kRandMax - 50);
    for (int b : buckets) EXPECT_NEAR(b, 10000, 600);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    Random a(77), b(77);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.next(), b.next());
    a.seed_with(5);
    b.seed_with(5);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.next(), b.next());
}

TEST(Random, NeighbouringSeedsStartDifferently) {
    std::set<std::vector<int>> starts;
    for (int seed = 0; seed < 200; ++seed) {
        Random r(static_cast<std::uint16_t>(seed));
        // A braced list is evaluated left to right, so each vector holds the draws in order.
        starts.insert({r.next(), r.next(), r.next()});
    }
    EXPECT_EQ(starts.size(), 200u);
}

TEST(Random, ForcedValuesComeFirstThenTheSequenceGoesOn) {
    Random plain(9);
    ForcedRandom forced;
    forced.seed_with(9);
    forced.force({12, 0, 32767});
    EXPECT_EQ(forced.next(), 12);
    EXPECT_EQ(forced.next(), 0);
    EXPECT_EQ(forced.next(), 32767);
    EXPECT_EQ(forced.forced_left(), 0u);
    // The fourth call matches the first of `plain`, so forced values use up no step of the seeded
    // sequence.
    EXPECT_EQ(forced.next(), plain.next());
}

}  // namespace
}  // namespace console
