// The building blocks of the tone sequences: requests go to the speaker
// exactly as written, runs stop at the last value within their bound, and
// what follows each tone is a tone at once or silence and a wait.
#include <gtest/gtest.h>

#include <vector>

#include "support/scripted.h"
#include "voyzen/sound/tones.h"

namespace {

using console::Audible;
using console::ToneRequest;
namespace tones = voyzen::sound::tones;

constexpr auto kSound = ToneRequest::Kind::Sound;
constexpr auto kOff = ToneRequest::Kind::NoSound;

ToneRequest on(int hz, long long at_ms) { return {kSound, static_cast<std::int16_t>(hz), at_ms * 1000}; }
ToneRequest off(long long at_ms) { return {kOff, 0, at_ms * 1000}; }

TEST(SoundTones, RunStopsAtTheLastValueWithinItsBound) {
    console::ScriptedConsole con;
    tones::run(con, {100, 135, 10}, {2});       // 100, 110, 120, 130
    tones::run(con, {50, 21, -10}, {1});        // 50, 40, 30
    const std::vector<ToneRequest> want = {on(100, 0), on(110, 2), on(120, 4), on(130, 6),
                                           on(50, 8),  on(40, 9),  on(30, 10)};
    EXPECT_EQ(con.tones().log(), want);
    EXPECT_EQ(con.now(), 11'000);
}

TEST(SoundTones, LowAndNegativeRequestsArePassedOnAsWritten) {
    console::ScriptedConsole con;
    tones::run(con, {25, -15, -10}, {5});
    const std::vector<ToneRequest> want = {on(25, 0), on(15, 5), on(5, 10), on(-5, 15), on(-15, 20)};
    EXPECT_EQ(con.tones().log(), want);
    // 15 and 5 Hz keep 25 Hz going; below 0 Hz is silence.
    const std::vector<Audible> heard = {{0, 15'000, 25}, {15'000, 25'000, 0}};
    EXPECT_EQ(con.tones().audible(con.now()), heard);
}

TEST(SoundTones, OffSilencesAndWaitsAfterEachTone) {
    console::ScriptedConsole con;
    tones::run(con, {300, 200, -100}, {4}, tones::off(6));
    tones::tone(con, 700, 3, tones::off());
    const std::vector<ToneRequest> want = {on(300, 0), off(4), on(200, 10), off(14), on(700, 20), off(23)};
    EXPECT_EQ(con.tones().log(), want);
    EXPECT_EQ(con.now(), 23'000);
}

TEST(SoundTones, HoldGrowsOrShrinksByItsStep) {
    console::ScriptedConsole con;
    tones::steps(con, 1000, -100, 3, {5, -2});  // held 5, 3 and 1 ms
    tones::steps(con, 2000, 500, 3, {1, 3});    // held 1, 4 and 7 ms
    const std::vector<ToneRequest> want = {on(1000, 0), on(900, 5),  on(800, 8),
                                           on(2000, 9), on(2500, 10), on(3000, 14)};
    EXPECT_EQ(con.tones().log(), want);
    EXPECT_EQ(con.now(), 21'000);
}

TEST(SoundTones, GlideHoldsEachToneForMicroseconds) {
    console::ScriptedConsole con;
    tones::glide(con, {400, 430, 10}, 250);
    ASSERT_EQ(con.tones().log().size(), 4u);
    EXPECT_EQ(con.tones().log()[3], (ToneRequest{kSound, 430, 750}));
    EXPECT_EQ(con.now(), 1000);
}

TEST(SoundTones, AStillRunMakesNoRequestAndTakesNoTime) {
    // A step of 0 would never reach its bound.
    console::ScriptedConsole con;
    tones::run(con, {100, 200, 0}, {1});
    tones::glide(con, {100, 200, 0}, 250);
    EXPECT_TRUE(con.tones().log().empty());
    EXPECT_EQ(con.now(), 0);
}

TEST(SoundTones, NotesPlayOneIntoTheNextThenFallSilent) {
    console::ScriptedConsole con;
    tones::notes(con, {{440, 10}, {15, 20}, {220, 5}});
    const std::vector<ToneRequest> want = {on(440, 0), on(15, 10), on(220, 30), off(35)};
    EXPECT_EQ(con.tones().log(), want);
    // The 15 Hz note prolongs the 440 Hz one.
    const std::vector<Audible> heard = {{0, 30'000, 440}, {30'000, 35'000, 220}};
    EXPECT_EQ(con.tones().audible(con.now()), heard);
}

TEST(SoundTones, FallingTripletsStopAt200Hz) {
    // Each step: f for 30 ms, f + 1000 for 50 ms, f + 1500 for 25 ms; 0 Hz
    // would be below the bound of 5.
    console::ScriptedConsole con;
    tones::falling_triplets(con, 400);
    const std::vector<ToneRequest> want = {on(400, 0),   on(1400, 30),  on(1900, 80),
                                           on(200, 105), on(1200, 135), on(1700, 185)};
    EXPECT_EQ(con.tones().log(), want);
    EXPECT_EQ(con.now(), 210'000);
}

}  // namespace
