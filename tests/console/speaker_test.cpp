/*
 * Checks how a requested frequency becomes a timer divisor, a tone, silence or no change, and how
 * a recorder turns timed requests into audible runs. The recorder tests pass a time with each
 * request and compare runs of start, end and hertz, where 0 hertz is silence. A run lasts until a
 * later request changes what is heard.
 */
#include "console/speaker.h"
#include "support/recording_speaker.h"

#include <gtest/gtest.h>

#include "console/pc_timer.h"

namespace console {
namespace {

TEST(PcTimer, RequestsOfEighteenHertzOrLessChangeNothing) {
    for (int hz : {0, 1, 10, 15, 17, 18})
        EXPECT_EQ(pc_timer::classify(static_cast<std::int16_t>(hz)).effect, pc_timer::Effect::Unchanged) << hz;
    // The timer's divisor has 16 bits: 1193180 / 18 is 66287, too large, while 19 gives 62798 and
    // fits.
    EXPECT_EQ(pc_timer::classify(19).effect, pc_timer::Effect::Tone);
}

TEST(PcTimer, DivisorAndPitch) {
    // Divisors are truncated, and the 19 Hz row is sensitive to the numerator: 1193180 / 19 gives
    // 62798, but 1193182 would give 62799.
    const struct { std::int16_t hz; std::uint32_t divisor; } cases[] = {
        {19, 62798}, {20, 59659}, {440, 2711}, {1000, 1193}, {9000, 132}, {23863, 50}};
    for (auto c : cases) {
        const auto r = pc_timer::classify(c.hz);
        EXPECT_EQ(r.effect, pc_timer::Effect::Tone) << c.hz;
        EXPECT_EQ(r.divisor, c.divisor) << c.hz;
    }
    // The pitch follows from the truncated divisor, so 440 Hz sounds at about 440.13.
    EXPECT_NEAR(*pc_timer::pitch(440), 1193182.0 / 2711, 1e-9);
    EXPECT_NEAR(*pc_timer::pitch(1000), 1000.15, 0.01);
}

// 23863 Hz still gives divisor 50 and a tone; 23864 gives 49 and is silent.
TEST(PcTimer, NegativeAndUltrasonicRequestsAreSilent) {
    // -200 is 65336 as an unsigned 16-bit value: divisor 18.
    for (int hz : {-1, -200, -3000, -32768, 23864, 32767}) {
        const auto r = pc_timer::classify(static_cast<std::int16_t>(hz));
        EXPECT_EQ(r.effect, pc_timer::Effect::Silent) << hz;
        EXPECT_FALSE(pc_timer::pitch(static_cast<std::int16_t>(hz)).has_value()) << hz;
    }
}

TEST(RecordingSpeaker, LogsEveryRequestAsMade) {
    RecordingSpeaker sp;
    sp.sound(10, 0);
    sp.sound(-5, 1);
    sp.nosound(2);
    EXPECT_EQ(sp.log().size(), 3u);
    EXPECT_EQ(sp.sound_count(), 2u);
    EXPECT_EQ(sp.log()[0].hz, 10);
    // The log keeps the raw request, even one that makes no tone.
    EXPECT_EQ(sp.log()[1].hz, -5);
}

TEST(RecordingSpeaker, ALowRequestAtTheStartIsSilent) {
    RecordingSpeaker sp;
    sp.sound(10, 0);
    sp.sound(30, 30);
    sp.nosound(60);
    EXPECT_EQ(sp.audible(), (std::vector<Audible>{{0, 30, 0}, {30, 60, 30}}));
}

TEST(RecordingSpeaker, ALowRequestProlongsTheToneBefore) {
    RecordingSpeaker sp;
    sp.sound(490, 0);
    sp.sound(15, 30);
    sp.sound(30, 60);
    sp.nosound(90);
    // The 15 Hz request at 30 leaves the timer alone, so 490 runs on to 60.
    EXPECT_EQ(sp.audible(), (std::vector<Audible>{{0, 60, 490}, {60, 90, 30}}));
    EXPECT_EQ(sp.audible_at(45), 490);
}

TEST(RecordingSpeaker, ANegativeRequestIsSilentButTakesItsTime) {
    RecordingSpeaker sp;
    sp.sound(300, 0);
    sp.sound(-100, 30);
    sp.sound(100, 60);
    sp.nosound(90);
    EXPECT_EQ(sp.audible(), (std::vector<Audible>{{0, 30, 300}, {30, 60, 0}, {60, 90, 100}}));
    EXPECT_TRUE(sp.ends_silent());
}

TEST(RecordingSpeaker, RetuningToTheSamePitchIsOneRun) {
    RecordingSpeaker sp;
    sp.sound(100, 0);
    sp.sound(100, 500);
    sp.nosound(1000);
    EXPECT_EQ(sp.audible(), (std::vector<Audible>{{0, 1000, 100}}));
}

TEST(RecordingSpeaker, EndsSilentOnlyAfterNosound) {
    RecordingSpeaker sp;
    sp.sound(100, 0);
    EXPECT_FALSE(sp.ends_silent());
    sp.sound(12, 5);
    EXPECT_FALSE(sp.ends_silent()) << "a low request leaves the tone on";
    sp.nosound(10);
    EXPECT_TRUE(sp.ends_silent());
    // The argument closes the last run, which no later request ends.
    EXPECT_EQ(sp.audible(20).back(), (Audible{10, 20, 0}));
}

}  // namespace
}  // namespace console
