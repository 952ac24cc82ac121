// Split pairs: the offer, the nine outcome lines, the rules of split hands
// and the layout of the split screen.
#include "outcome.h"

namespace cardelo::testing {
namespace {

// One pair of opening cards and whether the split question must follow. The test plays just far
// enough to reach the first prompt, so no outcome is needed here.
struct OfferCase {
    const char* name;
    // The two player cards, then the dealer's card, as ranks that ScriptedTable::cards turns into
    // forced draws.
    std::vector<std::string> cards;
    // In cents. At the test's bet of 1000 a split needs 2000, so 2000 is the least that brings the
    // offer and 1999 falls short by a cent.
    Cents bkrl;
    bool offered;
};

class SplitOffer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(SplitOffer, ComesForPairsTheBankrollCanMatch) {
    const auto& c = GetParam();
    ScriptedTable rig;
    rig.g.t.bet = 1000;
    rig.g.t.bkrl = c.bkrl;
    rig.cards(c.cards);
    // No keys are typed, so play() runs out of input at whichever prompt comes first and run()
    // gives false. That leaves the prompt on the screen to be read.
    EXPECT_FALSE(rig.run([](Game& g) { g.play(); }));  // stops at the first question
    // The whole comparison is matched against the flag, so a case without an offer passes when any
    // other text stands on row 20. The question is 39 characters long and the 40 columns read hold
    // it in full.
    EXPECT_EQ(rig.at(33, 20, 40) == "Do you want to split this pair?  Y or N", c.offered) << rig.row(20);
}

// King with queen and ten with jack are worth 10 points apiece but are no pair: the rank decides,
// not the points. The last two cases sit on either side of twice the bet.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SplitOffer,
    ::testing::Values(OfferCase{"KingAndKing", {"K", "K", "7"}, 50000, true},
                      OfferCase{"KingAndQueen", {"K", "Q", "7"}, 50000, false},
                      OfferCase{"TenAndJack", {"10", "J", "7"}, 50000, false},
                      OfferCase{"TwoFives", {"5", "5", "7"}, 50000, true},
                      OfferCase{"TwoAces", {"A", "A", "7"}, 50000, true},
                      OfferCase{"FiveAndSix", {"5", "6", "7"}, 50000, false},
                      OfferCase{"BankrollJustCovers", {"8", "8", "7"}, 2000, true},
                      OfferCase{"BankrollTooSmall", {"8", "8", "7"}, 1999, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A whole split round with its expected result. Only the first three cards have fixed places; the
// rest go where the keys send them, so cards and keys have to be changed together.
struct SplitCase {
    const char* name;
    // The first hand is finished before the second gets its second card, and the dealer draws
    // last. In HitToTwentyOneEndsTheHand the pair of eights and the dealer's 6 are followed by 5
    // and 8 for the first hand (21), 10 and 4 for the second (22), then 6 and 10 for the dealer
    // (22).
    std::vector<std::string> cards;  // the pair, the dealer's card, then as drawn
    // One key per decision, first hand before second. Split aces get one card and no prompt, so
    // their keys are empty, and a hand at 21 needs no "s": SplitTenDrawsAnAce has a single "s",
    // for the second hand.
    const char* keys;                // after the yes to the split
    const char* outcome;
    // Net change over both hands. A dealer blackjack takes one whole-dollar stake for the pair of
    // hands, so DealerBlackjackAfterADoubledFirstHand is -1000 although 2000 and 1000 were staked.
    Cents change;  // amounts in cents
    // First hand's result, then the second's. A dealer blackjack gives two losing sounds although
    // only one stake is lost.
    std::vector<Snd> sounds;
    // Rows depend on the cards drawn. The second hand starts on row 3 and moves down one for each
    // extra card of the first; the dealer's final line starts two rows below the second hand's
    // last card. When both hands bust, the dealer's line is expected on row 15 with no second
    // card.
    std::vector<Spot> spots = {};
    // The first hand stakes the full bet, the second only its whole dollars: 750 stakes 750 and
    // 700, so two wins bring 1450.
    Cents bet = 1000;
};

// GoogleTest finds this by the argument's namespace and prints the case name on a failure instead
// of the raw bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class Splits : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Splits, SettleBothHandsTogether) {
    const auto& c = GetParam();
    ScriptedTable rig;
    // The tone checks below read the log, so the sound answer must be yes.
    rig.sound(true);
    // The bankroll is left as the game starts it; the checks below count from 50000.
    rig.g.t.bet = c.bet;
    rig.cards(c.cards);
    rig.con.type("y");
    rig.con.type(c.keys);
    // Answers the bet prompt that follows the settled hand. Without it play() would stop for want
    // of a key and run() would give false.
    rig.con.type("999\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.play(); })) << "waiting for a key\n" << rig.con.dump();
    // A leftover card means a hand or the dealer stopped earlier than the case expects, which the
    // totals alone might not show.
    EXPECT_EQ(rig.con.random().forced_left(), 0u) << "cards not dealt";
    EXPECT_EQ(rig.at(33, 19, 47), c.outcome) << rig.con.dump();
    EXPECT_EQ(rig.g.t.bkrl, 50000 + c.change);
    EXPECT_EQ(rig.at(33, 22, 40), bankroll_line(50000 + c.change));
    // Counts catch a missing or extra tone inside an effect, and the order check after it catches
    // swapped hands. A win and a loss need 500 Hz three times, 100 Hz twice, 190 Hz once and 470
    // Hz never.
    expect_sounds(rig, count(c.sounds));
    // The first hand's sound comes first, and both end before the line shows.
    EXPECT_EQ(effects_in_order(rig), c.sounds);
    // back() on an empty log would be undefined, so the test ends here if nothing played.
    ASSERT_FALSE(rig.con.tones().log().empty());
    // The last log entry is the speaker going off after the second effect. first_seen gives -1 for
    // a line that never came up, so that fails here too.
    EXPECT_GE(rig.watched.first_seen(19, c.outcome), rig.con.tones().log().back().at);
    expect_spots(rig, {{20, 1, "First hand:"}, {33, 1, rig.dealt[0]}});
    // An empty text demands blanks to the end of the row, while a string of spaces checks only its
    // own width.
    expect_spots(rig, c.spots);
}

// The dealer draws on 16 and stands on 17. In WinFirstLoseSecond the hands reach 18 and 13 against
// 10 and 7. In DealerSoftTotalCountsDown ace and 5 make 16, the 10 turns the ace into 1 and leaves
// 16, and the 3 gives 19.
const std::vector<SplitCase> kSplits = {
    // The nine outcome lines.
    {"WinBoth", {"8", "8", "6", "10", "J", "10", "10"}, "ss", "Good job!  You win both hands", +2000,
     {Snd::Win, Snd::Win},
     {{33, 2, "TEN OF CLUBS"}, {55, 1, "* 18 *"}, {19, 3, "Second hand:"}, {33, 3, "EIGHT OF DIAMONDS"},
      {33, 4, "JACK OF CLUBS"}, {55, 3, "* 18 *"}, {24, 6, "Dealer:  SIX OF CLUBS"}, {33, 7, "TEN OF DIAMONDS"},
      {33, 8, "TEN OF HEARTS"}, {55, 6, "* 26 *"}, {62, 6, " BUST "}, {24, 15, ""}}},
    {"WinFirstLoseSecond", {"8", "8", "10", "K", "5", "7"}, "ss", "You win first hand but lose second", 0,
     {Snd::Win, Snd::Lose}, {{55, 6, "* 17 *"}}},
    {"LoseFirstWinSecond", {"8", "8", "10", "5", "K", "7"}, "ss", "You lose first hand but win second", 0,
     {Snd::Lose, Snd::Win}},
    {"LoseBoth", {"8", "8", "10", "5", "6", "7"}, "ss", "Sorry jack!  You lose both hands", -2000,
     {Snd::Lose, Snd::Lose}},
    {"PushBoth", {"8", "8", "10", "9", "9", "7"}, "ss", "It is a push on both hands", 0, {Snd::Push, Snd::Push}},
    {"PushFirstWinSecond", {"8", "8", "10", "9", "K", "7"}, "ss", "You push on the first and win the second", +1000,
     {Snd::Push, Snd::Win}},
    {"WinFirstPushSecond", {"8", "8", "10", "K", "9", "7"}, "ss", "You win the first and push on the second", +1000,
     {Snd::Win, Snd::Push}},
    {"PushFirstLoseSecond", {"8", "8", "10", "9", "5", "7"}, "ss", "You push on the first and lose the second", -1000,
     {Snd::Push, Snd::Lose}},
    {"LoseFirstPushSecond", {"8", "8", "10", "5", "9", "7"}, "ss", "You lose the first and push on the second", -1000,
     {Snd::Lose, Snd::Push}},
    // The rules of split hands.
    {"SplitAcesTakeOneCardEach", {"A", "A", "6", "K", "5", "10", "4"}, "", "You win first hand but lose second", 0,
     {Snd::Win, Snd::Lose},
     {{55, 1, "* 21 *"}, {33, 2, "KING OF CLUBS"}, {55, 3, "* 16 *"}, {33, 5, ""}, {24, 6, "Dealer:"},
      {55, 6, "* 20 *"}}},
    {"SplitAcesTwentyOnePushesAThreeCardTwentyOne", {"A", "A", "6", "K", "Q", "5", "10"}, "",
     "It is a push on both hands", 0, {Snd::Push, Snd::Push}, {{55, 6, "* 21 *"}}},
    {"SplitTenDrawsAnAce", {"K", "K", "7", "A", "8", "10"}, "s", "Good job!  You win both hands", +2000,
     {Snd::Win, Snd::Win}, {{55, 1, "* 21 *"}, {55, 3, "* 18 *"}}},
    {"BothOverTwentyOne", {"8", "8", "7", "6", "10", "7", "9"}, "hh", "Sorry jack!  You lose both hands", -2000,
     {Snd::Lose, Snd::Lose},
     {{62, 1, "BUST"}, {62, 4, " BUST "}, {24, 15, "Dealer:  SEVEN OF CLUBS"}, {33, 16, ""}, {33, 7, ""}}},
    {"FirstBustsDealerBusts", {"8", "8", "6", "6", "10", "9", "10", "10"}, "hs",
     "You lose first hand but win second", 0, {Snd::Lose, Snd::Win}, {{62, 1, "BUST"}, {62, 7, " BUST "}}},
    {"DealerBlackjackAfterADoubledFirstHand", {"5", "5", "K", "6", "9", "10", "A"}, "ds",
     "Sorry jack!  You lose both hands", -1000, {Snd::Lose, Snd::Lose},
     {{15, 3, "Your last card is"}, {33, 3, "NINE OF CLUBS"}, {55, 1, "* 20 *"}, {19, 4, "Second hand:"},
      {24, 7, "Dealer:  KING OF CLUBS"}, {55, 7, "* BLACKJACK *"}, {33, 8, "ACE OF CLUBS"}}},
    {"DealerBlackjackBeatsASplitTwentyOne", {"K", "K", "A", "A", "7", "Q"}, "s", "Sorry jack!  You lose both hands",
     -1000, {Snd::Lose, Snd::Lose}, {{55, 1, "* 21 *"}, {55, 6, "* BLACKJACK *"}}},
    {"DoubledSecondHandWins", {"5", "5", "6", "6", "5", "10", "10", "10"}, "sd", "Good job!  You win both hands",
     +3000, {Snd::Win, Snd::Win}, {{15, 5, "Your last card is"}, {33, 5, "TEN OF CLUBS"}}},
    {"DealerSoftTotalCountsDown", {"8", "8", "A", "10", "K", "5", "10", "3"}, "ss", "Sorry jack!  You lose both hands",
     -2000, {Snd::Lose, Snd::Lose}, {{24, 6, "Dealer:  ACE OF CLUBS"}, {33, 9, "THREE OF CLUBS"}, {55, 6, "* 19 *"}}},
    {"DealerCountsAnAceDownOnlyOnce", {"8", "8", "A", "10", "K", "5", "10", "10"}, "ss",
     "Good job!  You win both hands", +2000, {Snd::Win, Snd::Win}, {{55, 6, "* 26 *"}, {62, 6, " BUST "}}},
    {"DealerTwoAcesMakeTwelve", {"8", "8", "A", "10", "10", "A", "6"}, "ss", "It is a push on both hands", 0,
     {Snd::Push, Snd::Push}, {{33, 7, "ACE OF DIAMONDS"}, {55, 6, "* 18 *"}, {55, 7, std::string(13, ' ')}}},
    {"DealerSoftTwentyOneStands", {"8", "8", "5", "10", "10", "A", "5"}, "ss", "Sorry jack!  You lose both hands", -2000,
     {Snd::Lose, Snd::Lose}, {{55, 6, "* 21 *"}, {62, 6, std::string(6, ' ')}, {33, 9, ""}}},
    // A hand that reaches 21 stops without a prompt; 22 is over.
    {"HitToTwentyOneEndsTheHand", {"8", "8", "6", "5", "8", "10", "4", "6", "10"}, "hh",
     "You win first hand but lose second", 0, {Snd::Win, Snd::Lose},
     {{55, 1, "* 21 *"}, {62, 1, std::string(5, ' ')}, {19, 4, "Second hand:"}, {55, 4, "* 22 *"}, {62, 4, " BUST "},
      {24, 8, "Dealer:  SIX OF CLUBS"}, {33, 10, "TEN OF DIAMONDS"}, {55, 8, "* 22 *"}, {62, 8, " BUST "}}},
    {"FirstBustsSecondHitsToTwentyOne", {"8", "8", "6", "4", "K", "3", "K", "10", "10"}, "hh",
     "You lose first hand but win second", 0, {Snd::Lose, Snd::Win},
     {{55, 1, "* 22 *"}, {62, 1, "BUST"}, {55, 4, "* 21 *"}, {62, 4, std::string(6, ' ')},
      {24, 8, "Dealer:  SIX OF CLUBS"}, {55, 8, "* 26 *"}, {62, 8, " BUST "}, {24, 15, ""}}},
    {"BothAtTwentyTwo", {"8", "8", "7", "4", "K", "4", "Q"}, "hh", "Sorry jack!  You lose both hands", -2000,
     {Snd::Lose, Snd::Lose},
     {{62, 1, "BUST"}, {62, 4, " BUST "}, {24, 15, "Dealer:  SEVEN OF CLUBS"}, {33, 16, ""}, {55, 15, ""}}},
    {"SplitAceDrawsAnAce", {"A", "A", "6", "A", "K", "10", "7"}, "", "Good job!  You win both hands", +2000,
     {Snd::Win, Snd::Win}, {{55, 1, "* 12 *"}, {62, 1, std::string(5, ' ')}, {55, 3, "* 21 *"}, {55, 6, "* 23 *"}}},
    // Soft split hands: a soft 21 after a hit stops; a soft 16 that takes a
    // king counts its ace down to 1.
    {"SoftHands", {"5", "5", "7", "A", "5", "A", "K", "10"}, "hhs", "You win first hand but lose second", 0,
     {Snd::Win, Snd::Lose}, {{55, 1, "* 21 *"}, {33, 6, "KING OF CLUBS"}, {55, 4, "* 16 *"}, {55, 8, "* 17 *"}}},
    // After a hit only stand or hit is asked: the "d" is refused.
    {"NoDoubleAfterAHit", {"5", "5", "7", "2", "3", "8", "10", "10"}, "hdhss", "You win first hand but lose second", 0,
     {Snd::Win, Snd::Lose}, {{33, 4, "EIGHT OF CLUBS"}, {55, 1, "* 18 *"}, {15, 3, kNoNote}, {15, 4, kNoNote}}},
    {"SevenFiftyWinsBoth", {"8", "8", "6", "10", "J", "10", "10"}, "ss", "Good job!  You win both hands", +1450,
     {Snd::Win, Snd::Win}, {}, 750},
    {"SevenFiftyLosesBoth", {"8", "8", "10", "5", "6", "7"}, "ss", "Sorry jack!  You lose both hands", -1450,
     {Snd::Lose, Snd::Lose}, {}, 750},
    {"SevenFiftyDealerBlackjack", {"8", "8", "A", "5", "6", "K"}, "ss", "Sorry jack!  You lose both hands", -700,
     {Snd::Lose, Snd::Lose}, {}, 750},
    // $12.02 stakes $12.02 and $12; a dealer blackjack costs $12, even after
    // a hand has gone bust or doubled.
    {"TwelveOhTwoWinsBoth", {"8", "8", "6", "10", "J", "10", "10"}, "ss", "Good job!  You win both hands", +2402,
     {Snd::Win, Snd::Win}, {{33, 22, "Bankroll is $524.02"}}, 1202},
    {"TwelveOhTwoLosesBoth", {"8", "8", "10", "5", "6", "7"}, "ss", "Sorry jack!  You lose both hands", -2402,
     {Snd::Lose, Snd::Lose}, {}, 1202},
    {"TwelveOhTwoWinsTheFirstLosesTheSecond", {"8", "8", "10", "K", "5", "7"}, "ss",
     "You win first hand but lose second", +2, {Snd::Win, Snd::Lose}, {{33, 22, "Bankroll is $500.02"}}, 1202},
    {"FirstBustsBeforeADealerBlackjack", {"8", "8", "A", "6", "K", "10", "Q"}, "hs",
     "Sorry jack!  You lose both hands", -1200, {Snd::Lose, Snd::Lose},
     {{62, 1, "BUST"}, {55, 4, "* 18 *"}, {24, 7, "Dealer:  ACE OF CLUBS"}, {55, 7, "* BLACKJACK *"},
      {33, 8, "QUEEN OF CLUBS"}, {33, 22, "Bankroll is $488.00"}},
     1202},
    {"DoubledFirstBustsBeforeADealerBlackjack", {"8", "8", "A", "6", "K", "10", "Q"}, "ds",
     "Sorry jack!  You lose both hands", -1200, {Snd::Lose, Snd::Lose},
     {{15, 3, "Your last card is"}, {62, 1, "BUST"}, {55, 7, "* BLACKJACK *"}}, 1202},
    {"SecondBustsBeforeADealerBlackjack", {"8", "8", "A", "10", "6", "K", "Q"}, "sh",
     "Sorry jack!  You lose both hands", -1200, {Snd::Lose, Snd::Lose},
     {{55, 1, "* 18 *"}, {62, 3, " BUST "}, {55, 7, "* BLACKJACK *"}}, 1202},
};

// The case name becomes part of the test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Splits, ::testing::ValuesIn(kSplits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Splits, DoublingTheSecondHandNeedsFourTimesTheBetAfterADoubledFirst) {
    // A bankroll of 30 covers doubling the first hand (20) but then not the
    // second (2 x 20 = 40): its prompt has no double, so "d" is refused.
    ScriptedTable rig;
    rig.g.t.bet = 1000;
    rig.g.t.bkrl = 3000;
    // The first hand is 5 and 6, doubled with the 9 to 20; the second is 5 and 6, an 11 on which
    // only the bankroll rules out a double.
    rig.cards({"5", "5", "7", "6", "9", "6"});
    // Keys for the split and the first double only, so play() stops with the second hand's prompt
    // still showing.
    rig.con.type("yd");
    EXPECT_FALSE(rig.run([](Game& g) { g.play(); }));
    // The match is exact over 30 columns, so a prompt that also named a double would fail.
    EXPECT_EQ(rig.at(33, 20, 30), "Stand or Hit");
}

TEST(Splits, DoublingTheFirstHandNeedsTwiceTheBet) {
    // A bankroll of exactly twice the bet allows the split and then the
    // double of the first hand, so the two hands can lose more than the
    // bankroll: the table loop stops and the tally shows the debt.
    ScriptedTable rig;
    rig.g.t.bet = 1000;
    rig.g.t.bkrl = 2000;
    // The first hand ends at 5 + 6 + 2 = 13 and the second at 11, both below the dealer's 7 + 10 =
    // 17. The losses are 2000 and 1000, which takes the bankroll of 2000 to -1000.
    rig.cards({"5", "5", "7", "6", "2", "6", "10"});
    // No bet is typed for a next round, so run() gives true only if play() returns by itself once
    // the money is gone.
    rig.con.type("yds");
    ASSERT_TRUE(rig.run([](Game& g) { g.play(); })) << rig.con.dump();
    // Doubling the first hand raises the bet field itself, and it still holds the doubled amount
    // after the round.
    EXPECT_EQ(rig.g.t.bet, 2000);
    // The second hand may not double: 20 is less than twice the doubled stake.
    EXPECT_TRUE(rig.watched.showed(20, std::string(32, ' ') + "Stand or Hit"));
    // Row 20 is watched throughout, so this covers the whole run and not just the final screen.
    EXPECT_FALSE(rig.watched.showed(20, "Place your bet"));
    expect_spots(rig, {{15, 3, "Your last card is"}, {33, 3, "TWO OF CLUBS"}});
    expect_spots(rig, {{33, 19, "Sorry jack!  You lose both hands"}, {33, 20, ""}, {33, 22, "Bankroll is $-10.00"}});
    // The tally is called separately, after the table's rows have been checked, since it writes to
    // the same screen.
    rig.g.finish();
    expect_spots(rig, {{21, 9, "Ouch - you owe the house $10.00 on top of it all!"}});
}

}  // namespace
}  // namespace cardelo::testing
