// Every outcome of every table-driven situation, run through the routine
// itself: forced draw, typed answer, then the scene, the outcome's lines and
// their rows, the counter changes and the tones, with sound on and off.
#include <string>

#include <gtest/gtest.h>

#include "events_outcome_rows.h"

namespace voyzen::testing {
namespace {

struct OutcomeRun {
    const OutcomeCase* c;
    int draw;
    bool sound;
    bool upper;
    bool wrapped = false;  // the generator gives draw + 9, not draw - 1
};

// Each row at both ends of its draws. A draw of 1 is also forced as the
// generator's 10, which only a draw of 1 to 10 brings round to 1 (one to 11
// would give 11, which no row covers); a draw of 10 is the generator's 9,
// which one to 9 would bring round to 1.
std::vector<OutcomeRun> runs() {
    std::vector<OutcomeRun> out;
    for (const OutcomeCase& c : outcome_cases) {
        out.push_back({&c, c.lo, true, false});
        out.push_back({&c, c.hi, true, true});
        out.push_back({&c, c.hi, false, false});
        if (c.lo == 1) out.push_back({&c, 1, false, false, true});
    }
    return out;
}

std::string name_of(const ::testing::TestParamInfo<OutcomeRun>& info) {
    const OutcomeRun& r = info.param;
    return std::string(r.c->situation) + "_" + r.c->variant + "_" + r.c->answer + "_draw" +
           std::to_string(r.draw) + (r.sound ? "_sound" : "_quiet") + (r.upper ? "_upper" : "_lower") +
           (r.wrapped ? "_wrapped" : "");
}

class Outcome : public ::testing::TestWithParam<OutcomeRun> {};

TEST_P(Outcome, ShowsTheRowAndChangesTheCounters) {
    const OutcomeRun& r = GetParam();
    const OutcomeCase& c = *r.c;
    const Routine& routine = testing::routine(c.situation);
    const char key = r.upper ? c.answer : static_cast<char>(c.answer - 'A' + 'a');

    Trip t(std::string(1, key));
    t.sound(r.sound);
    // Upper-case runs start one step from both limits: the outcome is still
    // printed in full when it reaches them.
    const std::int16_t dmg0 = static_cast<std::int16_t>(c.dmg_start == 0 ? 0 : r.upper ? 4 : 1);
    const std::int16_t wrn0 = static_cast<std::int16_t>(r.upper ? 2 : 0);
    t.g.st.dmgctr = dmg0;
    t.g.st.wrnctr = wrn0;
    t.g.st.fuel = 170;
    t.g.st.dist = 123;
    t.con.random().force(draw(r.draw) + (r.wrapped ? 10 : 0));
    t.con.gotoxy(1, 5);
    const console::Micros start = t.con.now();
    ASSERT_TRUE(t.run([&](Game& g) { (g.*routine.fn)(); })) << "the routine waited for a second key";
    EXPECT_EQ(t.con.keys_read(), 1u);

    // The scene, then the outcome on every other row from 9, nothing else.
    std::vector<std::pair<int, std::string>> filled = t.filled_rows();
    ASSERT_EQ(filled.size(), static_cast<std::size_t>(2 + c.lines)) << t.con.dump();
    EXPECT_EQ(filled[0].first, 5);
    EXPECT_EQ(filled[1].first, 7);
    for (int i = 0; i < c.lines; ++i) EXPECT_EQ(filled[2 + i].first, 9 + 2 * i) << t.con.dump();
    EXPECT_EQ(t.row(9), c.first);
    if (*c.notice) {
        EXPECT_EQ(t.row(9 + 2 * (c.lines - 1)), c.notice);
    }

    EXPECT_EQ(t.g.st.dmgctr, dmg0 + c.dmg);
    EXPECT_EQ(t.g.st.wrnctr, wrn0 + c.wrn);
    EXPECT_EQ(t.g.st.crashsw, 0);
    EXPECT_EQ(t.g.st.shotdownsw, 0);
    EXPECT_EQ(t.g.st.fuel, 170);
    EXPECT_EQ(t.g.st.dist, 123);

    const auto& log = t.con.tones().log();
    if (!r.sound) {
        EXPECT_TRUE(log.empty());
        // Only the prompt's half second: the lines follow the answer at once.
        EXPECT_EQ(t.con.now() - start, 500'000);
        return;
    }
    // The alarm first, then the prompt's half second, then the outcome's
    // effects, 1 s apart.
    std::vector<Step> alarm = routine.alarm ? effects({routine.alarm}, 1000) : std::vector<Step>{};
    const console::Micros alarm_len = routine.alarm ? effects_length({routine.alarm}, 1000) : 0;
    std::vector<Step> outcome = effects(c.effects, 1000);
    ASSERT_EQ(log.size(), alarm.size() + outcome.size());
    EXPECT_EQ(shape(std::vector(log.begin(), log.begin() + static_cast<long>(alarm.size()))), alarm);
    EXPECT_EQ(shape(log, alarm.size()), outcome);
    if (!outcome.empty()) {
        EXPECT_EQ(log[alarm.size()].at - start, alarm_len + 500'000);
    }
    EXPECT_EQ(t.con.now() - start, alarm_len + 500'000 + effects_length(c.effects, 1000));
    EXPECT_TRUE(t.con.tones().ends_silent());
}

INSTANTIATE_TEST_SUITE_P(EveryRow, Outcome, ::testing::ValuesIn(runs()), name_of);

// The scene's first line exactly, its second below it, and the alarm (if
// any) as the only sound before the prompt.
class Scene : public ::testing::TestWithParam<SceneCase> {};

TEST_P(Scene, AlarmAndTwoLines) {
    const SceneCase& c = GetParam();
    const Routine& routine = testing::routine(c.situation);
    Trip t;  // no key: the routine stops at its prompt
    t.sound(true);
    t.draws({3});
    t.con.gotoxy(1, 5);
    EXPECT_FALSE(t.run([&](Game& g) { (g.*routine.fn)(); }));
    EXPECT_EQ(t.row(5), c.first);
    EXPECT_FALSE(t.row(7).empty());
    EXPECT_EQ(t.con.text(17, 21, 20), "Press E - F - R or N");
    if (routine.alarm) {
        EXPECT_EQ(shape(t.con.tones().log()), effects({routine.alarm}, 1000));
    } else {
        EXPECT_TRUE(t.con.tones().log().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Every, Scene, ::testing::ValuesIn(scene_cases),
                         [](const ::testing::TestParamInfo<SceneCase>& i) { return std::string(i.param.situation); });

}  // namespace
}  // namespace voyzen::testing
