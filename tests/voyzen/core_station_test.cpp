// The fueling station: passing it by, the landing and the second blast-off,
// each with its crash.
#include "scripted_trip.h"
#include "voyzen/sound/sounds.h"

namespace voyzen::testing {
namespace {

using Rows = std::vector<std::pair<int, std::string>>;

// A game placed just short of the station: 14 spins made and 95 left to travel, counted in tenths
// of a million miles, so the closing lines read "9 million 5 hundred thousand". Sound starts off,
// which keeps the clock totals in these tests down to the pauses alone.
struct Station : Trip {
    explicit Station(std::string_view keys, std::int16_t fuel = 60) : Trip(keys) {
        sound(false);
        g.st.fuel = fuel;
        g.st.ctr = 14;
        g.st.dist = 95;
        // The tests call the routine directly, so the cursor is put where the dispatch leaves it;
        // the expectations on row 5 depend on this.
        con.gotoxy(1, 5);
    }
    // True means the routine finished by itself; false means it was still waiting for a key when
    // the scripted ones ran out. Tests use false to inspect a screen that stands at a prompt.
    bool go() {
        return run([](Game& g) { g.station(); });
    }
};

// The x is neither Y nor N, so the question keeps waiting and the keys run out with the scene
// still on screen.
TEST(Station, SceneAndLandingQuestion) {
    Station t("x");
    EXPECT_FALSE(t.go());
    EXPECT_EQ(t.row(5), "There is a fueling station up ahead.");
    EXPECT_FALSE(t.row(7).empty());
    EXPECT_EQ(t.row(21), "                Do you want to attempt a landing?  Y or N");
}

// The second script shows that a stray q is passed over and that a capital N counts. A 13 is
// forced, which would crash a landing, so its being left over proves that declining never reaches
// the landing draw.
TEST(Station, DecliningChangesNothingAndShowsNothingMore) {
    for (const char* keys : {"n", "qN"}) {
        Station t(keys);
        t.draws({13});
        ASSERT_TRUE(t.go());
        EXPECT_EQ(t.g.st.fuel, 60);
        EXPECT_EQ(t.g.st.crashsw, 0);
        EXPECT_EQ(t.filled_rows().size(), 3u);
        EXPECT_EQ(t.con.random().forced_left(), 1u);  // no draw made
    }
}

TEST(Station, CrashLanding) {
    Station t("y");
    t.draws({13});
    ASSERT_TRUE(t.go());
    EXPECT_EQ(t.g.st.crashsw, 1);
    EXPECT_EQ(t.g.closing, Closing::station_crash);
    Rows rows = t.filled_rows();
    ASSERT_EQ(rows.size(), 9u) << t.con.dump();
    EXPECT_EQ(rows[0], (Rows::value_type{3, "Oh no!  You crashed while trying to land."}));
    // The story fills every other row: 5, 7, 9, 11 and 13.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)].first, 3 + 2 * i);
    EXPECT_EQ(rows[6], (Rows::value_type{15, "But . . . THIS MISSION IS OVER!"}));
    EXPECT_EQ(rows[7], (Rows::value_type{17, "You made 14 spins of the cosmic wheel."}));
    EXPECT_EQ(rows[8], (Rows::value_type{18, "You had 9 million 5 hundred thousand miles to go."}));
    EXPECT_EQ(t.con.keys_read(), 1u);
}

TEST(Station, RefillSetsTheTankToExactlyTwoHundred) {
    // 100 is the fullest tank at which the dispatch still offers the station. Ending at 200 from
    // 100, 30 and 0 alike shows that the refill sets the tank and does not add to it.
    for (std::int16_t fuel : {std::int16_t{100}, std::int16_t{30}, std::int16_t{0}}) {
        Station t("yxb", fuel);
        // In order: the landing, whether there is fuel, the blast-off. A 9 still finds fuel, where
        // the tests below use 10 for a dry station. The x typed before B is ignored.
        t.draws({1, 9, 1});
        ASSERT_TRUE(t.go());
        EXPECT_EQ(t.g.st.fuel, 200);
        EXPECT_EQ(t.g.st.crashsw, 0);
        Rows rows = t.filled_rows();
        ASSERT_EQ(rows.size(), 2u) << t.con.dump();
        EXPECT_EQ(rows[0], (Rows::value_type{5, "Successful blastoff!"}));
        EXPECT_EQ(rows[1].first, 7);
    }
}

TEST(Station, LandingScreenBeforeTheBlastoff) {
    Station t("y");
    t.draws({20, 1});
    EXPECT_FALSE(t.go());  // stops at the blast-off prompt
    EXPECT_EQ(t.row(5), "You made a successful landing.");
    EXPECT_EQ(t.row(7), "You are lucky,  There is fuel available.");
    EXPECT_EQ(t.row(20), "                You now have 200 units of fuel");
    EXPECT_EQ(t.row(21), "                Press B when ready to blast off");
    // Half a second for the question, 2 s after the landing, 2 s before and
    // after the refill notice, half a second for the blast-off prompt.
    EXPECT_EQ(t.con.now(), 500'000 + 3 * 2'000'000 + 500'000);
}

// The dry station has only the pause after the landing, so the clock stops at 3 s, against 7 s
// with a refill.
TEST(Station, OutOfFuelStationLeavesTheTankAlone) {
    Station t("y", 40);
    t.draws({2, 10});
    EXPECT_FALSE(t.go());
    EXPECT_EQ(t.row(7), "But darn it, the station is plum out of fuel.");
    EXPECT_EQ(t.g.st.fuel, 40);
    EXPECT_EQ(t.con.now(), 500'000 + 2'000'000 + 500'000);
}

// With an empty tank and a dry station the ship is stranded: B is still
// asked for, then nothing happens.
TEST(Station, StrandedWithAnEmptyTank) {
    Station t("yb", 0);
    t.draws({2, 10, 1});
    ASSERT_TRUE(t.go());
    EXPECT_EQ(t.g.st.fuel, 0);
    EXPECT_EQ(t.g.st.crashsw, 0);
    // The leftover 1 is the blast-off draw: with no fuel it is never made.
    EXPECT_EQ(t.con.random().forced_left(), 1u);
    EXPECT_EQ(t.row(7), "But darn it, the station is plum out of fuel.");
}

// Here the landing and the refill both succeed, and only the third draw, 13, brings the crash.
TEST(Station, CrashOnTheSecondBlastoff) {
    Station t("yb");
    t.draws({1, 1, 13});
    ASSERT_TRUE(t.go());
    EXPECT_EQ(t.g.st.crashsw, 1);
    EXPECT_EQ(t.g.closing, Closing::station_blastoff_crash);
    Rows rows = t.filled_rows();
    ASSERT_EQ(rows.size(), 10u) << t.con.dump();
    EXPECT_EQ(rows[0], (Rows::value_type{3, "Oh no!  You have crashed on blastoff."}));
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)].first, 3 + 2 * i);
    EXPECT_EQ(rows[7], (Rows::value_type{17, "But . . . THIS MISSION IS OVER!"}));
    EXPECT_EQ(rows[8], (Rows::value_type{19, "You made 14 spins of the cosmic wheel."}));
    EXPECT_EQ(rows[9], (Rows::value_type{20, "You had 9 million 5 hundred thousand miles to go."}));
}

