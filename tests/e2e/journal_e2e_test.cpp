// The journal of the real programs in a terminal: a game lost (terminal
// closed, a hangup, SIGKILL, its input closed) and resumed with --resume
// stands where the same keys played without a break stand, also when it was
// lost inside a sound; every journal that cannot be read is refused with
// its line before the terminal is touched; a state folder that takes no
// journal lets the game play on and say so; --journals lists; --replay
// types for a watcher and an unfinished journal goes on live in a new one.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pty_session.h"
#include "support/game_screens.h"
#include "support/private_mounts.h"
#include "support/state_home.h"
#include "support/prompt_answers.h"
#include "ways_out.h"

namespace e2e::games {
namespace {

namespace fs = std::filesystem;
using screens::Game;
using test_support::StateHome;
using screens::Prompt;

// The longest a game may take between two waits for a key: the longest
// sound effect lasts about 26 s.
constexpr Timeout kSettle = 60000ms;

// A flight that blasts off safely, and any table.
constexpr const char* kTripSeed = "1";
constexpr const char* kTableSeed = "321";

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

Options in_state(const StateHome& home, const std::string& stderr_path = {}) {
    Options o;
    // Sound on plays through a device that needs no sound card.
    o.env = {home.env(), "SDL_AUDIODRIVER=dummy"};
    o.stderr_path = stderr_path;
    return o;
}

// Answers every prompt by a fixed rule that goes round its answers, one key
// at a time, so that a cut can fall inside a typed line: with a fixed seed
// the same pilot types the same keys.
class Pilot {
public:
    Pilot(Game game, bool sound)
        : game_(game),
          answers_(sound, {{Prompt::action, {"e", "r", "n", "f"}},
                           {Prompt::guess, {"3\r", "7\r", "10\r"}},
                           {Prompt::bet, {"25\r", "7.50\r", "1\b10\r"}},
                           {Prompt::insurance, {"n"}},
                           {Prompt::stand_hit_double, {"h", "s", "d"}},
                           {Prompt::stand_hit, {"s", "h"}}}) {}

