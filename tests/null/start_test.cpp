// Starting a game through the core's one start, on the null front end:
// what reaches the front end for each command line and each way a game can
// end, and whole games of both programs played from a string of keys.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cardelo/table.h"
#include "console/journal.h"
#include "console/frontend.h"
#include "null_frontend.h"
#include "voyzen/core/game.h"
#include "voyzen/core/record.h"

namespace {

using console::Console;
using null_frontend::NullEdition;

const console::GameInfo kInfo{"null", "9.8.7", "a game of nothing"};

using GameMain = std::function<void(Console&)>;

// Builds the arguments as main gets them: the program name in front and a null pointer behind,
// which the count leaves out. A lone --seed=1 becomes null, --seed=1, nullptr with a count of 2.
// args is a copy, so the caller's list stays as it was.
int start(NullEdition& edition, std::vector<const char*> args, const GameMain& game) {
    args.insert(args.begin(), "null");
    args.push_back(nullptr);
    return console::start_game(static_cast<int>(args.size()) - 1, const_cast<char**>(args.data()), kInfo, game,
                               edition);
}

// ---- how a game ends ----------------------------------------------------

struct EndingCase {
    const char* what;
    const char* keys;
    GameMain game;
    int status;
    const char* message;
    bool finished;
};
// GoogleTest finds this through the type of its argument, so it has to stay in EndingCase's
// namespace; without it a failing case is printed as raw bytes.
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.what; }

// Shows the key it read, so the last screen tells whether the game ran.
void read_one(Console& con) {
    con.printf("key %d", con.getch());
}

class GameEnding : public testing::TestWithParam<EndingCase> {};

// Each case starts with read_one and the key x, code 120, before it ends in its own way, so they
// all expect the same screen, also those that throw.
TEST_P(GameEnding, GivesItsStatusAndMessageAfterTheFrontEndOpened) {
    const EndingCase& c = GetParam();
    NullEdition edition(c.keys);
    EXPECT_EQ(start(edition, {}, c.game), c.status);
    EXPECT_EQ(edition.opened, 1);
    EXPECT_EQ(edition.played, 1);
    EXPECT_EQ(edition.finished, 1);
    EXPECT_EQ(edition.ending.status, c.status);
    EXPECT_EQ(edition.ending.message, c.message);
    EXPECT_EQ(edition.ending.finished, c.finished);
    EXPECT_TRUE(edition.ending.notes.empty()) << "the silent speaker has nothing to say";
    // The dump breaks the line after each of 25 rows: one with text and 24 empty.
    EXPECT_EQ(edition.last_screen, "key 120\n" + std::string(24, '\n')) << "the screen the game stood on";
}

