// Random play at the blackjack table over many seeds: after every hand the
// table shown must follow the rules, the bankroll must be the start plus
// what the outcomes say, and no shoe may deal a card twice.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "table_player.h"

namespace soak::table {
namespace {

constexpr int kRanges = 10;
constexpr int kHandsPerRange = 20'000 / kScaleDown;

class TableSoak : public ::testing::TestWithParam<int> {};

TEST_P(TableSoak, EveryHandSettlesByTheRules) {
    int hands = 0, games = 0, unjudged = 0;
    std::map<std::string, int> paths;
    for (std::uint32_t game = 0; hands < kHandsPerRange; ++game, ++games) {
        const std::uint32_t seed = static_cast<std::uint32_t>(GetParam()) * 100'000u + game;
        const std::int64_t seconds = 1'766'000'000 + seed;
        TablePlayer p(seconds, seed);
        const bool ended = p.play();
        hands += p.hands;
        unjudged += p.unjudged;
        for (const auto& [k, n] : p.paths) paths[k] += n;
        ASSERT_TRUE(ended && p.faults.empty())
            << "clock " << seconds << ", player seed " << seed << ", after " << p.hands << " hands: "
            << (p.faults.empty() ? std::string("stopped") : p.faults.front()) << "\nkeys: " << p.keys;
    }
    // Nearly every game's last hand was judged from its whole table.
    EXPECT_LE(unjudged * 10, games) << unjudged << " of " << games << " games";
    RecordProperty("hands", hands);
    // Every road of play was taken, so none of the checks above went idle.
    if (kScaleDown == 1) {
        for (const char* k : {"You win with blackjack", "It is a blackjack push", "You bust with ", "Dealer wins with blackjack",
                              "Dealer busts - you win with ", "You beat the dealer with ", "Dealer wins with ",
                              "It is a push at ", "Good job!  You win both hands", "Sorry jack!  You lose both hands",
                              "You win first hand but lose second", "You lose first hand but win second", "split",
                              "insured", "doubled", "reshuffle", "refused by the limits", "refused for the bankroll"})
            EXPECT_GT(paths[k], 0) << k;
    }
}

// A failure's clock and keys replay its game exactly: the same keys on a
// fresh table at the same time give the same game to the last screen.
TEST(TableSoakReplay, TheClockAndTheKeysReplayAGame) {
    TablePlayer p(1'766'000'123, 123);
    ASSERT_TRUE(p.play()) << p.faults.front();
    ASSERT_GT(p.hands, 0);
    const auto again = p.replay();
    ASSERT_NO_THROW(again->g.main());
    EXPECT_EQ(again->con.keys_left(), 0u);
    EXPECT_EQ(again->g.t.bkrl, p.g.t.bkrl);
    EXPECT_EQ(again->con.screen().dump(), p.con.screen().dump());
}

INSTANTIATE_TEST_SUITE_P(Seeds, TableSoak, ::testing::Range(0, kRanges));

}  // namespace
}  // namespace soak::table
