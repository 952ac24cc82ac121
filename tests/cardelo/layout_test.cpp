// Long hands stay readable: every card dealt is on the screen, and nothing
// runs into the other hand or the outcome, prompt and bankroll rows.
#include "outcome.h"

namespace cardelo::testing {
namespace {

struct LongCase {
    const char* name;
    bool split;
    std::vector<std::string> cards;
    const char* keys;
    const char* outcome;
    const char* bankroll;
    std::vector<Spot> spots = {};
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

class LongHands : public ::testing::TestWithParam<LongCase> {};

TEST_P(LongHands, ShowEveryCardAboveTheOutcome) {
    const auto& c = GetParam();
    Rig rig;
    rig.g.t.bet = 10;
    rig.cards(c.cards);
    if (c.split) rig.type("y");
    rig.type(c.keys);
    rig.type("999\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.play(); })) << rig.dump();
    ASSERT_EQ(rig.con.random().forced_left(), 0u);
    std::map<std::string, int> names;
    for (const auto& n : rig.dealt) ++names[n];
    for (const auto& [name, times] : names)
        EXPECT_EQ(rig.count_on_screen(name, 1, 18), times) << name << "\n" << rig.dump();
    EXPECT_EQ(rig.row(19), std::string(32, ' ') + c.outcome);
    EXPECT_EQ(rig.row(20), std::string(32, ' ') + "Place your bet  999");
    EXPECT_EQ(rig.row(21), "");
    EXPECT_EQ(rig.row(22), std::string(32, ' ') + "Bankroll is $" + c.bankroll);
    expect_spots(rig, c.spots);
}

const std::vector<LongCase> kLong = {
    // Ten player cards: the ninth and tenth go beside the first ones,
    // under the total, and the dealer's rows hold only the dealer's cards.
    {"PlayerTenCards",
     false,
     {"2", "3", "7", "2", "2", "2", "A", "A", "A", "A", "2", "10"},
     "hhhhhhhhs",
     "It is a push at 17",
     "500.00",
     {{33, 10, "ACE OF HEARTS"}, {55, 3, "* 17 *"}, {55, 4, "ACE OF SPADES"}, {55, 5, "TWO OF CLUBS"},
      {33, 11, "SEVEN OF CLUBS"}, {33, 12, "TEN OF CLUBS"}, {33, 13, ""}, {55, 11, "* 17 *"}}},
    // Ten dealer cards: the ninth and tenth go under the dealer's total.
    {"DealerTenCards",
     false,
     {"10", "7", "2", "2", "2", "2", "2", "2", "2", "A", "A", "A"},
     "s",
     "It is a push at 17",
     "500.00",
     {{33, 18, "ACE OF CLUBS"}, {55, 11, "* 17 *"}, {55, 12, "ACE OF DIAMONDS"}, {55, 13, "ACE OF HEARTS"}}},
    // A split whose dealer's cards would reach the outcome row.
    {"SplitDealerRunsLong",
     true,
     {"2", "2", "2", "2", "2", "3", "3", "4", "4", "3", "3", "4", "4", "2", "2", "2", "2", "3", "3", "3"},
     "hhhhshhhhs",
     "You lose first hand but win second",
     "500.00"},
    // A split whose two hands would reach the dealer's waiting row.
    {"SplitHandsRunLong",
     true,
     {"2", "2", "10", "2", "2", "3", "3", "2", "2", "2", "3", "3", "3", "A", "A", "A", "3", "8"},
     "hhhhhhshhhhhhs",
     "You push on the first and lose the second",
     "490.00"},
};

INSTANTIATE_TEST_SUITE_P(Layout, LongHands, ::testing::ValuesIn(kLong),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LongHands, ASplitThatJustFitsKeepsOneCardPerRow) {
    // Hands of two and four cards and a dealer of eleven fill rows 1 to 18.
    Rig rig;
    rig.g.t.bet = 10;
    rig.cards({"9", "9", "2", "10", "2", "2", "5", "2", "2", "2", "2", "2", "A", "A", "A", "A", "A"});
    rig.type("yshhs999\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.play(); })) << rig.dump();
    ASSERT_EQ(rig.con.random().forced_left(), 0u);
    expect_spots(rig, {{19, 3, "Second hand:"}, {33, 6, "FIVE OF CLUBS"}, {55, 3, "* 18 *"}, {1, 7, ""},
                       {24, 8, "Dealer:  TWO OF CLUBS"}, {55, 8, "* 17 *"}, {55, 9, ""}});
    for (int row = 9; row <= 18; ++row) EXPECT_EQ(rig.at(33, row, 17), rig.dealt[row - 9 + 7]) << row;
    EXPECT_EQ(rig.at(33, 19, 40), "Good job!  You win both hands");
}

}  // namespace
}  // namespace cardelo::testing