// A crash at the station on an empty tank: the out-of-fuel screen follows
// once the wheel loop ends.
TEST(Station, CrashWithAnEmptyTankIsFollowedByTheOutOfFuelScreen) {
    // Enter spins the wheel and y accepts the landing. The spin of 3 takes the distance from 100
    // to 94 and burns the last 10 units; the picker's 1 then gives the station, and 13 crashes the
    // landing.
    Trip t("\ry");
    t.sound(false);
    t.g.st.dist = 100;
    t.g.st.fuel = 10;
    t.draws({3, 1, 13});
    ASSERT_TRUE(t.run([](Game& g) { g.travel(); }));
    EXPECT_EQ(t.g.st.crashsw, 1);
    EXPECT_EQ(t.g.st.fuel, 0);
    EXPECT_EQ(t.row(3), "Oh no!  You are out of fuel.");
    EXPECT_EQ(t.g.closing, Closing::fuel);  // the screen shown last
    EXPECT_EQ(t.row(19), "You made 1 spins of the cosmic wheel.");
    EXPECT_EQ(t.row(20), "You had 9 million 4 hundred thousand miles to go.");
}

// One path through the station: the keys typed, the draws in the order they are made, and the
// effects expected to play.
struct SoundCase {
    const char* name;
    const char* keys;
    std::vector<int> drawn;
    std::vector<void (*)(console::Console&)> effects;
};

class StationSounds : public ::testing::TestWithParam<SoundCase> {};

TEST_P(StationSounds, EffectsInOrder) {
    const auto& c = GetParam();
    Station t(c.keys);
    t.sound(true);
    // The draws come from a vector, which the helper taking a braced list can't accept, so each is
    // forced singly.
    for (int v : c.drawn) t.con.random().force(draw(v));
    ASSERT_TRUE(t.go());
    // Compare the requests without the gaps between effects.
    EXPECT_EQ(untimed(t.con.tones().log()), untimed(c.effects));
}

// The refill adds no effect of its own. The last case lands at a dry station (10) but still tries
// to blast off, since the fixture's 60 units remain in the tank.
INSTANTIATE_TEST_SUITE_P(
    Station, StationSounds,
    ::testing::Values(SoundCase{"declined", "n", {}, {sound::stationsnd}},
                      SoundCase{"crash_landing", "y", {13}, {sound::stationsnd, sound::landbadsnd}},
                      SoundCase{"refill_and_go", "yb", {1, 1, 1},
                                {sound::stationsnd, sound::landgoodsnd, sound::blastoffsnd}},
                      SoundCase{"blastoff_crash", "yb", {1, 10, 13},
                                {sound::stationsnd, sound::landgoodsnd, sound::blastcrashsnd}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace voyzen::testing
