// The moon: evasion saves the ship on draws 1 to 8 only; every other answer
// or draw ends in the crash screen, with the evade effect first when the
// answer was E and no phaser effect for F.
#include <gtest/gtest.h>

#include "events_script.h"
#include "voyzen/sound/sounds.h"

namespace voyzen::testing {
namespace {

namespace snd = voyzen::sound;

struct MoonCase {
    char key;
    int draw;
    bool crash;
};

std::vector<MoonCase> cases() {
    std::vector<MoonCase> out;
    // Draws 8 and 9 sit on either side of the edge, with 1 and 10 as the ends; both cases of the
    // key must behave alike.
    for (char key : {'E', 'e'})
        for (int d : {1, 8, 9, 10}) out.push_back({key, d, d >= 9});
    // For the other answers even a 1, which would save an evading ship, ends in the crash.
    for (char key : {'F', 'r', 'N'})
        for (int d : {1, 10}) out.push_back({key, d, true});
    return out;
}

struct MoonRun {
    MoonCase c;
    bool sound;
};

std::vector<MoonRun> runs() {
    std::vector<MoonRun> out;
    for (const MoonCase& c : cases()) {
        out.push_back({c, true});
        out.push_back({c, false});
    }
    return out;
}

class Moon : public ::testing::TestWithParam<MoonRun> {};

TEST_P(Moon, EscapesOrCrashes) {
    const MoonCase& c = GetParam().c;
    const bool sound = GetParam().sound;
    Trip t(std::string(1, c.key));
    t.sound(sound);
    // Both counters start above zero and below their limits of 5 and 3, so a reset would show as
    // well as an increase.
    t.g.st.dmgctr = 2;
    t.g.st.wrnctr = 1;
    t.draws({c.draw});
    t.con.gotoxy(1, 5);
    const console::Micros start = t.con.now();
    ASSERT_TRUE(t.run([](Game& g) { g.moon(); }));

    const bool evade = c.key == 'E' || c.key == 'e';
    // The timeline grows in the order of play: the prompt's half second, the evade effect if E was
    // given, then the crash. F adds no beat, so a phaser tone would fail the comparison of the
    // logs.
    std::vector<Beat> beats = {wait(500)};
    if (evade) beats.push_back(fx(snd::evadesnd));
    if (c.crash) {
        beats.push_back(fx(snd::crashsnd));
        expect_screen(t, {{3, "Oh no!  You have streaked into the moon."}, {5, "*"}, {7, "*"}, {9, "*"},
                          {11, "*"}, {13, "*"}, {15, "*"}, {17, "but . . . THIS MISSION IS OVER!"}});
        EXPECT_EQ(t.g.st.crashsw, 1);
    } else {
        expect_screen(t, {{5, "You are passing the moon, but you are much too close."}, {7, "*"},
                          {9, "Good job of piloting!"}, {11, "*"}});
        EXPECT_EQ(t.g.st.crashsw, 0);
    }
    // The moon touches nothing but the crash flag.
    EXPECT_EQ(t.g.st.dmgctr, 2);
    EXPECT_EQ(t.g.st.wrnctr, 1);
    const Replay want = replay(beats, sound);
    EXPECT_EQ(shape(t.con.tones().log()), want.log);
    EXPECT_EQ(t.con.now() - start, want.length);
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, Moon, ::testing::ValuesIn(runs()),
                         [](const ::testing::TestParamInfo<MoonRun>& i) {
                             // The key goes in as typed, so E and e get separate names, such as
                             // E_draw8_Sound and e_draw8_Sound.
                             const MoonCase& c = i.param.c;
                             return std::string(1, c.key) + "_draw" + std::to_string(c.draw) +
                                    (i.param.sound ? "_Sound" : "_Quiet");
                         });

}  // namespace
}  // namespace voyzen::testing
