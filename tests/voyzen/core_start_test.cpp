// Start-up: the bell, the seed, the title questions and the launch.
#include <algorithm>
#include <string>

#include "console/random.h"
#include "scripted_trip.h"
#include "voyzen/sound/sounds.h"

namespace voyzen::testing {
namespace {

// Follows the program from start-up to the launch, through main() as a whole and through intro()
// and begin() alone. The scripted keys answer, in order, the instructions question, the sound
// question and the launch pad's B. One draw then decides the launch, where 13 is the crash and the
// other values tried succeed. The tests read the screen, the simulated clock and the log of tones,
// and LaunchHold uses recorded frames to time how long IGNITION! stays up.
TEST(Main, CrashOnBlastoffEndsAfterItsScreenAndThreeSeconds) {
    Trip t("nnb");
    t.draws({13});
    ASSERT_TRUE(t.run([](Game& g) { g.main(); }));
    auto rows = t.filled_rows();
    ASSERT_EQ(rows.size(), 8u) << t.con.dump();
    EXPECT_EQ(rows[0], (std::pair<int, std::string>{5, "Oh no!  You crashed on blastoff."}));
    // The lines between the headline and the closing line sit on every second row, 7 to 17.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)].first, 5 + 2 * i);
    EXPECT_EQ(rows[7], (std::pair<int, std::string>{19, "But . . . THIS MISSION IS OVER!"}));
    EXPECT_EQ(t.g.st.ctr, 0);
    // Three prompts of half a second, IGNITION! held 1 s, then the 3 s
    // before the end.
    EXPECT_EQ(t.con.now(), 3 * 500'000 + 1'000'000 + 3'000'000);
    ASSERT_EQ(t.con.bells().size(), 1u);
    // The bell sounds at time 0, before any prompt has used up time.
    EXPECT_EQ(t.con.bells()[0], 0);
    EXPECT_TRUE(t.con.tones().log().empty());
    EXPECT_FALSE(t.con.tones().opened());
}

TEST(Main, SeedsFromTheLowSixteenBitsOfTheTime) {
    // The bits above the low sixteen are set too, so a seed made from any other part of the time
    // would start a different stream.
    const std::int64_t when = 0x7654'3210'5A5ALL;
    // The hex escape \x1b is the Escape key and ends before y, which is not a hex digit. A letter
    // from a to f in that place would be read as part of the escape. Escape and y are there to end
    // the trip if the launch succeeds.
    Trip t("nnb\x1by");
    t.con.set_time(when);
    ASSERT_TRUE(t.run([](Game& g) { g.main(); }));
    // One draw was made, the launch; the next comes from the same stream.
    console::Random ref(0x5A5A);
    // Skips the value the launch used up, so that both generators stand at the same point.
    ref.next();
    EXPECT_EQ(t.con.rand(), ref.next());
}

TEST(Main, GoodBlastoffRunsTheTrip) {
    Trip t("nnb\x1by");
    t.draws({1});
    ASSERT_TRUE(t.run([](Game& g) { g.main(); }));
    EXPECT_EQ(t.row(12), "                          BYE FOR NOW SPACE CAPTAIN!");
    // No keys left shows that the trip really began and took the Escape and the y; after a crash
    // they would remain.
    EXPECT_EQ(t.con.keys_left(), 0u);
}

TEST(Intro, TitleAndRefusedKeys) {
    // x and Enter are refused at the first question, n answers it, and q is refused at the second,
    // where the script ends.
    Trip t("x\rnq");
    EXPECT_FALSE(t.run([](Game& g) { g.intro(); }));
    EXPECT_EQ(t.row(9), "                                VOYZEN");
    EXPECT_EQ(t.row(21), "                      Do you want sound effects?  Y or N");
    EXPECT_EQ(t.g.st.s, 'q');  // each key read is kept, the question repeats
    EXPECT_EQ(t.con.keys_read(), 4u);
}

TEST(Intro, YesOrLowerYesTurnsSoundOnAndPlaysTheIntro) {
    // The first key declines the instructions and the second answers the sound question.
    for (const char* keys : {"nY", "ny", "NY"}) {
        Trip t(keys);
        ASSERT_TRUE(t.run([](Game& g) { g.intro(); }));
        EXPECT_TRUE(t.g.sound_on()) << keys;
        EXPECT_TRUE(t.con.tones().opened());
        EXPECT_EQ(shape(t.con.tones().log()), effects({sound::introsnd}));
    }
    for (const char* keys : {"nn", "nN"}) {
        Trip t(keys);
        ASSERT_TRUE(t.run([](Game& g) { g.intro(); }));
        EXPECT_FALSE(t.g.sound_on()) << keys;
        EXPECT_FALSE(t.con.tones().opened());
        EXPECT_TRUE(t.con.tones().log().empty());
    }
}

TEST(Intro, InstructionsReturnToTheTitle) {
    // y opens the instructions and r leaves them. The game then goes on to the sound question
    // without asking about instructions again, so the title and that question are the two filled
    // rows.
    Trip t("yr");
    EXPECT_FALSE(t.run([](Game& g) { g.intro(); }));
    EXPECT_EQ(t.row(9), "                                VOYZEN");
    EXPECT_EQ(t.row(21), "                      Do you want sound effects?  Y or N");
    EXPECT_EQ(t.filled_rows().size(), 2u);
}

TEST(Begin, GoodBlastoff) {
    // v is refused and the capital B accepted, which makes two keys read.
    Trip t("vB");
    t.sound(false);
    t.draws({12});
    ASSERT_TRUE(t.run([](Game& g) { g.begin(); }));
    EXPECT_EQ(t.g.st.num, 12);
    EXPECT_EQ(t.row(12), "                              SUCCESSFUL BLASTOFF!");
    EXPECT_EQ(t.row(14), "                  ** You are now in orbit around the Earth **");
    EXPECT_EQ(t.filled_rows().size(), 2u);
    EXPECT_EQ(t.con.keys_read(), 2u);
}

TEST(Begin, LaunchPadPrompt) {
    Trip t("x");
    EXPECT_FALSE(t.run([](Game& g) { g.begin(); }));
    EXPECT_EQ(t.row(12), "              **YOU ARE ON THE LAUNCHING PAD AT CAPE CANAVERAL**");
    EXPECT_EQ(t.row(21), "                           Press B when ready to blast off");
}

TEST(Begin, EffectsFollowTheDraw) {
    // 13 is tried along with both its neighbours and the two ends of the range from 1 to 20.
    for (int launch : {13, 12, 14, 1, 20}) {
        for (char answer : {'Y', 'y'}) {
            Trip t("b");
            // The sound setting is the answer kept in st.s, so either case of the letter has to
            // turn it on.
            t.g.st.s = answer;
            t.draws({launch});
            ASSERT_TRUE(t.run([](Game& g) { g.begin(); }));
            EXPECT_EQ(shape(t.con.tones().log()),
                      effects({launch == 13 ? sound::blastcrashsnd : sound::blastoffsnd}))
                << launch;
            EXPECT_EQ(t.g.st.num, launch);
        }
    }
}

// "IGNITION!" stands alone from the B key until the launch's outcome
// replaces it: for the effect's length with sound on, 1 s without.
struct LaunchCase {
    const char* name;
    bool sound;
    int draw;
    void (*effect)(console::Console&);  // nullptr: sound off
    const char* then;  // what replaces it, at (then_col, then_row)
    int then_col;
    int then_row;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LaunchCase. Without it a failure would print the bytes of the struct.
void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class LaunchHold : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchHold, IgnitionStandsUntilTheOutcome) {
    const LaunchCase& c = GetParam();
    Trip t("b");
    // Recording has to be on before the run, as the final screen no longer shows IGNITION!.
    t.keep_frames();
    t.sound(c.sound);
    t.draws({c.draw});
    ASSERT_TRUE(t.run([](Game& g) { g.begin(); }));

    const std::string ignition = std::string(35, ' ') + "IGNITION!";
    const auto lit = [&](const Frame& f) { return f.row(12) == ignition; };
    const auto first = std::find_if(t.frames.begin(), t.frames.end(), lit);
    ASSERT_NE(first, t.frames.end()) << "IGNITION! never showed";
    EXPECT_EQ(first->at, ms(500));  // as soon as B is read
    // The first later frame without the word marks the end of the hold; frames in between may
    // repeat it.
    const auto gone = std::find_if_not(first, t.frames.end(), lit);
    for (auto f = first; f != gone; ++f) {
        int filled = 0;
        for (int r = 1; r <= console::kRows; ++r) filled += f->row(r).empty() ? 0 : 1;
        EXPECT_EQ(filled, 1) << "at " << f->at;  // nothing beside it
    }
    // If the word is still there in the last frame, the hold is measured up to the present clock
    // instead.
    const console::Micros held = (gone == t.frames.end() ? t.con.now() : gone->at) - first->at;
    // With sound on, the effect's own length is the whole hold, so a fixed second added to it
    // would fail here.
    EXPECT_EQ(held, c.effect != nullptr ? duration_of(c.effect) : ms(1000));
    EXPECT_EQ(t.at(c.then_col, c.then_row, 40), c.then);
    EXPECT_EQ(t.con.tones().log().empty(), !c.sound);
}

const LaunchCase kLaunches[] = {
    {"QuietBlastoffHoldsOneSecond", false, 1, nullptr, "SUCCESSFUL BLASTOFF!", 31, 12},
    {"QuietCrashHoldsOneSecond", false, 13, nullptr, "Oh no!  You crashed on blastoff.", 1, 5},
    {"BlastoffEffectIsTheHold", true, 1, sound::blastoffsnd, "SUCCESSFUL BLASTOFF!", 31, 12},
    {"CrashEffectIsTheHold", true, 13, sound::blastcrashsnd, "Oh no!  You crashed on blastoff.", 1, 5},
};

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Begin, LaunchHold, ::testing::ValuesIn(kLaunches),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace voyzen::testing
