// Whole trips from the bell and the title to each kind of ending, played by
// a scripted pilot; the last screen is checked at its positions.
#include "scripted_pilot.h"
#include "voyzen/sound/sounds.h"

namespace voyzen::testing {
namespace {

using Rows = std::vector<std::pair<int, std::string>>;

// Title and launch: no instructions, sound as asked, a good blast-off.
std::string start(Pilot& p, Prompt q, bool sound_on = false, int launch = 1) {
    switch (q) {
        case Prompt::instructions: return "n";
        case Prompt::sound: return sound_on ? "y" : "n";
        case Prompt::blastoff: p.force({launch}); return "b";
        case Prompt::station: return "n";  // passed by
        default: ADD_FAILURE() << "unexpected prompt " << static_cast<int>(q) << "\n" << p.t.con.dump(); return "";
    }
}

bool play(Trip& t) {
    return t.run([](Game& g) { g.main(); });
}

TEST(Trip, LandsOnMars) {
    for (int landing : {1, 13}) {
        Trip t;
        Pilot p(t, [landing](Pilot& p, Prompt q) -> std::string {
            if (q == Prompt::spin) return p.quiet_spin(9);
            if (q == Prompt::action) return p.quiet_answer();
            if (q == Prompt::land) {
                p.force({landing});
                return "l";
            }
            return start(p, q);
        });
        ASSERT_TRUE(play(t));
        EXPECT_EQ(t.g.closing, landing == 1 ? Closing::landed : Closing::mars_crash);
        EXPECT_EQ(p.spins, 20);
        EXPECT_EQ(t.g.st.dmgctr, 0);
        EXPECT_EQ(t.g.st.wrnctr, 0);
        EXPECT_EQ(t.g.st.dist, -10);
        Rows rows = t.filled_rows();
        if (landing == 1) {
            ASSERT_EQ(rows.size(), 11u) << t.con.dump();
            EXPECT_EQ(rows[0], (Rows::value_type{3, "YOU DID IT!  CONGRATULATIONS."}));
            EXPECT_EQ(rows[8], (Rows::value_type{19, "But . . . THIS MISSION IS OVER!"}));
            EXPECT_EQ(rows[9], (Rows::value_type{21, "It took you 20 spins of the cosmic wheel."}));
            EXPECT_EQ(rows[10], (Rows::value_type{22, "You had 200 units of fuel remaining."}));
        } else {
            ASSERT_EQ(rows.size(), 9u) << t.con.dump();
            EXPECT_EQ(rows[0], (Rows::value_type{3, "Oh no!  You crashed while trying to land."}));
            EXPECT_EQ(rows[8], (Rows::value_type{19, "You made 20 spins of the cosmic wheel."}));
        }
        EXPECT_TRUE(t.con.tones().log().empty());
        EXPECT_EQ(t.con.bells().size(), 1u);
    }
}

// A spin of 10 in the middle stretch throws the ship into a time warp; the
// spin counts, the ship does not move, and the trip goes on to Mars.
TEST(Trip, ThroughATimeWarpToMars) {
    Trip t;
    int guesses = 0;
    Pilot p(t, [&guesses](Pilot& p, Prompt q) -> std::string {
        if (q == Prompt::spin && p.spins == 4) {
            ++p.spins;
            p.force({10, 1, 5});  // a ten, the warp, and 5 to guess
            return "\r";
        }
        if (q == Prompt::spin) return p.quiet_spin(9);
        if (q == Prompt::guess) return ++guesses == 1 ? "4\r" : "5\r";  // wrong, then right
        if (q == Prompt::action) return p.quiet_answer();
        if (q == Prompt::land) {
            p.force({1});
            return "l";
        }
        return start(p, q);
    });
    ASSERT_TRUE(play(t));
    EXPECT_EQ(t.g.closing, Closing::landed);
    EXPECT_EQ(t.row(3), "YOU DID IT!  CONGRATULATIONS.");
    EXPECT_EQ(t.row(21), "It took you 21 spins of the cosmic wheel.");
    // 20 spins that moved the ship, and the warp: 10 to enter, 10 a guess.
    EXPECT_EQ(t.row(22), "You had 170 units of fuel remaining.");
    EXPECT_EQ(guesses, 2);
}

TEST(Trip, TooMuchDamage) {
    Trip t;
    const int wrong[] = {10, 14, 1, 5, 7};  // hazards, draw 1, answered N
    Pilot p(t, [&](Pilot& p, Prompt q) -> std::string {
        if (q == Prompt::spin) return p.spin_to(3, wrong[p.spins], 1);
        if (q == Prompt::action) return "n";
        return start(p, q);
    });
    ASSERT_TRUE(play(t));
    EXPECT_EQ(t.g.closing, Closing::damage);
    EXPECT_EQ(t.g.st.dmgctr, 5);
    Rows rows = t.filled_rows();
    ASSERT_EQ(rows.size(), 10u) << t.con.dump();
    EXPECT_EQ(rows[0], (Rows::value_type{3, "Oh no!  You have sustained too much damage."}));
    EXPECT_EQ(rows[7], (Rows::value_type{17, "But . . . THIS MISSION IS OVER!"}));
    EXPECT_EQ(rows[8], (Rows::value_type{19, "You made 5 spins of the cosmic wheel."}));
    EXPECT_EQ(rows[9], (Rows::value_type{20, "You had 32 million miles to go."}));
    // Without sound the trip is only its own waits: the title and launch
    // prompts, IGNITION! for 1 s, per spin the prompt, 1 s, 1 s, 2 s and the
    // action prompt, then 5 s and 2 s before the screen and 3 s before the end.
    EXPECT_EQ(t.con.now(),
              3 * 500'000 + 1'000'000 + 5 * (500'000 + 4'000'000 + 500'000) + 7'000'000 + 3'000'000);
    EXPECT_TRUE(t.con.tones().log().empty());
}

TEST(Trip, TooManyWarnings) {
    Trip t;
    const int sights[] = {4, 6, 12};  // no damage aboard: R is a warning
    Pilot p(t, [&](Pilot& p, Prompt q) -> std::string {
        if (q == Prompt::spin) return p.spin_to(4, sights[p.spins], 3);
        if (q == Prompt::action) return "R";
        return start(p, q);
    });
    ASSERT_TRUE(play(t));
    EXPECT_EQ(t.g.closing, Closing::warnings);
    EXPECT_EQ(t.g.st.wrnctr, 3);
    EXPECT_EQ(t.g.st.dmgctr, 0);
    EXPECT_EQ(t.row(3), "Oh no!  You have received too many warnings.");
    EXPECT_EQ(t.row(19), "You made 3 spins of the cosmic wheel.");
    EXPECT_EQ(t.row(20), "You had 32 million 6 hundred thousand miles to go.");
}

TEST(Trip, OutOfFuel) {
    Trip t;
    Pilot p(t, [](Pilot& p, Prompt q) -> std::string {
        if (q == Prompt::spin) return p.quiet_spin(2);
        if (q == Prompt::action) return p.quiet_answer();
        return start(p, q);
    });
    ASSERT_TRUE(play(t));
    EXPECT_EQ(t.g.closing, Closing::fuel);
    EXPECT_EQ(p.spins, 40);
    EXPECT_EQ(t.g.st.fuel, 0);
    Rows rows = t.filled_rows();
    ASSERT_EQ(rows.size(), 10u) << t.con.dump();
    EXPECT_EQ(rows[0], (Rows::value_type{3, "Oh no!  You are out of fuel."}));
    EXPECT_EQ(rows[8], (Rows::value_type{19, "You made 40 spins of the cosmic wheel."}));
    EXPECT_EQ(rows[9], (Rows::value_type{20, "You had 19 million miles to go."}));
}

TEST(Trip, StrandedAtADryStation) {
    Trip t;
    Pilot p(t, [](Pilot& p, Prompt q) -> std::string {
        // Value 1 is kept free in the picker's cycle that holds spin 40.
        if (p.spins >= 30) p.avoid = {1};
        if (q == Prompt::spin) return p.spins == 39 ? p.spin_to(2, 1, 0) : p.quiet_spin(2);
        if (q == Prompt::action) return p.quiet_answer();
        if (q == Prompt::station) {
            p.force({1, 10});  // a good landing, no fuel
            return "y";
        }
        if (q == Prompt::blastoff && p.spins > 0) return "b";
        return start(p, q);
    });
    ASSERT_TRUE(play(t));
    EXPECT_EQ(t.g.closing, Closing::fuel);
    EXPECT_EQ(p.spins, 40);
    EXPECT_EQ(t.g.st.fuel, 0);
    EXPECT_EQ(t.g.st.crashsw, 0);
    EXPECT_EQ(t.row(3), "Oh no!  You are out of fuel.");
    EXPECT_EQ(t.row(20), "You had 19 million miles to go.");
}

TEST(Trip, QuitAfterTwoSpins) {
    Trip t;
    Pilot p(t, [](Pilot& p, Prompt q) -> std::string {
        if (q == Prompt::spin) return p.spins == 2 ? "\x1b" : p.quiet_spin(5);
        if (q == Prompt::quit) return "y";
        if (q == Prompt::action) return p.quiet_answer();
        return start(p, q);
    });
    ASSERT_TRUE(play(t));
    EXPECT_EQ(t.g.closing, Closing::quit);
    EXPECT_EQ(t.filled_rows(), (Rows{{12, "                          BYE FOR NOW SPACE CAPTAIN!"},
                                     {19, "              You made 2 spins of the cosmic wheel."},
                                     {20, "              You had 33 million miles to go."}}));
}

TEST(Trip, CrashIntoTheMoon) {
    Trip t;
    Pilot p(t, [](Pilot& p, Prompt q) -> std::string {
        if (q == Prompt::spin) return p.spin_to(1, 8, 3);
        if (q == Prompt::action) return "f";
        return start(p, q);
    });
    ASSERT_TRUE(play(t));
    EXPECT_EQ(t.g.closing, Closing::moon_crash);
    EXPECT_EQ(t.g.st.crashsw, 1);
    EXPECT_EQ(t.row(3), "Oh no!  You have streaked into the moon.");
    EXPECT_EQ(t.filled_rows().size(), 8u) << t.con.dump();
    // No closing screen follows the crash: the game ends 3 s after it.
    EXPECT_EQ(p.spins, 1);
}

TEST(Trip, CrashOnBlastoff) {
    Trip t;
    Pilot p(t, [](Pilot& p, Prompt q) { return start(p, q, false, 13); });
    ASSERT_TRUE(play(t));
    EXPECT_EQ(t.g.closing, Closing::pad_crash);
    EXPECT_EQ(t.row(5), "Oh no!  You crashed on blastoff.");
    EXPECT_EQ(t.row(19), "But . . . THIS MISSION IS OVER!");
    EXPECT_EQ(t.row(21), "");
}

TEST(Trip, ShotDownByTheAliens) {
    Trip t;
    Pilot p(t, [](Pilot& p, Prompt q) -> std::string {
        p.avoid = {13};
        if (q == Prompt::spin) return p.spins == 4 ? p.spin_to(9, 13, 0) : p.quiet_spin(9);
        if (q == Prompt::action) {
            if (p.spins != 5) return p.quiet_answer();
            p.force({3, 4});  // they attack, and their shot is deadly
            return "n";
        }
        return start(p, q);
    });
    ASSERT_TRUE(play(t));
    EXPECT_EQ(t.g.closing, Closing::shot_down);
    EXPECT_EQ(t.g.st.shotdownsw, 1);
    Rows rows = t.filled_rows();
    ASSERT_EQ(rows.size(), 10u) << t.con.dump();
    EXPECT_EQ(rows[0], (Rows::value_type{3, "Oh no!  You have been vaporized."}));
    EXPECT_EQ(rows[7], (Rows::value_type{17, "But . . . THIS MISSION IS OVER!"}));
    EXPECT_EQ(rows[8], (Rows::value_type{19, "You made 5 spins of the cosmic wheel."}));
    EXPECT_EQ(rows[9], (Rows::value_type{20, "You had 26 million miles to go."}));
}

// Shot down in a combat turn that burned the last fuel: the out-of-fuel
// screen follows the shot-down one.
TEST(Trip, ShotDownOnTheLastFuelThenOutOfFuel) {
    Trip t;
    Pilot p(t, [](Pilot& p, Prompt q) -> std::string {
        // Value 14 is kept free in the picker's cycle that holds spin 39.
        if (p.spins >= 30) p.avoid = {14};
        if (q == Prompt::spin) return p.spins == 38 ? p.spin_to(2, 14, 0) : p.quiet_spin(2);
        if (q == Prompt::action) {
            if (p.spins != 39) return p.quiet_answer();
            p.force({1, 1});  // a miss, and their shot misses too
            return "f";
        }
        if (q == Prompt::fire) {
            p.force({1, 4});  // a miss, then they shoot the ship down
            return "f";
        }
        return start(p, q);
    });
    ASSERT_TRUE(play(t));
    // The closing screen shown last is the one the record of play counts.
    EXPECT_EQ(t.g.closing, Closing::fuel);
    EXPECT_EQ(p.spins, 39);
    EXPECT_EQ(t.g.st.shotdownsw, 1);
    EXPECT_EQ(t.g.st.fuel, 0);
    EXPECT_EQ(t.row(3), "Oh no!  You are out of fuel.");
    EXPECT_EQ(t.row(19), "You made 39 spins of the cosmic wheel.");
}

// With sound on, the tone log holds the effects of the trip in order; with
// sound off there is no request at all, only the bell.
TEST(Trip, SoundOnPlaysTheEffectsInOrder) {
    Trip t;
    Pilot p(t, [](Pilot& p, Prompt q) -> std::string {
        if (q == Prompt::spin) return p.spins == 1 ? "\x1b" : p.spin_to(4, 8, 0);
        if (q == Prompt::quit) return "Y";
        return start(p, q, true);
    });
    ASSERT_TRUE(play(t));
    std::vector<Step> want;
    for (auto fn : {sound::introsnd, sound::blastoffsnd, sound::spinsweep, sound::quitsnd}) {
        auto part = effects({fn});
        want.insert(want.end(), part.begin(), part.end());
    }
    auto got = shape(t.con.tones().log());
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].kind, want[i].kind) << i;
        ASSERT_EQ(got[i].hz, want[i].hz) << i;
    }
    EXPECT_TRUE(t.con.tones().opened());
    EXPECT_EQ(t.con.bells().size(), 1u);
}

}  // namespace
}  // namespace voyzen::testing
