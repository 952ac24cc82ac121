// The space trip in a real terminal, played as a player plays it: the
// draws come from the clock, so the test reads the screen to decide and
// checks what every trip shows.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "game_session.h"

namespace e2e::games {
namespace {

constexpr char kInstructions[] = "Do you want instructions?  Y or N  ";
constexpr char kSound[] = "Do you want sound effects?  Y or N  ";
constexpr char kPad[] = "**YOU ARE ON THE LAUNCHING PAD AT CAPE CANAVERAL**";
constexpr char kBlastOff[] = "Press B when ready to blast off  ";
constexpr char kSpin[] = "Press ENTER to spin cosmic wheel";
constexpr char kQuit[] = "Do you want to quit this game?  Y or N  ";
constexpr char kOver[] = "But . . . THIS MISSION IS OVER!";

constexpr char kPage1[] = "Press C to continue or R to return to the game.  ";
constexpr char kPage2[] = "Press C to continue or B to back up or R to return to the game.  ";
constexpr char kPage3[] = "Press B to back up or R to return to the game.  ";

// The trip's length in hundred thousands of miles, and what a spin costs.
constexpr int kTrip = 350;
constexpr int kFuel = 400;
constexpr int kFuelPerSpin = 10;

std::string miles_to_mars(int dist) {
    char line[80];
    if (dist % 10 > 0) {
        std::snprintf(line, sizeof line, "Miles to Mars:  %d million %d hundred thousand", dist / 10, dist % 10);
    } else {
        std::snprintf(line, sizeof line, "Miles to Mars:  %d million", dist / 10);
    }
    return line;
}

std::string miles_to_go(int dist) {
    char line[80];
    if (dist % 10 > 0) {
        std::snprintf(line, sizeof line, "You had %d million %d hundred thousand miles to go.", dist / 10,
                      dist % 10);
    } else {
        std::snprintf(line, sizeof line, "You had %d million miles to go.", dist / 10);
    }
    return line;
}

std::string fuel_line(int fuel) { return "You have " + std::to_string(fuel) + " units of fuel"; }

// From the title to the launching pad, without instructions or sound.
void to_the_pad(Game& g) {
    ASSERT_TRUE(g.answer(23, 21, kInstructions, "n")) << g.dump();
    ASSERT_TRUE(g.answer(23, 21, kSound, "n")) << g.dump();
    ASSERT_TRUE(g.wait_at(15, 12, kPad)) << g.dump();
    ASSERT_TRUE(g.wait_at(28, 21, kBlastOff)) << g.dump();
}

enum class Launch { flying, crashed, stuck };

// Blasts off: one launch in twenty crashes, which every test must accept.
Launch blast_off(Game& g) {
    g.s->type("b");
    const bool shown = g.s->wait_until([&] {
        return g.shows(31, 12, "SUCCESSFUL BLASTOFF!") || g.shows(1, 5, "Oh no!  You crashed on blastoff.");
    }, kStep);
    if (!shown) return Launch::stuck;
    return g.shows(31, 12, "SUCCESSFUL BLASTOFF!") ? Launch::flying : Launch::crashed;
}

// The crash screen, the wait and a clean end.
void expect_pad_crash(Game& g) {
    EXPECT_TRUE(g.wait_at(1, 19, kOver)) << g.dump();
    EXPECT_FALSE(g.s->contains("spins of the cosmic wheel")) << "no trip, so no spins line\n" << g.dump();
    const auto exit = g.s->wait_exit(kStep);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 0);
    expect_modes_restored(g.s->modes());
}

struct Spin {
    int spun = 0;        // 0: the spin result never showed
    bool ended = false;  // the trip ended in this spin
};

// One spin from the spin prompt until the wheel can be spun again (or the
// trip is over), answering every question as a cautious pilot would:
// evade, pass the station by, fire when in combat, land when at Mars.
Spin spin(Game& g) {
    Spin result;
    g.s->type("\r");
    if (!g.wait_at(17, 22, "You spun a ")) return result;
    if (std::sscanf(g.at(28, 22, 3).c_str(), "%d", &result.spun) != 1) return result;
    struct Answer {
        int col, row;
        const char* prompt;
        const char* keys;
    };
    static const Answer answers[] = {
        {17, 21, "Press E - F - R or N  ", "e"},
        {26, 21, "Press F when ready to fire  ", "f"},
        {17, 21, "Do you want to attempt a landing?  Y or N  ", "n"},
        {17, 21, "Press L when ready to land  ", "l"},
        {17, 21, "Enter 1 to 10 to get back  ", nullptr},
    };
    int guess = 0;
    for (;;) {
        const Answer* asked = nullptr;
        bool again = false;
        g.s->wait_until([&] {
            again = g.shows(17, 21, kSpin);
            for (const Answer& a : answers) {
                if (g.shows(a.col, a.row, a.prompt)) asked = &a;
            }
            return again || asked != nullptr || !g.s->running();
        }, kStep);
        if (again) return result;
        if (asked == nullptr) {
            result.ended = !g.s->running();
            return result;
        }
        // A guess in the time warp is typed with ENTER; try each number once.
        const std::string keys = asked->keys ? asked->keys : std::to_string(guess++ % 10 + 1) + "\r";
        g.s->type(keys);
        if (!g.wait_gone(asked->col, asked->row, asked->prompt)) return result;
    }
}

// ---- title and instruction pages ----------------------------------------

TEST(VoyzenTitle, PagesForwardAndBackWithRefusedKeysInACentredTerminal) {
    Options size;
    size.cols = 100;
    size.rows = 40;
    Game g(kVoyzen, size);
    // The screen is complete once the cursor waits after the question.
    ASSERT_TRUE(g.s->wait_until([&] {
        return g.shows(23, 21, kInstructions) && g.s->cursor_col() == 10 + 23 + 35 && g.s->cursor_row() == 7 + 21;
    }, kStep)) << g.dump();
    EXPECT_TRUE(g.shows(33, 9, "VOYZEN")) << g.dump();
    EXPECT_EQ(g.s->text(1, 8, 100), std::string(100, ' ')) << "the screen is centred: nothing above it";
    EXPECT_EQ(g.s->text(43, 16, 6), "VOYZEN") << "column 33, row 9 lands at 43,16 in 100x40";
    EXPECT_EQ(g.s->bells(), 1) << "the game greets with the bell";

    // A refused key leaves the question; "y" opens the first page.
    g.s->type("x");
    ASSERT_TRUE(g.answer(23, 21, kInstructions, "y")) << g.dump();
    ASSERT_TRUE(g.wait_at(1, 24, kPage1)) << g.dump();
    EXPECT_TRUE(g.shows(17, 3, "** INSTRUCTIONS FOR VOYZEN **"));
    EXPECT_TRUE(g.shows(1, 7, "     ")) << "a paragraph opens with five blanks";
    EXPECT_NE(g.at(6, 7, 1), " ") << g.dump();
    EXPECT_NE(g.row(19), std::string(80, ' ')) << "the first page runs to row 19";
    for (int r = 20; r <= 23; ++r) EXPECT_EQ(g.row(r), std::string(80, ' ')) << r;

    // "b" backs up nowhere from the first page; "c" goes on.
    g.s->type("b");
    ASSERT_TRUE(g.answer(1, 24, kPage1, "c")) << g.dump();
    ASSERT_TRUE(g.wait_at(1, 24, kPage2)) << g.dump();
    EXPECT_FALSE(g.s->contains("INSTRUCTIONS FOR VOYZEN")) << g.dump();
    EXPECT_EQ(g.row(2), std::string(80, ' '));
    EXPECT_TRUE(g.shows(1, 3, "     "));
    EXPECT_NE(g.at(6, 3, 1), " ") << g.dump();
    EXPECT_NE(g.row(22), std::string(80, ' ')) << "the second page runs to row 22";

    ASSERT_TRUE(g.answer(1, 24, kPage2, "C")) << g.dump();
    ASSERT_TRUE(g.wait_at(1, 24, kPage3)) << g.dump();
    EXPECT_TRUE(g.shows(1, 2, "     "));
    EXPECT_NE(g.at(6, 2, 1), " ") << g.dump();
    for (int r = 15; r <= 23; ++r) EXPECT_EQ(g.row(r), std::string(80, ' ')) << r;

    // "c" goes nowhere from the last page; back up twice to the first.
    g.s->type("c");
    ASSERT_TRUE(g.answer(1, 24, kPage3, "b")) << g.dump();
    ASSERT_TRUE(g.answer(1, 24, kPage2, "B")) << g.dump();
    ASSERT_TRUE(g.wait_at(1, 24, kPage1)) << g.dump();
    EXPECT_TRUE(g.shows(17, 3, "** INSTRUCTIONS FOR VOYZEN **"));

    // Back to the game: the title alone, then the sound question.
    ASSERT_TRUE(g.answer(1, 24, kPage1, "r")) << g.dump();
    ASSERT_TRUE(g.wait_at(23, 21, kSound)) << g.dump();
    const std::vector<std::string> title = {"9: " + std::string(32, ' ') + "VOYZEN",
                                            "21: " + std::string(22, ' ') + "Do you want sound effects?  Y or N"};
    EXPECT_EQ(g.drawn_rows(), title) << g.dump();

    g.s->type("q");
    ASSERT_TRUE(g.answer(23, 21, kSound, "N")) << g.dump();
    ASSERT_TRUE(g.wait_at(28, 21, kBlastOff)) << g.dump();
    EXPECT_TRUE(g.shows(15, 12, kPad)) << g.dump();
    g.s->send_signal(SIGTERM);
    const auto exit = g.s->wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 128 + SIGTERM);
}

