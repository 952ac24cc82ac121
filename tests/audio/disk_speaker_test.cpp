// The speaker through the device callback, on SDL's disk driver.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "console/pc_timer.h"
#include "disk_fixture.h"

namespace {

using audio_test::as_events;
using audio_test::DiskAudio;
using audio_test::offline;
using audio_test::Played;
using console::Console;
using console::synth::samples_of;

// The output sample of a timeline position in a played run.
std::size_t out_at(const Played& p, console::Micros t) {
    return static_cast<std::size_t>(samples_of(t) + p.stats.first_offset);
}

// The timeline position of the n-th request.
console::Micros stamp(const Played& p, std::size_t n) { return p.log.at(n).at; }

// The device got exactly the offline render of the requests at their stamps
// plus one constant offset: every step at its sample, none late.
void expect_exact(const Played& p) {
    ASSERT_FALSE(p.file.empty()) << "the disk driver wrote nothing";
    EXPECT_EQ(p.stats.slips, 0);
    EXPECT_EQ(p.stats.anchors, 1);
    EXPECT_EQ(p.stats.dropped, 0);
    ASSERT_FALSE(p.device.empty()) << "the device's samples part from the offline render";
}

TEST_F(DiskAudio, HeldTonesSoundAtTheTimersPitch) {
    const Played p = play([](Console& con) {
        for (int hz : {440, 2000, 9000}) {
            con.sound(static_cast<std::int16_t>(hz));
            con.delay(300);
        }
        con.nosound();
    });
    expect_exact(p);
    for (std::size_t i = 0; i < 3; ++i) {
        const double want = *console::pc_timer::pitch(p.log[i].hz);
        const double got = audio_test::pitch(p.device, out_at(p, stamp(p, i)) + 500, out_at(p, stamp(p, i + 1)));
        EXPECT_NEAR(got, want, want * 1e-4) << p.log[i].hz;
    }
}

TEST_F(DiskAudio, ARequestOf18HzOrLessLeavesTheToneSounding) {
    const Played p = play([](Console& con) {
        con.sound(1000);
        con.delay(150);
        con.sound(15);
        con.delay(150);
        con.nosound();
    });
    expect_exact(p);
    const double got = audio_test::pitch(p.device, out_at(p, stamp(p, 1)), out_at(p, stamp(p, 2)));
    EXPECT_NEAR(got, *console::pc_timer::pitch(1000), 0.1);
}

TEST_F(DiskAudio, ANegativeRequestIsSilentButTakesItsTime) {
    const Played p = play([](Console& con) {
        con.sound(-300);
        con.delay(150);
        con.sound(2000);
        con.delay(100);
        con.nosound();
    });
    expect_exact(p);
    const std::size_t tone = out_at(p, stamp(p, 1));
    EXPECT_EQ(audio_test::peak(p.device, 0, tone), 0);
    // The band-limited step reaches half its height half a table later.
    const long heard = audio_test::onset(p.device, tone, 2000);
    EXPECT_GE(heard, static_cast<long>(tone));
    EXPECT_LE(heard, static_cast<long>(tone) + console::synth::kStepDelay + 2);
}

// As in the trip's opening whistle: a long run of 1 ms tones, then a glide of
// quarter-millisecond tones.
TEST_F(DiskAudio, StepsOfAMillisecondAndLessKeepTheirSamples) {
    const Played p = play([](Console& con) {
        for (int f = 3000; f < 4000; ++f) {
            con.sound(static_cast<std::int16_t>(f));
            con.delay(1);
        }
        con.nosound();
        con.delay(1);
        for (int f = 700; f <= 1800; f += 10) {
            con.sound(static_cast<std::int16_t>(f));
            con.delay_us(250);
        }
        con.delay(50);
        con.nosound();
    });
    expect_exact(p);
    // 1000 steps of exactly 48 samples each.
    EXPECT_EQ(out_at(p, stamp(p, 1000)) - out_at(p, stamp(p, 0)), 1000u * 48);
}

TEST_F(DiskAudio, ALateRequestSlipsTheLaterOnesAndIdleRestoresTheLatency) {
    console::RealClock clock;
    console::AudioSpeaker speaker(clock, options());
    console::RecordingSpeaker first, second;
    speaker.open();
    ASSERT_EQ(speaker.status_note(), "");
    const console::Micros t0 = clock.now();
    auto both = [&](console::RecordingSpeaker& log, std::int16_t hz, console::Micros at) {
        speaker.sound(hz, at);
        log.sound(hz, at);
    };
    both(first, 1000, t0);
    // Far past the latency: the next request's sample has gone by.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    both(first, 2000, t0 + 10'000);
    both(first, 3000, t0 + 110'000);
    speaker.nosound(t0 + 210'000);
    first.nosound(t0 + 210'000);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const console::AudioStats slipped = speaker.stats();
    EXPECT_EQ(slipped.slips, 1);
    EXPECT_GT(slipped.slipped_samples, samples_of(200'000));

    // Idle long enough: the next sequence starts at the nominal latency again.
    const console::Micros t1 = clock.now();
    both(second, 1500, t1);
    speaker.nosound(t1 + 100'000);
    second.nosound(t1 + 100'000);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    speaker.close();
    const console::AudioStats st = speaker.stats();
    EXPECT_EQ(st.slips, 1);
    EXPECT_EQ(st.anchors, 2);
    EXPECT_LT(std::abs(st.offset - st.first_offset), slipped.slipped_samples / 4);

    // The late request sounded at once and the ones after it kept their
    // spacing: the device has exactly that.
    auto events = as_events({first.log()[0]}, st.first_offset);
    const std::vector<console::ToneRequest> rest(first.log().begin() + 1, first.log().end());
    for (const auto& e : as_events(rest, st.first_offset + slipped.slipped_samples)) events.push_back(e);
    for (const auto& e : as_events(second.log(), st.offset)) events.push_back(e);
    const audio_test::Samples file = audio_test::read_raw(path_);
    EXPECT_TRUE(audio_test::holds(file, offline(events, st, static_cast<std::size_t>(st.rendered))));
}

TEST_F(DiskAudio, SilenceNowStopsAtOnceWhateverIsQueued) {
    console::RealClock clock;
    console::AudioSpeaker speaker(clock, options());
    speaker.open();
    const console::Micros t0 = clock.now();
    speaker.sound(1000, t0);
    speaker.sound(3000, t0 + 2'000'000);
    speaker.nosound(t0 + 4'000'000);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    speaker.silence_now();
    speaker.sound(500, clock.now());  // after the stop nothing more is played
    speaker.close();
    const console::AudioStats st = speaker.stats();
    ASSERT_GE(st.stop_at, 0);
    EXPECT_FALSE(st.playing);
    const audio_test::Samples file = audio_test::read_raw(path_);
    // Closed long before the queued requests were due.
    EXPECT_LT(static_cast<std::int64_t>(file.size()), samples_of(2'000'000));
    console::RecordingSpeaker log;
    log.sound(1000, t0);
    const audio_test::Samples want =
        offline(as_events(log.log(), st.first_offset), st, static_cast<std::size_t>(st.rendered));
    const auto lead = audio_test::lead_of(file, want);
    ASSERT_TRUE(lead.has_value()) << "the device's samples part from the offline render";
    const auto stop = static_cast<std::size_t>(st.stop_at) + *lead;
    EXPECT_GT(audio_test::peak(file, 0, stop), 4000);
    EXPECT_EQ(audio_test::peak(file, stop + console::synth::kFadeSamples, file.size()), 0);
}

}  // namespace
