// Where there is no audio: the speaker is silent, the timing is the same, and
// the player is told once why.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "disk_fixture.h"

namespace {

using audio_test::NoKeys;

// A trip-like sequence on a virtual clock: how long it takes is exact.
console::Micros play_sequence(console::Speaker& speaker, console::VirtualClock& clock) {
    // The sequence presses no key: the console needs a key source, and a wait on one would make
    // the total depend on input.
    NoKeys keys;
    console::Console con(keys, clock, speaker);
    // Taken before sound is turned on, so any time spent on a failed opening would show up in the
    // result.
    const console::Micros start = con.timeline();
    con.enable_sound();
    // Both ends are included: 501 tones of 1 ms each, or 501'000 microseconds.
    for (int f = 3000; f <= 3500; ++f) {
        con.sound(static_cast<std::int16_t>(f));
        con.delay(1);
    }
    // A negative frequency, and 12 below, are odd requests whose following delays must still count
    // in full.
    con.sound(-40);
    con.delay(30);
    con.sound(12);
    con.delay_us(250);
    con.nosound();
    con.sleep(1);
    return con.timeline() - start;
}

// The sweep, the 30 ms, the 250 microseconds and the one-second sleep: 1'531'250 in all. Any
// change to play_sequence must be matched here.
constexpr console::Micros kSequence = 501'000 + 30'000 + 250 + 1'000'000;

struct NoAudioCase {
    const char* name;
    const char* driver;
    const char* device;
    // A part of the status note that tells this failure from the others.
    const char* says;
    // The default lets the cases about a driver or a device leave the library out.
    const char* library = "libSDL2-2.0.so.0";
};

class NoAudio : public testing::TestWithParam<NoAudioCase> {};

TEST_P(NoAudio, FallsBackToSilenceWithTheSameTiming) {
    const NoAudioCase& c = GetParam();
    // Set before the speaker exists, because SDL reads the variable when its audio starts. The 1
    // replaces a value already in the environment.
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    console::VirtualClock clock;
    console::AudioOptions options;
    options.device = c.device;
    options.library = c.library;
    console::AudioSpeaker speaker(clock, options);
    // The speaker is not opened here by hand; turning sound on inside the sequence is what meets
    // the failure. The exact total shows that it neither adds nor skips time.
    EXPECT_EQ(play_sequence(speaker, clock), kSequence);
    EXPECT_FALSE(speaker.stats().playing);
    EXPECT_EQ(speaker.stats().rendered, 0);
    const std::string note = speaker.status_note();
    EXPECT_NE(note.find(c.says), std::string::npos) << note;
    EXPECT_NE(note.find("silent"), std::string::npos) << note;
    EXPECT_EQ(note.find('\n'), std::string::npos) << "one line";
    // Both calls must also return normally on a speaker that never got a device.
    speaker.silence_now();
    speaker.close();
}

// Brought up ahead of the answer, audio that cannot start says nothing
// until the player asks for sound: then it says why, once, and the timing
// is the same; after N it never says anything.
TEST_P(NoAudio, AHeadStartSaysWhyOnlyWhenSoundIsAskedFor) {
    const NoAudioCase& c = GetParam();
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    for (const bool asked : {false, true}) {
        console::VirtualClock clock;
        console::AudioOptions options;
        options.device = c.device;
        options.library = c.library;
        console::AudioSpeaker speaker(clock, options);
        speaker.prepare();
        if (asked) {
            EXPECT_EQ(play_sequence(speaker, clock), kSequence);
        } else {
            speaker.decline();
        }
        EXPECT_FALSE(speaker.stats().playing);
        EXPECT_FALSE(speaker.stats().resting);
        const std::string note = speaker.status_note();
        if (asked) {
            EXPECT_NE(note.find(c.says), std::string::npos) << note;
        } else {
            EXPECT_EQ(note, "") << "the player never asked for sound";
        }
        speaker.close();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoAudio,
    testing::Values(NoAudioCase{"NoDriver", "no_such_driver", "", "audio did not start"},
                    NoAudioCase{"NoDevice", "disk", "/nonexistent-dir/for/audio.raw", "no audio device opened"},
                    // SDL is loaded only now: its absence is a reason like any other.
                    NoAudioCase{"NoLibrary", "disk", "", "libSDL2-0.0-missing.so.0", "libSDL2-0.0-missing.so.0"},
                    NoAudioCase{"NotSdl", "disk", "", "no SDL_SetHint in it", "libm.so.6"}),
    [](const testing::TestParamInfo<NoAudioCase>& i) { return std::string(i.param.name); });

class OpeningAudio : public audio_test::DiskAudio {};

TEST_F(OpeningAudio, OnlyWhenThePlayerTurnsSoundOn) {
    console::VirtualClock clock;
    {
        // The inner scope ends this speaker's life before the second file check, so its destructor
        // must not create the file either.
        console::AudioSpeaker speaker(clock, options());
        speaker.sound(1000, 0);
        speaker.nosound(1000);
        EXPECT_FALSE(std::filesystem::exists(path_)) << "the device opened before sound was turned on";
        EXPECT_EQ(speaker.status_note(), "");
        EXPECT_FALSE(speaker.stats().playing);
    }
    EXPECT_FALSE(std::filesystem::exists(path_));

    console::AudioSpeaker speaker(clock, options());
    speaker.open();
    // SDL's disk driver writes to a file, so the file's existence is the sign that the device was
    // opened.
    EXPECT_TRUE(std::filesystem::exists(path_));
    EXPECT_TRUE(speaker.stats().playing);
    speaker.open();  // a second answer changes nothing
    EXPECT_TRUE(speaker.stats().playing);
    EXPECT_EQ(speaker.status_note(), "");
}

}  // namespace

namespace {

bool eventually(const std::function<bool()>& done) {
    // A hang guard only: the device opens on a thread of the speaker's own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The head start opens the resting device only (silence, which wakes a
// sleeping server's output) and not the playing one until the question is
// asked (offer), which has it play before the answer; N closes everything,
// after the offer too, and no later call opens anything; Y plays on the
// playing device and lets the resting one go.
TEST_F(OpeningAudio, AHeadStartRestsUntilTheAnswer) {
    console::VirtualClock clock;
    for (const bool yes : {false, true}) {
      for (const bool offered : {false, true}) {
        SCOPED_TRACE(std::string(yes ? "Y" : "N") + (offered ? ", asked" : ""));
        console::AudioSpeaker speaker(clock, options());
        speaker.prepare();
        ASSERT_TRUE(eventually([&] { return speaker.stats().resting; })) << "no head start";
        EXPECT_FALSE(speaker.stats().playing);
        EXPECT_FALSE(std::filesystem::exists(path_)) << "the playing device opened before the question";
        if (offered) {
            speaker.offer();
            EXPECT_TRUE(eventually([&] { return speaker.stats().playing && speaker.stats().rendered > 0; }))
                << "the question did not bring the playing device up";
        }
        if (yes) {
            speaker.open();
            EXPECT_TRUE(speaker.stats().playing);
            EXPECT_EQ(speaker.stats().sessions, 1);
            EXPECT_TRUE(eventually([&] { return !speaker.stats().resting; })) << "the resting device stayed";
            EXPECT_GT(speaker.lead(), 0);
        } else {
            speaker.decline();
            EXPECT_FALSE(speaker.stats().resting);
            speaker.open();
            EXPECT_FALSE(speaker.stats().playing) << "sound turned off stays off";
            EXPECT_EQ(speaker.lead(), 0);
        }
        EXPECT_EQ(speaker.status_note(), "");
        speaker.close();
        std::remove(path_.c_str());
      }
    }
}

}  // namespace