    // The next key for the prompt on show; empty when no known prompt is.
    std::string next(const Session& g) { return answers_.next(screens::prompt_of(game_, g)); }

private:
    Game game_;
    screens::RoundAnswers answers_;
};

// The game's 80x25 screen, row by row.
std::string game_screen(const Session& g) {
    std::string out;
    for (int r = 1; r <= 25; ++r) out += g.at(1, r, 80) + "\n";
    return out;
}

// Plays `keys` keys by the pilot on both games at once, each once both
// have settled (the pilot reads the first); the last one the second game
// only reads when `settle_last` is false.
void play_keys(Session& g, Session& twin, Pilot& pilot, int keys, bool settle_last) {
    ASSERT_TRUE(g.wait_settled(kSettle)) << "never waited for the first key\n" << g.dump();
    ASSERT_TRUE(twin.wait_settled(kSettle)) << "never waited for the first key\n" << twin.dump();
    for (int i = 0; i < keys; ++i) {
        const std::string key = pilot.next(g);
        ASSERT_FALSE(key.empty()) << "no prompt the pilot knows, after " << i << " keys\n" << g.dump();
        g.type(key);
        twin.type(key);
        ASSERT_TRUE(g.wait_settled(kSettle)) << "never settled after key " << i + 1 << "\n" << g.dump();
        if (i + 1 < keys || settle_last) {
            ASSERT_TRUE(twin.wait_settled(kSettle)) << "never settled after key " << i + 1 << "\n" << twin.dump();
            ASSERT_EQ(game_screen(twin), game_screen(g)) << "the same seed and keys, the same game";
        } else {
            ASSERT_TRUE(twin.wait_read_typed(kStep));
        }
    }
}

// ---- lost and resumed -----------------------------------------------------

struct LossCase {
    const char* what;
    Game game;
    bool sound;
    int keys;     // typed before the loss
    Way way;      // typed is not a way to lose a game
    int signo;    // for Way::signal
    bool in_sound;  // lost while the last key's sound plays, before it settles
};
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.what; }

const char* program_of(Game g) { return g == Game::trip ? kVoyzen.c_str() : kCardelo.c_str(); }
const char* name_of(Game g) { return g == Game::trip ? "voyzen" : "cardelo"; }
const char* seed_of(Game g) { return g == Game::trip ? kTripSeed : kTableSeed; }

class LostAndResumed : public testing::TestWithParam<LossCase> {};

TEST_P(LostAndResumed, StandsWhereTheSameKeysWithoutABreakStandAndGoesOnTheSame) {
    const LossCase& c = GetParam();
    const std::string program = program_of(c.game);
    StateHome unbroken_home, home;

    // The same keys without a break, and beside it the game that is lost
    // after them.
    Session unbroken({program, "--seed", seed_of(c.game)}, in_state(unbroken_home));
    Pilot unbroken_pilot(c.game, c.sound);
    std::string wanted;
    {
        std::optional<Session> lost;
        {
            std::optional<BlockedWhileStarting> blocked;
            if (c.way == Way::closed_input) blocked.emplace(SIGHUP);
            lost.emplace(std::vector<std::string>{program, "--seed", seed_of(c.game)}, in_state(home, "/dev/null"));
        }
        ASSERT_NO_FATAL_FAILURE(play_keys(unbroken, *lost, unbroken_pilot, c.keys, !c.in_sound));
        // The screen when the game asks for the next key.
        wanted = game_screen(unbroken);
        switch (c.way) {
        case Way::signal: lost->send_signal(c.signo); break;
        case Way::lost_terminal:
        case Way::closed_input: lost->close_terminal(); break;
        case Way::typed: FAIL() << "not a way to lose a game";
        }
        ASSERT_TRUE(lost->wait_exit(kStep)) << "still running after the loss";
    }
    const auto files = home.journals(name_of(c.game));
    ASSERT_EQ(files.size(), 1u);
    const std::string cut = read_text(files[0]);
    EXPECT_EQ(cut.find("\nend\n"), std::string::npos) << "unfinished:\n" << cut;

    // Resumed: the same screen, and the same game from there on.
    const std::string err = stderr_file();
    Session resumed({program, "--resume"}, in_state(home, err));
    ASSERT_TRUE(resumed.wait_settled(kSettle)) << resumed.dump();
    EXPECT_EQ(game_screen(resumed), wanted);
    const std::string key = unbroken_pilot.next(unbroken);
    ASSERT_FALSE(key.empty()) << unbroken.dump();
    unbroken.type(key);
    resumed.type(key);
    ASSERT_TRUE(unbroken.wait_settled(kSettle)) << unbroken.dump();
    ASSERT_TRUE(resumed.wait_settled(kSettle)) << resumed.dump();
    EXPECT_EQ(game_screen(resumed), game_screen(unbroken));
    ASSERT_EQ(home.journals(name_of(c.game)), files) << "it goes on in the same file";
    const auto unbroken_files = unbroken_home.journals(name_of(c.game));
    ASSERT_EQ(unbroken_files.size(), 1u);
    EXPECT_EQ(read_text(files[0]), read_text(unbroken_files[0])) << "the same journal as without the break";

    resumed.send_signal(SIGTERM);
    ASSERT_TRUE(resumed.wait_exit(kStep));
    const std::string said = take_file(err);
    EXPECT_EQ(said.find("journal"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Games, LostAndResumed,
    testing::Values(
        LossCase{"TripTerminalClosedAfterSpins", Game::trip, false, 9, Way::lost_terminal, 0, false},
        LossCase{"TripHangupAtASpin", Game::trip, false, 7, Way::signal, SIGHUP, false},
        LossCase{"TripKilledInsideTheBlastoffSound", Game::trip, true, 3, Way::signal, SIGKILL, true},
        LossCase{"TripInputClosed", Game::trip, false, 5, Way::closed_input, 0, false},
        LossCase{"TableKilledInsideTheBetSound", Game::table, true, 5, Way::signal, SIGKILL, true},
        LossCase{"TableHangupInsideATypedBet", Game::table, false, 3, Way::signal, SIGHUP, false},
        LossCase{"TableTerminalClosedAfterHands", Game::table, false, 16, Way::lost_terminal, 0, false},
        LossCase{"TableInputClosed", Game::table, false, 9, Way::closed_input, 0, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Resume, WithoutAnUnfinishedGameOneLineAndStatus2BeforeTheTerminalIsTouched) {
    StateHome home;
    fs::create_directories(home.folder("voyzen"));
    write_text(home.folder("voyzen") / "20240501T120003.000000Z-1.journal",
               "voyzen journal 1\nversion 1.0.0\nseed 5\nkeys\nnnb\nend\n");
    const std::string err = stderr_file();
    Session g({kVoyzen, "--resume"}, in_state(home, err));
    const auto exit = g.wait_exit(kStep);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 2);
    EXPECT_EQ(take_file(err), "voyzen: no unfinished game to resume\n");
    EXPECT_EQ(g.received(), 0u) << g.dump();
}

TEST(Resume, PassesOverAGameInPlayElsewhereAndSaysSo) {
    StateHome home;
    fs::create_directories(home.folder("cardelo"));
    // An older unfinished game, and a newer one that plays on meanwhile.
    write_text(home.folder("cardelo") / "20240501T120003.000000Z-1.journal",
               "cardelo journal 1\nversion 1.0.0\nseed 5\nkeys\nnn");
    Session playing({kCardelo}, in_state(home, "/dev/null"));
    ASSERT_TRUE(playing.answer(23, 23, "Do you want instructions?  Y or N  ", "n")) << playing.dump();
    ASSERT_EQ(home.journals("cardelo").size(), 2u);

    const std::string err = stderr_file();
    Session resumed({kCardelo, "--resume"}, in_state(home, err));
    ASSERT_TRUE(resumed.wait_at(33, 20, "Place your bet  ")) << "the older game, past both questions\n"
                                                           << resumed.dump();
    resumed.send_signal(SIGTERM);
    ASSERT_TRUE(resumed.wait_exit(kStep));
    EXPECT_EQ(take_file(err),
              "cardelo: a newer unfinished game is in play elsewhere; resuming the one started " +
                  [] {
                      std::time_t t = 1714564803;
                      std::tm tm{};
                      ::localtime_r(&t, &tm);
                      char text[32];
                      std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
                      return std::string(text);
                  }() +
                  "\n");
}

// ---- journals that cannot be read ------------------------------------------

struct BadCase {
    const char* what;
    const char* text;  // nullptr: the file is missing; "": a folder stands there
    const char* line;  // after "voyzen: FILE"
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

class BadJournal : public testing::TestWithParam<BadCase> {};

TEST_P(BadJournal, IsRefusedWithItsLineAndStatus2BeforeTheTerminalIsTouched) {
    const BadCase& c = GetParam();
    StateHome home;
    const fs::path file = home.root() / "given.journal";
    if (c.text != nullptr && *c.text == '\0') fs::create_directory(file);
    else if (c.text != nullptr) write_text(file, c.text);
    const std::string err = stderr_file();
    Session g({kVoyzen, "--replay", file.string()}, in_state(home, err));
    const auto exit = g.wait_exit(kStep);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 2);
    EXPECT_EQ(take_file(err), "voyzen: " + file.string() + c.line + "\n");
    EXPECT_EQ(g.received(), 0u) << g.dump();
    expect_modes_restored(g.modes());
    EXPECT_TRUE(home.journals("voyzen").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadJournal,
    testing::Values(
        BadCase{"Missing", nullptr, ": No such file or directory"},
        BadCase{"Unreadable", "", ": Is a directory"},
        BadCase{"OfTheOtherGame", "cardelo journal 1\nversion 1.0.0\nseed 5\nkeys\nnn\n",
                ":1: a journal of cardelo, not of voyzen"},
        BadCase{"UnknownFormat", "voyzen journal 3\nversion 1.0.0\nseed 5\nkeys\n", ":1: unknown journal format: '3'"},
        BadCase{"BadSeed", "voyzen journal 1\nversion 1.0.0\nseed x\nkeys\n", ":3: not a seed: 'x'"},
        BadCase{"SeedTooLarge", "voyzen journal 1\nversion 1.0.0\nseed 65536\nkeys\n", ":3: not a seed: '65536'"},
        BadCase{"UnknownEscape", "voyzen journal 1\nversion 1.0.0\nseed 5\nkeys\nnn\\x\n", ":5: unknown escape: '\\x'"},
        BadCase{"TextAfterEnd", "voyzen journal 1\nversion 1.0.0\nseed 5\nkeys\nnn\nend\nmore\n",
                ":7: text after end: 'more'"},
        BadCase{"TruncatedInAnEscape", "voyzen journal 1\nversion 1.0.0\nseed 5\nkeys\nnn\\",
                ":5: the file ends inside an escape"},
        BadCase{"ControlCharactersShownSafely", "voyzen journal 1\nversion 1.0.0\nseed \x1b[2J\nkeys\n",
                ":3: not a seed: '\\e[2J'"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- where no journal can be kept --------------------------------------------

struct NoRoomCase {
    const char* what;
    // Makes the state folder unusable; false when this machine cannot.
    bool (*make)(StateHome&);
    const char* note;  // the note, after "voyzen: ", up to the folder
    const char* tail;  // and after it
};
void PrintTo(const NoRoomCase& c, std::ostream* os) { *os << c.what; }

bool read_only_folder(StateHome& home) { return home.mount_tmpfs("size=64k", MS_RDONLY); }

// A tmpfs whose every block a filler file holds: the journal's file can be
// made, but not one byte of it written.
bool full_disk(StateHome& home) {
    if (!home.mount_tmpfs("size=64k")) return false;
    fs::create_directories(home.folder("voyzen"));
    std::ofstream filler(home.root() / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    for (int i = 0; i < 64 && filler; ++i) filler << block << std::flush;
    return true;
}

class NoRoomForAJournal : public testing::TestWithParam<NoRoomCase> {};

TEST_P(NoRoomForAJournal, TheGamePlaysOnAndSaysSoAfterTheTerminalIsRestored) {
    const NoRoomCase& c = GetParam();
    StateHome home;
    if (!c.make(home)) GTEST_SKIP() << "this machine lets the test mount no tmpfs";
    const std::string err = stderr_file();
    Session g({kVoyzen, "--seed", kTripSeed}, in_state(home, err));
    ASSERT_TRUE(g.answer(23, 21, "Do you want instructions?  Y or N  ", "n")) << g.dump();
    ASSERT_TRUE(g.answer(23, 21, "Do you want sound effects?  Y or N  ", "n")) << g.dump();
    ASSERT_TRUE(g.answer(28, 21, "Press B when ready to blast off  ", "b")) << g.dump();
    ASSERT_TRUE(g.answer(17, 21, "Press ENTER to spin cosmic wheel", "\x1b")) << g.dump();
    ASSERT_TRUE(g.answer(17, 21, "Do you want to quit this game?  Y or N  ", "y")) << g.dump();
    const auto exit = g.wait_exit(kStep);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 0);
    EXPECT_TRUE(g.contains("BYE FOR NOW SPACE CAPTAIN!")) << g.dump();
    expect_modes_restored(g.modes());
    const std::string said = take_file(err);
    const std::string start = std::string("voyzen: ") + c.note + home.folder("voyzen").string();
    EXPECT_TRUE(said.starts_with(start)) << said;
    EXPECT_TRUE(said.ends_with(std::string(c.tail) + "\n")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, NoRoomForAJournal,
    testing::Values(NoRoomCase{"AReadOnlyStateFolder", read_only_folder,
                               "no journal of this game was kept: cannot create ", ": Read-only file system"},
                    NoRoomCase{"AFullDisk", full_disk, "no journal of this game was kept: cannot write ",
                               ": No space left on device"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- --journals -----------------------------------------------------------------

TEST(Journals, ListsTheGamesJournalsNewestFirst) {
    StateHome home;
    {
        Session finished({kCardelo, "--seed", "7"}, in_state(home, "/dev/null"));
        ASSERT_TRUE(finished.answer(23, 23, "Do you want instructions?  Y or N  ", "n"));
        ASSERT_TRUE(finished.answer(23, 23, "Do you want sound effects?  Y or N  ", "n"));
        ASSERT_TRUE(finished.wait_at(33, 20, "Place your bet  "));
        finished.type("999\r");
        ASSERT_TRUE(finished.wait_exit(kStep));
    }
    {
        Session lost({kCardelo, "--seed", "8"}, in_state(home, "/dev/null"));
        ASSERT_TRUE(lost.answer(23, 23, "Do you want instructions?  Y or N  ", "n"));
        lost.close_terminal();
        ASSERT_TRUE(lost.wait_exit(kStep));
    }
    const auto files = home.journals("cardelo");
    ASSERT_EQ(files.size(), 2u);
    Options wide = in_state(home);
    wide.cols = 250;  // a line each, unwrapped
    Session list({kCardelo, "--journals"}, wide);
    const auto exit = list.wait_exit(kStep);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 0);
    const std::string rows = list.dump();
    const auto newest = rows.find("seed 8  1 key  unfinished  " + files[1].string());
    const auto oldest = rows.find("seed 7  6 keys  finished  " + files[0].string());
    EXPECT_NE(newest, std::string::npos) << rows;
    EXPECT_NE(oldest, std::string::npos) << rows;
    EXPECT_LT(newest, oldest) << rows;
}

// ---- --replay ---------------------------------------------------------------------

TEST(Replay, TypesForAWatcherDropsKeysPressedMeanwhileAndGoesOnLiveInANewJournal) {
    StateHome home;
    const fs::path given = home.root() / "given.journal";
    // Past both questions to the launching pad; "b" is left for the player.
    write_text(given, "voyzen journal 1\nversion 0.0.1\nseed 1\nkeys\nnn");
    const std::string err = stderr_file();
    Session g({kVoyzen, "--replay", given.string()}, in_state(home, err));
    // Each question is drawn and answered in turn, as a watcher sees it.
    ASSERT_TRUE(g.wait_at(23, 21, "Do you want instructions?  Y or N  ")) << g.dump();
    g.type("y");  // pressed meanwhile: never reaches the game
    ASSERT_TRUE(g.wait_at(23, 21, "Do you want sound effects?  Y or N  ")) << g.dump();
    g.type("c");
    ASSERT_TRUE(g.wait_at(28, 21, "Press B when ready to blast off  ")) << g.dump();
    ASSERT_TRUE(g.wait_settled(kStep));
    EXPECT_FALSE(g.contains("INSTRUCTIONS")) << "the y was dropped\n" << g.dump();
    EXPECT_TRUE(home.journals("voyzen").empty()) << "only watched so far: no journal";

    // Played on from there, in a new journal of every key.
    g.type("b");
    ASSERT_TRUE(g.wait_at(17, 21, "Press ENTER to spin cosmic wheel")) << g.dump();
    const auto files = home.journals("voyzen");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(read_text(files[0]), "voyzen journal 1\nversion " + std::string(E2E_VERSION) + "\nseed 1\nkeys\nnnb");
    EXPECT_EQ(read_text(given), "voyzen journal 1\nversion 0.0.1\nseed 1\nkeys\nnn") << "the replayed one is left as it was";
    g.type("\x03");
    const auto exit = g.wait_exit(kStep);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 128 + SIGINT);
    EXPECT_EQ(take_file(err),
              "voyzen: this journal was written by version 0.0.1; the rules may have changed since\n");
}

TEST(Replay, AFinishedJournalEndsAsTheGameEndsAndCtrlCStillEndsIt) {
    StateHome home;
    const fs::path given = home.root() / "trip.journal";
    write_text(given, "voyzen journal 1\nversion " + std::string(E2E_VERSION) + "\nseed 1\nkeys\nnnb\\ey\nend\n");
    {
        Session g({kVoyzen, "--replay=" + given.string()}, in_state(home, "/dev/null"));
        const auto exit = g.wait_exit(kStep);
        ASSERT_TRUE(exit) << g.dump();
        EXPECT_EQ(exit->status(), 0);
        EXPECT_TRUE(g.contains("BYE FOR NOW SPACE CAPTAIN!")) << g.dump();
    }
    EXPECT_TRUE(home.journals("voyzen").empty());
    Session g({kVoyzen, "--replay=" + given.string()}, in_state(home, "/dev/null"));
    ASSERT_TRUE(g.wait_at(23, 21, "Do you want sound effects?  Y or N  ")) << g.dump();
    g.type("\x03");
    const auto exit = g.wait_exit(kStep);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 128 + SIGINT);
    expect_modes_restored(g.modes());
}

TEST(NoJournal, PlaysWithoutOne) {
    StateHome home;
    Session g({kVoyzen, "--no-journal"}, in_state(home, "/dev/null"));
    ASSERT_TRUE(g.answer(23, 21, "Do you want instructions?  Y or N  ", "n")) << g.dump();
    ASSERT_TRUE(g.wait_settled(kStep));
    EXPECT_FALSE(fs::exists(home.folder("voyzen")));
}

}  // namespace
}  // namespace e2e::games
