// Every tone sequence against figures worked out by hand from its table:
// how many requests it makes (every request as written, 18 Hz or less and
// below 0 included), how many of them are tones, its first and last tone,
// when it first makes a sound request and how long it lasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "support/tone_log.h"
#include "voyzen/sound/sounds.h"

namespace {

using console::Micros;
using console::ToneRequest;
using test_support::EffectFn;
using test_support::ms;
using test_support::play;
namespace snd = voyzen::sound;

struct Figures {
    const char* name;
    EffectFn effect;
    std::size_t requests;  // sound and nosound together
    std::size_t tones;     // sound requests only
    int first_hz;
    int last_hz;           // the last sound request
    Micros first_at;       // the silence before the first request
    Micros length;
};

std::ostream& operator<<(std::ostream& os, const Figures& f) { return os << f.name; }

// clang-format off
const Figures kFigures[] = {
    // 3001 rising + 2001 falling tones of 1 ms, 1 ms apart.
    {"introsnd",      snd::introsnd,      5004, 5002, 3000, 500,   0,        ms(5003)},
    // 15 pulses, 20 creeping tones, 347 climbing ones.
    {"blastoffsnd",   snd::blastoffsnd,   418,  382,  50,   7000,  0,        ms(24350)},
    // 15 + 20 + 97 climbing tones, 20 triplets, the 8-tone ending, 1 s more.
    {"blastcrashsnd", snd::blastcrashsnd, 236,  200,  50,   30,    0,        ms(20630)},
    {"evadesnd",      snd::evadesnd,      703,  702,  1500, 1500,  0,        ms(702)},
    // 1 + 15 x 17 zaps, each followed by its own off.
    {"phasersnd",     snd::phasersnd,     512,  256,  150,  150,   0,        ms(511)},
    {"damagesnd",     snd::damagesnd,     3,    2,    100,  50,    0,        ms(1000)},
    // 3 rushes of 18 pairs; the last pair is 500 and 1400.
    {"meteorsnd",     snd::meteorsnd,     109,  108,  9000, 1400,  ms(3000), ms(6564)},
    {"radalarmsnd",   snd::radalarmsnd,   366,  183,  500,  1100,  ms(3000), ms(6660)},
    {"dustalarmsnd",  snd::dustalarmsnd,  76,   75,   10,   490,   ms(3000), ms(5250)},
    {"starsnd",       snd::starsnd,       2252, 2251, 8000, 3500,  ms(3000), ms(5752)},
    {"novasnd",       snd::novasnd,       7,    6,    20,   25,    ms(3000), ms(5785)},
    {"radiosnd",      snd::radiosnd,      202,  200,  1200, 1000,  ms(3000), ms(5005)},
    // 9 runs of 41 tones, each tone and each of the 8 inner runs ending in off.
    {"aliensnd",      snd::aliensnd,      747,  369,  900,  500,   ms(3000), ms(7139)},
    {"phasaliesnd",   snd::phasaliesnd,   183,  91,   1400, 800,   0,        ms(819)},
    {"hitsnd",        snd::hitsnd,        8,    4,    400,  1100,  0,        ms(510)},
    {"blowupsnd",     snd::blowupsnd,     401,  200,  10,   2000,  0,        ms(1400)},
    // 100 warble tones, 20 x 11 cascade tones, 3 rumble tones.
    {"shotdownsnd",   snd::shotdownsnd,   425,  323,  500,  20,    0,        ms(12800)},
    {"crashsnd",      snd::crashsnd,      129,  128,  8000, 30,    ms(3000), ms(12880)},
    {"warningsnd",    snd::warningsnd,    18,   14,   100,  50,    0,        ms(7500)},
    // The last sweep ends 4000 Hz below 300.
    {"timewarpsnd",   snd::timewarpsnd,   526,  525,  5100, -3700, ms(2000), ms(5875)},
    {"outwarpsnd",    snd::outwarpsnd,    139,  69,   1750, 50,    ms(500),  ms(3053)},
    {"stationsnd",    snd::stationsnd,    2001, 1000, 10,   3600,  ms(3000), ms(9025)},
    // 594 descending tones, 13 triplets each closed by off.
    {"landgoodsnd",   snd::landgoodsnd,   648,  633,  6000, 20,    0,        ms(8320)},
    {"landbadsnd",    snd::landbadsnd,    356,  354,  6000, 30,    0,        ms(10265)},
    // 2720 ms of held tones plus 1010 glide tones of 250 us.
    {"tunesnd",       snd::tunesnd,       1011, 1010, 5000, 1695,  0,        2'972'500},
    {"anthemsnd",     snd::anthemsnd,     82,   41,   200,  200,   0,        ms(26350)},
    {"quitsnd",       snd::quitsnd,       418,  409,  4050, 50,    0,        ms(1708)},
    {"spinsweep",     snd::spinsweep,     10,   9,    2000, 400,   0,        ms(1170)},
    {"whirl",         snd::whirl,         26,   25,   5000, 200,   0,        ms(1250)},
};
// clang-format on

class SoundFigures : public ::testing::TestWithParam<Figures> {};

TEST_P(SoundFigures, MatchesItsTable) {
    const Figures& f = GetParam();
    const auto p = play(f.effect);
    ASSERT_FALSE(p.log.empty());

    EXPECT_EQ(p.log.size(), f.requests);
    const auto tones = static_cast<std::size_t>(std::count_if(
        p.log.begin(), p.log.end(), [](const ToneRequest& r) { return r.kind == ToneRequest::Kind::Sound; }));
    EXPECT_EQ(tones, f.tones);

    EXPECT_EQ(p.log.front().kind, ToneRequest::Kind::Sound);
    EXPECT_EQ(p.log.front().hz, f.first_hz);
    EXPECT_EQ(p.log.front().at, f.first_at);
    const auto last_tone = std::find_if(p.log.rbegin(), p.log.rend(),
                                        [](const ToneRequest& r) { return r.kind == ToneRequest::Kind::Sound; });
    ASSERT_NE(last_tone, p.log.rend());
    EXPECT_EQ(last_tone->hz, f.last_hz);

    EXPECT_EQ(p.length, f.length);
}

TEST_P(SoundFigures, EndsWithTheSpeakerOff) {
    const auto p = play(GetParam().effect);
    ASSERT_FALSE(p.log.empty());
    EXPECT_EQ(p.log.back().kind, ToneRequest::Kind::NoSound);
    EXPECT_TRUE(p.ends_silent);
}

TEST_P(SoundFigures, PlaysTheSameEachTime) {
    // No state carries over from one call to the next.
    console::ScriptedConsole con;
    GetParam().effect(con);
    const auto first = con.tones().log();
    const Micros start = con.now();
    GetParam().effect(con);
    const auto& both = con.tones().log();
    ASSERT_EQ(both.size(), 2 * first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        const ToneRequest& again = both[first.size() + i];
        ASSERT_EQ(again.kind, first[i].kind) << "request " << i;
        ASSERT_EQ(again.hz, first[i].hz) << "request " << i;
        ASSERT_EQ(again.at, first[i].at + start) << "request " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, SoundFigures, ::testing::ValuesIn(kFigures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
