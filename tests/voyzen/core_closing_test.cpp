// The closing screens: their rows, the shared summary lines, the waits and
// the effects they play.
#include "scripted_trip.h"
#include "voyzen/sound/sounds.h"

namespace voyzen::testing {
namespace {

// Drives the game's ending routines on a scripted console and checks the rows they leave, the
// virtual time they take and the tones they request. Each test builds a fresh Trip, sets the state
// fields the screen prints, calls the routine, then reads back the screen, clock and tone log.
// State and forced draws must be in place before the call, since the routine runs straight
// through. Expected tones come from playing the same effects on a separate console, so no
// frequencies are written out here.
struct DistCase {
    std::int16_t dist;
    const char* line;
};

class DistanceToGo : public ::testing::TestWithParam<DistCase> {};

TEST_P(DistanceToGo, SummaryShowsSpinsAndTheFormThatFits) {
    const auto& c = GetParam();
    Trip t;
    t.g.st.dist = c.dist;
    t.g.st.ctr = 17;
    // The summary prints from wherever the cursor stands, so it is put on row 19 first and the
    // distance line lands on row 20.
    t.con.gotoxy(1, 19);
    t.g.summary();
    EXPECT_EQ(t.row(19), "You made 17 spins of the cosmic wheel.");
    EXPECT_EQ(t.row(20), c.line);
    // No line feed after the distance line.
    EXPECT_EQ(t.con.screen().row(), 20);
}

// Distance counts in hundred thousands of miles: 12 splits into 12 / 10 = 1 million and 12 % 10 =
// 2 hundred thousand. A part that is zero is left out, as with 30 and 5, and zero or a negative
// distance leaves the row blank.
INSTANTIATE_TEST_SUITE_P(Closing, DistanceToGo,
                         ::testing::Values(DistCase{35, "You had 3 million 5 hundred thousand miles to go."},
                                           DistCase{30, "You had 3 million miles to go."},
                                           DistCase{5, "You had 5 hundred thousand miles to go."},
                                           DistCase{12, "You had 1 million 2 hundred thousand miles to go."},
                                           DistCase{350, "You had 35 million miles to go."},
                                           DistCase{0, ""}, DistCase{-1, ""}, DistCase{-12, ""}));

// The effect is a plain function on a console, so the tests can also play it alone to get its
// expected tones and length. Both waits are in microseconds.
struct EndScreen {
    const char* name;
    void (Game::*routine)();
    const char* headline;
    void (*effect)(console::Console&);
    console::Micros wait_before_effect, wait_after_effect;
};

class FailureScreens : public ::testing::TestWithParam<EndScreen> {};

TEST_P(FailureScreens, HeadlineVerseClosingAndSummary) {
    const auto& c = GetParam();
    Trip t;
    t.sound(false);
    t.g.st.ctr = 9;
    t.g.st.dist = 35;
    (t.g.*c.routine)();
    auto rows = t.filled_rows();
    // Only rows with text are returned, so the count also catches stray output. It must be an
    // ASSERT because the indexing below relies on it.
    ASSERT_EQ(rows.size(), 10u) << t.con.dump();
    EXPECT_EQ(rows[0], (std::pair<int, std::string>{3, c.headline}));
    // The six verse lines sit on every other row, from 5 to 15.
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].first, 3 + 2 * i);
        EXPECT_LE(rows[static_cast<std::size_t>(i)].second.size(), 79u);
    }
    EXPECT_EQ(rows[7], (std::pair<int, std::string>{17, "But . . . THIS MISSION IS OVER!"}));
    EXPECT_EQ(rows[8], (std::pair<int, std::string>{19, "You made 9 spins of the cosmic wheel."}));
    EXPECT_EQ(rows[9], (std::pair<int, std::string>{20, "You had 3 million 5 hundred thousand miles to go."}));
    // The waits are kept with sound off.
    EXPECT_EQ(t.con.now(), c.wait_before_effect + c.wait_after_effect);
    EXPECT_TRUE(t.con.tones().log().empty());
}

TEST_P(FailureScreens, PlaysItsEffectAfterTheFirstWait) {
    const auto& c = GetParam();
    Trip t;
    t.sound(true);
    (t.g.*c.routine)();
    const auto& log = t.con.tones().log();
    ASSERT_FALSE(log.empty());
    // Times are taken from the end of the first wait, not from the first tone, so a silence that
    // opens the effect is compared too.
    EXPECT_EQ(shape_from(log, c.wait_before_effect), timed(c.effect));
    EXPECT_EQ(t.con.now(), c.wait_before_effect + duration_of(c.effect) + c.wait_after_effect);
}

