// The alien ship's approach, every answer on every draw: the lines the
// answer gets, and, when the aliens attack, their first shot printed below
// them, as the screen stands just before the combat clears it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "scripted_trip.h"

namespace voyzen::testing {
namespace {

struct Row {
    int row;
    const char* text;  // "*": wording of our own, any text
};

// The rows that hold text are exactly `want`; every other row is blank.
void expect_rows(const std::function<std::string(int)>& row, const std::vector<Row>& want) {
    std::size_t next = 0;
    for (int r = 1; r <= console::kRows; ++r) {
        const std::string got = row(r);
        if (next < want.size() && want[next].row == r) {
            if (std::string(want[next].text) == "*")
                EXPECT_FALSE(got.empty()) << "row " << r;
            else
                EXPECT_EQ(got, want[next].text) << "row " << r;
            ++next;
        } else {
            EXPECT_EQ(got, "") << "row " << r;
        }
    }
}

const char* const kScene = "Be careful!  There is an alien ship in the vicinity.";
const char* const kHeading = "You are in combat with the aliens.";

struct Case {
    const char* name;
    char key;
    int draw;  // what the approach's draw gives (of 3 for F, else of 4)
    int shot;  // what the aliens' first shot draws; 0: they do not shoot
    std::vector<Row> lines;  // rows 9 on
    std::int16_t dmg, wrn;
};

const Case kCases[] = {
    {"E1", 'e', 1, 0, {{9, "You have eluded the alien ship."}, {11, "*"}}, 0, 0},
    {"E2", 'E', 2, 0, {{9, "You have eluded the alien ship."}, {11, "*"}}, 0, 0},
    {"E3", 'e', 3, 1, {{9, "Watch out !  They are going to shoot at you."}, {11, "They missed you."}}, 0, 0},
    {"E4", 'E', 4, 3,
     {{9, "Watch out !  They are going to shoot at you."}, {11, "Boom - you have been hit."}, {13, "There is damage."}},
     1, 0},
    {"N1", 'n', 1, 0, {{9, "The aliens have sped away."}, {11, "*"}}, 0, 0},
    {"N2", 'N', 2, 0, {{9, "The aliens have sped away."}, {11, "*"}}, 0, 0},
    {"N3", 'n', 3, 3,
     {{9, "Heads up!  You had better duck."}, {11, "Boom - you have been hit."}, {13, "There is damage."}}, 1, 0},
    {"N4", 'N', 4, 2, {{9, "Heads up!  You had better duck."}, {11, "They missed you."}}, 0, 0},
    {"R1", 'r', 1, 0,
     {{9, "You are not paying attention to the situation."}, {11, "*"},
      {13, "You have been given a warning from Mission Control."}, {15, "*"}},
     0, 1},
    {"R2", 'R', 2, 0,
     {{9, "You are not paying attention to the situation."}, {11, "*"},
      {13, "You have been given a warning from Mission Control."}, {15, "*"}},
     0, 1},
    {"R3", 'r', 3, 1, {{9, "Hit the deck!  They are firing."}, {11, "They missed you."}}, 0, 0},
    {"R4", 'R', 4, 3,
     {{9, "Hit the deck!  They are firing."}, {11, "Boom - you have been hit."}, {13, "There is damage."}}, 1, 0},
    {"F1", 'f', 1, 3,
     {{9, "You missed!"}, {11, "*"}, {13, "Boom - you have been hit."}, {15, "There is damage."}}, 1, 0},
    {"F2", 'F', 2, 2, {{9, "Good shot!  You clipped the buggers."}, {11, "*"}, {13, "They missed you."}}, 0, 0},
    {"F3", 'f', 3, 0, {{9, "Bingo - you vaporized the space goons."}, {11, "*"}}, 0, 0},
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class ApproachRows : public ::testing::TestWithParam<Case> {};

TEST_P(ApproachRows, LinesThenTheFirstShotBelowThem) {
    const Case& c = GetParam();
    Trip a(std::string(1, c.key));
    a.keep_frames();
    a.sound(false);
    a.g.st.fuel = 100;
    a.g.st.dist = 123;
    a.draws({c.draw});
    if (c.shot) a.draws({c.shot});
    a.con.gotoxy(1, 5);
    const bool returned = a.run([](Game& g) { g.alien(); });
    EXPECT_EQ(a.con.random().forced_left(), 0u);
    EXPECT_EQ(a.g.st.dmgctr, c.dmg);
    EXPECT_EQ(a.g.st.wrnctr, c.wrn);
    EXPECT_EQ(a.g.st.shotdownsw, 0);

    std::vector<Row> want = {{5, kScene}, {7, "*"}};
    want.insert(want.end(), c.lines.begin(), c.lines.end());
    if (!c.shot) {
        // Escape or destruction: the encounter is over, nothing more waits.
        ASSERT_TRUE(returned);
        expect_rows([&](int r) { return a.row(r); }, want);
        EXPECT_EQ(a.con.now(), 500'000);  // the prompt's half second only
        return;
    }
    // An attack: the combat follows and waits at its fire prompt.
    EXPECT_FALSE(returned);
    EXPECT_EQ(a.row(5), kHeading);
    const auto& shots = a.frames;
    std::size_t combat = 0;
    while (combat < shots.size() && !shots[combat].shows(kHeading)) ++combat;
    ASSERT_GT(combat, 0u);
    ASSERT_LT(combat, shots.size());
    // The last screen before the combat's: after the half-second prompt and
    // the aliens' 4 s, the combat's first second of waiting.
    const Frame& before = shots[combat - 1];
    EXPECT_EQ(before.at, 4'500'000);
    expect_rows([&](int r) { return before.row(r); }, want);

    // Through the aliens' 4 s only the answer's lines stand: their shot is
    // drawn and printed after the wait.
    std::vector<Row> answer;
    for (const Row& r : want) {
        const std::string t = r.text;
        if (t != "They missed you." && t != "Boom - you have been hit." && t != "There is damage.")
            answer.push_back(r);
    }
    ASSERT_LT(answer.size(), want.size());
    ASSERT_GE(combat, 2u);
    const Frame& waiting = shots[combat - 2];
    EXPECT_EQ(waiting.at, 500'000);
    expect_rows([&](int r) { return waiting.row(r); }, answer);
}

INSTANTIATE_TEST_SUITE_P(EveryAnswerAndDraw, ApproachRows, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace voyzen::testing
