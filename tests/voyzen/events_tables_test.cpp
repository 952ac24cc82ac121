// The situation tables as data: every variant has exactly one outcome for
// every answer and draw, every line fits the screen and ends in its own line
// feed, and every warning outcome ends with one of the standard notices.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/scripted.h"
#include "voyzen/events/situation.h"
#include "voyzen/sound/sounds.h"

namespace voyzen::events {
namespace {

const std::set<std::string_view> notices = {
    "You have received a warning from Mission Control.\n",
    "You have been given a warning from Mission Control.\n",
    "You also have received a warning from Mission Control.\n",
    "You also have been given a warning from Mission Control.\n",
    "You have received a warning from MIssion Control.\n",
    "You have received a warning from Mission Control on Earth.\n",
    "You have been given a warning from Mission Control on Earth.\n",
    "You are getting a warning from Mission Control on Earth.\n",
    "You have received a warning from ission Control on Earth.\n",
};

void expect_line(std::string_view line, const std::string& where) {
    ASSERT_FALSE(line.empty()) << where;
    EXPECT_EQ(line.back(), '\n') << where;
    EXPECT_LE(line.size() - 1, 79u) << where;
    EXPECT_EQ(line.substr(0, line.size() - 1).find('\n'), std::string_view::npos) << where;
}

TEST(SituationTables, EveryAnswerAndDrawHasExactlyOneOutcome) {
    ASSERT_EQ(table::all().size(), 13u);
    for (const Situation* s : table::all()) {
        for (char v : {s->first, s->second})
            for (char a : {'E', 'F', 'R', 'N'})
                for (std::int16_t d = 1; d <= 10; ++d) {
                    int n = 0;
                    for (const Outcome& o : s->outcomes) n += o.variant == v && o.answer == a && d >= o.lo && d <= o.hi;
                    EXPECT_EQ(n, 1) << s->name << " " << v << " " << a << " draw " << d;
                    // Either case of the answer finds the same row.
                    EXPECT_EQ(find(*s, v, a, d), find(*s, v, static_cast<char>(a - 'A' + 'a'), d));
                }
        // No row for a letter the situation never takes.
        for (const Outcome& o : s->outcomes) EXPECT_TRUE(o.variant == s->first || o.variant == s->second) << s->name;
    }
}

TEST(SituationTables, LinesFitAndWarningsEndWithANotice) {
    for (const Situation* s : table::all()) {
        for (std::string_view line : s->scene) expect_line(line, std::string(s->name) + " scene");
        for (const Outcome& o : s->outcomes) {
            const std::string where = std::string(s->name) + " " + o.variant + " " + o.answer;
            const int n = o.line_count();
            ASSERT_GE(n, 1) << where;
            for (int i = 0; i < n; ++i) expect_line(o.text[static_cast<std::size_t>(i)], where);
            for (std::size_t i = static_cast<std::size_t>(n); i < o.text.size(); ++i)
                EXPECT_TRUE(o.text[i].empty()) << where << ": a line after a gap";
            const bool warned = warning_change(o.kind) > 0;
            int notices_seen = 0;
            for (int i = 0; i < n; ++i) notices_seen += notices.count(o.text[static_cast<std::size_t>(i)]) > 0;
            EXPECT_EQ(notices_seen, warned ? 1 : 0) << where;
            if (warned) {
                EXPECT_TRUE(notices.count(o.text[static_cast<std::size_t>(n - 1)])) << where << ": notice not last";
            }
        }
    }
}

// The sound rule: a right answer plays its own effect alone, a wrong one
// adds the damage effect after a second's pause; R and N play nothing when
// right.
TEST(SoundRule, RightAndWrongAnswers) {
    struct Case {
        char answer;
        bool right;
        std::vector<void (*)(console::Console&)> fns;
    };
    const Case cases[] = {
        {'E', true, {sound::evadesnd}},  {'e', false, {sound::evadesnd, sound::damagesnd}},
        {'F', true, {sound::phasersnd}}, {'f', false, {sound::phasersnd, sound::damagesnd}},
        {'R', true, {}},                 {'r', false, {sound::damagesnd}},
        {'N', true, {}},                 {'n', false, {sound::damagesnd}},
    };
    for (const Case& c : cases) {
        console::ScriptedConsole got, want;
        play_outcome(got, c.answer, c.right);
        for (std::size_t i = 0; i < c.fns.size(); ++i) {
            if (i > 0) want.sleep(1);
            c.fns[i](want);
        }
        EXPECT_EQ(got.tones().log(), want.tones().log()) << c.answer << " " << c.right;
        EXPECT_EQ(got.now(), want.now()) << c.answer << " " << c.right;
    }
}

}  // namespace
}  // namespace voyzen::events