// ---- the trip -------------------------------------------------------------

TEST(VoyzenTrip, LaunchSpinTwiceThenQuitWithEscape) {
    Game g(kVoyzen);
    to_the_pad(g);
    if (HasFatalFailure()) return;
    g.s->type("x");  // refused: the pad waits for B
    const Launch launch = blast_off(g);
    ASSERT_NE(launch, Launch::stuck) << g.dump();
    if (launch == Launch::crashed) return expect_pad_crash(g);

    ASSERT_TRUE(g.wait_at(17, 21, kSpin)) << g.dump();
    EXPECT_TRUE(g.shows(19, 14, "** You are now in orbit around the Earth **")) << g.dump();
    EXPECT_TRUE(g.shows(17, 19, "You are ready to begin your 35 million mile trip.")) << g.dump();
    EXPECT_TRUE(g.shows(17, 20, fuel_line(kFuel))) << g.dump();

    int dist = kTrip;
    int spins = 0;
    for (; spins < 2; ++spins) {
        const Spin s = spin(g);
        ASSERT_GE(s.spun, 1) << g.dump();
        ASSERT_LE(s.spun, 10);
        dist -= 2 * s.spun;
        if (s.ended) {
            // Only the moon, close after a first spin of 1, ends a trip this early.
            EXPECT_TRUE(g.s->contains("THIS MISSION IS OVER!")) << g.dump();
            const auto exit = g.s->wait_exit(kStep);
            ASSERT_TRUE(exit);
            EXPECT_EQ(exit->status(), 0);
            return;
        }
        ASSERT_TRUE(g.shows(17, 21, kSpin)) << g.dump();
        EXPECT_EQ(g.line(17, 19), miles_to_mars(dist)) << g.dump();
        EXPECT_TRUE(g.shows(17, 20, fuel_line(kFuel - (spins + 1) * kFuelPerSpin))) << g.dump();
        EXPECT_EQ(g.line(17, 22), "") << "the last spin is cleared before the prompt";
    }

    // ESC asks first; "n" goes back to the wheel; a refused key asks again.
    g.s->type("\x1b");
    ASSERT_TRUE(g.wait_at(17, 21, kQuit)) << g.dump();
    g.s->type("x");
    ASSERT_TRUE(g.answer(17, 21, kQuit, "n")) << g.dump();
    ASSERT_TRUE(g.wait_at(17, 21, kSpin)) << g.dump();
    g.s->type("\x1b");
    ASSERT_TRUE(g.answer(17, 21, kQuit, "Y")) << g.dump();

    ASSERT_TRUE(g.s->wait_until([&] { return g.line(15, 20) == miles_to_go(dist); }, kStep)) << g.dump();
    EXPECT_TRUE(g.shows(27, 12, "BYE FOR NOW SPACE CAPTAIN!")) << g.dump();
    EXPECT_TRUE(g.shows(15, 19, "You made " + std::to_string(spins) + " spins of the cosmic wheel."))
        << g.dump();
    EXPECT_FALSE(g.s->contains("MISSION IS OVER")) << "a quit has its farewell only\n" << g.dump();
    const auto exit = g.s->wait_exit(kStep);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 0);
    expect_modes_restored(g.s->modes());
    EXPECT_TRUE(g.s->contains("BYE FOR NOW SPACE CAPTAIN!")) << "the last screen stays\n" << g.dump();
}

