// The final tally in each band of the final bankroll.
#include "scripted_table.h"

namespace cardelo::testing {
namespace {

struct TallyCase {
    const char* name;
    // Results are measured from a start of 50000: 61250 shows as $112.50 won. Below 500, the
    // minimum bet, the messages change.
    Cents bkrl;
    std::vector<Spot> lines;
    int signature_hz;  // a tone only the band's effect plays, 0 for none
    // Length of the band's effect, added to the clock only with sound on.
    int sound_ms;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TallyCase. Failures then show the case's name instead of raw bytes.
void PrintTo(const TallyCase& c, std::ostream* os) { *os << c.name; }

class Tally : public ::testing::TestWithParam<TallyCase> {};

TEST_P(Tally, ShowsOneResultAndTheFarewell) {
    const auto& c = GetParam();
    // Each band runs with and without sound: the screen must be the same, and only the time and
    // the tones differ.
    for (bool sound : {true, false}) {
        ScriptedTable rig;
        rig.sound(sound);
        rig.g.t.bkrl = c.bkrl;
        rig.con.gotoxy(1, 1);
        // Row 1 belongs to no expected line, so this text makes the row count below fail unless
        // the tally clears the screen.
        rig.con.printf("left over from the table");
        rig.g.finish();
        // A copy, because the farewell is added to it and the parameter is const.
        auto spots = c.lines;
        spots.push_back({34, 21, "Bye for now pal!"});
        expect_spots(rig, spots);
        // Nothing else on the screen.
        int filled = 0;
        for (int r = 1; r <= console::kRows; ++r) filled += rig.row(r).empty() ? 0 : 1;
        // Counting filled rows works only while every expected line of a case has a row to itself.
        EXPECT_EQ(filled, static_cast<int>(spots.size())) << rig.con.dump();
        // The 3000 ms pass in silence too: a win takes 5600 ms with sound and 3000 without.
        EXPECT_EQ(rig.con.now(), ((sound ? c.sound_ms : 0) + 3000) * 1000);
        // Breaking even has no effect, so with sound on it also takes the other branch and must
        // make no tone.
        if (sound && c.signature_hz != 0) {
            EXPECT_GE(rig.requests_of(c.signature_hz), 1u);
        } else {
            EXPECT_TRUE(rig.con.tones().log().empty());
        }
    }
}

// Each band at its edges, to the cent.
const std::vector<TallyCase> kTallies = {
    {"Won", 61250, {{28, 9, "Come back again hotshot!"}, {34, 15, "You won $112.50"}}, 400, 2600},
    {"WonFiftyCents", 50050, {{28, 9, "Come back again hotshot!"}, {34, 15, "You won $0.50"}}, 400, 2600},
    {"WonACent", 50001, {{28, 9, "Come back again hotshot!"}, {34, 15, "You won $0.01"}}, 400, 2600},
    {"LostFiftyCents", 49950, {{29, 9, "Better luck next time!"}, {34, 15, "You lost $0.50"}}, 350, 1500},
    {"LostACent", 49999, {{29, 9, "Better luck next time!"}, {34, 15, "You lost $0.01"}}, 350, 1500},
    {"LeftWithFive", 500, {{29, 9, "Better luck next time!"}, {34, 15, "You lost $495.00"}}, 350, 1500},
    {"TappedOut",
     499,
     {{24, 9, "Sorry buddy - you only have $4.99"},
      {27, 12, "Not enough for the minimum bet!"},
      {25, 15, "You are just about tapped out, friend."}},
     460,
     2300},
    {"TappedOutWithACent",
     1,
     {{24, 9, "Sorry buddy - you only have $0.01"},
      {27, 12, "Not enough for the minimum bet!"},
      {25, 15, "You are just about tapped out, friend."}},
     460,
     2300},
    {"Broke", 0, {{18, 9, "What a shame - you have lost your shirt!"}, {30, 15, "You are totally broke!"}}, 460, 2300},
    {"BrokeEven", 50000, {{33, 12, "You broke even!"}}, 0, 0},
    {"InTheRed", -250, {{21, 9, "Ouch - you owe the house $2.50 on top of it all!"}}, 460, 2300},
    {"InTheRedByACent", -1, {{21, 9, "Ouch - you owe the house $0.01 on top of it all!"}}, 460, 2300},
};

// The same table feeds the width test below, so a new case is checked for both.
INSTANTIATE_TEST_SUITE_P(Bands, Tally, ::testing::ValuesIn(kTallies),
                         [](const auto& info) { return std::string(info.param.name); });

// Columns count from 1, hence the minus one: the 48 characters of the $2.50 debt line start at
// column 21 and end at 68.
TEST(Tally, LinesFitTheScreen) {
    for (const auto& c : kTallies)
        for (const auto& s : c.lines) EXPECT_LE(s.col - 1 + static_cast<int>(s.text.size()), 79) << s.text;
}

}  // namespace
}  // namespace cardelo::testing
