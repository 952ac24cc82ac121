// The bet prompt against the table limits and the bankroll, and the stand,
// hit, double and insurance questions.
#include "scripted_table.h"

namespace cardelo::testing {
namespace {

const std::string kLimits = std::string(17, ' ') + "Bet must be between 5 and 100 - Try again";
const std::string kBankroll = std::string(17, ' ') + "Bet cannot exceed your bankroll - Try again";

struct BetCase {
    const char* name;
    float bkrl;
    float bet_before;  // what the last hand left in the bet
    const char* typed;
    float bet;
    int errors;  // refusals, each with the error sound
    bool limits_message;
    bool bankroll_message;
    int ms;  // the prompt's pauses and sounds
};

class PutBet : public ::testing::TestWithParam<BetCase> {};

TEST_P(PutBet, TakesOnlyAmountsWithinTheLimitsAndTheBankroll) {
    const auto& c = GetParam();
    ScriptedTable rig({20, 22});
    rig.sound(true);
    rig.g.t.bkrl = c.bkrl;
    rig.g.t.bet = c.bet_before;
    rig.con.type(c.typed);
    rig.con.type("\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.putbet(); })) << "still asking; row 20: " << rig.row(20);
    EXPECT_FLOAT_EQ(rig.g.t.bet, c.bet);
    EXPECT_EQ(rig.con.keys_left(), 0u) << "keys left over";
    EXPECT_EQ(rig.requests_of(50), static_cast<std::size_t>(c.errors));        // error sounds
    EXPECT_EQ(rig.requests_of(1700), c.bet == 999.0f ? 0u : 1u);              // the bet sound
    EXPECT_TRUE(rig.watched.showed(20, std::string(32, ' ') + "Place your bet"));
    EXPECT_EQ(rig.watched.showed(20, kLimits), c.limits_message);
    EXPECT_EQ(rig.watched.showed(20, kBankroll), c.bankroll_message);
    if (c.bankroll_message) {
        EXPECT_EQ(rig.at(33, 22, 40), bankroll_line(static_cast<double>(c.bkrl)));
    }
    EXPECT_EQ(rig.con.now(), c.ms * 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PutBet,
    ::testing::Values(
        BetCase{"Five", 500, 0, "5", 5, 0, false, false, 500 + 240},
        BetCase{"Hundred", 500, 0, "100", 100, 0, false, false, 740},
        BetCase{"SevenFifty", 500, 0, "7.5", 7.5f, 0, false, false, 740},
        BetCase{"JustBelow", 500, 0, "4.99\r5", 5, 1, true, false, 500 + 200 + 500 + 240},
        BetCase{"JustAbove", 500, 0, "100.01\r100", 100, 1, true, false, 1440},
        BetCase{"Negative", 500, 0, "-5\r5", 5, 1, true, false, 1440},
        BetCase{"LeaveAtOnce", 500, 0, "999", 999, 0, false, false, 500},
        BetCase{"LeaveAtTheLimitsPrompt", 500, 0, "3\r999", 999, 1, true, false, 500 + 200 + 500},
        BetCase{"LeaveAtTheBankrollPrompt", 60, 0, "80\r999", 999, 1, false, true, 500 + 200},
        BetCase{"LeaveWithAPoorBankroll", 7, 0, "999", 999, 0, false, false, 500},
        BetCase{"BankrollThenLimits", 60, 0, "80\r3\r60", 60, 2, true, true, 500 + 200 + 200 + 500 + 240},
        BetCase{"TheWholeBankroll", 37.25f, 0, "37.25", 37.25f, 0, false, false, 740},
        BetCase{"JustOverTheBankroll", 37.25f, 0, "37.26\r37", 37, 1, false, true, 500 + 200 + 240},
        BetCase{"EmptyLine", 500, 0, "\r10", 10, 1, true, false, 1440},
        BetCase{"Words", 500, 0, "ten\r10", 10, 1, true, false, 1440},
        BetCase{"NotANumber", 500, 0, "nan\r10", 10, 1, true, false, 1440},
        BetCase{"Infinite", 500, 0, "inf\r10", 10, 1, true, false, 1440},
        BetCase{"HugeExponent", 500, 0, "1e999\r10", 10, 1, true, false, 1440},
        // An empty line never reuses the last hand's stake.
        BetCase{"EmptyAfterAHand", 500, 20, "\r15", 15, 1, true, false, 1440},
        BetCase{"EmptyAtTheBankrollPrompt", 60, 0, "80\r\r60", 60, 2, true, true, 500 + 200 + 200 + 500 + 240}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PutBet, IsSilentWithSoundOff) {
    ScriptedTable rig;
    rig.sound(false);
    rig.con.type("3\r200\r10\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.putbet(); }));
    EXPECT_FLOAT_EQ(rig.g.t.bet, 10);
    EXPECT_TRUE(rig.con.tones().log().empty());
    EXPECT_EQ(rig.con.now(), 1500 * 1000);
}

TEST(PutBet, EchoesTheAmountAfterThePrompt) {
    ScriptedTable rig;
    rig.con.type("12.5\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.putbet(); }));
    EXPECT_EQ(rig.at(33, 20, 30), "Place your bet  12.5");
}

struct AskCase {
    const char* name;
    int which;  // 0 choice, 1 choice2
    const char* typed;
    char answer;
    int asks;  // times the prompt was put up
};

class StandOrHit : public ::testing::TestWithParam<AskCase> {};

TEST_P(StandOrHit, ReturnsTheKeyAsTyped) {
    const auto& c = GetParam();
    ScriptedTable rig({20});
    rig.con.type(c.typed);
    char got = 0;
    ASSERT_TRUE(rig.run([&](Game& g) { got = c.which == 0 ? g.choice() : g.choice2(); }));
    EXPECT_EQ(got, c.answer);
    EXPECT_EQ(rig.con.now(), (500 + 500 * c.asks) * 1000);
    EXPECT_EQ(rig.row(20), "");  // the prompt row is left clear
    EXPECT_TRUE(rig.watched.showed(20, std::string(32, ' ') + (c.which == 0 ? "Stand or Hit" : "Stand - Hit or Double")));
}

INSTANTIATE_TEST_SUITE_P(Keys, StandOrHit,
                         ::testing::Values(AskCase{"LowerS", 0, "s", 's', 1}, AskCase{"UpperH", 0, "H", 'H', 1},
                                           AskCase{"DoubleNotOffered", 0, "dxh", 'h', 3},
                                           AskCase{"LowerD", 1, "d", 'd', 1}, AskCase{"UpperD", 1, "D", 'D', 1},
                                           AskCase{"StrangeKeys", 1, "\r\x1b" "9S", 'S', 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StandOrHit, RefusesKeysOutsideTheCharacters) {
    // A NUL must not match the end of the key list, nor a code above 255
    // match the letter it would truncate to.
    ScriptedTable rig({20});
    rig.con.type_key(0); rig.con.type_key(256 + 's'); rig.con.type_key('h');
    char got = 0;
    ASSERT_TRUE(rig.run([&](Game& g) { got = g.choice(); }));
    EXPECT_EQ(got, 'h');
}

struct InsureCase {
    const char* name;
    const char* typed;
    float insbet;
    int asks;
};

class Insure : public ::testing::TestWithParam<InsureCase> {};

TEST_P(Insure, SetsHalfTheBetOnYes) {
    const auto& c = GetParam();
    ScriptedTable rig({20});
    rig.g.t.bet = 15;
    rig.con.type(c.typed);
    ASSERT_TRUE(rig.run([](Game& g) { g.insure(); }));
    EXPECT_FLOAT_EQ(rig.g.t.insbet, c.insbet);
    EXPECT_EQ(rig.con.now(), 500 * c.asks * 1000);
    EXPECT_EQ(rig.row(20), "");
    EXPECT_TRUE(rig.watched.showed(20, std::string(32, ' ') + "Do you want insurance?  Y or N"));
}

INSTANTIATE_TEST_SUITE_P(Keys, Insure,
                         ::testing::Values(InsureCase{"Yes", "y", 7.5f, 1}, InsureCase{"UpperYes", "Y", 7.5f, 1},
                                           InsureCase{"No", "n", 0, 1}, InsureCase{"UpperNo", "N", 0, 1},
                                           InsureCase{"AfterOtherKeys", "sx\rY", 7.5f, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cardelo::testing
