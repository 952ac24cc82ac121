// The space trip in a real terminal, played as a player plays it: the
// draws come from the clock, so the test reads the screen to decide and
// checks what every trip shows.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "pty_session.h"
#include "support/game_screens.h"
#include "ways_out.h"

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

using screens::fuel_line;
using screens::miles_to_go;
using screens::miles_to_mars;

// From the title to the launching pad, without instructions or sound.
void to_the_pad(Session& g) {
    ASSERT_TRUE(g.answer(23, 21, kInstructions, "n")) << g.dump();
    ASSERT_TRUE(g.answer(23, 21, kSound, "n")) << g.dump();
    ASSERT_TRUE(g.wait_at(15, 12, kPad)) << g.dump();
    ASSERT_TRUE(g.wait_at(28, 21, kBlastOff)) << g.dump();
}

enum class Launch { flying, crashed, stuck };

// Blasts off: one launch in twenty crashes, which every test must accept.
Launch blast_off(Session& g) {
    g.type("b");
    const bool shown = g.wait_until([&] {
        return g.shows(31, 12, "SUCCESSFUL BLASTOFF!") || g.shows(1, 5, "Oh no!  You crashed on blastoff.");
    }, kStep);
    if (!shown) return Launch::stuck;
    return g.shows(31, 12, "SUCCESSFUL BLASTOFF!") ? Launch::flying : Launch::crashed;
}

// The crash screen, the wait and a clean end.
void expect_pad_crash(Session& g) {
    EXPECT_TRUE(g.wait_at(1, 19, kOver)) << g.dump();
    EXPECT_FALSE(g.contains("spins of the cosmic wheel")) << "no trip, so no spins line\n" << g.dump();
    const auto exit = g.wait_exit(kStep);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 0);
    expect_modes_restored(g.modes());
}

struct Spin {
    int spun = 0;        // 0: the spin result never showed
    bool ended = false;  // the trip ended in this spin
};

// One spin from the spin prompt until the wheel can be spun again (or the
// trip is over), answering every question as a cautious pilot would:
// evade, pass the station by, fire when in combat, land when at Mars.
Spin spin(Session& g) {
    Spin result;
    g.type("\r");
    if (!g.wait_at(17, 22, "You spun a ")) return result;
    if (std::sscanf(g.at(28, 22, 3).c_str(), "%d", &result.spun) != 1) return result;
    using screens::Prompt;
    static const screens::Answer answers[] = {
        {Prompt::action, "e"}, {Prompt::fire, "f"},     {Prompt::station, "n"},
        {Prompt::land, "l"},   {Prompt::guess, nullptr},
    };
    int guess = 0;
    for (;;) {
        const screens::PromptAt* shown = g.wait_for_prompt(
            screens::Game::trip, [](Prompt p) { return p == Prompt::spin || screens::answer_for(answers, p) != nullptr; });
        if (shown == nullptr) {
            result.ended = !g.running();
            return result;
        }
        if (shown->id == Prompt::spin) return result;
        // A guess in the time warp is typed with ENTER; try each number once.
        const screens::Answer* asked = screens::answer_for(answers, shown->id);
        const std::string keys = asked->keys ? asked->keys : std::to_string(guess++ % 10 + 1) + "\r";
        if (!g.answer(*shown, keys)) return result;
    }
}

// ---- title and instruction pages ----------------------------------------

