// The shoe: card names and points, no repeats between shuffles, the walk to
// the next undealt number, and the reshuffle with its notices.
#include <set>

#include "scripted_table.h"

namespace cardelo::testing {
namespace {

struct FaceCase {
    int number;
    const char* name;
    int points;
};

class CardNumbers : public ::testing::TestWithParam<FaceCase> {};

TEST_P(CardNumbers, GiveNameAndPoints) {
    const auto& c = GetParam();
    ScriptedTable rig;
    rig.g.t.startsw = 1;
    rig.draws({c.number});
    rig.g.shoe();
    EXPECT_STREQ(rig.g.t.card, c.name);
    EXPECT_EQ(rig.g.t.points, c.points);
    EXPECT_EQ(rig.g.t.num, c.number);
    EXPECT_EQ(rig.g.t.crdctr, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, CardNumbers,
                         ::testing::Values(FaceCase{1, "ACE OF CLUBS", 11}, FaceCase{2, "ACE OF DIAMONDS", 11},
                                           FaceCase{5, "TWO OF CLUBS", 2}, FaceCase{52, "KING OF SPADES", 10},
                                           FaceCase{53, "ACE OF CLUBS", 11}, FaceCase{105, "ACE OF CLUBS", 11},
                                           FaceCase{157, "ACE OF CLUBS", 11}, FaceCase{208, "KING OF SPADES", 10},
                                           FaceCase{37, "TEN OF CLUBS", 10}, FaceCase{42, "JACK OF DIAMONDS", 10},
                                           FaceCase{47, "QUEEN OF HEARTS", 10}, FaceCase{50, "KING OF DIAMONDS", 10},
                                           FaceCase{10, "THREE OF DIAMONDS", 3}, FaceCase{46, "QUEEN OF DIAMONDS", 10},
                                           FaceCase{33, "NINE OF CLUBS", 9}));

// The card-number draw at the edges of the generator's range and of each
// lap of the modulus: raw value v gives card v % 208 + 1. A modulus one off
// either way, or a lost +1, moves one of these cards.
struct DrawCase {
    const char* name;
    int raw;  // what the generator gives
    int number;
    const char* card;
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name << " (" << c.raw << ")"; }

class Draw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(Draw, TurnsTheGeneratorsValueIntoOneCardNumber) {
    const auto& c = GetParam();
    ScriptedTable rig;
    rig.g.t.startsw = 1;
    rig.con.random().force(c.raw);
    rig.g.shoe();
    EXPECT_EQ(rig.g.t.num, c.number);
    EXPECT_EQ(rig.g.t.check[0], c.number);
    EXPECT_STREQ(rig.g.t.card, c.card);
}

INSTANTIATE_TEST_SUITE_P(Edges, Draw,
                         ::testing::Values(DrawCase{"Lowest", 0, 1, "ACE OF CLUBS"},
                                           DrawCase{"TopOfTheFirstLap", 207, 208, "KING OF SPADES"},
                                           DrawCase{"StartOfTheSecondLap", 208, 1, "ACE OF CLUBS"},
                                           DrawCase{"TopOfTheSecondLap", 415, 208, "KING OF SPADES"},
                                           DrawCase{"StartOfTheThirdLap", 416, 1, "ACE OF CLUBS"},
                                           DrawCase{"TopOfTheLastWholeLap", 32655, 208, "KING OF SPADES"},
                                           DrawCase{"StartOfTheLastLap", 32656, 1, "ACE OF CLUBS"},
                                           DrawCase{"Highest", console::kRandMax, 112, "TWO OF SPADES"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CardNumbers, TheFourTenPointRanksBeginWithDifferentLetters) {
    std::set<char> firsts;
    for (int n : {37, 41, 45, 49}) {
        EXPECT_EQ(face_of(n).points, 10);
        firsts.insert(face_of(n).rank[0]);
    }
    EXPECT_EQ(firsts.size(), 4u);
}

TEST(CardNumbers, EachCardComesUpFourTimesInAShoe) {
    std::map<std::string, int> seen;
    for (int n = 1; n <= kShoeSize; ++n) ++seen[std::string(face_of(n).rank) + face_of(n).suit];
    EXPECT_EQ(seen.size(), 52u);
    for (const auto& [name, times] : seen) EXPECT_EQ(times, 4) << name;
}

TEST(Shoe, DealsEveryNumberOnceBetweenShuffles) {
    ScriptedTable rig;
    rig.g.t.startsw = 1;
    std::set<int> numbers;
    for (int i = 0; i < kShoeSize; ++i) {
        rig.g.shoe();
        EXPECT_TRUE(numbers.insert(rig.g.t.num).second) << "number " << rig.g.t.num << " twice";
    }
    EXPECT_EQ(numbers.size(), 208u);
    EXPECT_EQ(rig.g.t.crdctr, 208);
    EXPECT_EQ(rig.g.t.counter, 207);
}

TEST(Shoe, ADealtNumberWalksUpToTheNextUndealtOne) {
    ScriptedTable rig;
    rig.g.t.startsw = 1;
    rig.draws({5, 6, 5, 5});
    for (int i = 0; i < 4; ++i) rig.g.shoe();
    EXPECT_EQ(rig.g.t.check[0], 5);
    EXPECT_EQ(rig.g.t.check[1], 6);
    EXPECT_EQ(rig.g.t.check[2], 7);  // 5 and 6 were out
    EXPECT_EQ(rig.g.t.check[3], 8);
    EXPECT_EQ(rig.g.t.counter, 3);
}

TEST(Shoe, TheWalkWrapsFrom208To1) {
    ScriptedTable rig;
    rig.g.t.startsw = 1;
    rig.draws({207, 208, 1, 207, 208});
    for (int i = 0; i < 5; ++i) rig.g.shoe();
    EXPECT_EQ(rig.g.t.check[3], 2);  // 207, 208 and 1 were out
    EXPECT_EQ(rig.g.t.check[4], 3);
    EXPECT_STREQ(rig.g.t.card, "ACE OF HEARTS");
}

TEST(Shoe, A208AlreadyDealtWrapsToOne) {
    ScriptedTable rig;
    rig.g.t.startsw = 1;
    rig.draws({208, 208});
    rig.g.shoe();
    rig.g.shoe();
    EXPECT_EQ(rig.g.t.num, 1);
    EXPECT_STREQ(rig.g.t.card, "ACE OF CLUBS");
}

TEST(Shoe, TheWalkRescansAfterWrapping) {
    // The history holds 1 after 208: a draw of 208 wraps to 1, which a
    // later pass sees is out too.
    ScriptedTable rig;
    rig.g.t.startsw = 1;
    rig.draws({2, 1, 208, 208});
    for (int i = 0; i < 4; ++i) rig.g.shoe();
    EXPECT_EQ(rig.g.t.check[3], 3);
}

// Deals `n` cards in the middle of hands, so no reshuffle comes of them.
void deal_without_reshuffle(ScriptedTable& rig, int n) {
    rig.g.t.startsw = 1;
    for (int i = 0; i < n; ++i) rig.g.shoe();
}

constexpr const char* kNotices[4] = {
    "* One moment please - time to shuffle *",
    "* The dealer is shuffling four decks *",
    "* Play will resume with a new shoe *",
    "* The dealer is ready now *",
};

struct ReshuffleCase {
    const char* name;
    int dealt_before;
    bool sound;
    bool reshuffles;
};

class Reshuffle : public ::testing::TestWithParam<ReshuffleCase> {};

TEST_P(Reshuffle, ComesOnlyBeforeAHandsFirstCardFrom195Dealt) {
    const auto& c = GetParam();
    ScriptedTable rig({19});
    rig.sound(c.sound);
    deal_without_reshuffle(rig, c.dealt_before);
    const auto t0 = rig.con.now();
    const auto bells = rig.con.bells().size();
    rig.g.t.startsw = 0;
    rig.g.shoe();
    rig.g.t.startsw = 1;

    const console::Micros expected = !c.reshuffles ? 0 : c.sound ? 4 * (2'200'000 + 3'000'000) : 4 * 3'000'000;
    EXPECT_EQ(rig.con.now() - t0, expected);
    EXPECT_EQ(rig.g.t.crdctr, c.reshuffles ? 1 : c.dealt_before + 1);
    EXPECT_EQ(rig.g.t.counter, c.reshuffles ? 0 : c.dealt_before);
    for (const char* notice : kNotices) EXPECT_EQ(rig.watched.showed(19, notice), c.reshuffles) << notice;
    if (c.reshuffles) {
        // Each notice on its own, at column 31, and the row cleared at the end.
        const auto& seen = rig.watched.seen[19];
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(std::count(seen.begin(), seen.end(), std::string(30, ' ') + kNotices[i]), 1) << kNotices[i];
        EXPECT_EQ(rig.row(19), "");
    }
    EXPECT_EQ(rig.con.bells().size() - bells, c.reshuffles && c.sound ? 1u : 0u);
    EXPECT_EQ(rig.con.tones().log().empty(), !(c.reshuffles && c.sound));
    if (c.reshuffles && c.sound) {
        EXPECT_EQ(rig.con.tones().log().size(), 4u * 33u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, Reshuffle,
    ::testing::Values(ReshuffleCase{"NoneAtTheStart", 0, true, false}, ReshuffleCase{"NoneAt194", 194, true, false},
                      ReshuffleCase{"At195WithSound", 195, true, true},
                      ReshuffleCase{"At195Silent", 195, false, true}, ReshuffleCase{"At200", 200, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct HandStartCase {
    const char* name;
    int dealt_before;  // cards 1 to this one are out when the hand begins
    bool reshuffles;
};

class ReshuffleInPlay : public ::testing::TestWithParam<HandStartCase> {};

TEST_P(ReshuffleInPlay, ComesBeforeTheFirstCardOrNotAtAll) {
    // A whole hand of four cards, dealt past the mark: the shoe may only
    // reshuffle before its first card.
    const auto& c = GetParam();
    ScriptedTable rig({19});
    rig.sound(false);
    rig.g.t.startsw = 1;
    for (int n = 1; n <= c.dealt_before; ++n) {
        rig.draws({n});
        rig.g.shoe();
    }
    ASSERT_EQ(rig.g.t.crdctr, c.dealt_before);
    rig.g.t.bet = 1000;
    rig.draws({196, 197, 201, 205});  // ten and jack against a queen, then a king
    rig.con.type("s999\r");
    const auto t0 = rig.con.now();
    ASSERT_TRUE(rig.run([](Game& g) { g.play(); })) << rig.con.dump();
    EXPECT_EQ(rig.g.t.crdctr, c.reshuffles ? 4 : c.dealt_before + 4);
    EXPECT_EQ(rig.watched.showed(19, kNotices[0]), c.reshuffles);
    // The reshuffle's 12 s, the prompt (1 s), the comparison (2 s), the next bet.
    EXPECT_EQ(rig.con.now() - t0, (c.reshuffles ? 12'000'000 : 0) + 3'500'000);
    expect_spots(rig, {{33, 3, "TEN OF SPADES"}, {33, 4, "JACK OF CLUBS"}, {33, 11, "QUEEN OF CLUBS"},
                       {33, 12, "KING OF CLUBS"}, {33, 19, "It is a push at 20"}});
}

INSTANTIATE_TEST_SUITE_P(Hands, ReshuffleInPlay,
                         ::testing::Values(HandStartCase{"At194DealsOnFromTheOldShoe", 194, false},
                                           HandStartCase{"At195ShufflesFirst", 195, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Reshuffle, NeverInTheMiddleOfAHand) {
    ScriptedTable rig;
    deal_without_reshuffle(rig, 200);
    EXPECT_EQ(rig.g.t.crdctr, 200);
    EXPECT_EQ(rig.con.now(), 0);
}

TEST(Reshuffle, TheDrawnNumberStandsAsTheNewShoesFirstCard) {
    ScriptedTable rig;
    deal_without_reshuffle(rig, 196);
    const int again = rig.g.t.check[0];  // dealt before, free after the shuffle
    rig.draws({again});
    rig.g.t.startsw = 0;
    rig.g.shoe();
    EXPECT_EQ(rig.g.t.num, again);
    EXPECT_EQ(rig.g.t.check[0], again);
    for (int i = 1; i < kShoeSize; ++i) EXPECT_EQ(rig.g.t.check[i], 0);
}

TEST(DryShoe, AHandThatUsesUpTheShoeGetsAFreshOneOnTheSpot) {
    // A hand began with 194 dealt and keeps drawing: after all 208 the next
    // card comes from a new shoe, announced like any reshuffle.
    ScriptedTable rig({19});
    rig.sound(false);
    deal_without_reshuffle(rig, 194);
    rig.g.t.startsw = 0;
    rig.g.shoe();  // the hand's first card: no reshuffle yet
    rig.g.t.startsw = 1;
    deal_without_reshuffle(rig, 13);
    ASSERT_EQ(rig.g.t.crdctr, 208);
    const auto t0 = rig.con.now();
    rig.g.shoe();
    EXPECT_EQ(rig.con.now() - t0, 12'000'000);
    EXPECT_TRUE(rig.watched.showed(19, kNotices[0]));
    EXPECT_TRUE(rig.watched.showed(19, kNotices[3]));
    EXPECT_EQ(rig.g.t.crdctr, 1);
    EXPECT_EQ(rig.g.t.counter, 0);
    EXPECT_GE(rig.g.t.num, 1);
    EXPECT_LE(rig.g.t.num, 208);
    EXPECT_EQ(rig.g.t.check[0], rig.g.t.num);
}

}  // namespace
}  // namespace cardelo::testing
