// The recorded games of this folder as regression tests: every NAME.journal
// (listed when the tests are listed, so a new recording is a new case) is
// replayed through the real game on the scripted console with its seed. The
// game must take exactly the journal's keys (its main returns right after
// the last one), end on the screen of NAME.screen, and still show what the
// recording was made for (wanted.h).
//
// NAME.screen is the final screen as the terminal shows it: 25 lines, each
// without its trailing blanks and ended by a newline.
//
// When a rule is changed on purpose, `./run recordings` (or the CMake target
// recording_screens) replays every journal and rewrites the NAME.screen
// files, so the change shows in the diff; it never writes a journal. A
// journal the game no longer takes whole is recorded again with
// `record_games record NAME` (see README.md here).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "console/journal.h"
#include "project/version.h"
#include "recorded_game.h"
#include "support/file_text.h"
#include "wanted.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDir = RECORDINGS_DIR;
using test_support::read_file;

std::vector<std::string> names_with(const char* extension) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kDir, ec))
        if (e.is_regular_file() && e.path().extension() == extension) names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The rows where two screens differ, each shown both ways.
std::string difference(const std::string& expected, const std::string& actual) {
    const auto e = lines_of(expected), a = lines_of(actual);
    std::ostringstream out;
    out << "rows that differ (- expected, + replayed):\n";
    for (std::size_t i = 0; i < std::max(e.size(), a.size()); ++i) {
        const std::string* x = i < e.size() ? &e[i] : nullptr;
        const std::string* y = i < a.size() ? &a[i] : nullptr;
        if (x && y && *x == *y) continue;
        out << "row " << i + 1 << ":\n";
        out << "  - " << (x ? "|" + *x + "|" : "(no row)") << "\n";
        out << "  + " << (y ? "|" + *y + "|" : "(no row)") << "\n";
    }
    if (e.size() != 25) out << "the expected screen has " << e.size() << " rows, not 25\n";
    out << "the replayed screen:\n" << actual;
    return out.str();
}

template <class StoryT>
const recordings::Wanted<StoryT>* wanted(std::span<const recordings::Wanted<StoryT>> table, const std::string& name) {
    for (const auto& w : table)
        if (name == w.name) return &w;
    return nullptr;
}

// Replays a journal of `G`; returns the final screen after checking how the
// game took the keys and what it showed.
template <class G, class StoryT>
std::optional<std::string> replay(const std::string& name, const console::Journal& j,
                                  std::span<const recordings::Wanted<StoryT>> table) {
    const auto back = recordings::play_back<G>(j.seed, j.keys);
    const std::string fault = recordings::consumption_fault(back, j.keys.size());
    if (!fault.empty()) {
        ADD_FAILURE() << name << ": " << fault << "\nthe screen where it stopped:\n" << back.final_screen;
        return std::nullopt;
    }
    if (const auto* w = wanted(table, name); w != nullptr) {
        EXPECT_TRUE(w->holds(back.story)) << name << " no longer shows " << w->shows
                                          << "; record it again (record_games record " << name << ")";
    }
    return back.final_screen;
}

class Recording : public testing::TestWithParam<std::string> {};

TEST_P(Recording, TakesExactlyItsKeysAndEndsOnItsScreen) {
    const std::string& name = GetParam();
    const std::optional<std::string> text = read_file(kDir / (name + ".journal"));
    ASSERT_TRUE(text) << "cannot read " << name << ".journal";
    const std::string game = recordings::game_of(*text);
    const console::ParsedJournal parsed = console::parse_journal(*text, game);
    ASSERT_TRUE(parsed.ok()) << console::journal_error_line(name + ".journal", *parsed.error);
    ASSERT_TRUE(parsed.journal.finished) << "a recording is a whole game: its journal ends with \"end\"";
    if (const std::string note = console::version_warning(parsed.journal, project::version); !note.empty())
        RecordProperty("version", note);

    std::optional<std::string> screen;
    if (game == "voyzen")
        screen = replay<voyzen::Game, recordings::TripStory>(name, parsed.journal, recordings::kTrips);
    else if (game == "cardelo")
        screen = replay<cardelo::Game, recordings::TableStory>(name, parsed.journal, recordings::kTables);
    else
        FAIL() << "a journal of no game here: '" << game << "'";
    if (!screen) return;

    const std::optional<std::string> expected = read_file(kDir / (name + ".screen"));
    ASSERT_TRUE(expected) << "no " << name << ".screen beside its journal (./run recordings writes it)";
    if (*screen != *expected)
        ADD_FAILURE() << name << " ends on another screen than " << name << ".screen\n"
                      << difference(*expected, *screen)
                      << "(a rule changed on purpose: ./run recordings rewrites the screens)";
}

std::string case_name(const testing::TestParamInfo<std::string>& info) {
    std::string n = info.param;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Folder, Recording, testing::ValuesIn(names_with(".journal")), case_name);

// Every game the folder must hold is there, with its screen; and no screen
// is left without its journal.
TEST(RecordingFolder, HoldsEveryWantedGameAndNoScreenWithoutItsJournal) {
    const auto journals = names_with(".journal");
    const auto has = [&](const std::string& n) { return std::find(journals.begin(), journals.end(), n) != journals.end(); };
    for (const auto& w : recordings::kTrips) EXPECT_TRUE(has(w.name)) << "no recording of " << w.shows << " (" << w.name << ")";
    for (const auto& w : recordings::kTables) EXPECT_TRUE(has(w.name)) << "no recording of " << w.shows << " (" << w.name << ")";
    for (const auto& s : names_with(".screen")) EXPECT_TRUE(has(s)) << s << ".screen has no journal";
}

}  // namespace
