// Long hands stay readable: every card dealt is on the screen, and nothing
// runs into the other hand or the outcome, prompt and bankroll rows.
#include <random>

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
    ScriptedTable rig;
    rig.g.t.bet = 1000;
    rig.cards(c.cards);
    if (c.split) rig.con.type("y");
    rig.con.type(c.keys);
    rig.con.type("999\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.play(); })) << rig.con.dump();
    ASSERT_EQ(rig.con.random().forced_left(), 0u);
    std::map<std::string, int> names;
    for (const auto& n : rig.dealt) ++names[n];
    for (const auto& [name, times] : names)
        EXPECT_EQ(rig.count_on_screen(name, 1, 18), times) << name << "\n" << rig.con.dump();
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
    // Eighteen player cards, all sixteen aces among them: the sixteenth card
    // on goes in column 1 from row 3.
    {"PlayerEighteenCards",
     false,
     {"A", "2", "10", "A", "A", "A", "A", "A", "A", "A", "2", "A", "A", "A", "A", "A", "A", "A", "A", "7"},
     "hhhhhhhhhhhhhhhhs",
     "You beat the dealer with 20",
     "510.00",
     {{55, 3, "* 20 *"}, {55, 10, "ACE OF CLUBS"}, {1, 3, "ACE OF DIAMONDS"}, {1, 5, "ACE OF SPADES"},
      {1, 6, std::string(17, ' ')},
      {33, 11, "TEN OF CLUBS"}, {33, 12, "SEVEN OF CLUBS"}}},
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
    ScriptedTable rig;
    rig.g.t.bet = 1000;
    rig.cards({"9", "9", "2", "10", "2", "2", "5", "2", "2", "2", "2", "2", "A", "A", "A", "A", "A"});
    rig.con.type("yshhs999\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.play(); })) << rig.con.dump();
    ASSERT_EQ(rig.con.random().forced_left(), 0u);
    expect_spots(rig, {{19, 3, "Second hand:"}, {33, 6, "FIVE OF CLUBS"}, {55, 3, "* 18 *"}, {1, 7, ""},
                       {24, 8, "Dealer:  TWO OF CLUBS"}, {55, 8, "* 17 *"}, {55, 9, ""}});
    for (int row = 9; row <= 18; ++row) EXPECT_EQ(rig.at(33, row, 17), rig.dealt[row - 9 + 7]) << row;
    EXPECT_EQ(rig.at(33, 19, 40), "Good job!  You win both hands");
}

// While the second split hand is played, the dealer's card waits at
// (24, 15): hands of fourteen cards in all still fit one card per row above
// it, fifteen take two columns each, and nothing is ever on row 16.
struct WaitingCase {
    const char* name;
    int second_hits;
    // Where the k-th card of each hand goes: column 33 for its first
    // `first_rows` (or `second_rows`) cards, then column 55 from the row
    // under the hand's total.
    int first_rows;
    int second_head;
    int second_rows;
    const char* second_total;
};

void PrintTo(const WaitingCase& c, std::ostream* os) { *os << c.name; }

class DealerWaits : public ::testing::TestWithParam<WaitingCase> {};

TEST_P(DealerWaits, AtRowFifteenBelowTheHands) {
    const WaitingCase& c = GetParam();
    ScriptedTable rig;
    rig.g.t.bet = 1000;
    // A pair of twos against a ten: the first hand 2 A A A A A 2 (19), the
    // second 2 2 2 2 3 A A, and one more ace with a sixth hit.
    std::vector<std::string> cards = {"2", "2", "10", "A", "A", "A", "A", "A", "2", "2", "2", "2", "3", "A", "A"};
    if (c.second_hits == 6) cards.push_back("A");
    rig.cards(cards);
    rig.con.type("y" "hhhhhs");
    rig.con.type(std::string(static_cast<std::size_t>(c.second_hits), 'h'));
    EXPECT_FALSE(rig.run([](Game& g) { g.play(); }));  // waits at the next decision
    ASSERT_EQ(rig.con.random().forced_left(), 0u);
    ASSERT_EQ(rig.at(33, 20, 30), "Stand or Hit");

    const std::vector<int> first = {0, 3, 4, 5, 6, 7, 8};
    std::vector<int> second = {1, 9, 10, 11, 12, 13};
    for (int k = 14; k < 14 + c.second_hits - 4; ++k) second.push_back(k);
    const auto expect_hand = [&](const std::vector<int>& dealt, int head, int rows) {
        for (int k = 0; k < static_cast<int>(dealt.size()); ++k) {
            const int col = k < rows ? 33 : 55;
            const int row = k < rows ? head + k : head + 1 + (k - rows);
            const std::string& name = rig.dealt[static_cast<std::size_t>(dealt[static_cast<std::size_t>(k)])];
            EXPECT_EQ(rig.at(col, row, static_cast<int>(name.size())), name)
                << "card " << k << " at (" << col << ", " << row << ")\n" << rig.con.dump();
        }
    };
    expect_hand(first, 1, c.first_rows);
    expect_hand(second, c.second_head, c.second_rows);
    expect_spots(rig, {{20, 1, "First hand:  "}, {55, 1, "* 19 *"}, {19, c.second_head, "Second hand:  "},
                       {55, c.second_head, c.second_total}, {1, 15, std::string(23, ' ') + "Dealer:  TEN OF CLUBS"},
                       {1, 16, ""}, {1, 17, ""}, {1, 18, ""}});
    for (int row = c.second_head + c.second_rows; row < 15; ++row) EXPECT_EQ(rig.row(row), "") << row;
}

const WaitingCase kWaiting[] = {
    {"FourteenCardsOnePerRow", 5, 7, 8, 7, "* 13 *"},
    {"FifteenCardsInTwoColumns", 6, 4, 5, 5, "* 14 *"},
};

INSTANTIATE_TEST_SUITE_P(Boundary, DealerWaits, ::testing::ValuesIn(kWaiting),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LongHands, SplitHandsReachingTheDealersRowMakeRoomWhilePlayed) {
    // Seven and eight cards: at the second hand's last prompt the hands
    // would run onto the dealer's row 15 if laid out one card per row.
    ScriptedTable rig;
    rig.g.t.bet = 1000;
    rig.cards({"2", "2", "10", "A", "A", "A", "A", "A", "2", "2", "2", "2", "3", "A", "A", "A"});
    rig.con.type("y" "hhhhhs" "hhhhhh");
    EXPECT_FALSE(rig.run([](Game& g) { g.play(); }));  // waits at the prompt
    ASSERT_EQ(rig.con.random().forced_left(), 0u);
    std::map<std::string, int> names;
    for (const auto& n : rig.dealt) ++names[n];
    for (const auto& [name, times] : names)
        EXPECT_EQ(rig.count_on_screen(name, 1, 18), times) << name << "\n" << rig.con.dump();
    EXPECT_EQ(rig.count_on_screen("Dealer:  TEN OF CLUBS", 1, 18), 1) << rig.con.dump();
    EXPECT_EQ(rig.at(33, 20, 30), "Stand or Hit");
}

// Many hands of low cards, split or not, each hitting at random: every card
// dealt is shown above the outcome row exactly as often as it was dealt, and
// rows 19 to 22 hold only the outcome, the next bet and the bankroll.
TEST(LongHands, RandomLowHandsShowEveryCard) {
    std::mt19937 gen(20261223);
    const std::vector<std::string> low = {"A", "2", "3", "A", "2", "A", "4", "2", "3"};
    int settled = 0;
    for (int game = 0; game < 600; ++game) {
        const bool split = game % 2 == 0;
        ScriptedTable rig(std::vector<int>{});
        rig.g.t.bet = 500;
        rig.g.t.bkrl = 100000;
        std::vector<std::string> cards = {"2", split ? "2" : "3", low[gen() % low.size()]};
        for (int i = 0; i < 40; ++i) cards.push_back(gen() % 10 < 8 ? low[gen() % low.size()] : "10");
        std::map<std::string, int> copies;
        std::vector<std::string> dealable;  // at most 16 of a rank
        for (const auto& c : cards)
            if (++copies[c] <= 16) dealable.push_back(c);
        rig.cards(dealable);
        std::string keys = split ? "y" : "n";
        for (int i = 0; i < 60; ++i) keys += gen() % 6 == 0 ? 's' : 'h';
        keys += "999\r";
        // Every card dealt so far is on rows 1 to 18, once per copy.
        const auto all_shown = [&] {
            const std::size_t used = dealable.size() - rig.con.random().forced_left();
            std::map<std::string, int> names;
            for (std::size_t i = 0; i < used; ++i) ++names[rig.dealt[i]];
            // A split's second card waits off the table until its hand is played.
            if (split && rig.count_on_screen("Second hand:") == 0 && rig.count_on_screen("First hand:") == 1)
                --names[rig.dealt[1]];
            return std::all_of(names.begin(), names.end(),
                               [&](const auto& n) { return rig.count_on_screen(n.first, 1, 18) == n.second; });
        };
        std::size_t next = 0;
        bool hidden_at_a_prompt = false;
        rig.con.on_key_needed([&]() -> std::optional<int> {
            if (!all_shown()) hidden_at_a_prompt = true;
            if (next == keys.size()) return std::nullopt;
            const char k = keys[next++];
            return console::key_code(k);
        });
        rig.run([](Game& g) { g.play(); });
        ASSERT_FALSE(hidden_at_a_prompt) << "game " << game << "\n" << rig.con.dump();
        if (rig.at(33, 19, 47).empty()) continue;  // a hand that asked for insurance
        ++settled;
        ASSERT_TRUE(all_shown()) << "game " << game << "\n" << rig.con.dump();
        ASSERT_EQ(rig.row(19).find_first_not_of(' '), 32u) << rig.con.dump();
        ASSERT_EQ(rig.row(21), "") << rig.con.dump();
        ASSERT_EQ(rig.row(22).substr(32, 13), "Bankroll is $") << rig.con.dump();
    }
    EXPECT_GT(settled, 400);
}

}  // namespace
}  // namespace cardelo::testing
