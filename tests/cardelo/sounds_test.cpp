// Each tone sequence against figures worked out by hand from its table:
// requests made, tones heard, when the first one starts, total length.
#include "cardelo/sounds.h"
#include "scripted_table.h"

namespace cardelo::testing {
namespace {

struct EffectCase {
    const char* name;
    void (*play)(console::Console&);
    std::size_t requests;  // sound and nosound requests, as made
    std::size_t heard;     // tones a listener hears, one after the other
    int first_hz;
    console::Micros first_at_ms;  // the opening silence
    console::Micros length_ms;
};

class Effects : public ::testing::TestWithParam<EffectCase> {};

TEST_P(Effects, PlayTheirTable) {
    const auto& c = GetParam();
    ScriptedTable rig;
    c.play(rig.con);
    const auto& log = rig.con.tones().log();
    ASSERT_EQ(log.size(), c.requests);
    EXPECT_EQ(rig.con.now(), c.length_ms * 1000);
    EXPECT_EQ(log.front().kind, console::ToneRequest::Kind::Sound);
    EXPECT_EQ(log.front().hz, c.first_hz);
    EXPECT_EQ(log.front().at, c.first_at_ms * 1000);
    // It ends with the speaker off, at its very end.
    EXPECT_EQ(log.back().kind, console::ToneRequest::Kind::NoSound);
    EXPECT_EQ(log.back().at, c.length_ms * 1000);
    EXPECT_TRUE(rig.con.tones().ends_silent());
    std::size_t heard = 0;
    for (const auto& a : rig.con.tones().audible())
        if (a.hz != 0) ++heard;
    EXPECT_EQ(heard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Effects,
    ::testing::Values(
        // 15 steps of two tones (50 + 30 ms), then off.
        EffectCase{"introsnd", sound::introsnd, 15 * 2 + 1, 30, 50, 0, 15 * 80},
        // 6 steps of tone, off, tone, off (15 + 5 + 15 + 5 ms), then off.
        EffectCase{"betsnd", sound::betsnd, 6 * 4 + 1, 12, 1700, 0, 6 * 40},
        EffectCase{"errorsnd", sound::errorsnd, 2, 1, 50, 0, 200},
        // 300 ms of silence, five tones of 70 ms.
        EffectCase{"winsnd", sound::winsnd, 5 + 1, 5, 500, 300, 300 + 5 * 70},
        EffectCase{"losesnd", sound::losesnd, 6 + 1, 6, 200, 300, 300 + 6 * 50},
        EffectCase{"pushsnd", sound::pushsnd, 2, 1, 100, 300, 300 + 500},
        // Seven tones, five of them followed by a break, then off.
        EffectCase{"bjsnd", sound::bjsnd, 7 + 5 + 1, 7, 300, 300, 300 + 7 * 100 + 3 * 20 + 2 * 50},
        // Three beeps with their breaks, then a 2 s tone.
        EffectCase{"winfinsnd", sound::winfinsnd, 3 * 2 + 2, 4, 300, 0, 3 * 200 + 2000},
        EffectCase{"losfinsnd", sound::losfinsnd, 4 + 1, 4, 350, 0, 3 * 300 + 600},
        // 46 tones from 500 down to 50 Hz, 50 ms each.
        EffectCase{"brokesnd", sound::brokesnd, 46 + 1, 46, 500, 0, 46 * 50},
        // Two runs of 8 tones with breaks, each run after 300 ms of silence.
        EffectCase{"shufflesnd", sound::shufflesnd, 2 * 8 * 2 + 1, 16, 300, 300, 2 * (300 + 8 * 100)}),
    [](const auto& info) { return std::string(info.param.name); });

// The tones each effect starts, in order, written out from its table.
std::vector<int> run(int from, int step, int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(from + i * step);
    return v;
}

std::vector<int> pairs(int from, int step, int count, int second) {
    std::vector<int> v;
    for (int f : run(from, step, count)) {
        v.push_back(f);
        v.push_back(f + second);
    }
    return v;
}

std::vector<int> both(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct TonesCase {
    const char* name;
    void (*play)(console::Console&);
    std::vector<int> tones;
};

class EffectTones : public ::testing::TestWithParam<TonesCase> {};

TEST_P(EffectTones, StartTheirTonesInOrder) {
    const auto& c = GetParam();
    ScriptedTable rig;
    c.play(rig.con);
    std::vector<int> started;
    for (const auto& r : rig.con.tones().log())
        if (r.kind == console::ToneRequest::Kind::Sound) started.push_back(r.hz);
    EXPECT_EQ(started, c.tones);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EffectTones,
    ::testing::Values(TonesCase{"introsnd", sound::introsnd, pairs(50, 100, 15, 200)},
                      TonesCase{"betsnd", sound::betsnd, pairs(1700, 200, 6, 300)},
                      TonesCase{"errorsnd", sound::errorsnd, {50}},
                      TonesCase{"winsnd", sound::winsnd, {500, 100, 500, 100, 500}},
                      TonesCase{"losesnd", sound::losesnd, run(200, -10, 6)},
                      TonesCase{"pushsnd", sound::pushsnd, {100}},
                      TonesCase{"bjsnd", sound::bjsnd, {300, 100, 200, 500, 470, 700, 600}},
                      TonesCase{"winfinsnd", sound::winfinsnd, {300, 300, 300, 400}},
                      TonesCase{"losfinsnd", sound::losfinsnd, {350, 250, 150, 50}},
                      TonesCase{"brokesnd", sound::brokesnd, run(500, -10, 46)},
                      TonesCase{"shufflesnd", sound::shufflesnd, both(run(300, 100, 8), run(1000, -100, 8))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Effects, IntroRisesToItsTopTone) {
    ScriptedTable rig;
    sound::introsnd(rig.con);
    int top = 0;
    for (const auto& r : rig.con.tones().log()) top = std::max<int>(top, r.hz);
    EXPECT_EQ(top, 1450 + 200);  // the last step starts at 1450, 1550 is past 1500
}

TEST(Effects, BrokeFallsToFifty) {
    ScriptedTable rig;
    sound::brokesnd(rig.con);
    const auto& log = rig.con.tones().log();
    EXPECT_EQ(log[log.size() - 2].hz, 50);
    EXPECT_EQ(rig.con.tones().audible_at(46 * 50 * 1000 - 1), 50);
}

TEST(Effects, WinFinaleHoldsItsLastToneTwoSeconds) {
    ScriptedTable rig;
    sound::winfinsnd(rig.con);
    EXPECT_EQ(rig.con.tones().audible_at(600'000), 400);
    EXPECT_EQ(rig.con.tones().audible_at(2'599'999), 400);
    EXPECT_EQ(rig.con.tones().audible_at(150'000), 0);  // the break after the first beep
}

}  // namespace
}  // namespace cardelo::testing
