// The tone renderer alone, offline: the timer's rules, the wave's phase,
// fades, and that blocks of any size give the same samples.
#include "synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "console/pc_timer.h"
#include "support/scripted.h"
#include "support/waveform.h"

namespace {

using console::synth::Event;
using console::synth::kRate;
using console::synth::kStepDelay;
using console::synth::render;
using Kind = Event::Kind;
using audio_test::Samples;

Event tone(std::int64_t at, std::int16_t hz) { return {at, Kind::Sound, hz}; }
Event off(std::int64_t at) { return {at, Kind::NoSound, 0}; }

constexpr std::int64_t ms(int n) { return std::int64_t{n} * 48; }

TEST(SamplesOf, MillisecondsAndMicrosecondsMapExactly) {
    using console::synth::samples_of;
    EXPECT_EQ(samples_of(1000), 48);
    EXPECT_EQ(samples_of(5'002'000), 5002 * 48);
    EXPECT_EQ(samples_of(250), 12);
    EXPECT_EQ(samples_of(20), 0);   // under a sample: still the same sample
    EXPECT_EQ(samples_of(21), 1);   // 1.008 samples
    EXPECT_EQ(samples_of(-21), -2); // toward the past
    EXPECT_EQ(samples_of(3'600'000'000'000), std::int64_t{3'600'000} * kRate);
}

// The pitch heard is the timer's, 1193182 / (1193180 / f), not f itself.
class HeldPitch : public testing::TestWithParam<int> {};

TEST_P(HeldPitch, IsTheTimersPitch) {
    const auto hz = static_cast<std::int16_t>(GetParam());
    const Samples s = render({tone(0, hz), off(ms(1000))}, ms(1000));
    const double expected = *console::pc_timer::pitch(hz);
    const double measured = audio_test::pitch(s, ms(100), ms(900));
    EXPECT_NEAR(measured, expected, expected * 2e-5) << "requested " << hz;
}

// 9000 and 15000 are far enough from their timer pitch (9039.3, 15102.3) that
// a plain oscillator at the request fails.
INSTANTIATE_TEST_SUITE_P(Tones, HeldPitch, testing::Values(37, 100, 440, 1000, 2000, 5000, 9000, 15000));

TEST(TimerRules, RequestsOf18HzOrLessChangeNothing) {
    const Samples plain = render({tone(0, 1000), off(ms(300))}, ms(400));
    for (int hz : {0, 1, 10, 17, 18}) {
        const Samples held = render({tone(0, 1000), tone(ms(100), static_cast<std::int16_t>(hz)), off(ms(300))}, ms(400));
        EXPECT_EQ(held, plain) << hz << " Hz changed the tone";
        const Samples from_silence = render({tone(ms(10), static_cast<std::int16_t>(hz))}, ms(100));
        EXPECT_EQ(audio_test::peak(from_silence, 0, from_silence.size()), 0) << hz << " Hz made a sound";
    }
    const Samples nineteen = render({tone(0, 1000), tone(ms(100), 19), off(ms(300))}, ms(400));
    EXPECT_NE(nineteen, plain);
}

TEST(TimerRules, UltrasonicRequestsAreSilenceThatTakesItsTime) {
    // Negative requests wrap to high frequencies; divisors under 50 too.
    const Samples stopped = render({tone(0, 1000), off(ms(100)), tone(ms(200), 2000), off(ms(300))}, ms(400));
    for (int hz : {-1, -200, -32768, 23900, 32767}) {
        const Samples s = render({tone(0, 1000), tone(ms(100), static_cast<std::int16_t>(hz)),
                                  tone(ms(200), 2000), off(ms(300))}, ms(400));
        EXPECT_EQ(s, stopped) << hz;
        // Nothing oscillates while it holds, and the next tone comes on time.
        EXPECT_TRUE(audio_test::crossings(s, ms(110), ms(199)).size() <= 1) << hz;
        EXPECT_NEAR(audio_test::pitch(s, ms(210), ms(290)), *console::pc_timer::pitch(2000), 0.5);
    }
    // 23800 Hz has divisor 50: the highest tone still rendered.
    EXPECT_NE(render({tone(0, 23800)}, ms(50)), render({}, ms(50)));
}

// Where the edges of the square wave fall, by the timer's rules, for events
// that start a tone once and then only retune it: each half-cycle runs on the
// latest count requested before it began.
std::vector<double> expected_edges(const std::vector<Event>& ev, double until) {
    constexpr double per_count = 48000.0 / 1193182.0;
    std::vector<double> edges;
    double edge = static_cast<double>(ev.front().at);
    bool high = true;
    while (edge < until) {
        std::int16_t hz = 0;
        for (const Event& e : ev)
            if (static_cast<double>(e.at) <= edge) hz = e.hz;
        const auto n = console::pc_timer::classify(hz).divisor;
        edge += (high ? (n + 1) / 2 : n / 2) * per_count;
        high = !high;
        if (edge < until) edges.push_back(edge);
    }
    return edges;
}

TEST(Retune, KeepsThePhaseAndLoadsTheCountAtTheNextHalfCycle) {
    const std::int64_t at = ms(50) + 5;  // mid half-cycle of 1000 Hz
    const std::vector<Event> ev{tone(0, 1000), tone(at, 2000)};
    const Samples s = render(ev, ms(60));
    const std::vector<double> edges = expected_edges(ev, ms(55));
    const std::vector<double> c = audio_test::crossings(s, kStepDelay + 2, static_cast<std::size_t>(edges.back() + kStepDelay + 2));
    ASSERT_EQ(c.size(), edges.size());
    for (std::size_t k = 0; k < c.size(); ++k) EXPECT_NEAR(c[k], edges[k] + kStepDelay, 0.25) << "edge " << k;
    // The first short half-cycle begins at the old schedule's edge, not at the retune.
    std::size_t first_short = 1;
    while (c[first_short + 1] - c[first_short] > 18) ++first_short;
    EXPECT_GT(c[first_short] - kStepDelay, static_cast<double>(at) + 1);
}

TEST(Fades, OnlyAtTheStartAndAtTheStop) {
    // A sweep of 1 ms retunes: no dip anywhere between the start and the stop.
    std::vector<Event> ev;
    for (int i = 0; i < 300; ++i) ev.push_back(tone(ms(i), static_cast<std::int16_t>(3000 + 7 * i)));
    ev.push_back({ms(300), Kind::Stop, 0});
    ev.push_back(tone(ms(310), 1000));  // after the stop nothing sounds again
    const Samples s = render(ev, ms(400));
    EXPECT_LT(audio_test::peak(s, 0, 24), 2000);  // fading in
    for (int w = 6; w < 299; ++w) {
        EXPECT_GT(audio_test::peak(s, ms(w), ms(w + 1)), 7000) << "dip at " << w << " ms";
    }
    EXPECT_EQ(audio_test::peak(s, ms(300) + console::synth::kFadeSamples + 1, s.size()), 0);
}

TEST(Rendering, BlocksOfAnySizeGiveTheSameSamples) {
    std::vector<Event> ev;
    for (int i = 0; i < 200; ++i) ev.push_back(tone(ms(i) + i % 5, static_cast<std::int16_t>(200 + 97 * i)));
    ev.push_back(off(ms(200)));
    const std::int64_t length = ms(220);
    const Samples whole = render(ev, length);

    std::mt19937 rng(7);
    console::synth::Synth synth;
    Samples pieces(static_cast<std::size_t>(length));
    std::size_t next = 0;
    auto upto = [&](std::int64_t at) {
        while (synth.position() < at) {
            const auto n = std::min<std::int64_t>(at - synth.position(), 1 + rng() % 500);
            synth.render(pieces.data() + synth.position(), static_cast<std::size_t>(n));
        }
    };
    for (; next < ev.size(); ++next) {
        upto(ev[next].at);
        synth.apply(ev[next].kind, ev[next].hz);
    }
    upto(length);
    EXPECT_EQ(pieces, whole);
}

TEST(Rendering, LevelHasHeadroomAndNoDcDrift) {
    std::vector<Event> ev;
    for (int i = 0; i < 2000; ++i) ev.push_back(tone(ms(i), static_cast<std::int16_t>(i % 2 ? 9000 : 37)));
    ev.push_back(off(ms(2000)));
    const Samples s = render(ev, ms(2600));
    // Even the worst mix for the DC blocker stays well clear of clipping.
    EXPECT_LT(audio_test::peak(s, 0, s.size()), 24576);
    EXPECT_LE(audio_test::peak(s, ms(2500), s.size()), 2);  // settled back to silence
}

// The trip's glides hold each tone a quarter of a millisecond (12 samples),
// less than a cycle of its lower tones.
TEST(Glide, RendersARunOfPitchesAtTheirSamples) {
    console::ScriptedConsole con;
    for (int f = 700; f <= 1800; f += 10) {
        con.sound(static_cast<std::int16_t>(f));
        con.delay_us(250);
    }
    std::vector<Event> ev;
    for (const auto& r : con.tones().log()) ev.push_back(tone(console::synth::samples_of(r.at), r.hz));
    const double end = static_cast<double>(ev.back().at);
    const Samples s = render(ev, ev.back().at + 200);
    const std::vector<double> edges = expected_edges(ev, end);
    const std::vector<double> c = audio_test::crossings(s, kStepDelay + 2, static_cast<std::size_t>(edges.back() + kStepDelay + 2));
    ASSERT_EQ(c.size(), edges.size());
    std::vector<double> lengths;
    for (std::size_t k = 0; k < c.size(); ++k) {
        EXPECT_NEAR(c[k], edges[k] + kStepDelay, 0.25) << "edge " << k;
        if (k > 0) lengths.push_back(c[k] - c[k - 1]);
    }
    // One jump would leave two lengths of half-cycle; a glide has many.
    std::sort(lengths.begin(), lengths.end());
    int distinct = 1;
    for (std::size_t k = 1; k < lengths.size(); ++k)
        if (lengths[k] - lengths[k - 1] > 0.3) ++distinct;
    EXPECT_GE(distinct, 12);
}

}  // namespace