TEST(VoyzenTitle, PagesForwardAndBackWithRefusedKeysInACentredTerminal) {
    Options size;
    size.cols = 100;
    size.rows = 40;
    Session g({kVoyzen}, size);
    // The screen is complete once the cursor waits after the question.
    ASSERT_TRUE(g.wait_until([&] {
        return g.shows(23, 21, kInstructions) && g.cursor_col() == 10 + 23 + 35 && g.cursor_row() == 7 + 21;
    }, kStep)) << g.dump();
    EXPECT_TRUE(g.shows(33, 9, "VOYZEN")) << g.dump();
    EXPECT_EQ(g.text(1, 8, 100), std::string(100, ' ')) << "the screen is centred: nothing above it";
    EXPECT_EQ(g.text(43, 16, 6), "VOYZEN") << "column 33, row 9 lands at 43,16 in 100x40";
    EXPECT_EQ(g.bells(), 1) << "the game greets with the bell";

    // A refused key leaves the question; "y" opens the first page.
    g.type("x");
    ASSERT_TRUE(g.answer(23, 21, kInstructions, "y")) << g.dump();
    ASSERT_TRUE(g.wait_at(1, 24, kPage1)) << g.dump();
    EXPECT_TRUE(g.shows(17, 3, "** INSTRUCTIONS FOR VOYZEN **"));
    EXPECT_TRUE(g.shows(1, 7, "     ")) << "a paragraph opens with five blanks";
    EXPECT_NE(g.at(6, 7, 1), " ") << g.dump();
    EXPECT_NE(g.at(1, 19, 80), std::string(80, ' ')) << "the first page runs to row 19";
    for (int r = 20; r <= 23; ++r) EXPECT_EQ(g.at(1, r, 80), std::string(80, ' ')) << r;

    // "b" backs up nowhere from the first page; "c" goes on.
    g.type("b");
    ASSERT_TRUE(g.answer(1, 24, kPage1, "c")) << g.dump();
    ASSERT_TRUE(g.wait_at(1, 24, kPage2)) << g.dump();
    EXPECT_FALSE(g.contains("INSTRUCTIONS FOR VOYZEN")) << g.dump();
    EXPECT_EQ(g.at(1, 2, 80), std::string(80, ' '));
    EXPECT_TRUE(g.shows(1, 3, "     "));
    EXPECT_NE(g.at(6, 3, 1), " ") << g.dump();
    EXPECT_NE(g.at(1, 22, 80), std::string(80, ' ')) << "the second page runs to row 22";

    ASSERT_TRUE(g.answer(1, 24, kPage2, "C")) << g.dump();
    ASSERT_TRUE(g.wait_at(1, 24, kPage3)) << g.dump();
    EXPECT_TRUE(g.shows(1, 2, "     "));
    EXPECT_NE(g.at(6, 2, 1), " ") << g.dump();
    for (int r = 15; r <= 23; ++r) EXPECT_EQ(g.at(1, r, 80), std::string(80, ' ')) << r;

    // "c" goes nowhere from the last page; back up twice to the first.
    g.type("c");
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

    g.type("q");
    ASSERT_TRUE(g.answer(23, 21, kSound, "N")) << g.dump();
    ASSERT_TRUE(g.wait_at(28, 21, kBlastOff)) << g.dump();
    EXPECT_TRUE(g.shows(15, 12, kPad)) << g.dump();
    g.send_signal(SIGTERM);
    const auto exit = g.wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 128 + SIGTERM);
}

// ---- the trip -------------------------------------------------------------

TEST(VoyzenTrip, LaunchSpinTwiceThenQuitWithEscape) {
    Session g({kVoyzen});
    to_the_pad(g);
    if (HasFatalFailure()) return;
    g.type("x");  // refused: the pad waits for B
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
            EXPECT_TRUE(g.contains("THIS MISSION IS OVER!")) << g.dump();
            const auto exit = g.wait_exit(kStep);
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
    g.type("\x1b");
    ASSERT_TRUE(g.wait_at(17, 21, kQuit)) << g.dump();
    g.type("x");
    ASSERT_TRUE(g.answer(17, 21, kQuit, "n")) << g.dump();
    ASSERT_TRUE(g.wait_at(17, 21, kSpin)) << g.dump();
    g.type("\x1b");
    ASSERT_TRUE(g.answer(17, 21, kQuit, "Y")) << g.dump();

    ASSERT_TRUE(g.wait_until([&] { return g.line(15, 20) == miles_to_go(dist); }, kStep)) << g.dump();
    EXPECT_TRUE(g.shows(27, 12, "BYE FOR NOW SPACE CAPTAIN!")) << g.dump();
    EXPECT_TRUE(g.shows(15, 19, "You made " + std::to_string(spins) + " spins of the cosmic wheel."))
        << g.dump();
    EXPECT_FALSE(g.contains("MISSION IS OVER")) << "a quit has its farewell only\n" << g.dump();
    const auto exit = g.wait_exit(kStep);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 0);
    expect_modes_restored(g.modes());
    EXPECT_TRUE(g.contains("BYE FOR NOW SPACE CAPTAIN!")) << "the last screen stays\n" << g.dump();
}

