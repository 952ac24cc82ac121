// The alien encounter: every approach row, the aliens' shots, the combat
// turns with the carried-over hit, the stops at the damage limit and the
// empty tank, and the shot-down screen; each with sound on and off.
#include <gtest/gtest.h>

#include "events_script.h"
#include "voyzen/sound/sounds.h"

namespace voyzen::testing {
namespace {

namespace snd = voyzen::sound;

// One encounter: the keys and draws fed in, the damage and fuel aboard at the start, then the
// counters, screen and timeline expected at the end. The end values do not follow from the start
// values, so a case that changes dmg0 or fuel0 has to state dmg and fuel as well.
struct AlienCase {
    const char* name;
    const char* keys;
    std::vector<int> draws;  // what rnd gives, in order
    std::int16_t dmg0 = 0, fuel0 = 100;
    std::int16_t dmg = 0, wrn = 0, fuel = 100, shotdown = 0;
    std::vector<ScreenRow> screen;
    std::vector<Beat> beats;  // from the alarm on
};

const char* const scene1 = "Be careful!  There is an alien ship in the vicinity.";
const char* const heading = "You are in combat with the aliens.";
// The spins and miles quoted here come from the state set before the call, ctr 7 and dist 123.
// Change one side and the other has to follow.
const std::vector<ScreenRow> vaporized = {
    {3, "Oh no!  You have been vaporized."},
    {5, "*"}, {7, "*"}, {9, "*"}, {11, "*"}, {13, "*"}, {15, "*"},
    {17, "But . . . THIS MISSION IS OVER!"},
    {19, "You made 7 spins of the cosmic wheel."},
    {20, "You had 12 million 3 hundred thousand miles to go."},
};

// The approach: the alarm, then the prompt.
std::vector<Beat> approach() { return {fx(snd::aliensnd), wait(500)}; }
// One shot of the aliens, up to their draw.
std::vector<Beat> shot() { return {wait(4000), fx(snd::phasaliesnd), pause(1000)}; }
// The combat heading.
std::vector<Beat> heading_waits() { return {wait(1000), wait(1000)}; }
// One turn of the player's, up to the draw: the prompt shown `prompts` times.
std::vector<Beat> turn(int prompts = 1) {
    // Each showing of the fire prompt takes half a second, so an ignored key adds a wait: the
    // script fxf needs turn(2), because x brings the prompt up again. The phaser sounds before the
    // draw, whether or not the shot will hit.
    std::vector<Beat> b;
    for (int i = 0; i < prompts; ++i) b.push_back(wait(500));
    b.push_back(fx(snd::phasersnd));
    b.push_back(pause(1000));
    return b;
}
// Joins timelines end to end, so a case can be written in the order things happen. The left side
// is taken by value and extended, which leaves both operands unchanged.
std::vector<Beat> operator+(std::vector<Beat> a, const std::vector<Beat>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The cases also fix when the combat stops. Damage raised from 4 to 5 on the approach, or a tank
// already at 0, gives the heading and no turn. A turn that burns the last 10 units is still
// answered by the aliens, so a ship with an empty tank can yet be shot down.
std::vector<AlienCase> cases() {
    // The pause takes time only when sound is on: a quiet E that escapes lasts just the prompt's
    // half second. The vector type is spelled out because a bare braced list cannot be an operand
    // of +.
    const auto evade = std::vector<Beat>{fx(snd::evadesnd), pause(1000)};
    const auto fire = std::vector<Beat>{fx(snd::phasersnd), pause(1000)};
    const auto shotdown = std::vector<Beat>{wait(1000), fx(snd::shotdownsnd)};
    // Two hits drive the aliens off, and one scored on the approach counts. They do not shoot
    // again after the second, so these waits end the encounter; a direct hit ends it without them.
    const auto run_away = std::vector<Beat>{wait(1000), wait(3000)};
    // The first draw settles the approach; if the aliens attack, their shots and the player's
    // turns alternate. An alien shot of 1 or 2 misses, 3 adds one damage, 4 shoots the ship down.
    // In combat the player misses on 1 or 2, hits on 3 and destroys on 4. With ffff and 1, 1, 1,
    // 3, 2, 1, 4 the approach shot, the aliens and the first turn miss, the aliens hit, both miss,
    // and the last shot is direct. Three turns at 10 units take 100 to 70; firing on the approach
    // costs nothing.
    return {
        {"EvadeEscapesOnDraw1", "e", {1}, 0, 100, 0, 0, 100, 0,
         {{5, scene1}, {7, "*"}, {9, "You have eluded the alien ship."}, {11, "*"}}, approach() + evade},
        {"EvadeEscapesOnDraw2", "E", {2}, 0, 100, 0, 0, 100, 0,
         {{5, scene1}, {7, "*"}, {9, "You have eluded the alien ship."}, {11, "*"}}, approach() + evade},
        {"NothingEscapesOnDraw2", "N", {2}, 0, 100, 0, 0, 100, 0,
         {{5, scene1}, {7, "*"}, {9, "The aliens have sped away."}, {11, "*"}}, approach()},
        {"RepairOnDraw1IsAWarningWithTheNoticeThird", "r", {1}, 0, 100, 0, 1, 100, 0,
         {{5, scene1}, {7, "*"}, {9, "You are not paying attention to the situation."}, {11, "*"},
          {13, "You have been given a warning from Mission Control."}, {15, "*"}},
         approach()},
        {"FireOnDraw3VaporizesThemAtOnce", "f", {3}, 0, 100, 0, 0, 100, 0,
         {{5, scene1}, {7, "*"}, {9, "Bingo - you vaporized the space goons."}, {11, "*"}},
         approach() + fire + std::vector<Beat>{fx(snd::blowupsnd)}},
        {"EvadeOnDraw3ThenShotDownOnTheApproach", "e", {3, 4}, 0, 100, 0, 0, 100, 1, vaporized,
         approach() + evade + shot() + shotdown},
        {"RepairOnDraw4CostsNoWarningAndAHitOnTheApproachEndsAtTheLimit", "R", {4, 3}, 4, 100, 5, 0, 100, 0,
         {{5, heading}, {7, "*"}}, approach() + shot() + std::vector<Beat>{fx(snd::damagesnd)} + heading_waits()},
        {"AnEmptyTankGivesTheHeadingAndNoTurn", "n", {3, 1}, 0, 0, 0, 0, 0, 0, {{5, heading}, {7, "*"}},
         approach() + shot() + heading_waits()},
        {"MissThenADirectHitEndsTheCombatWithoutRunningAway", "fxf", {1, 2, 4}, 0, 100, 0, 0, 90, 0,
         {{5, heading}, {7, "*"}, {9, "Direct hit!"}, {11, "You vaporized the space goons."},
          {20, "You have 90 units of fuel"}, {21, "Press F when ready to fire"}},
         approach() + fire + shot() + heading_waits() + turn(2) + std::vector<Beat>{fx(snd::blowupsnd)}},
        {"TheClippedHitCarriesIntoCombatAndOneMoreDrivesThemOff", "fF", {2, 1, 3}, 0, 100, 0, 0, 90, 0,
         {{5, heading}, {7, "*"}, {9, "You hit the suckers!  But they are still kicking."},
          {11, "Wait a second - - the aliens are running away!"}, {13, "*"}, {15, "*"}, {17, "*"},
          {20, "You have 90 units of fuel"}, {21, "Press F when ready to fire"}},
         approach() + fire + std::vector<Beat>{fx(snd::hitsnd)} + shot() + heading_waits() + turn() +
             std::vector<Beat>{fx(snd::hitsnd)} + run_away},
        {"TwoHitsInCombatFromNone", "nff", {3, 2, 3, 1, 3}, 0, 100, 0, 0, 80, 0,
         {{5, heading}, {7, "*"}, {9, "You hit the suckers!  But they are still kicking."},
          {11, "Wait a second - - the aliens are running away!"}, {13, "*"}, {15, "*"}, {17, "*"},
          {20, "You have 80 units of fuel"}, {21, "Press F when ready to fire"}},
         approach() + shot() + heading_waits() + turn() + std::vector<Beat>{fx(snd::hitsnd)} + shot() + turn() +
             std::vector<Beat>{fx(snd::hitsnd)} + run_away},
        // Only row 9 is cleared between turns: the damage lines of the first
        // turn's shot stay below the later ones.
        {"LaterTurnsLeaveTheRowsBelowNineStanding", "ffff", {1, 1, 1, 3, 2, 1, 4}, 0, 100, 1, 0, 70, 0,
         {{5, heading}, {7, "*"}, {9, "Direct hit!"}, {11, "You vaporized the space goons."},
          {13, "There is damage."}, {20, "You have 70 units of fuel"}, {21, "Press F when ready to fire"}},
         approach() + fire + shot() + heading_waits() + turn() + shot() + std::vector<Beat>{fx(snd::damagesnd)} +
             turn() + shot() + turn() + std::vector<Beat>{fx(snd::blowupsnd)}},
        // A shorter line over a longer one leaves the longer one's tail.
        {"AShorterLineLeavesTheTailOfTheLongerOne", "fff", {1, 1, 1, 3, 2, 1}, 0, 20, 1, 0, 0, 0,
         {{5, heading}, {7, "*"}, {9, "No good!  You missed."}, {11, "They missed you.been hit."},
          {13, "There is damage."}, {20, "You have 0 units of fuel"}, {21, "Press F when ready to fire"}},
         approach() + fire + shot() + heading_waits() + turn() + shot() + std::vector<Beat>{fx(snd::damagesnd)} +
             turn() + shot()},
        {"TheTankRunsDryInCombat", "rff", {3, 2, 1, 1, 2, 2}, 0, 20, 0, 0, 0, 0,
         {{5, heading}, {7, "*"}, {9, "No good!  You missed."}, {11, "They missed you."},
          {20, "You have 0 units of fuel"}, {21, "Press F when ready to fire"}},
         approach() + shot() + heading_waits() + turn() + shot() + turn() + shot()},
        {"ShotDownOnTheLastTenUnits", "ef", {4, 1, 1, 4}, 0, 10, 0, 0, 0, 1, vaporized,
         approach() + evade + shot() + heading_waits() + turn() + shot() + shotdown},
    };
}

// Holds its own copy of the case, since the list returned by cases() is a temporary that is gone
// once runs() returns.
struct AlienRun {
    AlienCase c;
    bool sound;
};

std::vector<AlienRun> runs() {
    std::vector<AlienRun> out;
    for (const AlienCase& c : cases()) {
        // Each case is played with sound and without, against the same screen and counters; the
        // sound setting may change the tones and the timing alone.
        out.push_back({c, true});
        out.push_back({c, false});
    }
    return out;
}

class Alien : public ::testing::TestWithParam<AlienRun> {};

TEST_P(Alien, PlaysTheEncounter) {
    const AlienCase& c = GetParam().c;
    const bool sound = GetParam().sound;
    Trip t(c.keys);
    t.sound(sound);
    t.g.st.dmgctr = c.dmg0;
    t.g.st.fuel = c.fuel0;
    t.g.st.ctr = 7;
    t.g.st.dist = 123;
    // Queued in the order the encounter asks for them, the approach first, so a value added or
    // dropped shifts the meaning of those after it.
    for (int d : c.draws) t.con.random().force(draw(d));
    t.con.gotoxy(1, 5);
    // The clock is read here so that the length compared below covers the encounter alone.
    const console::Micros start = t.con.now();
    // Stops the test if the encounter still wants a key, as the screen and counters would be those
    // of a half-played fight. Together with the check that no keys are left, it holds the script
    // to the exact length needed.
    ASSERT_TRUE(t.run([](Game& g) { g.alien(); })) << "the encounter asked for more keys\n" << t.con.dump();
    EXPECT_EQ(t.con.keys_left(), 0u);

    expect_screen(t, c.screen);
    EXPECT_EQ(t.g.st.dmgctr, c.dmg);
    EXPECT_EQ(t.g.st.wrnctr, c.wrn);
    EXPECT_EQ(t.g.st.fuel, c.fuel);
    EXPECT_EQ(t.g.st.shotdownsw, c.shotdown);
    // Being shot down has a flag of its own and must leave the crash flag clear.
    EXPECT_EQ(t.g.st.crashsw, 0);

    // One list of beats serves both runs: replay() is told whether sound is on and gives the tone
    // log and the length to expect.
    const Replay want = replay(c.beats, sound);
    EXPECT_EQ(shape(t.con.tones().log()), want.log);
    EXPECT_EQ(t.con.now() - start, want.length);
    if (sound) {
        EXPECT_TRUE(t.con.tones().ends_silent());
    }
}

INSTANTIATE_TEST_SUITE_P(Encounter, Alien, ::testing::ValuesIn(runs()),
                         [](const ::testing::TestParamInfo<AlienRun>& i) {
                             // GoogleTest needs distinct names, and each case appears twice, so
                             // the sound setting becomes a suffix.
                             return std::string(i.param.c.name) + (i.param.sound ? "_Sound" : "_Quiet");
                         });

// The approach's draws: of 4 for E, N and R, of 3 for F. The rand() value
// 5 gives 2 of 4 (the aliens leave) but 3 of 3; the value 2 gives 3 of 3
// (F destroys them) but 3 of 4.
TEST(AlienDraws, FireDrawsOfThreeTheOthersOfFour) {
    for (char key : {'e', 'n', 'r', 'f'}) {
        Trip t(std::string(1, key));
        t.sound(false);
        // Raw values are forced so that the range of the draw matters. 5 % 4 + 1 is 2, an escape,
        // but 5 % 3 + 1 would be 3, an attack, and the single key would not be enough to finish.
        // For F, 2 % 3 + 1 is 3, the shot that destroys.
        t.con.random().force(key == 'f' ? 2 : 5);
        EXPECT_TRUE(t.run([](Game& g) { g.alien(); })) << key;
        const char* want = key == 'e'   ? "You have eluded the alien ship."
                           : key == 'n' ? "The aliens have sped away."
                           : key == 'r' ? "You are not paying attention to the situation."
                                        : "Bingo - you vaporized the space goons.";
        EXPECT_EQ(t.row(9), want) << key;
    }
}

// Keys other than F and f at the fire prompt are ignored; the turn's fuel
// is already gone while the prompt waits.
TEST(AlienCombat, FirePromptIgnoresOtherKeys) {
    // The n answers the approach; x, e and Enter then meet the fire prompt. The draws are an
    // attack on 3 and a miss on 1, and no third is needed because the player does not fire.
    Trip t("nxe\r");
    t.sound(false);
    t.draws({3, 1});
    t.g.st.fuel = 50;
    EXPECT_FALSE(t.run([](Game& g) { g.alien(); }));
    EXPECT_EQ(t.g.st.fuel, 40);
    // Read from column 26 over the exact width of the text, so the position is checked along with
    // the wording.
    EXPECT_EQ(t.con.text(26, 21, 26), "Press F when ready to fire");
    EXPECT_EQ(t.con.text(26, 20, 25), "You have 40 units of fuel");
}

}  // namespace
}  // namespace voyzen::testing