INSTANTIATE_TEST_SUITE_P(
    Closing, FailureScreens,
    ::testing::Values(EndScreen{"damage", &Game::damagend, "Oh no!  You have sustained too much damage.",
                                sound::crashsnd, 5'000'000, 2'000'000},
                      EndScreen{"warnings", &Game::warningend, "Oh no!  You have received too many warnings.",
                                sound::warningsnd, 5'000'000, 2'000'000},
                      EndScreen{"fuel", &Game::fuelend, "Oh no!  You are out of fuel.", sound::crashsnd,
                                5'000'000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Marsend, GoodLandingShowsTheTriumph) {
    // The x does not land the ship and the capital L does, which accounts for the two prompts in
    // the time checked below.
    Trip t("xL");
    t.sound(false);
    t.g.st.ctr = 21;
    t.g.st.fuel = 190;
    t.g.st.dist = -4;
    // A draw of 12 still lands well, while 13 crashes in the tests below, so the two pin the
    // boundary.
    t.draws({12});
    ASSERT_TRUE(t.run([](Game& g) { g.marsend(); }));
    auto rows = t.filled_rows();
    ASSERT_EQ(rows.size(), 11u) << t.con.dump();
    EXPECT_EQ(rows[0], (std::pair<int, std::string>{3, "YOU DID IT!  CONGRATULATIONS."}));
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)].first, 3 + 2 * i);
    EXPECT_EQ(rows[8], (std::pair<int, std::string>{19, "But . . . THIS MISSION IS OVER!"}));
    EXPECT_EQ(rows[9], (std::pair<int, std::string>{21, "It took you 21 spins of the cosmic wheel."}));
    EXPECT_EQ(rows[10], (std::pair<int, std::string>{22, "You had 190 units of fuel remaining."}));
    EXPECT_EQ(t.g.st.crashsw, 0);
    // 1 s before the orbit, two prompts of half a second, 2 s after landing.
    EXPECT_EQ(t.con.now(), 1'000'000 + 2 * 500'000 + 2'000'000);
}

TEST(Marsend, OrbitScreenAndRefusedKeys) {
    Trip t("ab\r");
    t.sound(false);
    // False means the keys ran out while the routine was still waiting, so none of the three was
    // accepted.
    EXPECT_FALSE(t.run([](Game& g) { g.marsend(); }));
    EXPECT_EQ(t.row(12), "                  ** YOU ARE NOW IN ORBIT AROUND MARS **");
    EXPECT_EQ(t.row(21), "                Press L when ready to land");
    EXPECT_EQ(t.con.keys_read(), 3u);
}

TEST(Marsend, CrashLandingShowsTheLamentAndSpinsOnly) {
    Trip t("l");
    t.sound(false);
    t.g.st.ctr = 30;
    t.g.st.dist = -2;
    t.draws({13});
    ASSERT_TRUE(t.run([](Game& g) { g.marsend(); }));
    auto rows = t.filled_rows();
    // One row fewer than the failure screens: the negative distance leaves the miles line blank.
    ASSERT_EQ(rows.size(), 9u) << t.con.dump();
    EXPECT_EQ(rows[0], (std::pair<int, std::string>{3, "Oh no!  You crashed while trying to land."}));
    EXPECT_EQ(rows[7], (std::pair<int, std::string>{17, "But . . . THIS MISSION IS OVER!"}));
    EXPECT_EQ(rows[8], (std::pair<int, std::string>{19, "You made 30 spins of the cosmic wheel."}));
    EXPECT_EQ(t.g.st.crashsw, 0);
}

TEST(Marsend, EffectsInOrder) {
    {
        Trip t("l");
        t.sound(true);
        t.draws({1});
        ASSERT_TRUE(t.run([](Game& g) { g.marsend(); }));
        // The tune in orbit, then (after the landing prompt) the landing, 2 s
        // and the anthem.
        auto tune = effects({sound::tunesnd});
        auto landing = effects({sound::landgoodsnd, sound::anthemsnd}, 2000);
        auto got = shape(t.con.tones().log());
        // Must hold before the slice below, which would otherwise run past the end of a short log.
        ASSERT_EQ(got.size(), tune.size() + landing.size());
        EXPECT_EQ(std::vector<Step>(got.begin(), got.begin() + static_cast<long>(tune.size())), tune);
        // Times restart at the first request after the tune, so the wait at the landing prompt
        // does not matter here.
        EXPECT_EQ(shape(t.con.tones().log(), tune.size()), landing);
    }
    {
        Trip t("l");
        t.sound(true);
        t.draws({13});
        ASSERT_TRUE(t.run([](Game& g) { g.marsend(); }));
        auto tune = effects({sound::tunesnd});
        EXPECT_EQ(shape(t.con.tones().log(), tune.size()), effects({sound::landbadsnd}));
    }
}

}  // namespace
}  // namespace voyzen::testing
