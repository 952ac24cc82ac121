// What a listener hears, and when: the speaker ignores requests of 18 Hz or
// less (the tone before goes on, or the silence), and a request below 0 Hz
// is silent. Each case names a stretch of the sequence, worked out from its
// table, that must be heard exactly so, one piece after the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "support/tone_log.h"
#include "voyzen/sound/sounds.h"

namespace console {
inline std::ostream& operator<<(std::ostream& os, const Audible& a) {
    return os << "{" << a.from << ".." << a.to << " us: " << a.hz << " Hz}";
}
}  // namespace console

namespace {

using console::Audible;
using console::Micros;
using test_support::EffectFn;
using test_support::ms;
using test_support::play;
namespace snd = voyzen::sound;

// A stretch in milliseconds: from, to, requested Hz (0 for silence).
Audible heard(long long from, long long to, int hz) { return {ms(from), ms(to), hz}; }

struct Stretch {
    const char* name;
    EffectFn effect;
    std::vector<Audible> expected;  // consecutive pieces of what is heard
};

std::ostream& operator<<(std::ostream& os, const Stretch& s) { return os << s.name; }

const Stretch kStretches[] = {
    // The first request, 10 Hz, leaves the speaker silent for its 30 ms; in
    // the next passes it holds the 490 Hz of the pass before for 30 ms more.
    {"dust_starts_silent", snd::dustalarmsnd, {heard(3000, 3030, 0), heard(3030, 3060, 30)}},
    {"dust_second_pass_holds_490", snd::dustalarmsnd, {heard(3690, 3720, 470), heard(3720, 3780, 490), heard(3780, 3810, 30)}},
    {"dust_third_pass_holds_490", snd::dustalarmsnd, {heard(4470, 4530, 490), heard(4530, 4560, 30)}},
    {"dust_ends_on_490", snd::dustalarmsnd, {heard(5190, 5220, 470), heard(5220, 5250, 490)}},
    // Touchdowns at 20 Hz sound in full; at 15 and 10 Hz only the third tone.
    {"landing_last_touchdowns", snd::landgoodsnd,
     {heard(7840, 7860, 20), heard(7860, 7880, 22), heard(7880, 7900, 30), heard(7900, 8040, 0),
      heard(8040, 8060, 25), heard(8060, 8200, 0), heard(8200, 8220, 20), heard(8220, 8320, 0)}},
    {"landing_descent_then_pause", snd::landgoodsnd, {heard(5930, 5940, 70), heard(5940, 6240, 0), heard(6240, 6260, 70)}},
    // Cascade 7 ends on one tone below 0 Hz (300 Hz is its last heard): 30 ms plus its 50 ms are silent.
    {"shotdown_cascade_7", snd::shotdownsnd, {heard(3750, 3780, 300), heard(3780, 3860, 0), heard(3860, 3890, 3700)}},
    // Cascade 20 sounds four tones, then 7 silent steps and the 50 ms wait.
    {"shotdown_cascade_20_and_rumble", snd::shotdownsnd,
     {heard(8420, 8450, 1300), heard(8450, 8480, 900), heard(8480, 8510, 500), heard(8510, 8540, 100),
      heard(8540, 8800, 0), heard(8800, 9800, 50), heard(9800, 10800, 35), heard(10800, 12800, 20)}},
    {"shotdown_warble_gaps", snd::shotdownsnd, {heard(0, 10, 500), heard(10, 12, 0), heard(12, 22, 505)}},
    // Sweep 1 holds its last tone 50 ms; sweep 25 sounds 300 and 100 Hz only.
    {"timewarp_first_sweep_end", snd::timewarpsnd, {heard(2095, 2100, 1300), heard(2100, 2155, 1100), heard(2155, 2160, 4900)}},
    {"timewarp_last_sweep", snd::timewarpsnd, {heard(5720, 5725, 300), heard(5725, 5730, 100), heard(5730, 5875, 0)}},
    // A 10 Hz start is silent; 20 Hz sounds.
    {"blowup_starts_silent", snd::blowupsnd, {heard(0, 7, 0), heard(7, 9, 20), heard(9, 14, 0)}},
    {"station_start_and_gap", snd::stationsnd, {heard(3000, 3006, 0), heard(3006, 3007, 20)}},
    {"station_between_sweeps", snd::stationsnd, {heard(4194, 4195, 2000), heard(4195, 4205, 0), heard(4205, 4206, 410)}},
    {"radio_hangs_on_100", snd::radiosnd, {heard(3545, 3550, 110), heard(3550, 4555, 100), heard(4555, 4560, 0), heard(4560, 4565, 120)}},
    {"nova_rumble", snd::novasnd,
     {heard(3000, 3500, 20), heard(3500, 3700, 40), heard(3700, 3775, 75), heard(3775, 3785, 30),
      heard(3785, 4785, 50), heard(4785, 5785, 25)}},
    {"meteor_end_of_first_rush", snd::meteorsnd, {heard(4156, 4172, 500), heard(4172, 4188, 1400), heard(4188, 4238, 9000)}},
    {"phasalie_shrinking_zaps", snd::phasaliesnd, {heard(0, 14, 1400), heard(14, 15, 0), heard(15, 28, 1350)}},
    {"phasalie_pass_end", snd::phasaliesnd, {heard(114, 116, 800), heard(116, 117, 0), heard(117, 131, 1400)}},
    {"outwarp_longest_tone", snd::outwarpsnd, {heard(2912, 2980, 75), heard(2980, 2982, 0), heard(2982, 3051, 50), heard(3051, 3053, 0)}},
    {"crash_ending", snd::crashsnd,
     {heard(7200, 7310, 1300), heard(7310, 7430, 1100), heard(7430, 7610, 150), heard(7610, 7730, 160),
      heard(7730, 7830, 130), heard(7830, 7880, 120), heard(7880, 9880, 50), heard(9880, 12880, 30)}},
    {"blastcrash_final_second", snd::blastcrashsnd, {heard(16630, 19630, 30), heard(19630, 20630, 0)}},
    {"blastoff_ignition", snd::blastoffsnd, {heard(2900, 3000, 0), heard(3000, 3200, 50), heard(3200, 3400, 51)}},
    {"star_tail", snd::starsnd, {heard(5250, 5251, 3500), heard(5251, 5752, 0)}},
    {"intro_gap", snd::introsnd, {heard(3000, 3001, 6000), heard(3001, 3002, 0), heard(3002, 3003, 2500)}},
    {"alien_run_gap", snd::aliensnd, {heard(3440, 3450, 500), heard(3450, 3461, 0), heard(3461, 3471, 1000)}},
    {"hit_blips", snd::hitsnd,
     {heard(0, 100, 400), heard(100, 110, 0), heard(110, 210, 200), heard(210, 260, 0), heard(260, 330, 800),
      heard(330, 410, 0), heard(410, 510, 1100)}},
    {"quit_between_slides", snd::quitsnd, {heard(50, 51, 3550), heard(51, 151, 0), heard(151, 152, 3550)}},
    // Slide 8 falls from 550 to 50 Hz; after 100 ms off the final 50 Hz.
    {"quit_last_tone", snd::quitsnd, {heard(1107, 1108, 50), heard(1108, 1208, 0), heard(1208, 1708, 50)}},
    {"warning_siren_end", snd::warningsnd, {heard(5500, 6000, 75), heard(6000, 6500, 100), heard(6500, 7500, 50)}},
};

// Whether `want` appears in `got` as consecutive pieces, in order.
bool contains_run(const std::vector<Audible>& got, const std::vector<Audible>& want) {
    if (want.empty()) return true;
    auto at = std::find(got.begin(), got.end(), want.front());
    if (at == got.end() || static_cast<std::size_t>(got.end() - at) < want.size()) return false;
    return std::equal(want.begin(), want.end(), at);
}

class SoundHeard : public ::testing::TestWithParam<Stretch> {};

TEST_P(SoundHeard, AsItsTableSays) {
    const Stretch& s = GetParam();
    const auto p = play(s.effect);
    EXPECT_TRUE(contains_run(p.audible, s.expected)) << ::testing::PrintToString(s.expected);
}

INSTANTIATE_TEST_SUITE_P(Effects, SoundHeard, ::testing::ValuesIn(kStretches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundHeard, SpinSweepIsNineLengtheningTones) {
    const auto p = play(snd::spinsweep);
    const std::vector<Audible> want = {
        heard(0, 50, 2000),    heard(50, 120, 1800),  heard(120, 210, 1600),
        heard(210, 320, 1400), heard(320, 450, 1200), heard(450, 600, 1000),
        heard(600, 770, 800),  heard(770, 960, 600),  heard(960, 1170, 400)};
    EXPECT_EQ(p.audible, want);
}

TEST(SoundHeard, WhirlIsFiveSweepsEachEndingLonger) {
    const auto p = play(snd::whirl);
    std::vector<Audible> want;
    long long t = 0;
    for (int k = 0; k < 5; ++k) {
        for (int j = 0; j < 5; ++j) {
            const long long len = 50 - 5 * j + (j == 4 ? 50 : 0);
            want.push_back(heard(t, t + len, 5000 - 200 * k - 1000 * j));
            t += len;
        }
    }
    EXPECT_EQ(p.audible, want);
}

TEST(SoundHeard, TuneChirpsRunTogetherAndHoldTheirLastTone) {
    const auto p = play(snd::tunesnd);
    // No silence until the speaker is switched off at the very end.
    EXPECT_TRUE(std::none_of(p.audible.begin(), p.audible.end(), [](const Audible& a) { return a.hz == 0; }));
    // Chirp 1: 201 glide tones of 250 us, the last (4000 Hz) held 300 ms more.
    EXPECT_TRUE(contains_run(p.audible, {{49'750, 50'000, 4005}, {50'000, 350'250, 4000}, {350'250, 350'500, 4700}}));
    // Chirp 3 ends on 6994 Hz, the last value of its run, held 190 ms.
    const Micros chirp3_end = 350'250 + 91 * 250 + 370'000 + 143 * 250;
    EXPECT_TRUE(contains_run(p.audible, {{chirp3_end - 250, chirp3_end + 190'000, 6994}}));
    // Chirp 8 ends on 1695 Hz, held 270 ms, up to the end.
    ASSERT_FALSE(p.audible.empty());
    EXPECT_EQ(p.audible.back(), (Audible{2'972'500 - 270'250, 2'972'500, 1695}));
}

TEST(SoundHeard, AnthemIsFortyOneNotesWithTheirRests) {
    const auto p = play(snd::anthemsnd);
    ASSERT_EQ(p.audible.size(), 81u);  // 41 notes and 40 rests, none merged
    for (std::size_t i = 0; i < p.audible.size(); ++i)
        EXPECT_EQ(p.audible[i].hz == 0, i % 2 == 1) << p.audible[i];
    // The melody, note by note, and how long each is held.
    const int pitch[41] = {200, 200, 220, 190, 200, 220, 250, 250, 265, 250, 220, 200, 220, 200,
                           190, 200, 300, 300, 300, 300, 270, 252, 270, 270, 270, 270, 252, 225,
                           252, 270, 250, 222, 200, 250, 270, 300, 330, 270, 250, 220, 200};
    const int held[41] = {500, 500, 500, 750, 250, 250, 500, 500, 500, 750, 250, 250, 500, 500,
                          500, 750, 500, 500, 500, 750, 250, 250, 500, 500, 500, 750, 250, 250,
                          500, 250, 250, 250, 250, 750, 250, 400, 250, 250, 700, 750, 2000};
    for (std::size_t n = 0; n < 41; ++n) {
        EXPECT_EQ(p.audible[2 * n].hz, pitch[n]) << "note " << n + 1;
        EXPECT_EQ(p.audible[2 * n].to - p.audible[2 * n].from, ms(held[n])) << "note " << n + 1;
    }
    EXPECT_EQ(p.audible[30], heard(8950, 9700, 200));     // note 16
    EXPECT_EQ(p.audible[31], heard(9700, 10700, 0));      // its 1 s rest
    EXPECT_EQ(p.audible[80], heard(24350, 26350, 200));   // note 41, 2 s
}

TEST(SoundHeard, RadiationBeepsAreSeparatedBySilence) {
    const auto p = play(snd::radalarmsnd);
    ASSERT_EQ(p.audible.size(), 2u * 183u);  // each beep and the gap after it
    for (std::size_t i = 0; i < p.audible.size(); ++i) {
        EXPECT_EQ(p.audible[i].to - p.audible[i].from, ms(10)) << p.audible[i];
        EXPECT_EQ(p.audible[i].hz == 0, i % 2 == 1) << p.audible[i];
    }
}

}  // namespace
