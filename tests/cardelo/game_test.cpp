// Whole games from the title to the tally, scripted key by key, and many
// games of random play that must all end with a sound shoe.
#include <algorithm>
#include <random>
#include <set>

#include "outcome.h"

namespace cardelo::testing {
namespace {

TEST(WholeGame, LeavingAtOnceBreaksEven) {
    ScriptedTable rig({9, 11, 12, 20, 21, 22});
    rig.con.type("nn999\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.main(); }));
    EXPECT_TRUE(rig.watched.showed(9, std::string(27, ' ') + "CARDELO"));
    EXPECT_TRUE(rig.watched.showed(11, "* YOU HAVE TAKEN A SEAT AT THE BLACKJACK TABLE *"));
    EXPECT_TRUE(rig.watched.showed(22, std::string(32, ' ') + "Bankroll is $500.00"));
    EXPECT_TRUE(rig.watched.showed(20, std::string(32, ' ') + "Place your bet  999"));
    expect_spots(rig, {{33, 12, "You broke even!"}, {34, 21, "Bye for now pal!"}, {1, 9, ""}, {1, 15, ""}});
    // The start bell rings before anything, sound or not; nothing else sounds.
    ASSERT_EQ(rig.con.bells().size(), 1u);
    EXPECT_EQ(rig.con.bells()[0], 0);
    EXPECT_TRUE(rig.con.tones().log().empty());
    EXPECT_FALSE(rig.con.tones().opened());
}

TEST(WholeGame, TwoWinningHandsWithSound) {
    ScriptedTable rig({2, 19, 20, 21, 22});
    rig.con.type("ny10\r");
    rig.cards({"10", "9", "8", "10"});  // 19 against 18
    rig.con.type("s20\r");
    rig.cards({"A", "K", "5"});  // blackjack pays 30
    rig.con.type("999\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.main(); })) << rig.con.dump();
    const std::string at33(32, ' ');
    EXPECT_TRUE(rig.watched.showed(19, at33 + "You beat the dealer with 19"));
    EXPECT_TRUE(rig.watched.showed(22, at33 + "Bankroll is $510.00"));
    EXPECT_TRUE(rig.watched.showed(20, at33 + "Place your bet  20"));
    EXPECT_TRUE(rig.watched.showed(2, std::string(30, ' ') + "* YOU HAVE BLACKJACK *"));
    EXPECT_TRUE(rig.watched.showed(19, at33 + "You win with blackjack"));
    EXPECT_TRUE(rig.watched.showed(22, at33 + "Bankroll is $540.00"));
    expect_spots(rig, {{28, 9, "Come back again hotshot!"}, {34, 15, "You won $40.00"}});
    EXPECT_EQ(rig.con.bells().size(), 1u);
    expect_sounds(rig, count({Snd::Win, Snd::Blackjack}));
    EXPECT_EQ(rig.requests_of(1700), 2u);  // two bets taken, none for 999
    EXPECT_EQ(rig.requests_of(1650), 1u);  // the opening's top tone
    EXPECT_EQ(rig.requests_of(400), 1u);   // the winner's finale
    EXPECT_TRUE(rig.con.tones().ends_silent());
}

TEST(WholeGame, LosingItAllButFiftyCentsEndsWithoutABetPrompt) {
    ScriptedTable rig({19, 20, 22});
    rig.con.type("nn");
    for (int i = 0; i < 4; ++i) {
        rig.con.type("100\r");
        rig.cards({"10", "7", "10", "9"});
        rig.con.type("s");
    }
    rig.con.type("99.5\r");
    rig.cards({"10", "7", "10", "9"});
    rig.con.type("s");
    ASSERT_TRUE(rig.run([](Game& g) { g.main(); })) << rig.con.dump();
    EXPECT_EQ(rig.con.keys_left(), 0u);
    EXPECT_TRUE(rig.watched.showed(22, "Bankroll is $100.00"));
    EXPECT_EQ(rig.g.t.bkrl, 50);
    expect_spots(rig, {{24, 9, "Sorry buddy - you only have $0.50"}, {27, 12, "Not enough for the minimum bet!"}});
    // Five bets taken, and no sixth prompt after the last hand.
    int prompts = 0;
    for (const auto& l : rig.watched.seen[20])
        if (l == std::string(32, ' ') + "Place your bet") ++prompts;
    EXPECT_EQ(prompts, 5);
}

// Whole games in odd cents: the bankroll is exactly what the screen shows,
// so the tally bands, the bankroll test of a bet and the table loop's
// minimum all judge the amount shown.
struct PlayedHand {
    const char* bet;  // typed at the bet prompt
    std::vector<std::string> cards;
    const char* keys;
    const char* bankroll;  // the bankroll line after the hand; "" for none to check
};

struct CentGameCase {
    const char* name;
    std::vector<PlayedHand> hands;
    bool leaves;  // the player leaves with 999; else the money runs out
    Cents final;
    std::vector<Spot> tally;
};

void PrintTo(const CentGameCase& c, std::ostream* os) { *os << c.name; }

class CentGames : public ::testing::TestWithParam<CentGameCase> {};

TEST_P(CentGames, EndByTheAmountShown) {
    const auto& c = GetParam();
    ScriptedTable rig({20, 22});
    rig.con.type("nn");
    for (const auto& h : c.hands) {
        rig.con.type(h.bet);
        rig.con.type("\r");
        rig.cards(h.cards);
        rig.con.type(h.keys);
    }
    if (c.leaves) rig.con.type("999\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.main(); })) << rig.con.dump();
    EXPECT_EQ(rig.con.keys_left(), 0u) << rig.con.keys_left() << " keys left";
    EXPECT_EQ(rig.con.random().forced_left(), 0u) << "cards not dealt";
    const std::string at33(32, ' ');
    for (const auto& h : c.hands) {
        if (*h.bankroll != '\0') {
            EXPECT_TRUE(rig.watched.showed(22, at33 + h.bankroll)) << h.bankroll;
        }
    }
    EXPECT_FALSE(rig.watched.showed(20, "Bet cannot exceed your bankroll"));
    EXPECT_FALSE(rig.watched.showed(20, "Bet must be between 5 and 100"));
    int prompts = 0;
    for (const auto& l : rig.watched.seen[20])
        if (l == at33 + "Place your bet") ++prompts;
    EXPECT_EQ(prompts, static_cast<int>(c.hands.size()) + (c.leaves ? 1 : 0));
    EXPECT_EQ(rig.g.t.bkrl, c.final);
    expect_spots(rig, c.tally);
    expect_spots(rig, {{34, 21, "Bye for now pal!"}});
}

const std::vector<std::string> kWin = {"10", "9", "10", "8"};   // 19 against 18
const std::vector<std::string> kLose = {"K", "7", "Q", "9"};    // 17 against 19

const std::vector<CentGameCase> kCentGames = {
    {"WinAndLoseTheSameOddCentsBreakEven",
     {{"12.03", kWin, "s", "Bankroll is $512.03"}, {"12.03", kLose, "s", "Bankroll is $500.00"}},
     true,
     50000,
     {{33, 12, "You broke even!"}, {28, 9, ""}, {29, 9, ""}, {34, 15, ""}}},
    {"LosingTheShownBankrollLosesTheShirt",
     {{"100", kLose, "s", "Bankroll is $400.00"},
      {"100", kLose, "s", "Bankroll is $300.00"},
      {"100", kLose, "s", "Bankroll is $200.00"},
      {"100", kLose, "s", "Bankroll is $100.00"},
      {"8.23", kLose, "s", "Bankroll is $91.77"},
      {"91.77", kLose, "s", "Bankroll is $0.00"}},
     false,
     0,
     {{18, 9, "What a shame - you have lost your shirt!"}, {30, 15, "You are totally broke!"}, {1, 12, ""}}},
    {"ABetOfTheShownBankrollIsTaken",
     {{"100", kLose, "s", "Bankroll is $400.00"},
      {"100", kLose, "s", "Bankroll is $300.00"},
      {"100", kLose, "s", "Bankroll is $200.00"},
      {"100", kLose, "s", "Bankroll is $100.00"},
      {"8.02", kLose, "s", "Bankroll is $91.98"},
      {"91.98", kWin, "s", "Bankroll is $183.96"}},
     true,
     18396,
     {{29, 9, "Better luck next time!"}, {34, 15, "You lost $316.04"}}},
    {"AShownFiveDollarsStillPlays",
     {{"100", kLose, "s", "Bankroll is $400.00"},
      {"100", kLose, "s", "Bankroll is $300.00"},
      {"100", kLose, "s", "Bankroll is $200.00"},
      {"100", kLose, "s", "Bankroll is $100.00"},
      {"8.02", kLose, "s", "Bankroll is $91.98"},
      {"86.98", kLose, "s", "Bankroll is $5.00"},
      {"5", kWin, "s", "Bankroll is $10.00"}},
     true,
     1000,
     {{29, 9, "Better luck next time!"}, {34, 15, "You lost $490.00"}, {1, 12, ""}}},
};

INSTANTIATE_TEST_SUITE_P(Table, CentGames, ::testing::ValuesIn(kCentGames),
                         [](const auto& info) { return std::string(info.param.name); });

// The hand that ends the game stays on the screen, its outcome and bankroll
// in view, for 2 s (after its sounds) before the tally clears it; a hand
// that leaves enough to bet goes on to the bet prompt without the hold.
struct LastHandCase {
    const char* name;
    bool sound;
    Cents bkrl;
    bool split;
    std::vector<std::string> cards;
    const char* keys;     // the hand's decisions, then what the next bet prompt gets
    const char* outcome;  // row 19 from column 33
    const char* bankroll;
    console::Micros held;       // from the bankroll line to the next screen
    std::vector<Spot> then;     // on the screen at the end
};

void PrintTo(const LastHandCase& c, std::ostream* os) { *os << c.name; }

class LastHand : public ::testing::TestWithParam<LastHandCase> {};

TEST_P(LastHand, StandsBeforeTheTally) {
    const LastHandCase& c = GetParam();
    ScriptedTable rig;
    rig.keep_frames();
    rig.sound(c.sound);
    rig.g.t.bkrl = c.bkrl;
    rig.g.t.bet = 500;
    rig.cards(c.cards);
    if (c.split) rig.con.type("y");
    rig.con.type(c.keys);
    ASSERT_TRUE(rig.run([](Game& g) {
        g.play();
        g.finish();
    })) << rig.con.dump();
    ASSERT_EQ(rig.con.random().forced_left(), 0u);
    EXPECT_EQ(rig.con.keys_left(), 0u);

    const std::string at33(32, ' ');
    const auto settled = [&](const Frame& f) { return f.row(22) == at33 + c.bankroll; };
    const auto first = std::find_if(rig.frames.begin(), rig.frames.end(), settled);
    ASSERT_NE(first, rig.frames.end()) << "the bankroll line never showed";
    const auto gone = std::find_if_not(first, rig.frames.end(), settled);
    ASSERT_NE(gone, rig.frames.end());
    for (auto f = first; f != gone; ++f) {
        EXPECT_EQ(f->row(19), at33 + c.outcome) << "at " << f->at;
        EXPECT_TRUE(f->shows("Dealer:  ")) << "at " << f->at;
    }
    EXPECT_EQ(gone->at - first->at, c.held);
    expect_spots(rig, c.then);
    // The hand's sounds are over when the hold begins; nothing sounds in it.
    for (const auto& r : rig.con.tones().log()) EXPECT_FALSE(r.at > first->at && r.at < gone->at) << r.at;
    if (c.sound) {
        EXPECT_FALSE(rig.con.tones().log().empty());
    }
}

const std::vector<Spot> kTappedOut = {{24, 9, "Sorry buddy - you only have $3.00"}, {34, 21, "Bye for now pal!"}};
const std::vector<Spot> kShirtLost = {{18, 9, "What a shame - you have lost your shirt!"}, {34, 21, "Bye for now pal!"}};
const std::vector<Spot> kLeftWithFive = {{29, 9, "Better luck next time!"}, {34, 21, "Bye for now pal!"}};
// 18 against the dealer's 20; a pair of eights, each hand 18 against 20.
const std::vector<std::string> kEighteen = {"10", "8", "10", "10"};
const std::vector<std::string> kEights = {"8", "8", "10", "10", "10", "10"};

const LastHandCase kLastHands[] = {
    {"LostHandQuiet", false, 800, false, kEighteen, "s", "Dealer wins with 20", "Bankroll is $3.00", 2'000'000, kTappedOut},
    {"LostHandWithSound", true, 800, false, kEighteen, "s", "Dealer wins with 20", "Bankroll is $3.00", 2'000'000,
     kTappedOut},
    {"LostSplitQuiet", false, 1000, true, kEights, "ss", "Sorry jack!  You lose both hands", "Bankroll is $0.00",
     2'000'000, kShirtLost},
    {"LostSplitWithSound", true, 1000, true, kEights, "ss", "Sorry jack!  You lose both hands", "Bankroll is $0.00",
     2'000'000, kShirtLost},
    // Five dollars left: the bet prompt's 500 ms, then 999 leaves.
    {"FiveLeftGoesOnToTheBet", false, 1000, false, kEighteen, "s999\r", "Dealer wins with 20", "Bankroll is $5.00",
     500'000, kLeftWithFive},
};

INSTANTIATE_TEST_SUITE_P(Table, LastHand, ::testing::ValuesIn(kLastHands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WholeGame, EachHandStartsOnAClearedTable) {
    // The first hand leaves dealer cards, totals and an insurance result; the
    // next one, a blackjack paid at once, shows none of them.
    ScriptedTable rig({19, 20, 21});
    rig.g.t.bet = 1000;
    rig.cards({"10", "9", "A", "5", "2"});  // 19 against a soft 18, insurance lost
    rig.con.type("ys20\r");
    rig.cards({"A", "K", "5"});
    rig.con.type("999\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.play(); })) << rig.con.dump();
    EXPECT_TRUE(rig.watched.showed(21, "* You lose on insurance *"));
    // The next bet is asked on the finished table: the outcome stays until
    // the bet is in.
    const auto asked = rig.watched.first_seen(20, "Place your bet  20");
    ASSERT_GE(asked, 0);
    EXPECT_GE(rig.watched.replaced_at(19, "You beat the dealer with 19"), asked);
    EXPECT_EQ(rig.at(33, 19, 47), "You win with blackjack");
    expect_spots(rig, {{33, 3, "ACE OF DIAMONDS"}, {33, 11, "FIVE OF DIAMONDS"}, {55, 11, ""}, {55, 3, ""},
                       {1, 12, ""}, {1, 13, ""}, {1, 21, ""}});
}

TEST(WholeGame, AHandAfterTheReshuffleMarkShufflesFirst) {
    ScriptedTable rig({19});
    rig.g.t.startsw = 1;
    for (int i = 0; i < 196; ++i) rig.g.shoe();
    rig.g.t.bet = 1000;
    rig.cards({"10", "9", "8", "10"});
    rig.con.type("s999\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.play(); }));
    EXPECT_TRUE(rig.watched.showed(19, "* One moment please - time to shuffle *"));
    EXPECT_TRUE(rig.watched.showed(19, "* The dealer is ready now *"));
    EXPECT_EQ(rig.g.t.crdctr, 4);  // a new shoe, four cards into it
    expect_spots(rig, {{33, 3, rig.dealt[0]}, {33, 19, "You beat the dealer with 19"}});
    EXPECT_EQ(rig.at(1, 19, 32), "");  // the notices are gone
}

// The first three cards of a game's first hand, for a clock reading.
std::string first_deal(std::int64_t seconds) {
    ScriptedTable rig;
    rig.con.set_time(seconds);
    rig.con.type("nn10\r");
    rig.run([](Game& g) { g.main(); });  // stops at the first decision
    return rig.at(33, 3, 17) + "/" + rig.at(33, 4, 17) + "/" + rig.at(33, 11, 17);
}

TEST(WholeGame, TheDealFollowsTheLowSixteenBitsOfTheClock) {
    const std::int64_t t = 1'766'500'000;
    EXPECT_EQ(first_deal(t), first_deal(t));
    EXPECT_EQ(first_deal(t), first_deal(t + 65536));
    std::set<std::string> deals;
    for (int i = 0; i < 8; ++i) deals.insert(first_deal(t + i));
    EXPECT_GE(deals.size(), 7u);
}

// Random play: every prompt gets random keys for a while, then keys that
// stand, decline and leave, so every game must come to its tally.
TEST(RandomPlay, EveryGameEndsWithASoundShoeAndATally) {
    constexpr std::string_view kKeys = "sShHdDyYnNcCbBrR0123456789.\r\r\r\x08x";
    constexpr std::string_view kWindDown = "sn\r999\r";
    std::mt19937 gen(20261223);
    for (int game = 0; game < 300; ++game) {
        ScriptedTable rig(std::vector<int>{});
        rig.con.set_time(1'700'000'000 + game);
        int given = 0;
        const int budget = 200 + static_cast<int>(gen() % 3000);
        rig.con.on_key_needed([&]() -> std::optional<int> {
            ++given;
            if (given > 100'000) return std::nullopt;  // a game that never ends
            char c = given < budget ? kKeys[gen() % kKeys.size()] : kWindDown[given % kWindDown.size()];
            return console::key_code(c);
        });
        ASSERT_TRUE(rig.run([](Game& g) { g.main(); })) << "game " << game << " did not end";
        const Table& t = rig.g.t;
        // No card twice since the last shuffle, and the counters in step.
        std::set<int> seen;
        for (int i = 0; i <= t.counter; ++i) {
            if (t.check[i] == 0) break;
            EXPECT_GE(t.check[i], 1);
            EXPECT_LE(t.check[i], 208);
            EXPECT_TRUE(seen.insert(t.check[i]).second) << "game " << game << ": card " << t.check[i] << " twice";
        }
        EXPECT_EQ(static_cast<int>(seen.size()), t.crdctr) << "game " << game;
        EXPECT_TRUE(t.bkrl < kMinBet || t.bet == kLeave) << "game " << game;
        EXPECT_EQ(rig.at(34, 21, 16), "Bye for now pal!");
        if (t.s == 'n' || t.s == 'N') {
            // Silent games make no speaker request at all; only the start bell rings.
            EXPECT_TRUE(rig.con.tones().log().empty()) << "game " << game;
            EXPECT_EQ(rig.con.bells().size(), 1u) << "game " << game;
        } else {
            EXPECT_TRUE(rig.con.tones().ends_silent()) << "game " << game;
        }
    }
}

}  // namespace
}  // namespace cardelo::testing
