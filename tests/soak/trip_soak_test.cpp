// Random answers on whole trips over many seeds: every screen keeps the
// trip's counters, fuel and pickers within their rules, and every trip ends
// with exactly the closing screens its state calls for.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "trip_pilot.h"

namespace soak::trip {
namespace {

constexpr int kRanges = 10;
constexpr int kTripsPerRange = 1'000 / kScaleDown;

class TripSoak : public ::testing::TestWithParam<int> {};

TEST_P(TripSoak, EveryTripKeepsItsRulesAndClosesAsItsStateCallsFor) {
    std::map<Close, int> endings;
    int warps = 0, stations = 0, combats = 0;
    Lessons lessons;
    for (int trip = 0; trip < kTripsPerRange; ++trip) {
        const std::uint32_t seed = static_cast<std::uint32_t>(GetParam()) * 100'000u + static_cast<std::uint32_t>(trip);
        const std::int64_t seconds = 1'766'000'000 + seed;
        // Most trips are flown with what earlier trips learned, the rest at random.
        TripPilot p(seconds, seed, trip % 5 == 0 ? nullptr : &lessons);
        const bool ended = p.fly();
        ASSERT_TRUE(ended && p.faults.empty())
            << "clock " << seconds << ", pilot seed " << seed << ": "
            << (p.faults.empty() ? std::string("stopped") : p.faults.front()) << "\nkeys: " << p.keys;
        for (Close c : p.closes) ++endings[c];
        warps += p.warps;
        stations += p.stations;
        combats += p.combats;
    }
    // Every way a trip can end was met, so no check above went idle.
    if (kScaleDown == 1) {
        for (const auto& h : kHeadlines) EXPECT_GT(endings[h.id], 0) << h.text;
        EXPECT_GT(warps, 0);
        EXPECT_GT(stations, 0);
        EXPECT_GT(combats, 0);
    }
}

// Trips whose every draw is a value at an edge of some draw's range keep the
// same rules: every spin is 1 to 10, every answer has an outcome, ten
// different guesses get out of a time warp, the pickers give only their
// values and every era shown is one of the twenty.
TEST(TripSoakAtTheEdges, EveryDrawAtAnEdgeOfItsRange) {
    int warps = 0, combats = 0;
    for (std::uint32_t seed = 1; seed <= 2'000 / kScaleDown; ++seed) {
        const std::int64_t seconds = 1'767'000'000 + seed;
        TripPilot p(seconds, seed);
        p.draw_at_the_edges();
        const bool ended = p.fly();
        ASSERT_TRUE(ended && p.faults.empty())
            << "pilot seed " << seed << ": " << (p.faults.empty() ? std::string("stopped") : p.faults.front())
            << "\nkeys: " << p.keys;
        warps += p.warps;
        combats += p.combats;
    }
    // The edges reach the warp and the combat, where most of the draws are.
    EXPECT_GT(warps, 0);
    EXPECT_GT(combats, 0);
}

// A failure's clock and keys replay its trip exactly.
TEST(TripSoakReplay, TheClockAndTheKeysReplayATrip) {
    Lessons lessons;
    for (std::uint32_t seed = 1; seed < 40; ++seed) TripPilot(1'766'000'000 + seed, seed, &lessons).fly();
    TripPilot p(1'766'000'040, 40, &lessons);
    ASSERT_TRUE(p.fly()) << p.faults.front();
    const auto again = p.replay();
    ASSERT_NO_THROW(again->g.main());
    EXPECT_EQ(again->con.keys_left(), 0u);
    EXPECT_EQ(again->g.st.ctr, p.g.st.ctr);
    EXPECT_EQ(again->con.screen().dump(), p.con.screen().dump());
}

INSTANTIATE_TEST_SUITE_P(Seeds, TripSoak, ::testing::Range(0, kRanges));

}  // namespace
}  // namespace soak::trip
