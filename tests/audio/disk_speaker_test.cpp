// The speaker through the device callback, on SDL's disk driver.
#include <gtest/gtest.h>

#include <filesystem>

#include "console/pc_timer.h"
#include "disk_fixture.h"

namespace {

using audio_test::as_events;
using audio_test::DiskAudio;
using audio_test::offline;
using audio_test::Played;
using audio_test::TestClock;
using audio_test::wait_for_device;
using audio_test::wait_until;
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

// The speaker places a request by how far its stamp lies behind the clock
// as the callback takes it: one that came after its sample was rendered
// sounds at once and moves the later ones with it; once the speaker has
// fallen idle, the next sequence is placed afresh.
TEST_F(DiskAudio, ALateRequestSlipsTheLaterOnesAndIdleRestoresTheLatency) {
    TestClock clock;
    console::AudioSpeaker speaker(clock, options());
    console::RecordingSpeaker first, second;
    speaker.open();
    ASSERT_EQ(speaker.status_note(), "");
    auto both = [&](console::RecordingSpeaker& log, std::int16_t hz, console::Micros at) {
        speaker.sound(hz, at);
        log.sound(hz, at);
    };
    both(first, 1000, 0);
    // Far past the latency: the next request's sample has gone by.
    ASSERT_TRUE(wait_for_device(speaker, 1, samples_of(400'000)));
    both(first, 2000, 10'000);
    both(first, 3000, 110'000);
    speaker.nosound(210'000);
    first.nosound(210'000);
    ASSERT_TRUE(wait_for_device(speaker, 4, 4800));
    const console::AudioStats slipped = speaker.stats();
    EXPECT_EQ(slipped.slips, 1);
    EXPECT_GE(slipped.slipped_samples, samples_of(390'000));

    // Idle, and the clock far on: the next sequence starts at the latency.
    clock.set(60'000'000);
    both(second, 1500, 60'000'000);
    speaker.nosound(60'100'000);
    second.nosound(60'100'000);
    ASSERT_TRUE(wait_for_device(speaker, 6, 4800));
    speaker.close();
    const console::AudioStats st = speaker.stats();
    EXPECT_EQ(st.slips, 1);
    EXPECT_EQ(st.anchors, 2);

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
    TestClock clock;
    console::AudioSpeaker speaker(clock, options());
    speaker.open();
    speaker.sound(1000, 0);
    speaker.sound(3000, 2'000'000);
    speaker.nosound(4'000'000);
    ASSERT_TRUE(wait_for_device(speaker, 1, samples_of(300'000)));
    speaker.silence_now();
    speaker.sound(500, 0);  // after the stop nothing more is played
    speaker.close();
    const console::AudioStats st = speaker.stats();
    ASSERT_GE(st.stop_at, 0);
    EXPECT_FALSE(st.playing);
    const audio_test::Samples file = audio_test::read_raw(path_);
    // Closed long before the queued requests were due.
    EXPECT_LT(static_cast<std::int64_t>(file.size()), samples_of(2'000'000));
    console::RecordingSpeaker log;
    log.sound(1000, 0);
    const audio_test::Samples want =
        offline(as_events(log.log(), st.first_offset), st, static_cast<std::size_t>(st.rendered));
    const auto lead = audio_test::lead_of(file, want);
    ASSERT_TRUE(lead.has_value()) << "the device's samples part from the offline render";
    const auto stop = static_cast<std::size_t>(st.stop_at) + *lead;
    EXPECT_GT(audio_test::peak(file, 0, stop), 4000);
    EXPECT_EQ(audio_test::peak(file, stop + console::synth::kFadeSamples, file.size()), 0);
}

// Opening returns once the device keeps its pace (its first callbacks come
// at once, to fill its buffer): a tone stamped then is placed as the
// latency says, not as early as a device still waking would make it.
TEST_F(DiskAudio, OpeningWaitsForTheDeviceToKeepItsPace) {
    TestClock clock;
    console::AudioSpeaker speaker(clock, options());
    speaker.open();
    const console::AudioStats st = speaker.stats();
    EXPECT_TRUE(st.playing);
    EXPECT_GE(st.woke_after, 0) << "the device never kept a pace";
    EXPECT_GE(st.rendered, 2 * console::AudioOptions{}.buffer_samples) << "more than the first callback came";
    EXPECT_EQ(st.sessions, 1);
    EXPECT_EQ(speaker.lead(), console::AudioOptions{}.lead);
}

// At a prompt with nothing left to play the playing device gives way to the
// resting one (which keeps a sound server's output awake at a fraction of
// the cost); the key brings the playing device back, and the next tone
// sounds as rendered.
TEST_F(DiskAudio, AtAPromptTheDeviceRestsAndTheKeyBringsItBack) {
    TestClock clock;
    console::AudioSpeaker speaker(clock, options());
    speaker.open();
    speaker.sound(1000, 0);
    speaker.nosound(100'000);
    ASSERT_TRUE(wait_for_device(speaker, 2, 0));
    speaker.waiting_for_key();
    ASSERT_TRUE(wait_until([&] { return speaker.stats().resting && !speaker.stats().playing; }))
        << "the device did not rest";
    EXPECT_TRUE(std::filesystem::exists(rest_path_));
    // What the first session got: the tone, whole, and its fade to silence.
    {
        console::RecordingSpeaker log;
        log.sound(1000, 0);
        log.nosound(100'000);
        const console::AudioStats st = speaker.stats();
        const audio_test::Samples file = audio_test::read_raw(path_);
        EXPECT_TRUE(audio_test::holds(file, offline(as_events(log.log(), st.first_offset), st,
                                                    static_cast<std::size_t>(st.rendered))));
    }

    clock.set(5'000'000);
    speaker.key_answered();
    speaker.sound(2000, 5'000'000);
    speaker.nosound(5'100'000);
    ASSERT_TRUE(wait_for_device(speaker, 4, 4800));
    ASSERT_TRUE(wait_until([&] { return !speaker.stats().resting; })) << "the resting device stayed open";
    speaker.close();
    const console::AudioStats st = speaker.stats();
    EXPECT_EQ(st.sessions, 2);
    EXPECT_EQ(st.anchors, 2) << "the second session placed afresh";
    EXPECT_EQ(st.slips, 0);
    // The driver wrote the second session's file from its start.
    console::RecordingSpeaker log;
    log.sound(2000, 5'000'000);
    log.nosound(5'100'000);
    const auto events = as_events(log.log(), st.offset - st.session_start);
    const audio_test::Samples file = audio_test::read_raw(path_);
    console::AudioStats from_start = st;
    if (from_start.stop_at >= 0) from_start.stop_at -= st.session_start;
    EXPECT_TRUE(audio_test::holds(
        file, offline(events, from_start, static_cast<std::size_t>(st.rendered - st.session_start))));
}

struct PromptCase {
    const char* name;
    bool tone_left_on;    // the game waits with a tone sounding
    bool rest_fails;      // the resting device cannot be opened
};

class AtAPrompt : public DiskAudio, public testing::WithParamInterface<PromptCase> {};

// A tone left sounding is heard through the prompt; without a resting
// device the playing one stays open rather than let the output sleep.
TEST_P(AtAPrompt, TheDeviceKeepsPlayingWhenItMust) {
    const PromptCase& c = GetParam();
    TestClock clock;
    console::AudioOptions o = options();
    if (c.rest_fails) o.rest_device = "/nonexistent-dir/for/rest.raw";
    console::AudioSpeaker speaker(clock, o);
    speaker.open();
    speaker.sound(1000, 0);
    if (!c.tone_left_on) speaker.nosound(50'000);
    speaker.waiting_for_key();
    ASSERT_TRUE(wait_for_device(speaker, c.tone_left_on ? 1 : 2, samples_of(500'000)));
    const console::AudioStats st = speaker.stats();
    EXPECT_TRUE(st.playing);
    EXPECT_FALSE(st.resting);
    EXPECT_EQ(st.sessions, 1);
    EXPECT_EQ(speaker.status_note(), "");
    if (c.tone_left_on) {
        const audio_test::Samples file = audio_test::read_raw(path_);
        EXPECT_GT(audio_test::peak(file, file.size() - 4800, file.size()), 4000) << "the tone went on";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AtAPrompt,
                         testing::Values(PromptCase{"AToneLeftSounding", true, false},
                                         PromptCase{"NoRestingDevice", false, true}),
                         [](const testing::TestParamInfo<PromptCase>& i) { return std::string(i.param.name); });

// The playing device cannot be had again after a rest (here its folder is
// gone): the game goes on silent with its timing, the console no longer
// runs ahead, and the player is told why.
TEST_F(DiskAudio, ADeviceLostAtAPromptLeavesTheGameSilentAndSaysSo) {
    const std::filesystem::path dir = std::filesystem::path(path_).parent_path() / ("lost_" + std::to_string(getpid()));
    std::filesystem::create_directory(dir);
    TestClock clock;
    console::AudioOptions o = options();
    o.device = (dir / "out.raw").string();
    console::AudioSpeaker speaker(clock, o);
    speaker.open();
    speaker.sound(1000, 0);
    speaker.nosound(50'000);
    speaker.waiting_for_key();
    ASSERT_TRUE(wait_until([&] { return speaker.stats().resting; }));
    std::filesystem::remove_all(dir);
    speaker.key_answered();
    ASSERT_TRUE(wait_until([&] { return speaker.lead() == 0; })) << "the lost device went unnoticed";
    speaker.sound(2000, 1'000'000);  // dropped without a fuss
    speaker.close();
    EXPECT_FALSE(speaker.stats().playing);
    const std::string note = speaker.status_note();
    EXPECT_NE(note.find("could not be opened again"), std::string::npos) << note;
    EXPECT_NE(note.find("silent"), std::string::npos) << note;
}

}  // namespace