// ---- ways out ---------------------------------------------------------------

const std::vector<Step> kAtTheTitle = {{23, 21, kInstructions, nullptr}};
const std::vector<Step> kAtThePad = {
    {23, 21, kInstructions, "n"}, {23, 21, kSound, "n"}, {28, 21, kBlastOff, nullptr}};
const std::vector<Step> kOnAPage = {{23, 21, kInstructions, "y"}, {1, 24, kPage1, "c"}, {1, 24, kPage2, nullptr}};
constexpr char kClosed[] = "voyzen: the input was closed; the game ended\n";

// A game stopped by a signal once it has read a key says how to go on.
constexpr char kKept[] = "voyzen: the game is kept: voyzen --resume goes on with it\n";

class VoyzenLeaving : public testing::TestWithParam<WayOut> {};

TEST_P(VoyzenLeaving, EndsPromptlyWithTheTerminalRestored) { leave_by(kVoyzen, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, VoyzenLeaving,
    testing::Values(WayOut{"CtrlCAtTheTitle", kAtTheTitle, Way::typed, "\x03", 0, 128 + SIGINT, ""},
                    WayOut{"TermAtThePad", kAtThePad, Way::signal, nullptr, SIGTERM, 128 + SIGTERM, kKept},
                    WayOut{"HangupOnAPage", kOnAPage, Way::signal, nullptr, SIGHUP, 128 + SIGHUP, kKept},
                    WayOut{"LostTerminalAtThePad", kAtThePad, Way::lost_terminal, nullptr, 0, 1, kClosed},
                    WayOut{"ClosedInputAtThePad", kAtThePad, Way::closed_input, nullptr, 0, 1, kClosed}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- a lost terminal during a sound ---------------------------------------------

// The opening effect is five seconds of 1 ms tones. Closed just after the
// effect begins, the game must end long before the effect would have: the
// deadline is generous (the game means to end within half a second, and a
// loaded machine running it sanitized takes longer) and still short of the
// effect's end.
constexpr Timeout kWellBeforeTheEffectEnds = 4000ms;

TEST(VoyzenLostTerminal, DuringTheOpeningEffectUnderAShellThatIgnoresHangups) {
    Options options;
    options.stderr_path = stderr_file();
    // The shell leads the session, so the hangup goes to it alone, and it
    // ignores it: only the dead input can tell the game.
    Session g(std::vector<std::string>{"/bin/sh", "-c", "trap '' HUP; \"$0\"; exit $?", kVoyzen}, options);
    ASSERT_TRUE(g.answer(23, 21, kInstructions, "n")) << g.dump();
    ASSERT_TRUE(g.wait_at(23, 21, kSound)) << g.dump();
    g.type("y");
    // The answer is taken once the game has read it; the screen shows
    // nothing new until the effect is over.
    g.wait_until([] { return false; }, 100ms);
    ASSERT_TRUE(g.wait_until_read(kStep));
    ASSERT_TRUE(g.shows(23, 21, kSound)) << "the effect is over already\n" << g.dump();
    g.close_terminal();
    const auto exit = g.wait_exit(kWellBeforeTheEffectEnds);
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
