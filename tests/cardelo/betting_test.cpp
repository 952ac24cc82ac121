// The bet prompt against the table limits and the bankroll, and the stand,
// hit, double and insurance questions.
#include "scripted_table.h"

namespace cardelo::testing {
namespace {

// The 17 spaces put the message at column 18, as rows are compared with their leading blanks.
const std::string kLimits = std::string(17, ' ') + "Bet must be between 5 and 100 - Try again";
const std::string kBankroll = std::string(17, ' ') + "Bet cannot exceed your bankroll - Try again";

// Amounts in cents, as the table keeps them.
struct BetCase {
    const char* name;
    Cents bkrl;
    Cents bet_before;  // what the last hand left in the bet
    const char* typed;
    // 99900, typed as 999, is the player leaving and not a stake.
    Cents bet;
    int errors;  // refusals, each with the error sound
    bool limits_message;
    bool bankroll_message;
    // Compared exactly with the virtual clock, so a new pause or a longer sound in the prompt
    // changes these figures.
    int ms;  // the prompt's pauses and sounds
};

class PutBet : public ::testing::TestWithParam<BetCase> {};

TEST_P(PutBet, TakesOnlyAmountsWithinTheLimitsAndTheBankroll) {
    const auto& c = GetParam();
    // The rows whose passing contents are recorded; messages that are overwritten before the
    // prompt returns can still be checked.
    ScriptedTable rig({20, 22});
    rig.sound(true);
    rig.g.t.bkrl = c.bkrl;
    rig.g.t.bet = c.bet_before;
    rig.con.type(c.typed);
    // Ends the last entry. Carriage returns inside the typed text end the refused ones, so
    // "4.99\r5" makes two entries.
    rig.con.type("\r");
    // The run fails when the prompt wants a key and none is left, which is how a wrongly refused
    // amount shows up.
    ASSERT_TRUE(rig.run([](Game& g) { g.putbet(); })) << "still asking; row 20: " << rig.row(20);
    EXPECT_EQ(rig.g.t.bet, c.bet);
    // The opposite mistake: an amount taken too early would leave the rest of the script unread.
    EXPECT_EQ(rig.con.keys_left(), 0u) << "keys left over";
    // The 50 Hz tone is requested once per refusal, whichever message goes with it.
    EXPECT_EQ(rig.requests_of(50), static_cast<std::size_t>(c.errors));  // error sounds
    // Leaving places no bet, so 999 has no bet sound.
    EXPECT_EQ(rig.requests_of(1700), c.bet == 99900 ? 0u : 1u);         // the bet sound
    EXPECT_TRUE(rig.watched.showed(20, std::string(32, ' ') + "Place your bet"));
    EXPECT_EQ(rig.watched.showed(20, kLimits), c.limits_message);
    EXPECT_EQ(rig.watched.showed(20, kBankroll), c.bankroll_message);
    // A refusal for lack of money also puts the bankroll on row 22, where it still stands once a
    // later entry is taken.
    if (c.bankroll_message) {
        EXPECT_EQ(rig.at(33, 22, 40), bankroll_line(c.bkrl));
    }
    // The cases count milliseconds and the clock microseconds.
    EXPECT_EQ(rig.con.now(), c.ms * 1000);
}

// The prompt's 500 ms, 240 ms of the bet sound, 200 ms of each error sound
// and another 500 ms before the limits message.
constexpr int kTaken = 500 + 240;
// 1440 ms: the opening 500 is paid once, however many entries follow, while the 200 and the second
// 500 come with each limits refusal.
constexpr int kAfterLimits = 500 + 200 + 500 + 240;
// 940 ms, since the bankroll message has no pause of its own before it.
constexpr int kAfterBankroll = 500 + 200 + 240;

INSTANTIATE_TEST_SUITE_P(
    Entries, PutBet,
    ::testing::Values(
        BetCase{"Five", 50000, 0, "5", 500, 0, false, false, kTaken},
        BetCase{"Hundred", 50000, 0, "100", 10000, 0, false, false, kTaken},
        BetCase{"SevenFifty", 50000, 0, "7.5", 750, 0, false, false, kTaken},
        BetCase{"OddCents", 50000, 0, "7.37", 737, 0, false, false, kTaken},
        BetCase{"WithAnExponent", 50000, 0, "2.5e1", 2500, 0, false, false, kTaken},
        BetCase{"JustBelow", 50000, 0, "4.99\r5", 500, 1, true, false, kAfterLimits},
        BetCase{"JustAbove", 50000, 0, "100.01\r100", 10000, 1, true, false, kAfterLimits},
        // Read to the nearest cent, half up.
        BetCase{"HalfACentBelowFiveRoundsUp", 50000, 0, "4.995", 500, 0, false, false, kTaken},
        BetCase{"LessThanHalfACentBelowFive", 50000, 0, "4.9949\r5", 500, 1, true, false, kAfterLimits},
        BetCase{"LessThanHalfACentAboveAHundred", 50000, 0, "100.0049", 10000, 0, false, false, kTaken},
        BetCase{"HalfACentAboveAHundred", 50000, 0, "100.005\r100", 10000, 1, true, false, kAfterLimits},
        BetCase{"Negative", 50000, 0, "-5\r5", 500, 1, true, false, kAfterLimits},
        BetCase{"Huge", 50000, 0, "99999999999999999999999\r10", 1000, 1, true, false, kAfterLimits},
        BetCase{"HugeNegative", 50000, 0, "-99999999999999999999999\r10", 1000, 1, true, false, kAfterLimits},
        BetCase{"HugeWithAnExponent", 50000, 0, "1e38\r10", 1000, 1, true, false, kAfterLimits},
        BetCase{"LeaveAtOnce", 50000, 0, "999", 99900, 0, false, false, 500},
        BetCase{"LeaveToTheCent", 50000, 0, "999.00", 99900, 0, false, false, 500},
        BetCase{"ACentAboveLeaving", 50000, 0, "999.01\r999", 99900, 1, true, false, 500 + 200 + 500},
        BetCase{"LeaveAtTheLimitsPrompt", 50000, 0, "3\r999", 99900, 1, true, false, 500 + 200 + 500},
        BetCase{"LeaveAtTheBankrollPrompt", 6000, 0, "80\r999", 99900, 1, false, true, 500 + 200},
        BetCase{"LeaveWithAPoorBankroll", 700, 0, "999", 99900, 0, false, false, 500},
        BetCase{"BankrollThenLimits", 6000, 0, "80\r3\r60", 6000, 2, true, true, 500 + 200 + 200 + 500 + 240},
        BetCase{"TheWholeBankroll", 3725, 0, "37.25", 3725, 0, false, false, kTaken},
        BetCase{"TheWholeBankrollInOddCents", 9198, 0, "91.98", 9198, 0, false, false, kTaken},
        BetCase{"TheWholeBankrollToHalfACent", 9198, 0, "91.984", 9198, 0, false, false, kTaken},
        BetCase{"JustOverTheBankroll", 3725, 0, "37.26\r37", 3700, 1, false, true, kAfterBankroll},
        BetCase{"HalfACentOverTheBankroll", 9198, 0, "91.985\r91.98", 9198, 1, false, true, kAfterBankroll},
        BetCase{"EmptyLine", 50000, 0, "\r10", 1000, 1, true, false, kAfterLimits},
        BetCase{"Words", 50000, 0, "ten\r10", 1000, 1, true, false, kAfterLimits},
        BetCase{"NotANumber", 50000, 0, "nan\r10", 1000, 1, true, false, kAfterLimits},
        BetCase{"Infinite", 50000, 0, "inf\r10", 1000, 1, true, false, kAfterLimits},
        BetCase{"HugeExponent", 50000, 0, "1e999\r10", 1000, 1, true, false, kAfterLimits},
        // An empty line never reuses the last hand's stake.
        BetCase{"EmptyAfterAHand", 50000, 2000, "\r15", 1500, 1, true, false, kAfterLimits},
        BetCase{"EmptyAtTheBankrollPrompt", 6000, 0, "80\r\r60", 6000, 2, true, true, 500 + 200 + 200 + 500 + 240}),
    [](const auto& info) { return std::string(info.param.name); });

// The pauses stay when the sounds go: 500 ms for the prompt and 500 for each of the two limits
// refusals, 3 and 200, make the 1500.
TEST(PutBet, IsSilentWithSoundOff) {
    ScriptedTable rig;
    rig.sound(false);
    rig.con.type("3\r200\r10\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.putbet(); }));
    EXPECT_EQ(rig.g.t.bet, 1000);
    EXPECT_TRUE(rig.con.tones().log().empty());
    EXPECT_EQ(rig.con.now(), 1500 * 1000);
}

TEST(PutBet, EchoesTheAmountAfterThePrompt) {
    ScriptedTable rig;
    rig.con.type("12.5\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.putbet(); }));
    // Reads 30 columns but compares 20 characters: trailing blanks are dropped from what is read.
    EXPECT_EQ(rig.at(33, 20, 30), "Place your bet  12.5");
}

struct AskCase {
    const char* name;
    int which;  // 0 choice, 1 choice2
    const char* typed;
    char answer;
    // Each refused key puts the prompt up again, so this is the refused keys plus one.
    int asks;  // times the prompt was put up
};

class StandOrHit : public ::testing::TestWithParam<AskCase> {};

// The answer keeps its case, so callers have to accept both 'h' and 'H'.
TEST_P(StandOrHit, ReturnsTheKeyAsTyped) {
    const auto& c = GetParam();
    ScriptedTable rig({20});
    rig.con.type(c.typed);
    char got = 0;
    ASSERT_TRUE(rig.run([&](Game& g) { got = c.which == 0 ? g.choice() : g.choice2(); }));
    EXPECT_EQ(got, c.answer);
    // One fixed 500 ms and another for each time of asking: "dxh" asks three times and takes 2000
    // ms.
    EXPECT_EQ(rig.con.now(), (500 + 500 * c.asks) * 1000);
    EXPECT_EQ(rig.row(20), "");  // the prompt row is left clear
    EXPECT_TRUE(rig.watched.showed(20, std::string(32, ' ') + (c.which == 0 ? "Stand or Hit" : "Stand - Hit or Double")));
}

// D is an answer only to the second question; the first refuses it like any stray key. The literal
// "\x1b" is closed before "9S" because a hex escape takes in all the hex digits after it, and 9 is
// one.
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
    // 256 + 's' is 371, whose low byte is 's' again. Cut to a char too early it would end the
    // question with 's', and the 'h' would never be read.
    rig.con.type_key(0); rig.con.type_key(256 + 's'); rig.con.type_key('h');
    char got = 0;
    ASSERT_TRUE(rig.run([&](Game& g) { got = g.choice(); }));
    EXPECT_EQ(got, 'h');
}

struct InsureCase {
    const char* name;
    const char* typed;
    Cents bet;
    // Stays 0 when insurance is declined.
    Cents insbet;
    int asks;
};

class Insure : public ::testing::TestWithParam<InsureCase> {};

// Halving whole cents drops the remainder: 737 gives 368, and 501 gives 250.
TEST_P(Insure, SetsHalfTheBetRoundedDownToACentOnYes) {
    const auto& c = GetParam();
    ScriptedTable rig({20});
    rig.g.t.bet = c.bet;
    rig.con.type(c.typed);
    ASSERT_TRUE(rig.run([](Game& g) { g.insure(); }));
    EXPECT_EQ(rig.g.t.insbet, c.insbet);
    // Insurance is a separate stake; the main bet must come through unchanged.
    EXPECT_EQ(rig.g.t.bet, c.bet);
    // Unlike the stand and hit questions there is no extra 500 ms: four askings take 2000 ms.
    EXPECT_EQ(rig.con.now(), 500 * c.asks * 1000);
    EXPECT_EQ(rig.row(20), "");
    EXPECT_TRUE(rig.watched.showed(20, std::string(32, ' ') + "Do you want insurance?  Y or N"));
}

// In "sx\rY" the first three keys are refused, Enter included, so there is no default answer.
INSTANTIATE_TEST_SUITE_P(Keys, Insure,
                         ::testing::Values(InsureCase{"Yes", "y", 1500, 750, 1}, InsureCase{"UpperYes", "Y", 1500, 750, 1},
                                           InsureCase{"No", "n", 1500, 0, 1}, InsureCase{"UpperNo", "N", 1500, 0, 1},
                                           InsureCase{"AfterOtherKeys", "sx\rY", 1500, 750, 4},
                                           InsureCase{"OddCentsRoundDown", "y", 737, 368, 1},
                                           InsureCase{"FiveAndACent", "y", 501, 250, 1},
                                           InsureCase{"AHundred", "y", 10000, 5000, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cardelo::testing
