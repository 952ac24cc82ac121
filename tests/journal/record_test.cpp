// The record of play from journals of known endings: the recorded games,
// each replayed silently to the ending and figures its final screen shows;
// the record of them all; journals that are not counted; the last ten; the
// table within 80 columns and the JSON for tools.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cardelo/record.h"
#include "console/journal.h"
#include "console/record.h"
#include "support/file_text.h"
#include "voyzen/core/record.h"

namespace {

namespace fs = std::filesystem;
using console::GameEntry;
using console::KeptJournal;
using console::Record;

// Each entry pairs the routine that plays a game with the description of its endings and figures.
// replay_outcome needs both halves, and the values it returns are read by that game's own indices
// (kTripSpins, kSessionHands), so the two must be of the same game.
const GameEntry kTrip{voyzen::play_trip, voyzen::kRecord};
const GameEntry kTable{cardelo::play_session, cardelo::kRecord};

// Any name but "voyzen" gets the card table, so a third game would need a branch of its own here.
const GameEntry& entry_of(const std::string& game) { return game == "voyzen" ? kTrip : kTable; }

// The dates of the table in UTC, whatever the machine's zone.
class InUtc : public testing::Test {
protected:
    // The old TZ is copied into a string before setenv runs, because the pointer from getenv may
    // no longer hold once the environment changes. tzset then makes the C library's local time
    // follow the new value.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        if (tz != nullptr) saved_ = tz;
        had_ = tz != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // The environment belongs to the whole process, so the zone is put back for the tests that run
    // after this one. A TZ that was not set is removed again rather than set to an empty text,
    // which the C library does not treat as the same thing.
    void TearDown() override {
        if (had_)
            ::setenv("TZ", saved_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string saved_;
    bool had_ = false;
};

// One recording: the journal to replay, and the final screen kept beside it, which tells what the
// replay should come to without asking the code under test.
struct Recorded {
    std::string name;  // NAME of NAME.journal
    std::string game;
    console::Journal journal;
    std::string screen;
};

// Reads each NAME.journal of the game with its NAME.screen. A problem here is a non-fatal failure
// of the calling test, so the other recordings are still looked at.
std::vector<Recorded> recordings(const std::string& game) {
    std::vector<Recorded> out;
    for (const auto& f : fs::directory_iterator(RECORDINGS_DIR)) {
        const std::string name = f.path().stem().string();
        // The underscore is part of the prefix, so a game whose name merely begins with this one's
        // is not taken in.
        if (f.path().extension() != ".journal" || !name.starts_with(game + "_")) continue;
        const auto text = test_support::read_file(f.path());
        const auto screen = test_support::read_file(fs::path(RECORDINGS_DIR) / (name + ".screen"));
        EXPECT_TRUE(text && screen) << name;
        // EXPECT_TRUE reports a missing file but does not stop the loop; without this line the
        // empty optional would be dereferenced below.
        if (!text || !screen) continue;
        console::ParsedJournal parsed = console::parse_journal(*text, game);
        EXPECT_TRUE(parsed.ok()) << name;
        out.push_back({name, game, parsed.journal, *screen});
    }
    // A directory is walked in no particular order. The sort matters beyond tidiness: kept() turns
    // positions into start times, and the tests of the latest games count back from the end of
    // this list.
    std::sort(out.begin(), out.end(), [](const Recorded& a, const Recorded& b) { return a.name < b.name; });
    return out;
}

// The ending a final screen shows, by its first line of text (a crash
// landing by its verse, the one line that tells Mars from a station).
std::string ending_shown(const std::string& screen) {
    // Keys are compared with a whole row after its leading blanks, so a changed word or a trailing
    // blank means no match. Near twins are told apart this way: "You crashed on blastoff." is the
    // pad, "You have crashed on blastoff." a station. The values are the ids the games' records
    // give their endings.
    static const std::map<std::string, std::string> kShown = {
        {"YOU DID IT!  CONGRATULATIONS.", "landed"},
        {"You came so far and got so near,", "mars_crash"},
        {"You have perished on this mission, space cadet.", "station_crash"},
        {"Oh no!  You crashed on blastoff.", "pad_crash"},
        {"Oh no!  You have streaked into the moon.", "moon_crash"},
        {"Oh no!  You have crashed on blastoff.", "station_blastoff_crash"},
        {"Oh no!  You have been vaporized.", "shot_down"},
        {"Oh no!  You have sustained too much damage.", "damage"},
        {"Oh no!  You have received too many warnings.", "warnings"},
        {"Oh no!  You are out of fuel.", "fuel"},
        {"BYE FOR NOW SPACE CAPTAIN!", "quit"},
        {"Come back again hotshot!", "won"},
        {"Better luck next time!", "lost"},
        {"Not enough for the minimum bet!", "tapped_out"},
        {"What a shame - you have lost your shirt!", "lost_shirt"},
        {"You broke even!", "broke_even"},
    };
    std::istringstream rows(screen);
    std::string row;
    std::string found;
    while (std::getline(rows, row)) {
        const auto at = row.find_first_not_of(' ');
        if (at == std::string::npos) continue;
        // The scan goes on after a match, so a known row further down replaces one found above it.
        if (const auto it = kShown.find(row.substr(at)); it != kShown.end()) found = it->second;
        // Sought anywhere in the row, since the sum owed stands in the same row and differs from
        // game to game. It comes after the table lookup, so a debt overrides a result found up to
        // here.
        if (row.find("you owe the house") != std::string::npos) found = "owing_house";
    }
    // Empty when no row was known; the replay test stops on that and prints the screen.
    return found;
}

// A number the screen shows after `before` ("You made " ... " spins").
std::optional<long> shown_number(const std::string& screen, const std::string& pattern) {
    // The number is read from the pattern's first group, so that group must hold digits alone, and
    // a group that only joins alternatives has to be written (?:...).
    std::smatch m;
    if (!std::regex_search(screen, m, std::regex(pattern))) return std::nullopt;
    return std::stol(m[1].str());
}

// The closing bankroll the tally shows, in cents.
std::optional<std::int64_t> bankroll_shown(const std::string& screen, const std::string& ending) {
    // Joins the two groups, dollars and cents, into whole cents: "$742.89" gives 742 * 100 + 89 =
    // 74289. Working in integers keeps the comparison exact.
    const auto cents = [&](const char* pattern) -> std::optional<std::int64_t> {
        std::smatch m;
        if (!std::regex_search(screen, m, std::regex(pattern))) return std::nullopt;
        return std::stoll(m[1].str()) * 100 + std::stoll(m[2].str());
    };
    // The screen gives only the gain or loss, so it is set against the 50000 cents of a session
    // that breaks even: a win of $742.89 closes at 50000 + 74289 = 124289. If the sum is not
    // found, the -1 gives 49999 for a win and 50001 for a loss, each on the wrong side of 50000.
    if (ending == "won") return 50000 + cents(R"(You won \$(\d+)\.(\d\d))").value_or(-1);
    if (ending == "lost") return 50000 - cents(R"(You lost \$(\d+)\.(\d\d))").value_or(-1);
    // Here the screen shows the bankroll itself. A sum that is not found goes on as nullopt, which
    // the caller replaces with -999.
    if (ending == "tapped_out") return cents(R"(you only have \$(\d+)\.(\d\d))");
    // A debt is a bankroll below zero, hence the minus sign.
    if (ending == "owing_house") return -cents(R"(owe the house \$(\d+)\.(\d\d))").value_or(1);
    if (ending == "lost_shirt") return 0;
    if (ending == "broke_even") return 50000;
    return std::nullopt;
}

// The parameter is the game's name, which picks both the recordings and the entry they are
// replayed with.
class RecordedGame : public testing::TestWithParam<std::string> {};

TEST_P(RecordedGame, ReplaysSilentlyToTheEndingAndFiguresOfItsFinalScreen) {
    const std::string game = GetParam();
    const auto games = recordings(game);
    // Without a minimum, an empty or misplaced recordings folder would leave the loop nothing to
    // do and the test would pass.
    ASSERT_GE(games.size(), 7u);
    for (const Recorded& r : games) {
        SCOPED_TRACE(r.name);
        const GameEntry& entry = entry_of(game);
        const auto outcome = console::replay_outcome(r.journal, entry.play, entry.record);
        ASSERT_TRUE(outcome);
        // Must be fatal: the ending is used as an index below, and a negative one cast to size_t
        // would point far outside the list.
        ASSERT_GE(outcome->ending, 0);
        const std::string want = ending_shown(r.screen);
        ASSERT_FALSE(want.empty()) << r.screen;
        EXPECT_STREQ(entry.record.endings[static_cast<std::size_t>(outcome->ending)].id, want.c_str()) << r.screen;
        if (game == "voyzen") {
            // The two wordings cover different endings. A screen with neither shows no spin count,
            // and then nothing is compared.
            const auto spins = shown_number(r.screen, R"((?:You made|It took you) (\d+) spins)");
            if (spins) {
                EXPECT_EQ(outcome->values[voyzen::kTripSpins], *spins);
            }
            // Only a landing is held to its fuel. A landing screen without the fuel line is
            // compared with -1 instead of being let through.
            if (want == "landed") {
                EXPECT_EQ(outcome->values[voyzen::kTripFuel], shown_number(r.screen, R"(You had (\d+) units of fuel)").value_or(-1));
            }
        } else {
            EXPECT_EQ(outcome->values[cardelo::kSessionBankroll], bankroll_shown(r.screen, want).value_or(-999));
            // The screens are not read for hands or blackjacks, so these are checked only for
            // sense: a blackjack is one of the hands, and a recorded session has at least one
            // hand.
            EXPECT_LE(outcome->values[cardelo::kSessionBlackjacks], outcome->values[cardelo::kSessionHands]);
            EXPECT_GT(outcome->values[cardelo::kSessionHands], 0);
        }
    }
}

// With no name generator given, GoogleTest numbers the cases: /0 is voyzen and /1 is cardelo.
INSTANTIATE_TEST_SUITE_P(BothGames, RecordedGame, testing::Values("voyzen", "cardelo"));

// Gives the games start times a minute apart in list order, so the last one is the newest. Times
// are microseconds since 1970; the default is 2027-01-15 08:00:00 UTC, which the table test below
// relies on.
std::vector<KeptJournal> kept(const std::vector<Recorded>& games, std::int64_t first_us = 1'800'000'000'000'000) {
    std::vector<KeptJournal> out;
    for (std::size_t i = 0; i < games.size(); ++i)
        out.push_back({first_us + static_cast<std::int64_t>(i) * 60'000'000, games[i].name, games[i].journal});
    return out;
}

TEST(RecordOfPlay, CountsEveryRecordedGameByTheEndingItsScreenShowsAndSumsTheirFigures) {
    for (const std::string game : {"voyzen", "cardelo"}) {
        SCOPED_TRACE(game);
        const auto games = recordings(game);
        const GameEntry& entry = entry_of(game);
        const Record r = console::build_record(game, entry, kept(games));
        EXPECT_EQ(r.games, games.size());
        EXPECT_EQ(r.skipped, 0u);
        std::map<std::string, std::size_t> shown;
        for (const Recorded& g : games) ++shown[ending_shown(g.screen)];
        // Goes through the endings the game declares, not just those seen. The map yields 0 for an
        // ending no screen showed, so a count that should have stayed at zero is caught too.
        for (std::size_t e = 0; e < entry.record.endings.size(); ++e)
            EXPECT_EQ(r.endings[e], shown[entry.record.endings[e].id]) << entry.record.endings[e].id;
        // The last ten, newest first: the recordings from the end.
        ASSERT_EQ(r.last.size(), std::min<std::size_t>(10, games.size()));
        // With seven games, last[0] is games[6] and last[6] is games[0].
        for (std::size_t i = 0; i < r.last.size(); ++i) EXPECT_EQ(r.last[i].id, games[games.size() - 1 - i].name);
    }
}

TEST(RecordOfPlay, TheTripFiguresAreThoseOfTheLandingsOnly) {
    auto games = recordings("voyzen");
    const Record one = console::build_record("voyzen", kTrip, kept(games));
    // The one landing recorded: its spins and fuel, whatever the others'.
    EXPECT_EQ(one.figures[0], 34);
    EXPECT_EQ(one.figures[1], 180);
    // Without it nothing has landed: no figure, not a zero.
    std::erase_if(games, [](const Recorded& g) { return g.name == "voyzen_mars_landing"; });
    const Record none = console::build_record("voyzen", kTrip, kept(games));
    // An optional tests as true when it holds a value, whatever that value is, so a figure of 0
    // would fail here.
    EXPECT_FALSE(none.figures[0]);
    EXPECT_FALSE(none.figures[1]);
}

TEST(RecordOfPlay, TheTableFiguresSumTheHandsAndBlackjacksAndTakeTheBest) {
    const auto games = recordings("cardelo");
    const Record r = console::build_record("cardelo", kTable, kept(games));
    // The two maxima start from the lowest value there is, because a session can close below zero;
    // starting from 0 would hide that.
    std::int64_t hands = 0, blackjacks = 0, best = INT64_MIN, biggest = INT64_MIN;
    for (const Recorded& g : games) {
        // The expected sums come from the same replay that build_record relies on, so this checks
        // the adding up and the choice of the best, not the replay itself. The bankrolls are held
        // to their screens in RecordedGame.
        const auto o = console::replay_outcome(g.journal, kTable.play, kTable.record);
        ASSERT_TRUE(o);
        hands += o->values[cardelo::kSessionHands];
        blackjacks += o->values[cardelo::kSessionBlackjacks];
        best = std::max(best, o->values[cardelo::kSessionBankroll]);
        biggest = std::max(biggest, o->values[cardelo::kSessionBiggestWin]);
    }
    // The order is that of the game's list of figures: two sums, then two maxima.
    EXPECT_EQ(r.figures, (std::vector<std::optional<std::int64_t>>{hands, blackjacks, best, biggest}));
    // A number written out by hand, so that an error shared by both sides above would still show.
    EXPECT_EQ(best, 124289) << "the won session's $1242.89";
}

// ---- journals that are not counted ---------------------------------------------

TEST(RecordOfPlay, PassesOverUnfinishedJournalsAndCountsApartThoseThatDoNotPlayToTheirEnd) {
    const auto games = recordings("voyzen");
    const auto quit = std::find_if(games.begin(), games.end(), [](const Recorded& g) { return g.name == "voyzen_quit"; });
    ASSERT_NE(quit, games.end());
    std::vector<KeptJournal> journals = {{1, "whole", quit->journal}};
    console::Journal unfinished = quit->journal;
    // An unfinished journal is neither a game nor a skipped one: it may still be played on, so it
    // appears in no count.
    unfinished.finished = false;
    journals.push_back({2, "unfinished", unfinished});
    console::Journal short_one = quit->journal;
    short_one.keys.pop_back();  // the game asks for a key the journal lacks
    journals.push_back({3, "short", short_one});
    console::Journal long_one = quit->journal;
    long_one.keys.push_back('n');  // the game ends before its journal does
    journals.push_back({4, "long", long_one});
    console::Journal reseeded = quit->journal;
    // Adding 1 turns the 16-bit seed into an int; the cast brings it back, and 65535 wraps round
    // to 0.
    reseeded.seed = static_cast<std::uint16_t>(reseeded.seed + 1);  // another trip, which these keys do not end
    journals.push_back({5, "reseeded", reseeded});
    journals.push_back({6, "unreadable", std::nullopt});
    const Record r = console::build_record("voyzen", kTrip, journals);
    EXPECT_EQ(r.games, 1u);
    ASSERT_EQ(r.last.size(), 1u);
    EXPECT_EQ(r.last[0].id, "whole");
    // The four are "short", "long", "reseeded" and "unreadable". With the one game counted and the
    // unfinished one left out, that accounts for all six.
    EXPECT_EQ(r.skipped, 4u);
}

TEST(RecordOfPlay, KeepsTheTenNewestAndBreaksTiesByName) {
    const auto games = recordings("cardelo");
    std::vector<KeptJournal> journals;
    // Halving i puts the journals in pairs with the same start: g10 and g11 at 1000, up to g20 and
    // g21 at 1005. Numbering from 10 keeps the names at two digits, so they sort as text in the
    // order of their numbers.
    for (int i = 0; i < 12; ++i) journals.push_back({1000 + (i / 2), "g" + std::to_string(10 + i), games[0].journal});
    std::reverse(journals.begin(), journals.end());
    const Record r = console::build_record("cardelo", kTable, journals);
    // The limit of ten applies to the list alone: g10 and g11, the oldest pair, drop out of it but
    // are still counted.
    EXPECT_EQ(r.games, 12u);
    std::vector<std::string> ids;
    for (const auto& g : r.last) ids.push_back(g.id);
    // Within a pair the later name comes first, as if it were the newer.
    EXPECT_EQ(ids, (std::vector<std::string>{"g21", "g20", "g19", "g18", "g17", "g16", "g15", "g14", "g13", "g12"}));
}

// ---- what the player and tools read ----------------------------------------------

using RecordText = InUtc;

TEST_F(RecordText, EveryLineOfTheTableFitsIn80Columns) {
    for (const std::string game : {"voyzen", "cardelo"}) {
        auto journals = kept(recordings(game));
        // Many not counted too: their line keeps to the width.
        for (int i = 0; i < 1000; ++i) journals.push_back({i, "unreadable", std::nullopt});
        const Record r = console::build_record(game, entry_of(game), journals);
        const std::string table = console::record_table(r);
        std::istringstream lines(table);
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            ++count;
            // size() counts bytes, which are columns only as long as the table is plain ASCII.
            EXPECT_LE(line.size(), 80u) << line;
        }
        // Keeps a table that came out empty or cut short from passing because it had no long
        // lines.
        EXPECT_GT(count, 20);
        // getline does not tell whether the last line was ended, so this is asked separately.
        EXPECT_EQ(table.back(), '\n');
    }
}

TEST_F(RecordText, TheTableOfTwoTrips) {
    const auto games = recordings("voyzen");
    std::vector<Recorded> two;
    for (const char* name : {"voyzen_mars_landing", "voyzen_quit"})
        two.push_back(*std::find_if(games.begin(), games.end(), [&](const Recorded& g) { return g.name == name; }));
    // The landing comes first in the list and so starts at 08:00, the quit trip at 08:01; newest
    // first, the table shows them the other way round.
    const Record r = console::build_record("voyzen", kTrip, kept(two, 1'800'000'000'000'000));
    // The quit trip made only 7 spins and had 330 units of fuel, yet the figures say 34 and 180,
    // since only landings count towards them. Endings nobody reached keep their line with a 0.
    EXPECT_EQ(console::record_table(r),
              "voyzen: your record of play\n"
              "\n"
              "Trips flown                                        2\n"
              "  Landed on Mars                                   1\n"
              "  Crashed landing on Mars                          0\n"
              "  Crashed at blast-off                             0\n"
              "  Streaked into the moon                           0\n"
              "  Crashed landing at a station                     0\n"
              "  Crashed leaving a station                        0\n"
              "  Shot down by the aliens                          0\n"
              "  Too much damage                                  0\n"
              "  Too many warnings                                0\n"
              "  Out of fuel                                      0\n"
              "  Quit                                             1\n"
              "Fewest spins to a landing                         34\n"
              "Most fuel left at a landing                      180\n"
              "\n"
              "The latest trips, newest first:\n"
              "Date              Ending          Spins  Fuel\n"
              "2027-01-15 08:01  Quit                7   330\n"
              "2027-01-15 08:00  Landed on Mars     34   180\n");
}

TEST_F(RecordText, TheTableWithNothingFinishedYetAndWithJournalsNotCounted) {
    // Both journals are unreadable, so there are no games and two skipped. A sum over no sessions
    // is 0, while a best of none has no value and is shown as a dash.
    Record r = console::build_record("cardelo", kTable, {{1, "bad", std::nullopt}, {2, "worse", std::nullopt}});
    const std::string table = console::record_table(r);
    EXPECT_NE(table.find("Sessions played                                    0\n"), std::string::npos) << table;
    EXPECT_NE(table.find("Hands played                                       0\n"), std::string::npos) << table;
    EXPECT_NE(table.find("Best closing bankroll                              -\n"), std::string::npos) << table;
    EXPECT_NE(table.find("No finished sessions yet.\n"), std::string::npos) << table;
    // The search text begins with a line break, so the note has to start a line of its own.
    EXPECT_NE(table.find("\n2 journals not counted: unreadable, or no longer played to the end.\n"),
              std::string::npos)
        << table;
}

TEST_F(RecordText, TheJsonOfOneSession) {
    const auto games = recordings("cardelo");
    const auto even = *std::find_if(games.begin(), games.end(), [](const Recorded& g) { return g.name == "cardelo_broke_even"; });
    // A name as a file may have it: a quote, a backslash, a control character, a byte past ASCII.
    const Record r = console::build_record("cardelo", kTable, {{1'800'000'000'123'456, "a\"b\\c\x01\xe9", even.journal}});
    EXPECT_EQ(console::record_json(r),
              "{\"game\":\"cardelo\",\"games\":1,\"games_name\":\"sessions\",\"games_label\":\"Sessions played\","
              "\"skipped\":0,\"endings\":["
              "{\"id\":\"won\",\"label\":\"Won\",\"count\":0},"
              "{\"id\":\"lost\",\"label\":\"Lost\",\"count\":0},"
              "{\"id\":\"tapped_out\",\"label\":\"Tapped out\",\"count\":0},"
              "{\"id\":\"lost_shirt\",\"label\":\"Lost the shirt\",\"count\":0},"
              "{\"id\":\"broke_even\",\"label\":\"Broke even\",\"count\":1},"
              "{\"id\":\"owing_house\",\"label\":\"Owing the house\",\"count\":0}],"
              "\"figures\":["
              "{\"id\":\"hands\",\"label\":\"Hands played\",\"unit\":\"count\",\"value\":5},"
              "{\"id\":\"blackjacks\",\"label\":\"Blackjacks\",\"unit\":\"count\",\"value\":1},"
              "{\"id\":\"best_bankroll\",\"label\":\"Best closing bankroll\",\"unit\":\"money\",\"value\":500.00},"
              "{\"id\":\"biggest_win\",\"label\":\"Biggest win on one hand\",\"unit\":\"money\",\"value\":150.00}],"
              "\"values\":["
              "{\"id\":\"hands\",\"label\":\"Hands\",\"unit\":\"count\"},"
              "{\"id\":\"blackjacks\",\"label\":\"Blackjacks\",\"unit\":\"count\"},"
              "{\"id\":\"bankroll\",\"label\":\"Bankroll\",\"unit\":\"money\"},"
              "{\"id\":\"biggest_win\",\"label\":\"Best win\",\"unit\":\"money\"}],"
              "\"last\":[{\"started\":\"2027-01-15T08:00:00Z\",\"started_ms\":1800000000123,"
              "\"id\":\"a\\\"b\\\\c\\u0001\\u00e9\",\"ending\":\"broke_even\","
              "\"hands\":5,\"blackjacks\":1,\"bankroll\":500.00,\"biggest_win\":150.00}]}\n");
}

}  // namespace
