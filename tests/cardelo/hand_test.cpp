// One hand from the deal to the next bet, given by its cards and answers:
// the outcome line, the insurance result, the bankroll and the table.
#include "outcome.h"

namespace cardelo::testing {
namespace {

// One row of the table. Rows are filled by position, so a row that changes only the bet must still
// give spots first, as BlackjackPaysCents does with {} before 750.
struct HandCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // The list must match the draws exactly, as a card left over fails the row. The dealer's
    // second card is drawn after the player's turn: in 10 6 A K K with "yh" the first K busts the
    // player with 26 and the second gives the dealer blackjack.
    std::vector<std::string> cards;  // player, player, dealer, then as drawn
    // Against an ace the first key answers the insurance question, unless the player has blackjack
    // and is asked nothing. A total of 21 ends the turn without an "s". A refused "d" uses up its
    // key but draws no card: "hdhs" on 2 3 takes the 4 and the 5 and stands at 14.
    const char* keys;                // the answers of the hand
    const char* outcome;             // at (33, 19)
    const char* insurance;           // at (31, 21), "" for none
    // Net result of the hand with the insurance included. With a bet of 1000 the insurance costs
    // 500: lost beside a won bet it gives 1000 - 500 = +500, and won beside a lost bet it gives
    // 1000 - 1000 = 0.
    Cents change;  // amounts in cents
    // Follows the main bet and not the insurance, so InsuranceWon still expects Lose. Two
    // blackjacks expect None, unlike a push on points, which expects Push.
    Snd sound;
    // Further screen checks as column, row and text, for what the fixed checks of the test do not
    // cover, such as totals and later cards.
    std::vector<Spot> spots = {};
    // $10.00; a double needs twice this in the bankroll, so 2000 allows it and 1500 does not.
    Cents bet = 1000;
    Cents bkrl = 50000;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HandCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const HandCase& c, std::ostream* os) { *os << c.name; }

class Hands : public ::testing::TestWithParam<HandCase> {};

// Plays one row from the deal through the next bet prompt, then checks the same result from
// several sides: the cards used, the text on the screen, the stored bankroll and the sounds.
TEST_P(Hands, SettleByTheirCards) {
    const auto& c = GetParam();
    // A new table for each row, so no bankroll, card or key carries over from one hand to the
    // next.
    ScriptedTable rig;
    rig.sound(true);
    // The stake and bankroll go straight into the game's state before play() starts, as the hand
    // begins with its bet already placed.
    rig.g.t.bet = c.bet;
    rig.g.t.bkrl = c.bkrl;
    rig.cards(c.cards);
    rig.con.type(c.keys);
    // Answers the bet prompt that follows the hand, so that play() can return. It has to come
    // after the keys of the hand, because keys are read in the order typed.
    rig.con.type("999\r");
    // A false result means the game still wanted a key when the script ran out. The test stops
    // here because the checks below only make sense for a finished hand.
    ASSERT_TRUE(rig.run([](Game& g) { g.play(); })) << "waiting for a key\n" << rig.con.dump();
    // Catches a hand that ended early, for example a dealer who stood where the row expects
    // another draw.
    EXPECT_EQ(rig.con.random().forced_left(), 0u) << "cards not dealt";
    // The 47 columns are wider than any outcome in the table, so text left behind after a shorter
    // line fails the row too.
    EXPECT_EQ(rig.at(33, 19, 47), c.outcome) << rig.con.dump();
    // Also checked when no insurance was taken: the empty string then demands that no insurance
    // result is shown.
    EXPECT_EQ(rig.at(31, 21, 49), c.insurance);
    // The 999 typed for the next bet is not taken off here; the bankroll moves only by the
    // settlement.
    EXPECT_EQ(rig.g.t.bkrl, c.bkrl + c.change);
    // The printed amount is checked apart from the stored one, so a bankroll line that was not
    // redrawn after the settlement is noticed.
    EXPECT_EQ(rig.at(33, 22, 40), bankroll_line(c.bkrl + c.change));
    expect_sounds(rig, count({c.sound}));
    // The player's first two cards and the dealer's first are where they belong.
    expect_spots(rig, {{24, 3, "Player:"}, {33, 3, rig.dealt[0]}, {33, 4, rig.dealt[1]},
                       {24, 11, "Dealer:"}, {33, 11, rig.dealt[2]}});
    expect_spots(rig, c.spots);
}

// With a bet of 737 the insurance is 368 and pays 736. Doubling makes the stake 1474 but leaves
// the insurance at 368: a win gives 1474 - 368 = +1106, a loss -1474 - 368 = -1842. A dealer
// blackjack takes only the first 737 from a doubled hand that has not bust, so 736 - 737 = -1. A
// doubled hand that busts loses the full 1474 even then, so 736 - 1474 = -738.
const std::vector<HandCase> kHands = {
    // The settlement of a single hand, row by row.
    {"DealerBusts", {"10", "7", "6", "10", "J"}, "s", "Dealer busts - you win with 17", "", +1000, Snd::Win,
     {{55, 3, "* 17 *"}, {55, 11, "* 26 *"}, {62, 11, " BUST "}, {33, 13, "JACK OF CLUBS"}}},
    {"PlayerBusts", {"10", "6", "7", "K"}, "h", "You bust with 26", "", -1000, Snd::Lose,
     {{55, 3, "* 26 *"}, {62, 3, "BUST"}, {33, 5, "KING OF CLUBS"}, {33, 12, ""}, {55, 11, ""}}},
    {"PlayerHigher", {"10", "9", "10", "8"}, "s", "You beat the dealer with 19", "", +1000, Snd::Win,
     {{55, 11, "* 18 *"}, {62, 11, ""}}},
    {"DealerHigher", {"10", "7", "10", "9"}, "S", "Dealer wins with 19", "", -1000, Snd::Lose, {{55, 11, "* 19 *"}}},
    {"Push", {"10", "8", "10", "8"}, "s", "It is a push at 18", "", 0, Snd::Push, {{55, 11, "* 18 *"}}},
    {"BlackjackAgainstTwo", {"A", "K", "2"}, "", "You win with blackjack", "", +1500, Snd::Blackjack,
     {{31, 2, "* YOU HAVE BLACKJACK *"}, {55, 3, ""}, {55, 11, ""}, {33, 12, ""}}},
    {"BlackjackAgainstNine", {"A", "J", "9"}, "", "You win with blackjack", "", +1500, Snd::Blackjack,
     {{31, 2, "* YOU HAVE BLACKJACK *"}, {33, 12, ""}}},
    {"BlackjackAgainstTenDealerDrawsOne", {"A", "Q", "10", "7"}, "", "You win with blackjack", "", +1500,
     Snd::Blackjack, {{33, 12, "SEVEN OF CLUBS"}, {33, 13, ""}, {55, 11, ""}}},
    {"BlackjackAgainstAceDealerTwoAces", {"A", "K", "A", "A"}, "", "You win with blackjack", "", +1500,
     Snd::Blackjack, {{33, 12, "ACE OF HEARTS"}, {55, 11, ""}, {31, 13, ""}}},
    {"BothBlackjack", {"A", "K", "K", "A"}, "", "It is a blackjack push", "", 0, Snd::None,
     {{31, 13, "* DEALER ALSO HAS BLACKJACK *"}, {55, 11, ""}}},
    {"DealerBlackjackAceThenTen", {"10", "7", "A", "K"}, "ns", "Dealer wins with blackjack", "", -1000, Snd::Lose,
     {{31, 13, "* DEALER HAS BLACKJACK *"}, {55, 11, ""}}},
    {"DealerBlackjackTenThenAce", {"10", "7", "K", "A"}, "s", "Dealer wins with blackjack", "", -1000, Snd::Lose,
     {{31, 13, "* DEALER HAS BLACKJACK *"}, {55, 11, ""}}},
    // Insurance, won and lost.
    {"InsuranceWon", {"10", "7", "A", "Q"}, "ys", "Dealer wins with blackjack", "* You win on insurance *", 0,
     Snd::Lose},
    {"InsuranceLostPlayerWins", {"10", "9", "A", "7"}, "ys", "You beat the dealer with 19",
     "* You lose on insurance *", +500, Snd::Win, {{55, 11, "* 18 *"}}},
    {"InsuranceLostDealerWins", {"10", "6", "A", "8"}, "ys", "Dealer wins with 19", "* You lose on insurance *",
     -1500, Snd::Lose},
    {"InsuranceLostWithAPush", {"10", "8", "A", "7"}, "Ys", "It is a push at 18", "* You lose on insurance *", -500,
     Snd::Push},
    {"InsuranceLostDealerBusts", {"10", "8", "A", "5", "10", "10"}, "ys", "Dealer busts - you win with 18",
     "* You lose on insurance *", +500, Snd::Win, {{55, 11, "* 26 *"}, {62, 11, " BUST "}}},
    {"InsuranceWonAfterABust", {"10", "6", "A", "K", "K"}, "yh", "You bust with 26", "* You win on insurance *", 0,
     Snd::Lose, {{62, 3, "BUST"}, {33, 12, "KING OF DIAMONDS"}, {31, 13, "* DEALER HAS BLACKJACK *"}}},
    {"InsuranceLostAfterABust", {"10", "6", "A", "K", "5"}, "yh", "You bust with 26", "* You lose on insurance *",
     -1500, Snd::Lose, {{33, 12, "FIVE OF CLUBS"}, {31, 13, ""}, {55, 11, ""}}},
    {"InsuranceLostAfterABustDealerDrawsAnAce", {"10", "6", "A", "K", "A"}, "yh", "You bust with 26",
     "* You lose on insurance *", -1500, Snd::Lose, {{33, 12, "ACE OF DIAMONDS"}, {31, 13, ""}, {55, 11, ""}}},
    // Doubling down.
    {"DoubleAgainstDealerBlackjack", {"6", "5", "K", "10", "A"}, "d", "Dealer wins with blackjack", "", -1000,
     Snd::Lose, {{15, 5, "Your last card is"}, {33, 5, "TEN OF CLUBS"}, {55, 3, "* 21 *"}}},
    {"DoubleWinsOnADealerBust", {"6", "5", "6", "9", "10", "10"}, "D", "Dealer busts - you win with 20", "", +2000,
     Snd::Win, {{15, 5, "Your last card is"}, {33, 6, ""}}},
    {"DoubleLoses", {"6", "5", "10", "2", "8"}, "d", "Dealer wins with 18", "", -2000, Snd::Lose},
    {"DoubleBusts", {"10", "2", "7", "K"}, "d", "You bust with 22", "", -2000, Snd::Lose},
    {"DoubleWithExactlyTwiceTheBet", {"6", "5", "7", "10", "10"}, "d", "You beat the dealer with 21", "", +2000,
     Snd::Win, {{15, 5, "Your last card is"}, {55, 3, "* 21 *"}}, 1000, 2000},
    // Only the first decision may double: after a hit the "d" is refused.
    {"NoDoubleAfterAHit", {"2", "3", "10", "4", "5", "8"}, "hdhs", "Dealer wins with 18", "", -1000, Snd::Lose,
     {{33, 6, "FIVE OF CLUBS"}, {15, 5, kNoNote}, {55, 3, "* 14 *"}}},
    {"NoDoubleWithoutTwiceTheBet", {"10", "6", "7", "K"}, "dh", "You bust with 26", "", -1000, Snd::Lose, {}, 1000, 1500},
    // Soft totals and the dealer's rule.
    {"PlayerSoft17", {"A", "6", "10", "10", "7"}, "hs", "It is a push at 17", "", 0, Snd::Push,
     {{55, 3, "* 17 *"}, {55, 11, "* 17 *"}}},
    {"DealerStandsOnSoft17", {"10", "8", "A", "6"}, "ns", "You beat the dealer with 18", "", +1000, Snd::Win,
     {{55, 11, "* 17 *"}, {33, 13, ""}}},
    {"DealerDrawsOn16", {"10", "8", "10", "6", "5"}, "s", "Dealer wins with 21", "", -1000, Snd::Lose,
     {{55, 11, "* 21 *"}, {31, 14, ""}}},
    {"DealerSoftTotalCountsDown", {"10", "9", "A", "5", "10", "2"}, "ns", "You beat the dealer with 19", "", +1000,
     Snd::Win, {{55, 11, "* 18 *"}}},
    {"SoftTwentyOneAfterAHitEndsTheTurn", {"A", "5", "10", "5", "7"}, "h", "You beat the dealer with 21", "", +1000,
     Snd::Win, {{55, 3, "* 21 *"}}},
    {"DealerTwoAcesMakeTwelve", {"10", "8", "A", "A", "6"}, "ns", "It is a push at 18", "", 0, Snd::Push,
     {{33, 12, "ACE OF DIAMONDS"}, {33, 13, "SIX OF CLUBS"}, {55, 11, "* 18 *"}, {31, 13, "  SIX OF CLUBS"}}},
    {"DealerSoftTwentyOneStands", {"10", "9", "5", "A", "5"}, "s", "Dealer wins with 21", "", -1000, Snd::Lose,
     {{55, 11, "* 21 *"}, {33, 14, ""}}},
    {"DealerBustsWithTwentyTwo", {"10", "8", "10", "2", "K"}, "s", "Dealer busts - you win with 18", "", +1000,
     Snd::Win, {{55, 11, "* 22 *"}, {62, 11, " BUST "}}},
    {"TwentyOneAfterHitsEndsTheTurn", {"5", "6", "10", "10", "7"}, "h", "You beat the dealer with 21", "", +1000,
     Snd::Win, {{55, 3, "* 21 *"}}},
    {"SeveralHits", {"2", "3", "10", "4", "5", "6", "8"}, "hhhs", "You beat the dealer with 20", "", +1000, Snd::Win,
     {{33, 5, "FOUR OF CLUBS"}, {33, 6, "FIVE OF CLUBS"}, {33, 7, "SIX OF CLUBS"}, {55, 3, "* 20 *"}}},
    {"TwoAcesMakeTwelve", {"A", "A", "7", "10"}, "ns", "Dealer wins with 17", "", -1000, Snd::Lose,
     {{55, 3, "* 12 *"}}},
    // A lost insurance on top of a lost bet of the whole bankroll leaves a debt.
    {"InsuranceAndBetLostPastTheBankroll", {"10", "6", "A", "8"}, "ys", "Dealer wins with 19",
     "* You lose on insurance *", -15000, Snd::Lose, {{33, 22, "Bankroll is $-50.00"}}, 10000, 10000},
    // Money in cents: a 7.50 blackjack pays 11.25.
    {"BlackjackPaysCents", {"A", "K", "5"}, "", "You win with blackjack", "", +1125, Snd::Blackjack, {}, 750},
    // Odd cents: insurance is half the bet and a blackjack one and a half
    // times it, each rounded down to a cent; $7.37 insures for $3.68.
    {"BlackjackPaysOddCentsRoundedDown", {"A", "K", "5"}, "", "You win with blackjack", "", +1105, Snd::Blackjack,
     {{33, 22, "Bankroll is $511.05"}}, 737},
    {"BlackjackAgainstAceThenTenOnOddCents", {"A", "K", "A", "Q"}, "", "It is a blackjack push", "", 0, Snd::None,
     {{31, 2, "* YOU HAVE BLACKJACK *"}, {33, 12, "QUEEN OF CLUBS"}, {31, 13, "* DEALER ALSO HAS BLACKJACK *"},
      {55, 11, ""}, {33, 22, "Bankroll is $500.00"}},
     737},
    {"BlackjackAgainstAceThenSevenOnOddCents", {"A", "K", "A", "7"}, "", "You win with blackjack", "", +1105,
     Snd::Blackjack, {{33, 12, "SEVEN OF CLUBS"}, {31, 13, ""}}, 737},
    {"BlackjackAgainstTenThenAceOnOddCents", {"A", "K", "10", "A"}, "", "It is a blackjack push", "", 0, Snd::None,
     {{31, 13, "* DEALER ALSO HAS BLACKJACK *"}}, 737},
    // The insurance pays $7.36 against the $7.37 lost: a cent short.
    {"InsuranceWonOnOddCents", {"10", "7", "A", "Q"}, "ys", "Dealer wins with blackjack", "* You win on insurance *",
     -1, Snd::Lose, {{31, 13, "* DEALER HAS BLACKJACK *"}, {33, 22, "Bankroll is $499.99"}}, 737},
    {"InsuranceLostOnOddCentsPlayerWins", {"10", "9", "A", "7"}, "ys", "You beat the dealer with 19",
     "* You lose on insurance *", +369, Snd::Win, {{33, 22, "Bankroll is $503.69"}}, 737},
    {"InsuranceLostOnOddCentsDealerWins", {"10", "6", "A", "8"}, "ys", "Dealer wins with 19",
     "* You lose on insurance *", -1105, Snd::Lose, {}, 737},
    {"InsuranceLostOnOddCentsWithAPush", {"10", "8", "A", "7"}, "ys", "It is a push at 18",
     "* You lose on insurance *", -368, Snd::Push, {}, 737},
    {"InsuranceWonAfterABustOnOddCents", {"10", "6", "A", "K", "K"}, "yh", "You bust with 26",
     "* You win on insurance *", -1, Snd::Lose, {{31, 13, "* DEALER HAS BLACKJACK *"}}, 737},
    {"InsuranceLostAfterABustOnOddCents", {"10", "6", "A", "K", "5"}, "yh", "You bust with 26",
     "* You lose on insurance *", -1105, Snd::Lose, {}, 737},
    // Insurance, then a double: the doubled stake is settled with the
    // insurance of the bet as it was; a dealer blackjack halves it back.
    {"InsuranceThenDoubleDealerBlackjack", {"6", "5", "A", "9", "K"}, "yd", "Dealer wins with blackjack",
     "* You win on insurance *", -1, Snd::Lose,
     {{15, 5, "Your last card is"}, {33, 5, "NINE OF CLUBS"}, {31, 13, "* DEALER HAS BLACKJACK *"}}, 737},
    {"InsuranceThenDoubleWins", {"6", "5", "A", "10", "7"}, "yd", "You beat the dealer with 21",
     "* You lose on insurance *", +1106, Snd::Win, {{15, 5, "Your last card is"}, {55, 11, "* 18 *"}}, 737},
    {"InsuranceThenDoubleLoses", {"6", "5", "A", "2", "7"}, "yd", "Dealer wins with 18", "* You lose on insurance *",
     -1842, Snd::Lose, {{15, 5, "Your last card is"}}, 737},
    {"InsuranceThenDoubleBustsDealerBlackjack", {"10", "2", "A", "K", "Q"}, "yd", "You bust with 22",
     "* You win on insurance *", -738, Snd::Lose, {{33, 12, "QUEEN OF CLUBS"}, {31, 13, "* DEALER HAS BLACKJACK *"}},
     737},
    {"InsuranceThenDoubleBustsNoBlackjack", {"10", "2", "A", "K", "5"}, "yd", "You bust with 22",
     "* You lose on insurance *", -1842, Snd::Lose, {{33, 12, "FIVE OF CLUBS"}}, 737},
};

// Names each test after its row instead of its index, so a failure reads
// Table/Hands.SettleByTheirCards/Push and a filter can pick one hand.
INSTANTIATE_TEST_SUITE_P(Table, Hands, ::testing::ValuesIn(kHands),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cardelo::testing

namespace cardelo::testing {
namespace {

// A hand judged only by how long it takes; its cards and keys follow the same order as in
// HandCase.
struct PaceCase {
    const char* name;
    std::vector<std::string> cards;
    const char* keys;
    // Written in the rows as a sum, one term for each pause or group of pauses, so a changed pause
    // can be traced to its term.
    int ms;  // every pause of the hand and the next bet prompt, sound off
};

class Pace : public ::testing::TestWithParam<PaceCase> {};

// Runs a hand with the sound off and compares the console's clock with the sum of the expected
// pauses. The run goes on through the next bet, because that prompt's 500 ms is part of each
// total.
TEST_P(Pace, HandsKeepTheirPauses) {
    const auto& c = GetParam();
    ScriptedTable rig;
    rig.sound(false);
    rig.g.t.bet = 1000;
    rig.cards(c.cards);
    rig.con.type(c.keys);
    rig.con.type("999\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.play(); }));
    // The clock counts in thousandths of a millisecond: HitThenStand takes 4500 ms and must read
    // 4500000. The match is exact, so one pause more or less fails.
    EXPECT_EQ(rig.con.now(), c.ms * 1000);
    // With the sound off no tone may be started at all, not even a silent one that would show in
    // the log.
    EXPECT_TRUE(rig.con.tones().log().empty());
}

// A hand with one decision takes 3500 ms however it ends. A dealt blackjack has no decision and
// saves that prompt's 1000, leaving 2500. The split comes to 500 + 4000 + 500 = 5000.
INSTANTIATE_TEST_SUITE_P(
    Hands, Pace,
    ::testing::Values(
        // Stand-hit-double prompt (500 + 500), the comparison (1 s, 1 s), the next bet (500).
        PaceCase{"Comparison", {"10", "9", "10", "8"}, "s", 1000 + 2000 + 500},
        PaceCase{"BlackjackPaidAtOnce", {"A", "K", "5"}, "", 2000 + 500},
        PaceCase{"PlayerBust", {"10", "6", "7", "K"}, "h", 1000 + 2000 + 500},
        PaceCase{"DealerBust", {"10", "7", "6", "10", "J"}, "s", 1000 + 2000 + 500},
        PaceCase{"DealerBlackjack", {"10", "7", "K", "A"}, "s", 1000 + 2000 + 500},
        PaceCase{"BothBlackjack", {"A", "K", "K", "A"}, "", 2000 + 500},
        // A hit, then the stand-or-hit prompt again.
        PaceCase{"HitThenStand", {"10", "2", "7", "3", "10"}, "hs", 1000 + 1000 + 2000 + 500},
        // Split question, each hand's prompt and its one-second pause, the next bet;
        // no pause between the outcome and the bankroll.
        PaceCase{"Split", {"8", "8", "6", "10", "J", "10", "10"}, "yss", 500 + 2 * (1000 + 1000) + 500}),
    [](const auto& info) { return std::string(info.param.name); });

// A bankroll of exactly 5 after a hand still covers the minimum bet.
struct FiveLeftCase {
    const char* name;
    std::vector<std::string> cards;
    const char* keys;
    // The bankroll before the hand, chosen so that the loss leaves exactly 500 cents.
    Cents bkrl;
};

class FiveLeft : public ::testing::TestWithParam<FiveLeftCase> {};

// Loses a hand down to the minimum bet and checks that the game goes on to ask for the next one.
// Should it stop at 5 instead of below it, the bet would stay at 1000 and the prompt would be
// missing.
TEST_P(FiveLeft, StillAsksForABet) {
    const auto& c = GetParam();
    // Row 20 is where the bet prompt appears; the last check asks the rig what that row showed.
    ScriptedTable rig({20});
    rig.g.t.bet = 1000;
    rig.g.t.bkrl = c.bkrl;
    rig.cards(c.cards);
    rig.con.type(c.keys);
    rig.con.type("999\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.play(); })) << rig.con.dump();
    // Confirms that the hand was lost as planned, since the other checks mean little with a
    // different bankroll.
    EXPECT_EQ(rig.g.t.bkrl, 500);
    // The typed 999 is in dollars and is stored as 99900 cents. It replaces the 1000 set above,
    // which proves that the prompt read an answer, and it is accepted although it exceeds the
    // bankroll.
    EXPECT_EQ(rig.g.t.bet, 99900);
    // The 32 blanks put the prompt at column 33, in line with the outcome and the bankroll.
    EXPECT_TRUE(rig.watched.showed(20, std::string(32, ' ') + "Place your bet  999"));
}

// The single hands lose one bet, 1500 - 1000 = 500. The split puts 1000 on each hand and the
// dealer's 20 beats both, so it starts from 2500 to end at the same 500.
INSTANTIATE_TEST_SUITE_P(Hands, FiveLeft,
                         ::testing::Values(FiveLeftCase{"AfterAComparison", {"10", "7", "10", "9"}, "s", 1500},
                                           FiveLeftCase{"AfterABust", {"10", "6", "7", "K"}, "h", 1500},
                                           FiveLeftCase{"AfterASplit", {"8", "8", "10", "10", "9", "10"}, "yss", 2500}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cardelo::testing