INSTANTIATE_TEST_SUITE_P(
    Table, GameEnding,
    testing::Values(
        EndingCase{"EndsByItself", "x", read_one, 0, "", true},
        EndingCase{"KeysRunOut", "x",
                   [](Console& con) {
                       read_one(con);
                       // The string held one key, so this second read makes read_key throw
                       // InputClosed.
                       con.getch();
                   },
                   1, "the input was closed; the game ended", false},
        EndingCase{"AnError", "x",
                   [](Console& con) {
                       read_one(con);
                       throw std::runtime_error("boom");
                   },
                   1, "stopped by an error: boom", false},
        EndingCase{"SomethingThatIsNoError", "x",
                   [](Console& con) {
                       read_one(con);
                       throw 42;
                   },
                   1, "stopped by an unknown error", false},
        EndingCase{"ASignal", "x",
                   [](Console& con) {
                       read_one(con);
                       // Signal 15 gives 128 + 15 = 143, the status a shell reports for it, and no
                       // message.
                       throw console::Interrupted(15);
                   },
                   143, "", false}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- what is settled before the front end opens -------------------------

struct LineCase {
    const char* what;
    std::vector<const char*> args;
    int status;
    const char* refused;   // nullptr: not refused
    const char* answered;  // the start of the answer; nullptr: none
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

class CommandLine : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, IsAnsweredWithoutOpeningTheFrontEnd) {
    const LineCase& c = GetParam();
    NullEdition edition("x");
    bool ran = false;
    EXPECT_EQ(start(edition, c.args, [&](Console&) { ran = true; }), c.status);
    EXPECT_FALSE(ran);
    EXPECT_EQ(edition.opened, 0);
    EXPECT_EQ(edition.finished, 0);
    // The word (none) fills in on both sides, so a missing refusal equals a nullptr in the table
    // and no string is made from a null pointer.
    EXPECT_EQ(edition.refused.value_or("(none)"), c.refused ? c.refused : "(none)");
    ASSERT_EQ(edition.answered.has_value(), c.answered != nullptr);
    if (c.answered) {
        // rfind from position 0 can match only at the very start, so this checks a prefix and
        // leaves the rest of the help text open.
        EXPECT_EQ(edition.answered->rfind(c.answered, 0), 0u) << *edition.answered;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    testing::Values(LineCase{"UnknownOption", {"--bogus"}, 2, "unrecognized option '--bogus'", nullptr},
                    LineCase{"BadSeed", {"--seed=x"}, 2, "invalid seed 'x'", nullptr},
                    LineCase{"StrayArgument", {"--seed=1", "foo"}, 2, "invalid argument 'foo'", nullptr},
                    LineCase{"Help", {"--help"}, 0, nullptr, "Usage: null [OPTION]...\na game of nothing\n"},
                    LineCase{"Version", {"--seed=1", "--version"}, 0, nullptr, "null 9.8.7\n"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- a front end that cannot open ---------------------------------------

struct OpenCase {
    const char* what;
    std::function<void()> fails;
    int status;
    const char* message;
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.what; }

class FailingEdition : public NullEdition {
public:
    explicit FailingEdition(std::function<void()> fails) : NullEdition("x"), fails_(std::move(fails)) {}
    console::Parts open() override {
        fails_();
        return NullEdition::open();
    }

private:
    std::function<void()> fails_;
};

class OpenFails : public testing::TestWithParam<OpenCase> {};

// When open throws, start_game skips playing() and the game but still calls finish, with a null
// screen that NullEdition stores as an empty string.
TEST_P(OpenFails, EndsBeforeTheGameWithTheFrontEndPutBack) {
    const OpenCase& c = GetParam();
    FailingEdition edition(c.fails);
    bool ran = false;
    EXPECT_EQ(start(edition, {"--seed=5"}, [&](Console&) { ran = true; }), c.status);
    EXPECT_FALSE(ran);
    EXPECT_EQ(edition.played, 0);
    EXPECT_EQ(edition.finished, 1) << "finish puts back what open had made";
    EXPECT_EQ(edition.ending.message, c.message);
    EXPECT_FALSE(edition.ending.finished);
    EXPECT_EQ(edition.last_screen, "") << "no game ran, so there is no screen";
}

// CannotStart brings its own status, and its message is passed on as it stands. The runtime_error
// gets status 1 and the words "cannot start" in front of its text.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenFails,
    testing::Values(OpenCase{"CannotPlayHere", [] { throw console::CannotStart(2, "needs a place to play"); }, 2,
                             "needs a place to play"},
                    OpenCase{"FailsToStart", [] { throw std::runtime_error("pipe: too many open files"); }, 1,
                             "cannot start: pipe: too many open files"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- the parts the front end lends --------------------------------------

// A speaker that notes when it fell silent and has a line for the player.
class NotingSpeaker : public console::SilentSpeaker {
public:
    void silence_now() override { silenced = true; }
    // Empty until silence_now has been called, which the order test below relies on.
    std::string status_note() const override { return silenced ? "no audio here" : ""; }
    bool silenced = false;
};

class NotingEdition : public NullEdition {
public:
    NotingEdition() : NullEdition("x") {}
    console::Parts open() override {
        const console::Parts parts = NullEdition::open();
        return {parts.frontend, parts.clock, speaker};
    }
    void finish(const console::Ending& ending, const console::Screen* screen) override {
        silenced_before_finish = speaker.silenced;
        NullEdition::finish(ending, screen);
    }
    NotingSpeaker speaker;
    bool silenced_before_finish = false;
};

// start_game has to silence the speaker, then take its note into the ending, then call finish. The
// flag read on entry to finish pins the first step before the last; the note, empty until the
// silence, pins the middle one.
TEST(Start, TheSpeakerFallsSilentBeforeTheFrontEndIsPutBackAndItsNoteFollowsTheGame) {
    NotingEdition edition;
    EXPECT_EQ(start(edition, {}, [](Console& con) { con.sound(440); }), 0);
    EXPECT_TRUE(edition.silenced_before_finish);
    EXPECT_EQ(edition.ending.notes, std::vector<std::string>{"no audio here"});
}

// 250 ms, 2 s and 7 us come to 250,000 + 2,000,000 + 7 = 2,250,007 microseconds. The clock is
// virtual, so the test does not wait that long itself.
TEST(Start, TheGameWaitsOnTheFrontEndsClock) {
    NullEdition edition("x");
    start(edition, {}, [](Console& con) {
        con.delay(250);
        con.sleep(2);
        con.delay_us(7);
    });
    EXPECT_EQ(edition.clock().now(), 2'250'007);
}

// What the game's first draw is after it seeds from the clock.
int first_draw(const std::vector<const char*>& args) {
    NullEdition edition("");
    int draw = -1;
    start(edition, args, [&](Console& con) {
        con.srand(static_cast<std::uint16_t>(con.time() & 0xFFFF));
        draw = con.rand();
    });
    return draw;
}

// The expected draws come from a console::Random seeded by hand, so no number from the generator
// is written down here. Both spellings of the option must agree, and a neighbouring seed must give
// another draw.
TEST(Start, ASeedOnTheCommandLineDecidesTheGame) {
    console::Random seeded;
    seeded.seed_with(4711);
    EXPECT_EQ(first_draw({"--seed", "4711"}), seeded.next()) << "the seed, whatever the clock says";
    EXPECT_EQ(first_draw({"--seed=4711"}), first_draw({"--seed", "4711"}));
    EXPECT_NE(first_draw({"--seed=4712"}), first_draw({"--seed=4711"}));
    console::Random by_clock;
    // The clock still stands at 0 when the game asks, so the time is kDay itself: 1,700,000,000 &
    // 0xFFFF = 61,696.
    by_clock.seed_with(static_cast<std::uint16_t>(null_frontend::StringKeys::kDay & 0xFFFF));
    EXPECT_EQ(first_draw({}), by_clock.next()) << "without one, the front end's time seeds it";
}

// ---- whole games --------------------------------------------------------

struct GameCase {
    const char* what;
    GameMain main;
    // Must lead exactly to the game's own end: with a key too few the input closes and the status
    // is 1, and a key too many is left unread.
    const char* keys;
    // Text the last screen shows at its end.
    std::vector<std::string> last_lines;
};
void PrintTo(const GameCase& c, std::ostream* os) { *os << c.what; }

class WholeGame : public testing::TestWithParam<GameCase> {};

TEST_P(WholeGame, PlaysToItsOwnEndFromAStringOfKeys) {
    const GameCase& c = GetParam();
    NullEdition edition(c.keys);
    EXPECT_EQ(start(edition, {"--seed=1"}, c.main), 0) << edition.ending.message << "\n" << edition.last_screen;
    EXPECT_TRUE(edition.ending.finished);
    EXPECT_EQ(edition.keys().read, std::string(c.keys).size()) << "every key read, none left over";
    EXPECT_EQ(edition.keys().bells, 1) << "the bell at the start";
    for (const std::string& line : c.last_lines) {
        EXPECT_NE(edition.last_screen.find(line), std::string::npos) << line << "\n" << edition.last_screen;
    }
    // A fresh edition, since the first has used up its keys and moved its clock. Equal clocks show
    // that both games also waited for the same time.
    NullEdition again(c.keys);
    start(again, {"--seed=1"}, c.main);
    EXPECT_EQ(again.last_screen, edition.last_screen) << "the same seed and keys, the same game";
    EXPECT_EQ(again.clock().now(), edition.clock().now());
}

// In the trip's keys \x1b is ESC and the y after it a key of its own. A hex escape takes in every
// hex digit that follows, so a key from 0 to 9 or a to f could not be written straight behind it.
INSTANTIATE_TEST_SUITE_P(Table, WholeGame,
                         testing::Values(GameCase{"TableLeftAtOnce",
                                                  [](Console& con) {
                                                      cardelo::Game g(con);
                                                      g.main();
                                                  },
                                                  "nn999\r",
                                                  {"You broke even!", "Bye for now pal!"}},
                                         GameCase{"TripQuitAtTheFirstSpin",
                                                  [](Console& con) {
                                                      voyzen::Game g(con);
                                                      g.main();
                                                  },
                                                  "nnb\x1by",
                                                  {"BYE FOR NOW SPACE CAPTAIN!",
                                                   "You made 0 spins of the cosmic wheel."}}),
                         [](const auto& info) { return std::string(info.param.what); });

// ---- the journal of every game -------------------------------------------

const GameMain kTrip = [](Console& con) {
    voyzen::Game g(con);
    g.main();
};
const GameMain kTable = [](Console& con) {
    cardelo::Game g(con);
    g.main();
};

// The default version has to match kInfo, because a new journal is headed with the version of the
// program that writes it.
std::string header(std::uint16_t seed, const char* version = "9.8.7") {
    return console::journal_header("null", version, seed);
}

// ESC is written to the journal as \e, and the end mark on its own line follows only once the
// game's main has returned.
TEST(Journal, EveryGameKeepsOneWithTheSeedItUsedAndTheEndWhenItsMainReturned) {
    NullEdition seeded("nnb\x1by");
    ASSERT_EQ(start(seeded, {"--seed=1"}, kTrip), 0);
    ASSERT_EQ(seeded.shelf.kept.size(), 1u);
    EXPECT_EQ(seeded.shelf.kept.front().text, header(1) + "nnb\\ey\nend\n");
    EXPECT_TRUE(seeded.ending.notes.empty());

    // Without --seed, the clock's seed as the game takes it.
    NullEdition edition("n");
    start(edition, {}, kTrip);
    ASSERT_EQ(edition.shelf.kept.size(), 1u);
    EXPECT_EQ(edition.shelf.kept.front().text, header(null_frontend::StringKeys::kDay & 0xFFFF) + "n");
}

// The trip wants more than these four keys, so the input closes and the status is 1. The text
// stops right behind the last key, with no line break, and a resumed game can go on from there.
TEST(Journal, AGameThatDidNotEndByItselfStaysUnfinished) {
    NullEdition edition("nnb\r");
    EXPECT_EQ(start(edition, {"--seed=5"}, kTrip), 1);
    ASSERT_EQ(edition.shelf.kept.size(), 1u);
    EXPECT_EQ(edition.shelf.kept.front().text, header(5) + "nnb\\r");
}

// Three separate reasons to keep no journal: the option, an input that closes before any key, and
// an edition whose journals() returns a null pointer. In the last case nothing has failed, so
// there is no note either.
TEST(Journal, NoneWithNoJournalNoneForAGameWithoutAKeyAndNoneWhereTheEditionKeepsNone) {
    NullEdition without("nnb\x1by");
    EXPECT_EQ(start(without, {"--no-journal", "--seed=5"}, kTrip), 0);
    EXPECT_TRUE(without.shelf.kept.empty());

    NullEdition keyless("");
    EXPECT_EQ(start(keyless, {}, kTrip), 1);
    EXPECT_TRUE(keyless.shelf.kept.empty()) << "a sink keeps nothing before its first key";

    NullEdition nowhere("nnb\x1by");
    nowhere.keeps_journals = false;
    EXPECT_EQ(start(nowhere, {}, kTrip), 0);
    EXPECT_TRUE(nowhere.ending.notes.empty());
}

TEST(Journal, OneThatCannotBeKeptIsANoteAtTheEndAndTheGamePlaysOn) {
    NullEdition edition("nnb\x1by");
    // Three appends go through: the header with the first n, the second n, and b. The fourth, for
    // ESC, is refused and the recorder stops, so neither y nor the end mark reaches the shelf,
    // though the game plays on to its goodbye.
    edition.shelf.fail_from = 3;
    EXPECT_EQ(start(edition, {"--seed=5"}, kTrip), 0);
    EXPECT_TRUE(edition.ending.finished);
    EXPECT_NE(edition.last_screen.find("BYE FOR NOW SPACE CAPTAIN!"), std::string::npos);
    ASSERT_EQ(edition.shelf.kept.size(), 1u);
    EXPECT_EQ(edition.shelf.kept.front().text, header(5) + "nnb");
    EXPECT_EQ(edition.ending.notes, std::vector<std::string>{"this game's journal stopped after 3 keys: the shelf is full"});
}

// The shelf holds the oldest first and the answer lists the newest first, so seed 8 leads. A line
// gives seed, number of keys and state: 8 1 finished is seed 8 with one key.
TEST(Journal, JournalsListsWhatTheEditionKeepsWithoutOpeningIt) {
    NullEdition edition("");
    edition.shelf.kept.push_back({1, header(7) + "ny"});
    edition.shelf.kept.push_back({2, header(8) + "n\nend\n"});
    EXPECT_EQ(start(edition, {"--journals"}, kTrip), 0);
    EXPECT_EQ(edition.opened, 0);
    EXPECT_EQ(edition.answered, "8 1 finished\n7 2 unfinished\n");
}

// ---- the record of play -------------------------------------------------

int start_trip(NullEdition& edition, std::vector<const char*> args) {
    args.insert(args.begin(), "null");
    args.push_back(nullptr);
    // Unlike start, this hands over the game together with its record, which the --record tests
    // below need.
    return console::start_game(static_cast<int>(args.size()) - 1, const_cast<char**>(args.data()), kInfo,
                               {voyzen::play_trip, voyzen::kRecord}, edition);
}

// Each game is played in its own edition and only its journal is carried over. The shelf ends with
// four texts: finished, unfinished, finished and unreadable. finished_journals drops the second
// and passes the last on without a journal, which makes 2 trips and 1 not counted.
TEST(Record, CountsTheFinishedGamesTheEditionKeepsWithoutOpeningIt) {
    NullEdition edition("");
    for (const auto& [keys, seed] : {std::pair{"nnb\x1by", "--seed=1"}, {"nnb\r", "--seed=5"}, {"nnb\x1by", "--seed=9"}}) {
        NullEdition played(keys);
        start_trip(played, {seed});
        ASSERT_EQ(played.shelf.kept.size(), 1u);
        edition.shelf.kept.push_back(played.shelf.kept.front());
    }
    edition.shelf.kept.push_back({4, "not a journal"});
    EXPECT_EQ(start_trip(edition, {"--record"}), 0);
    EXPECT_EQ(edition.opened, 0);
    ASSERT_TRUE(edition.answered);
    const std::string& table = *edition.answered;
    // Two quit trips; the unfinished one is passed over, the text that is
    // no journal counted apart.
    EXPECT_NE(table.find("Trips flown                                        2\n"), std::string::npos) << table;
    EXPECT_NE(table.find("  Quit                                             2\n"), std::string::npos) << table;
    EXPECT_NE(table.find("\n1 journal not counted"), std::string::npos) << table;

    NullEdition json("");
    json.shelf.kept = edition.shelf.kept;
    EXPECT_EQ(start_trip(json, {"--record", "--json"}), 0);
    EXPECT_EQ(json.opened, 0);
    ASSERT_TRUE(json.answered);
    EXPECT_EQ(json.answered->rfind("{\"game\":\"null\",\"games\":2,", 0), 0u) << *json.answered;

    NullEdition refused("");
    EXPECT_EQ(start_trip(refused, {"--json"}), 2);
    EXPECT_EQ(refused.refused, "option '--json' goes only with '--record'");
}

// A whole game played without a break, then cut after k keys (its input
// closed there) and resumed with the keys after the cut: the resumed game
// ends on the same screen at the same moment, and its journal goes on in
// the same place to the same text.
struct CutCase {
    const char* what;
    GameMain main;
    std::string keys;
    // Each cut has to fall before the game's own end, since the first run is expected to run out
    // of keys and return 1.
    std::vector<std::size_t> cuts;
    int status;         // of the unbroken game
    const char* shows;  // on its last screen
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.what; }

class ResumeThroughTheStart : public testing::TestWithParam<CutCase> {};

// whole plays all the keys, first only those before the cut, and second resumes on a copy of
// first's shelf with the rest. The kept keys are replayed before any live one is read, so second's
// string starts with the key just after the cut.
TEST_P(ResumeThroughTheStart, EndsWhereTheUnbrokenGameEndsWithTheSameJournal) {
    const CutCase& c = GetParam();
    NullEdition whole(c.keys);
    const int status = start(whole, {"--seed=321"}, c.main);
    ASSERT_EQ(status, c.status) << whole.last_screen;
    ASSERT_NE(whole.last_screen.find(c.shows), std::string::npos) << whole.last_screen;
    ASSERT_EQ(whole.shelf.kept.size(), 1u);
    const std::string journal = whole.shelf.kept.front().text;
    for (const std::size_t cut : c.cuts) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " keys");
        NullEdition first(c.keys.substr(0, cut));
        EXPECT_EQ(start(first, {"--seed=321"}, c.main), 1);
        ASSERT_EQ(first.shelf.kept.size(), 1u);

        NullEdition second(c.keys.substr(cut));
        second.shelf = first.shelf;
        // No --seed here: the seed has to come out of the journal's header.
        EXPECT_EQ(start(second, {"--resume"}, c.main), status) << second.ending.message;
        EXPECT_EQ(second.played, 1);
        EXPECT_EQ(second.last_screen, whole.last_screen);
        ASSERT_EQ(second.shelf.kept.size(), 1u) << "it goes on in the journal it resumed";
        EXPECT_EQ(second.shelf.kept.front().text, journal);
        EXPECT_EQ(second.ending.finished, whole.ending.finished);
    }
}

// The cuts fall at different points of the typing. In TableToTheTally cut 4 comes between nn25 and
// its ENTER, with the typed line still open, and cut 5 just behind that ENTER. TripLostMidway runs
// out of keys even unbroken, hence its status 1, and its resumed journal must stay unfinished too.
INSTANTIATE_TEST_SUITE_P(
    Games, ResumeThroughTheStart,
    testing::Values(CutCase{"TripQuitAfterSpins", kTrip, "nnb\rn\re\rr\rf\rn\re\rn\r5\r\ry\rn\x1by", {1, 3, 4, 9, 15}, 0, "BYE FOR NOW"},
                    CutCase{"TripLostMidway", kTrip, "nyb\r\r\rn\re\rf\r\r7\r\rr\r", {2, 5, 10}, 1, "Press E - F - R or N"},
                    CutCase{"TableToTheTally", kTable, "nn25\rns7.50\rnh1\b10\rns999\r", {2, 4, 5, 12, 20}, 0, "Bye for now pal!"}),
    [](const auto& info) { return std::string(info.param.what); });

// The only journal kept is finished, so resumable returns nothing to go on with. The answer goes
// through decline, not refuse, and without an opening there is no finish.
TEST(Resume, WithoutAnUnfinishedGameItIsDeclinedBeforeTheFrontEndOpens) {
    NullEdition edition("");
    edition.shelf.kept.push_back({1, header(7) + "n\nend\n"});
    EXPECT_EQ(start(edition, {"--resume"}, kTrip), 2);
    EXPECT_EQ(edition.declined, "no unfinished game to resume");
    EXPECT_EQ(edition.opened, 0);
    EXPECT_EQ(edition.finished, 0);
}

// nnb comes from the journal, ESC and y from the player. The header still says 0.1.0 afterwards:
// new keys are added behind the old text, which is not rewritten.
TEST(Resume, AJournalOfAnotherVersionPlaysWithANote) {
    NullEdition edition("\x1by");
    edition.shelf.kept.push_back({1, header(7, "0.1.0") + "nnb"});
    EXPECT_EQ(start(edition, {"--resume"}, kTrip), 0);
    EXPECT_NE(edition.last_screen.find("BYE FOR NOW SPACE CAPTAIN!"), std::string::npos);
    EXPECT_EQ(edition.ending.notes,
              std::vector<std::string>{"this journal was written by version 0.1.0; the rules may have changed since"});
    EXPECT_EQ(edition.shelf.kept.front().text, header(7, "0.1.0") + "nnb\\ey\nend\n");
}

// nnb still plays from the journal and ESC and y live, but the live keys are written nowhere, so
// the journal stays unfinished.
TEST(Resume, WithNoJournalItPlaysTheJournalButLeavesItAsItWas) {
    NullEdition edition("\x1by");
    edition.shelf.kept.push_back({1, header(7) + "nnb"});
    EXPECT_EQ(start(edition, {"--resume", "--no-journal"}, kTrip), 0);
    EXPECT_NE(edition.last_screen.find("BYE FOR NOW SPACE CAPTAIN!"), std::string::npos);
    EXPECT_EQ(edition.shelf.kept.front().text, header(7) + "nnb");
}

// The keys xyz are there to catch a replay that asks the player. The journal carries its end mark,
// so the game is over before a live key is wanted, and the shelf stays empty.
TEST(Replay, AFinishedJournalEndsAsTheGameEndsAndKeepsNothingNew) {
    NullEdition whole("nnb\x1by");
    start(whole, {"--seed=9"}, kTrip);
    NullEdition edition("xyz");
    edition.files["trip.journal"] = whole.shelf.kept.front().text;
    EXPECT_EQ(start(edition, {"--replay", "trip.journal"}, kTrip), 0);
    EXPECT_EQ(edition.last_screen, whole.last_screen);
    EXPECT_EQ(edition.keys().read, 0u) << "no key of the player's was read";
    EXPECT_TRUE(edition.shelf.kept.empty());
}

// The replayed text comes from files and is not added to. Its keys are held back until a live key
// comes and then go out in front of it: nnb from the file, ESC and y live and the end mark give
// the very text that whole kept.
TEST(Replay, AnUnfinishedJournalGoesOnLiveInANewJournalMadeAtTheFirstLiveKey) {
    NullEdition whole("nnb\x1by");
    start(whole, {"--seed=1"}, kTrip);
    NullEdition watched("");
    watched.files["t"] = header(1) + "nnb";
    EXPECT_EQ(start(watched, {"--replay=t"}, kTrip), 1);
    EXPECT_TRUE(watched.shelf.kept.empty()) << "only watched to its end: nothing kept";

    NullEdition edition("\x1by");
    edition.files["t"] = header(1) + "nnb";
    EXPECT_EQ(start(edition, {"--replay=t"}, kTrip), 0);
    EXPECT_EQ(edition.last_screen, whole.last_screen);
    ASSERT_EQ(edition.shelf.kept.size(), 1u);
    EXPECT_EQ(edition.shelf.kept.front().text, whole.shelf.kept.front().text);

    NullEdition unkept("\x1by");
    unkept.files["t"] = header(1) + "nnb";
    EXPECT_EQ(start(unkept, {"--replay=t", "--no-journal"}, kTrip), 0);
    EXPECT_TRUE(unkept.shelf.kept.empty());
}

TEST(Replay, AJournalThatCannotBeReadIsDeclinedWithItsLineBeforeTheFrontEndOpens) {
    const struct {
        const char* text;  // nullptr: no such file
        const char* line;
    } cases[] = {
        {nullptr, "j: No such file or directory"},
        {"null journal 1\nversion 1\nseed x\nkeys\n", "j:3: not a seed: 'x'"},
        {"voyzen journal 1\nversion 1\nseed 1\nkeys\n", "j:1: a journal of voyzen, not of null"},
        {"null journal 3\nversion 1\nseed 1\nkeys\n", "j:1: unknown journal format: '3'"},
        {"null journal 1\nversion 1\nseed 1\nkeys\nab\\q\n", "j:5: unknown escape: '\\q'"},
        {"null journal 1\nversion 1\nseed 1\nkeys\nend\nx\n", "j:6: text after end: 'x'"},
        {"null journal 1\nversion 1\nseed 1\nkeys\nab\\", "j:5: the file ends inside an escape"},
    };
    for (const auto& c : cases) {
        NullEdition edition("");
        if (c.text != nullptr) edition.files["j"] = c.text;
        EXPECT_EQ(start(edition, {"--replay", "j"}, kTrip), 2) << c.line;
        EXPECT_EQ(edition.declined, c.line);
        EXPECT_EQ(edition.opened, 0);
    }
}

}  // namespace
