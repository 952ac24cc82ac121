// The cosmic wheel: spinning, moving, burning fuel, the distance line, the
// quit question, the time-warp trigger, arrival and the closing screens.
#include "scripted_trip.h"
#include "voyzen/sound/sounds.h"

namespace voyzen::testing {
namespace {

constexpr int kSnooze = 8;  // the picker value of the quiet snooze

// One spin from `dist`, presenting the snooze; stops at the next prompt.
struct OneSpin : Trip {
    // The whole spin is run in the constructor, so a test just reads the results. The script holds
    // a single Enter, and the two queued draws go to the spin and then to the situation picker.
    OneSpin(std::int16_t dist, int spin, std::int16_t fuel = 400) : Trip("\r") {
        g.st.dist = dist;
        g.st.fuel = fuel;
        sound(false);
        draws({spin, kSnooze});
        returned = run([](Game& g) { g.wheel(); });
    }
    // False when wheel() wanted a key beyond the script, which is the normal end here: after the
    // snooze it waits at the next spin prompt.
    bool returned = false;
};

TEST(Wheel, ASpinMovesTheShipAndBurnsFuel) {
    // A spin of 7 covers 14 units, twice the number spun, so 350 becomes 336, and it costs 10
    // units of fuel. One distance unit is a hundred thousand miles: 336 reads as 33 million and 6
    // hundred thousand.
    OneSpin t(350, 7);
    EXPECT_FALSE(t.returned);
    EXPECT_EQ(t.g.st.ctr, 1);
    EXPECT_EQ(t.g.st.dist, 336);
    EXPECT_EQ(t.g.st.fuel, 390);
    EXPECT_EQ(t.row(19), "                Miles to Mars:  33 million 6 hundred thousand");
    EXPECT_EQ(t.row(20), "                You have 390 units of fuel");
    EXPECT_EQ(t.row(5), "Time for a snooze!");
    EXPECT_EQ(t.row(7), "No action is possible here.");
    // The next spin prompt is up, and the spin result was cleared for it.
    EXPECT_EQ(t.row(21), "                Press ENTER to spin cosmic wheel");
    EXPECT_EQ(t.row(22), "");
}

struct MilesCase {
    std::int16_t dist_after;
    const char* line;  // row 19 from column 17
};

class MilesLine : public ::testing::TestWithParam<MilesCase> {};

TEST_P(MilesLine, ShowsTheFormThatFits) {
    const auto& c = GetParam();
    // A spin of 2 takes off 4, so the start is set 4 higher: for 12 left, the ship starts at 16.
    OneSpin t(static_cast<std::int16_t>(c.dist_after + 4), 2);
    // The wording is padded to 64 columns, up to column 80, so text left standing to the right of
    // a short form fails the comparison.
    EXPECT_EQ(t.con.text(17, 19, 64), (std::string(c.line) + std::string(64, ' ')).substr(0, 64));
    EXPECT_EQ(t.con.text(1, 19, 16), std::string(16, ' '));
}

INSTANTIATE_TEST_SUITE_P(Wheel, MilesLine,
                         ::testing::Values(MilesCase{12, "Miles to Mars:  1 million 2 hundred thousand"},
                                           MilesCase{10, "Miles to Mars:  1 million"},
                                           MilesCase{4, "Miles to Mars:  4 hundred thousand"},
                                           MilesCase{1, "Miles to Mars:  1 hundred thousand"},
                                           MilesCase{300, "Miles to Mars:  30 million"}));

// The spin's rows stand while the situation asks its question.
TEST(Wheel, SpinRowsStandDuringTheSituation) {
    // The script ends after the Enter, so the run halts at the station's question with the spin's
    // rows still up: 100 less 6 is 94, and the tank falls from 100 to 90.
    Trip t("\r");
    t.sound(false);
    t.g.st.dist = 100;
    t.g.st.fuel = 100;
    t.draws({3, 1});  // value 1 near Mars on a low tank: the station
    EXPECT_FALSE(t.run([](Game& g) { g.wheel(); }));
    EXPECT_EQ(t.row(19), "                Miles to Mars:  9 million 4 hundred thousand");
    EXPECT_EQ(t.row(20), "                You have 90 units of fuel");
    EXPECT_EQ(t.row(21), "                Do you want to attempt a landing?  Y or N");
    EXPECT_EQ(t.row(22), "                You spun a 3");
    EXPECT_EQ(t.row(5), "There is a fueling station up ahead.");
    // Half a second for the prompt, 1 s before the distance, 1 s before the
    // fuel, 2 s before the situation, half a second for its question.
    EXPECT_EQ(t.con.now(), 500'000 + 4'000'000 + 500'000);
}

TEST(Wheel, OtherKeysAtTheSpinPromptAreIgnored) {
    // Five keys that mean nothing here: x, a space, 1, backspace and q. Each is read and brings
    // the prompt up again, which makes six showings and 3 s in total.
    Trip t("x 1\x08q");
    t.sound(false);
    EXPECT_FALSE(t.run([](Game& g) { g.wheel(); }));
    EXPECT_EQ(t.g.st.ctr, 0);
    EXPECT_EQ(t.con.keys_read(), 5u);
    EXPECT_EQ(t.row(21), "                Press ENTER to spin cosmic wheel");
    // Each showing of the prompt waits half a second first.
    EXPECT_EQ(t.con.now(), 6 * 500'000);
}

TEST(Wheel, EscThenNoGoesBackToSpinning) {
    // Esc opens the quit question, x is no answer to it and is passed over, n returns to the spin
    // prompt, and Enter then spins a 3: 350 less 6 is 344.
    Trip t("\x1bxn\r");
    t.sound(false);
    t.draws({3, kSnooze});
    EXPECT_FALSE(t.run([](Game& g) { g.wheel(); }));
    EXPECT_EQ(t.g.st.ctr, 1);
    EXPECT_EQ(t.g.st.dist, 344);
}

TEST(Wheel, EscThenYesEndsTheTripAtOnceWithTheFarewell) {
    // Either case of Y is tried at the first prompt. The third script spins once, declines to quit
    // and then accepts, so the farewell has a spin to count.
    for (const char* keys : {"\x1by", "\x1bY", "\r\x1bn\x1bY"}) {
        Trip t(keys);
        t.sound(false);
        // Queued for every script, though the two that quit at once make no spin and leave the
        // draws unused.
        t.draws({3, kSnooze});
        ASSERT_TRUE(t.run([](Game& g) { g.travel(); })) << keys;
        const std::int16_t spins = std::string_view(keys).front() == '\r' ? 1 : 0;
        EXPECT_EQ(t.g.st.ctr, spins);
        EXPECT_EQ(t.row(12), "                          BYE FOR NOW SPACE CAPTAIN!");
        EXPECT_EQ(t.row(19), "              You made " + std::to_string(spins) + " spins of the cosmic wheel.");
        EXPECT_EQ(t.row(20), spins ? "              You had 34 million 4 hundred thousand miles to go."
                                   : "              You had 35 million miles to go.");
        // Three filled rows in all: the prompt and the rows of an earlier spin must be cleared
        // before the farewell is printed.
        EXPECT_EQ(t.filled_rows().size(), 3u) << t.con.dump();
    }
}

TEST(Wheel, QuitPlaysItsToneOnlyWithSound) {
    Trip t("\x1by");
    t.sound(true);
    ASSERT_TRUE(t.run([](Game& g) { g.wheel(); }));
    EXPECT_EQ(shape(t.con.tones().log()), effects({sound::quitsnd}));
}

TEST(Wheel, SpinSweepPlaysBeforeTheSpinWhenSoundIsOn) {
    Trip t("\r");
    t.sound(true);
    // The snooze is picked because it makes no sound of its own, which leaves the sweep as the one
    // effect in the log.
    t.draws({3, kSnooze});
    t.run([](Game& g) { g.wheel(); });
    EXPECT_EQ(shape(t.con.tones().log()), effects({sound::spinsweep}));
}

struct WarpCase {
    std::int16_t dist;
    int second;  // the draw of 3 after a spin of 10; 0 for none made
    bool warp;
};

class WarpTrigger : public ::testing::TestWithParam<WarpCase> {};

TEST_P(WarpTrigger, OnlyInTheMiddleStretchOnOneOrTwo) {
    const auto& c = GetParam();
    Trip t("\r");
    t.sound(false);
    t.g.st.dist = c.dist;
    // The queue has to match the draws the wheel makes. Where no second draw is expected, the
    // snooze follows the 10 directly; an extra draw would use up the snooze's value and upset the
    // picker.
    if (c.second)
        t.draws({10, c.second, kSnooze});
    else
        t.draws({10, kSnooze});
    t.run([](Game& g) { g.wheel(); });
    EXPECT_EQ(t.g.st.ctr, 1);
    if (c.warp) {
        // A warp takes the place of the move: the 20 units of the spin are not taken off the
        // distance.
        EXPECT_EQ(t.g.st.dist, c.dist);
        EXPECT_EQ(t.row(5), "Oh no!  You are going too fast.");
        EXPECT_EQ(t.row(22), "                You spun a 10");
        EXPECT_EQ(t.g.st.fuel, 390);  // the warp's entry, not the spin's
    } else {
        EXPECT_EQ(t.g.st.dist, c.dist - 20);
        EXPECT_EQ(t.row(5), "Time for a snooze!");
        EXPECT_EQ(t.g.st.fuel, 390);
    }
    // No second draw is made outside the middle stretch.
    EXPECT_EQ(t.con.random().forced_left(), 0u);
}

// 50 and 300 lie just outside the stretch, 51 and 299 just inside. At both inner edges a draw of 1
// or 2 warps and a 3 does not.
INSTANTIATE_TEST_SUITE_P(Wheel, WarpTrigger,
                         ::testing::Values(WarpCase{50, 0, false}, WarpCase{300, 0, false},
                                           WarpCase{51, 1, true}, WarpCase{51, 2, true},
                                           WarpCase{51, 3, false}, WarpCase{299, 1, true},
                                           WarpCase{299, 2, true}, WarpCase{299, 3, false},
                                           WarpCase{150, 2, true}, WarpCase{350, 0, false}));

TEST(Wheel, ArrivalAtOrBelowZeroGoesToMars) {
    // A spin of 2 takes off 4, so the ship ends on exactly 0 or overshoots to -1. Both count as
    // arrived, and the negative distance is kept, not raised to 0.
    for (std::int16_t dist : {4, 3}) {
        Trip t("\r");
        t.sound(false);
        t.g.st.dist = dist;
        t.g.st.fuel = 10;
        // A single draw is enough, because an arrival goes to the orbit screen without picking a
        // situation.
        t.draws({2});
        EXPECT_FALSE(t.run([](Game& g) { g.wheel(); }));  // waits at the landing prompt
        EXPECT_EQ(t.g.st.dist, dist - 4);
        EXPECT_EQ(t.g.st.fuel, 0);
        EXPECT_EQ(t.row(12), "                  ** YOU ARE NOW IN ORBIT AROUND MARS **");
        EXPECT_EQ(t.row(21), "                Press L when ready to land");
        EXPECT_EQ(t.con.random().forced_left(), 0u);
    }
}

TEST(Wheel, ArrivalWithTheLastFuelLandsInsteadOfRunningDry) {
    Trip t("\rl");
    t.sound(false);
    t.g.st.dist = 2;
    t.g.st.fuel = 10;
    // The 5 carries the ship from 2 to -8 while the last 10 units burn; the 1 is left for the
    // landing. Arrival has to be settled before the empty tank, or the trip would close with the
    // fuel message.
    t.draws({5, 1});
    ASSERT_TRUE(t.run([](Game& g) { g.travel(); }));
    EXPECT_EQ(t.row(3), "YOU DID IT!  CONGRATULATIONS.");
    EXPECT_EQ(t.row(22), "You had 0 units of fuel remaining.");
}

TEST(Wheel, LastFuelStillPresentsTheSituationThenRunsDry) {
    Trip t("\r");
    t.sound(false);
    t.g.st.fuel = 10;
    // The picker still draws after the tank reaches 0, so the snooze needs its value here; the
    // fuel is judged afterwards. A spin of 4 takes 350 to 342.
    t.draws({4, kSnooze});
    ASSERT_TRUE(t.run([](Game& g) { g.travel(); }));
    EXPECT_EQ(t.g.st.fuel, 0);
    EXPECT_EQ(t.row(3), "Oh no!  You are out of fuel.");
    EXPECT_EQ(t.row(19), "You made 1 spins of the cosmic wheel.");
    EXPECT_EQ(t.row(20), "You had 34 million 2 hundred thousand miles to go.");
}

struct EndCase {
    const char* name;
    std::int16_t dmgctr, wrnctr, fuel, dist, crashsw, shotdownsw;
    const char* headline;  // row 3, empty for none
};

class ClosingOrder : public ::testing::TestWithParam<EndCase> {};

TEST_P(ClosingOrder, FirstRuleThatHoldsWins) {
    const auto& c = GetParam();
    // No keys are scripted: each state already ends the trip, so travel() has to reach the closing
    // without showing a prompt that waits.
    Trip t;
    t.sound(false);
    t.g.st.dmgctr = c.dmgctr;
    t.g.st.wrnctr = c.wrnctr;
    t.g.st.fuel = c.fuel;
    t.g.st.dist = c.dist;
    t.g.st.crashsw = c.crashsw;
    t.g.st.shotdownsw = c.shotdownsw;
    ASSERT_TRUE(t.run([](Game& g) { g.travel(); }));
    EXPECT_EQ(t.con.keys_read(), 0u);
    // The rules in order: damage of 5 or more, warnings of 3, then a tank at or below 0 with
    // distance still to go. Damage of 4 and 2 warnings pass. The crash and shot-down flags end the
    // trip but add no headline here, so a rule that also holds still prints its own.
    EXPECT_EQ(t.row(3), c.headline);
}

INSTANTIATE_TEST_SUITE_P(
    Wheel, ClosingOrder,
    ::testing::Values(
        EndCase{"damage_before_warnings", 5, 3, 0, 100, 0, 0, "Oh no!  You have sustained too much damage."},
        EndCase{"damage_above_limit", 6, 0, 400, 100, 0, 0, "Oh no!  You have sustained too much damage."},
        EndCase{"warnings_before_fuel", 4, 3, 0, 100, 0, 0, "Oh no!  You have received too many warnings."},
        EndCase{"fuel", 4, 2, 0, 100, 0, 0, "Oh no!  You are out of fuel."},
        EndCase{"fuel_below_zero", 0, 0, -10, 1, 0, 0, "Oh no!  You are out of fuel."},
        EndCase{"crash_then_fuel", 0, 0, 0, 100, 1, 0, "Oh no!  You are out of fuel."},
        EndCase{"shot_down_then_damage", 5, 0, 100, 100, 0, 1, "Oh no!  You have sustained too much damage."},
        EndCase{"crash_alone", 0, 0, 100, 100, 1, 0, ""},
        EndCase{"shot_down_alone", 0, 0, 100, 100, 0, 1, ""},
        EndCase{"arrived_with_empty_tank", 0, 0, 0, 0, 0, 0, ""},
        EndCase{"overshot_with_empty_tank", 0, 0, 0, -2, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace voyzen::testing
