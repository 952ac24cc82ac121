// Makes the recorded games of this folder from real play, and rewrites their
// expected screens when a rule changes on purpose.
//
//   record_games record [--dir DIR] [NAME...]
//       For each wanted game (wanted.h; all of them, or those named), flies
//       or deals the soak pilots through the real game with seeds 1, 2, ...
//       (the game's seed and the pilot's own) until a game shows what is
//       wanted, then writes NAME.journal and NAME.screen. The search is
//       deterministic: the same code records the same games again.
//   record_games screens [--dir DIR]
//       Replays every NAME.journal of the folder and rewrites NAME.screen
//       with the screen it ends on; never writes a journal. A journal the
//       game no longer takes whole is named, and its screen left alone.
//
// DIR is this source folder unless given.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "console/journal.h"
#include "console/journal_recorder.h"
#include "project/version.h"
#include "recorded_game.h"
#include "soak/table_player.h"
#include "soak/trip_pilot.h"
#include "support/file_text.h"
#include "support/scripted.h"
#include "support/text_sink.h"
#include "wanted.h"

namespace {

namespace fs = std::filesystem;
using recordings::Play;
using test_support::read_file;

// The pilots' clock; with the seed fixed it only names the day they flew.
constexpr std::int64_t kClock = 1'766'000'000;
constexpr std::uint32_t kLastSeed = 65'535;

// The journal of a game given `keys`: the keys go through the journal's tap
// into the real game, so the journal holds what the game consumed, each key
// as the game read it; empty when the game did not take exactly those keys.
template <class G>
std::string journal_of(std::uint16_t seed, const std::vector<int>& keys) {
    console::ScriptedParts p;
    p.frontend.clock = &p.clock;
    test_support::TextSink sink;
    console::JournalRecorder recorder(
        console::journal_header(recordings::Traits<G>::name, project::version, seed), &sink);
    console::JournalTap tap(p.frontend, recorder);
    console::Console con(tap, p.clock, p.speaker);
    con.fix_seed(seed);
    std::size_t next = 0;
    p.frontend.on_key_needed = [&]() -> std::optional<int> {
        if (next >= keys.size()) return std::nullopt;
        return keys[next++];
    };
    G g(con);
    if (!test_support::returns([&] { g.main(); }) || next != keys.size()) return {};
    recorder.finish();
    if (!recorder.note().empty()) return {};
    return sink.text;
}

struct Recording {
    std::uint16_t seed = 0;
    std::string journal;
    std::string screen;
    std::size_t keys = 0;
};

// The recording of a pilot's game, when it shows what `want` asks for and
// its journal plays back to the same end.
template <class G, class StoryT>
std::optional<Recording> recording_of(const recordings::Wanted<StoryT>& want, std::uint16_t seed,
                                      const std::vector<int>& keys, const std::string& final_screen) {
    const auto back = recordings::play_back<G>(seed, keys);
    if (!recordings::consumption_fault(back, keys.size()).empty() || back.final_screen != final_screen) {
        std::fprintf(stderr, "%s: seed %u does not play back the same: skipped\n", want.name, seed);
        return std::nullopt;
    }
    if (!want.holds(back.story)) return std::nullopt;
    Recording r{seed, journal_of<G>(seed, keys), back.final_screen, keys.size()};
    const console::ParsedJournal parsed = console::parse_journal(r.journal, recordings::Traits<G>::name);
    if (r.journal.empty() || !parsed.ok() || parsed.journal.keys != keys || !parsed.journal.finished) {
        std::fprintf(stderr, "%s: seed %u makes no journal of its keys: skipped\n", want.name, seed);
        return std::nullopt;
    }
    return r;
}

// Gives up on a pilot that found a fault: the game broke one of its rules,
// and no recording should hold that.
bool pilot_fault(const char* name, std::uint32_t seed, const std::vector<std::string>& faults) {
    if (faults.empty()) return false;
    std::fprintf(stderr, "%s: the pilot of seed %u found a fault:\n%s\n", name, seed, faults.front().c_str());
    return true;
}

std::optional<Recording> search(const recordings::Wanted<recordings::TripStory>& want, bool& failed) {
    soak::trip::Lessons lessons;
    for (std::uint32_t seed = 1; seed <= kLastSeed; ++seed) {
        // As the soak flies: most trips with what earlier ones learned.
        const bool learn = want.play == Play::learned && seed % 5 != 0;
        soak::trip::TripPilot pilot(kClock + seed, seed, learn ? &lessons : nullptr);
        pilot.con.fix_seed(static_cast<std::uint16_t>(seed));
        const bool flew = pilot.fly();
        if (pilot_fault(want.name, seed, pilot.faults)) {
            failed = true;
            return std::nullopt;
        }
        if (!flew) continue;
        if (auto r = recording_of<voyzen::Game>(want, static_cast<std::uint16_t>(seed), pilot.raw,
                                                recordings::screen_text(pilot.con.screen())))
            return r;
    }
    return std::nullopt;
}

// The table's random player, who may also get up as soon as the bankroll is
// back where it started.
struct TablePilot : soak::table::TablePlayer {
    TablePilot(std::int64_t seconds, std::uint32_t seed, Play style) : TablePlayer(seconds, seed), style(style) {}
    void decide() override {
        const bool at_bet = screens::prompt_of(screens::Game::table, con.screen()) == screens::Prompt::bet;
        if (style == Play::leave_even && at_bet && (in_hand || hands > 0) && g.t.bkrl == cardelo::kStake)
            hand_cap = 0;
        TablePlayer::decide();
    }
    Play style;
};

std::optional<Recording> search(const recordings::Wanted<recordings::TableStory>& want, bool& failed) {
    for (std::uint32_t seed = 1; seed <= kLastSeed; ++seed) {
        TablePilot pilot(kClock + seed, seed, want.play);
        if (want.max_hands > 0 && pilot.hand_cap > want.max_hands) pilot.hand_cap = want.max_hands;
        pilot.con.fix_seed(static_cast<std::uint16_t>(seed));
        const bool played = pilot.play();
        if (pilot_fault(want.name, seed, pilot.faults)) {
            failed = true;
            return std::nullopt;
        }
        if (!played) continue;
        if (auto r = recording_of<cardelo::Game>(want, static_cast<std::uint16_t>(seed), pilot.raw,
                                                 recordings::screen_text(pilot.con.screen())))
            return r;
    }
    return std::nullopt;
}

bool write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

bool wanted_here(const std::vector<std::string>& names, const char* name) {
    if (names.empty()) return true;
    for (const auto& n : names)
        if (n == name) return true;
    return false;
}

template <class Table>
void record_all(const Table& table, const fs::path& dir, const std::vector<std::string>& names,
                std::vector<std::string>& done, int& failures) {
    for (const auto& want : table) {
        if (!wanted_here(names, want.name)) continue;
        done.emplace_back(want.name);
        bool failed = false;
        const std::optional<Recording> r = search(want, failed);
        if (!r) {
            if (!failed) std::fprintf(stderr, "%s: no seed up to %u shows %s\n", want.name, kLastSeed, want.shows);
            ++failures;
            continue;
        }
        if (!write_file(dir / (std::string(want.name) + ".journal"), r->journal) ||
            !write_file(dir / (std::string(want.name) + ".screen"), r->screen)) {
            ++failures;
            continue;
        }
        std::printf("%s: seed %u, %zu keys, %zu bytes: %s\n", want.name, r->seed, r->keys, r->journal.size(),
                    want.shows);
    }
}

int record(const fs::path& dir, const std::vector<std::string>& names) {
    std::vector<std::string> done;
    int failures = 0;
    record_all(recordings::kTrips, dir, names, done, failures);
    record_all(recordings::kTables, dir, names, done, failures);
    for (const auto& n : names)
        if (!wanted_here(done, n.c_str())) {
            std::fprintf(stderr, "%s: not a wanted game (see wanted.h)\n", n.c_str());
            ++failures;
        }
    return failures == 0 ? 0 : 1;
}

// The screen a journal ends on, or why it has none.
template <class G>
std::optional<std::string> final_screen(const console::Journal& j, std::string& why) {
    const auto back = recordings::play_back<G>(j.seed, j.keys);
    why = recordings::consumption_fault(back, j.keys.size());
    if (!why.empty()) return std::nullopt;
    return back.final_screen;
}

int rewrite_screens(const fs::path& dir) {
    std::vector<fs::path> journals;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".journal") journals.push_back(e.path());
    std::sort(journals.begin(), journals.end());
    int failures = 0, rewritten = 0;
    for (const fs::path& path : journals) {
        const std::string name = path.stem().string();
        const std::optional<std::string> text = read_file(path);
        const std::string game = text ? recordings::game_of(*text) : std::string();
        const console::ParsedJournal parsed = console::parse_journal(text.value_or(""), game);
        std::string why;
        std::optional<std::string> screen;
        if (!text)
            why = "cannot be read";
        else if (!parsed.ok())
            why = console::journal_error_line(path.filename().string(), *parsed.error);
        else if (!parsed.journal.finished)
            why = "is unfinished";
        else if (game == "voyzen")
            screen = final_screen<voyzen::Game>(parsed.journal, why);
        else if (game == "cardelo")
            screen = final_screen<cardelo::Game>(parsed.journal, why);
        else
            why = "is of no game this tool knows";
        if (!screen) {
            std::fprintf(stderr, "%s: %s; its screen is left as it was (record it again: record_games record %s)\n",
                         name.c_str(), why.c_str(), name.c_str());
            ++failures;
            continue;
        }
        const fs::path screen_path = dir / (name + ".screen");
        if (read_file(screen_path) == screen) continue;
        if (!write_file(screen_path, *screen)) {
            ++failures;
            continue;
        }
        std::printf("%s.screen rewritten\n", name.c_str());
        ++rewritten;
    }
    std::printf("%zu journals replayed, %d screens rewritten, %d failed\n", journals.size(), rewritten, failures);
    return failures == 0 ? 0 : 1;
}

int usage() {
    std::fprintf(stderr, "usage: record_games record [--dir DIR] [NAME...]\n"
                         "       record_games screens [--dir DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    fs::path dir = RECORDINGS_DIR;
    std::vector<std::string> names;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc)
            dir = argv[++i];
        else if (argv[i][0] == '-')
            return usage();
        else
            names.emplace_back(argv[i]);
    }
    if (!fs::is_directory(dir)) {
        std::fprintf(stderr, "record_games: no folder %s\n", dir.c_str());
        return 2;
    }
    if (command == "record") return record(dir, names);
    if (command == "screens" && names.empty()) return rewrite_screens(dir);
    return usage();
}
