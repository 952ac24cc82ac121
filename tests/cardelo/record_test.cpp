// What a session tells the record of play: the hands dealt, the blackjacks
// among them, the most one hand won and the tally's band, for whole
// sessions scripted card by card.
#include "outcome.h"

namespace cardelo::testing {
namespace {

struct Step {
    const char* keys;
    std::vector<std::string> cards;  // dealt after the keys
};

struct SessionCase {
    const char* name;
    std::vector<Step> steps;
    Band band;
    int hands;
    int blackjacks;
    Cents bankroll;
    Cents biggest_win;
};
void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }

class SessionRecord : public ::testing::TestWithParam<SessionCase> {};

TEST_P(SessionRecord, CountsTheHandsBlackjacksBestWinAndBand) {
    const SessionCase& c = GetParam();
    ScriptedTable rig;
    for (const Step& s : c.steps) {
        rig.con.type(s.keys);
        rig.cards(s.cards);
    }
    ASSERT_TRUE(rig.run([](Game& g) { g.main(); })) << rig.con.dump();
    const console::Outcome o = outcome(rig.g);
    EXPECT_EQ(o.ending, static_cast<int>(c.band)) << rig.con.dump();
    EXPECT_EQ(o.values, (std::array<std::int64_t, console::kRecordValuesMax>{c.hands, c.blackjacks, c.bankroll, c.biggest_win}));
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, SessionRecord,
    ::testing::Values(
        SessionCase{"LeavingAtOnce", {{"nn999\r", {}}}, Band::broke_even, 0, 0, 50000, 0},
        // 19 against 18 wins 10, then a blackjack on 20 wins 30.
        SessionCase{"TwoWins", {{"nn10\r", {"10", "9", "8", "10"}}, {"s20\r", {"A", "K", "5"}}, {"999\r", {}}},
                    Band::won, 2, 1, 54000, 3000},
        // 17 against 19 loses 50; 19 against 18 wins 10: the best is the win.
        SessionCase{"ALossThenAWin",
                    {{"nn50\r", {"10", "7", "10", "9"}}, {"s10\r", {"10", "9", "8", "10"}}, {"s999\r", {}}},
                    Band::lost, 2, 0, 46000, 1000},
        // Only losses: no hand added anything.
        SessionCase{"OnlyLosses", {{"nn25\r", {"10", "7", "10", "9"}}, {"s999\r", {}}}, Band::lost, 1, 0, 47500, 0},
        // A blackjack the dealer matches is dealt, and wins nothing.
        SessionCase{"BlackjackPush", {{"nn10\r", {"A", "K", "10", "A"}}, {"999\r", {}}}, Band::broke_even, 1, 1,
                    50000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cardelo::testing