// ---- ways out ---------------------------------------------------------------

const std::vector<Step> kAtTheTitle = {{23, 21, kInstructions, nullptr}};
const std::vector<Step> kAtThePad = {
    {23, 21, kInstructions, "n"}, {23, 21, kSound, "n"}, {28, 21, kBlastOff, nullptr}};
const std::vector<Step> kOnAPage = {{23, 21, kInstructions, "y"}, {1, 24, kPage1, "c"}, {1, 24, kPage2, nullptr}};
constexpr char kClosed[] = "voyzen: the input was closed; the game ended\n";

class VoyzenLeaving : public testing::TestWithParam<WayOut> {};

TEST_P(VoyzenLeaving, EndsPromptlyWithTheTerminalRestored) { leave_by(kVoyzen, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, VoyzenLeaving,
    testing::Values(WayOut{"CtrlCAtTheTitle", kAtTheTitle, Way::typed, "\x03", 0, 128 + SIGINT, ""},
                    WayOut{"TermAtThePad", kAtThePad, Way::signal, nullptr, SIGTERM, 128 + SIGTERM, ""},
                    WayOut{"HangupOnAPage", kOnAPage, Way::signal, nullptr, SIGHUP, 128 + SIGHUP, ""},
                    WayOut{"LostTerminalAtThePad", kAtThePad, Way::lost_terminal, nullptr, 0, 128 + SIGHUP, ""},
                    WayOut{"ClosedInputAtThePad", kAtThePad, Way::closed_input, nullptr, 0, 1, kClosed}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- a lost terminal during a sound ---------------------------------------------

// The opening effect is five seconds of 1 ms tones. Closed just after the
// effect begins, the game must end long before the effect would have: the
// deadline is generous (the game means to end within half a second) and
// still well short of the effect's end.
constexpr Timeout kWellBeforeTheEffectEnds = 2500ms;

TEST(VoyzenLostTerminal, DuringTheOpeningEffectUnderAShellThatIgnoresHangups) {
    Options options;
    options.stderr_path = stderr_file();
    // The shell leads the session, so the hangup goes to it alone, and it
    // ignores it: only the dead input can tell the game.
    Game g(std::vector<std::string>{"/bin/sh", "-c", "trap '' HUP; \"$0\"; exit $?", kVoyzen}, options);
    ASSERT_TRUE(g.answer(23, 21, kInstructions, "n")) << g.dump();
    ASSERT_TRUE(g.wait_at(23, 21, kSound)) << g.dump();
    g.s->type("y");
    // The answer is taken once the game has read it; the screen shows
    // nothing new until the effect is over.
    g.s->wait_until([] { return false; }, 100ms);
    ASSERT_TRUE(g.s->wait_until_read(kStep));
    ASSERT_TRUE(g.shows(23, 21, kSound)) << "the effect is over already\n" << g.dump();
    g.s->close_terminal();
    const auto exit = g.s->wait_exit(kWellBeforeTheEffectEnds);
    ASSERT_TRUE(exit) << "still running with the terminal gone";
    EXPECT_TRUE(exit->exited) << "killed by signal " << exit->signal;
    EXPECT_EQ(exit->status(), 1);
    // The game's word on the closed input, and at most its note about a
    // missing sound device.
    const std::string err = take_file(options.stderr_path);
    EXPECT_EQ(err.rfind(kClosed, 0), 0u) << err;
    std::istringstream lines(err);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) EXPECT_EQ(line.rfind("voyzen: ", 0), 0u) << line;
    EXPECT_LE(count, 2) << err;
}

}  // namespace
}  // namespace e2e::games
