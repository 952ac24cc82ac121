// Whole games through the journal: a game is played live and journaled,
// then resumed from its journal cut after k keys, or replayed for watching.
// A resumed game must show, character for character, the screen the
// uninterrupted game showed when it asked for key k, and then play on
// exactly as it did: the same screens at the same moments of its timeline,
// the same tones and bells.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "cardelo/table.h"
#include "console/journal.h"
#include "console/journal_playback.h"
#include "console/journal_recorder.h"
#include "journal/journal_games.h"
#include "support/scripted_game.h"
#include "voyzen/core/game.h"

namespace {

using console::Micros;
using console::ToneRequest;
using journal_test::Ask;
using journal_test::AskLog;
using journal_test::MemorySink;
using journal_test::Player;

constexpr const char* kVersion = "1.0.0";
constexpr std::size_t kKeyCap = 300;

enum class Which { voyzen, cardelo };

const char* name_of(Which w) { return w == Which::voyzen ? "voyzen" : "cardelo"; }
screens::Game screens_of(Which w) { return w == Which::voyzen ? screens::Game::trip : screens::Game::table; }

// Runs the game's program on `con`; true when it returned by itself.
bool run_game(Which w, console::Console& con) {
    return test_support::returns([&] {
        if (w == Which::voyzen) {
            voyzen::Game g(con);
            g.main();
        } else {
            cardelo::Game g(con);
            g.main();
        }
    });
}

// A game played live by the player, with its journal.
struct Played {
    std::vector<Ask> asks;
    std::vector<ToneRequest> tones;
    std::vector<Micros> bells;
    bool returned = false;
    std::string final_screen;
    std::string journal;  // the text the recorder kept
    std::vector<int> keys;
};

Played play_live(Which w, std::uint16_t seed, bool sound) {
    console::ScriptedParts p;
    p.frontend.clock = &p.clock;
    AskLog log(p.frontend, p.clock, p);
    MemorySink sink;
    console::JournalRecorder recorder(console::journal_header(name_of(w), kVersion, seed), &sink);
    console::JournalTap tap(log, recorder);
    console::Console con(tap, p.clock, p.speaker);
    con.fix_seed(seed);
    Player player(screens_of(w), sound);
    std::size_t typed = 0;
    p.frontend.on_key_needed = [&]() -> std::optional<int> {
        if (++typed > kKeyCap) return std::nullopt;
        return player.next(con.screen());
    };
    Played out;
    out.returned = run_game(w, con);
    if (out.returned) recorder.finish();
    out.asks = log.asks;
    out.tones = p.speaker.log();
    out.bells = p.frontend.bells;
    out.final_screen = con.screen().dump();
    out.journal = sink.text;
    const console::ParsedJournal parsed = console::parse_journal(sink.text, name_of(w));
    EXPECT_TRUE(parsed.ok()) << parsed.error->what;
    out.keys = parsed.journal.keys;
    return out;
}

// The same game, played once per fixture and shared by its cases.
const Played& played(Which w, std::uint16_t seed, bool sound) {
    static std::map<std::tuple<Which, std::uint16_t, bool>, Played> games;
    auto key = std::make_tuple(w, seed, sound);
    auto it = games.find(key);
    if (it == games.end()) it = games.emplace(key, play_live(w, seed, sound)).first;
    return it->second;
}

std::vector<ToneRequest> shifted(std::vector<ToneRequest> log, Micros by) {
    for (auto& r : log) r.at += by;
    return log;
}

// Where the journal is cut: a function of the game as it was played.
using Cut = std::function<std::size_t(const Played&)>;

std::size_t first_ask(const Played& g, const std::function<bool(std::size_t)>& when) {
    for (std::size_t i = 0; i < g.asks.size(); ++i)
        if (when(i)) return i;
    ADD_FAILURE() << "the game never came to the place this case cuts at";
    return 0;
}

Cut keys(std::size_t k) {
    return [k](const Played&) { return k; };
}
Cut inside_line_at(std::string prompt) {
    return [prompt](const Played& g) {
        return first_ask(g, [&](std::size_t i) { return g.asks[i].in_line && g.asks[i].screen.find(prompt) != std::string::npos; });
    };
}
Cut after_backspace(std::string prompt) {
    return [prompt](const Played& g) {
        return first_ask(g, [&](std::size_t i) {
            return i > 0 && g.keys[i - 1] == console::kBackspace && g.asks[i].screen.find(prompt) != std::string::npos;
        });
    };
}
Cut middle() {
    return [](const Played& g) { return g.asks.size() / 2; };
}
Cut last() {
    return [](const Played& g) { return g.asks.size() - 1; };
}

struct ResumeCase {
    const char* name;
    Which game;
    std::uint16_t seed;
    bool sound;
    Cut cut;
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

class ResumeGame : public testing::TestWithParam<ResumeCase> {};

TEST_P(ResumeGame, ShowsTheScreenOfTheCutAndPlaysOnAsWithoutABreak) {
    const ResumeCase& c = GetParam();
    const Played& ref = played(c.game, c.seed, c.sound);
    ASSERT_GT(ref.asks.size(), 10u);
    ASSERT_EQ(ref.keys.size(), ref.asks.size() - (ref.returned ? 0 : 1)) << "every key the game read is in its journal";
    const std::size_t k = c.cut(ref);
    ASSERT_LT(k, ref.asks.size());

    console::ScriptedParts live;
    live.frontend.clock = &live.clock;
    for (std::size_t i = k; i < ref.keys.size(); ++i) live.frontend.keys.push_back(ref.keys[i]);
    AskLog log(live.frontend, live.clock, live);
    console::Resume resume(log, live.clock, live.speaker,
                           std::vector<int>(ref.keys.begin(), ref.keys.begin() + static_cast<long>(k)));
    console::Console con(resume.frontend(), resume.clock(), resume.speaker());
    con.fix_seed(c.seed);
    const bool returned = run_game(c.game, con);

    EXPECT_EQ(returned, ref.returned);
    ASSERT_FALSE(log.asks.empty());
    const Ask& ref_cut = ref.asks[k];
    const Ask& first = log.asks.front();
    // Nothing of the journal's part was drawn, rung, sounded or waited for.
    EXPECT_EQ(first.at, 0);
    EXPECT_EQ(first.tones, 0u);
    EXPECT_EQ(first.bells, 0u);
    EXPECT_EQ(first.presents, 1u) << "the screen is shown once, where the game stands";
    // The screen comes first; a device the game had turned on opens with the
    // key after it.
    EXPECT_LE(first.sound_opened, ref_cut.sound_opened) << "sound opened that the game had not turned on";
    // (A line's keys answer it at its ENTER.)
    for (std::size_t i = 1; i < log.asks.size() && k + i < ref.asks.size(); ++i) {
        if (log.asks[i].in_line) continue;
        EXPECT_EQ(log.asks[i].sound_opened, ref.asks[k + i].sound_opened)
            << "sound is on from the answer after the cut when the game had turned it on";
        break;
    }
    EXPECT_EQ(first.screen, ref_cut.screen) << "the screen the game showed when it asked for key " << k;
    EXPECT_EQ(std::make_pair(first.col, first.row), std::make_pair(ref_cut.col, ref_cut.row));

    // From there on, the same game on a timeline that goes on without a
    // jump: the live clock is the game's timeline less the journal's time.
    const Micros offset = ref_cut.at;
    ASSERT_EQ(log.asks.size(), ref.asks.size() - k);
    for (std::size_t i = 0; i < log.asks.size(); ++i) {
        const Ask& a = log.asks[i];
        const Ask& r = ref.asks[k + i];
        ASSERT_EQ(a.screen, r.screen) << "ask " << k + i;
        ASSERT_EQ(a.at + offset, r.at) << "ask " << k + i;
        ASSERT_EQ(a.in_line, r.in_line) << "ask " << k + i;
    }
    EXPECT_EQ(shifted(live.speaker.log(), offset),
              std::vector<ToneRequest>(ref.tones.begin() + static_cast<long>(ref_cut.tones), ref.tones.end()));
    std::vector<Micros> bells = live.frontend.bells;
    for (auto& b : bells) b += offset;
    EXPECT_EQ(bells, std::vector<Micros>(ref.bells.begin() + static_cast<long>(ref_cut.bells), ref.bells.end()));
    EXPECT_EQ(con.screen().dump(), ref.final_screen);
}

// Seed 21 with this player meets a time warp; seed 3 splits pairs at the
// table; both are checked by the cuts that look for them.
const ResumeCase kResumeCases[] = {
    {"TripBeforeAnyKey", Which::voyzen, 21, true, keys(0)},
    {"TripAfterTheFirstAnswer", Which::voyzen, 21, true, keys(1)},
    {"TripAfterTheSoundQuestion", Which::voyzen, 21, true, keys(2)},
    {"TripOnThePad", Which::voyzen, 21, true, keys(3)},
    {"TripInsideAWarpGuess", Which::voyzen, 21, true, inside_line_at("Enter 1 to 10")},
    {"TripInsideAGuessAfterABackspace", Which::voyzen, 21, true, after_backspace("Enter 1 to 10")},
    {"TripHalfway", Which::voyzen, 21, true, middle()},
    {"TripAtTheLastKey", Which::voyzen, 21, true, last()},
    {"SilentTripHalfway", Which::voyzen, 21, false, middle()},
    {"SilentTripInsideAWarpGuess", Which::voyzen, 21, false, inside_line_at("Enter 1 to 10")},
    {"TableBeforeAnyKey", Which::cardelo, 3, true, keys(0)},
    {"TableAtTheFirstBet", Which::cardelo, 3, true, keys(2)},
    {"TableInsideABet", Which::cardelo, 3, true, inside_line_at("Place your bet")},
    {"TableInsideABetAfterABackspace", Which::cardelo, 3, true, after_backspace("Place your bet")},
    {"TableAtASplit", Which::cardelo, 3, true,
     [](const Played& g) { return first_ask(g, [&](std::size_t i) { return g.asks[i].screen.find("split this pair") != std::string::npos; }); }},
    {"TableHalfway", Which::cardelo, 3, true, middle()},
    {"TableAtTheLastKey", Which::cardelo, 3, true, last()},
    {"SilentTableInsideABet", Which::cardelo, 3, false, inside_line_at("Place your bet")},
};

INSTANTIATE_TEST_SUITE_P(Cuts, ResumeGame, testing::ValuesIn(kResumeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A journal whose keys end the game (lost during its closing screens): the
// game ends unseen, and going live then shows where it stopped.
TEST(ResumeGame, AJournalThatEndsTheGameEndsItAndShowsTheLastScreen) {
    const Played& ref = played(Which::cardelo, 7, true);
    ASSERT_TRUE(ref.returned);
    console::ScriptedParts live;
    std::string shown;
    live.frontend.on_present = [&](const console::Screen& s) { shown = s.dump(); };
    console::Resume resume(live.frontend, live.clock, live.speaker, ref.keys);
    console::Console con(resume.frontend(), resume.clock(), resume.speaker());
    con.fix_seed(7);
    ASSERT_TRUE(run_game(Which::cardelo, con));
    EXPECT_FALSE(resume.live());
    EXPECT_EQ(live.frontend.presents_, 0u);
    resume.go_live();
    EXPECT_EQ(shown, ref.final_screen);
    EXPECT_EQ(live.clock.now(), 0);
}

// ---- replay for watching

struct ReplayCase {
    const char* name;
    Which game;
    std::uint16_t seed;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

class ReplayGame : public testing::TestWithParam<ReplayCase> {};

// Each key comes a quarter of a second after the game asks for it, a key
// that goes on with a typed line a tenth of a second after; everything else
// (the game's pauses, its tones) keeps its own length, so the whole game is
// the same game later by the sum of those waits.
TEST_P(ReplayGame, TypesEachKeyAtAWatchersPace) {
    const ReplayCase& c = GetParam();
    const Played& ref = played(c.game, c.seed, true);
    ASSERT_TRUE(ref.returned) << "a finished journal";
    console::ScriptedParts live;
    int went_live = 0;
    console::Replay replay(live.frontend, live.clock, ref.keys, [&] { ++went_live; });
    AskLog log(replay, live.clock, live);
    console::Console con(log, live.clock, live.speaker);
    con.fix_seed(c.seed);
    ASSERT_TRUE(run_game(c.game, con)) << "a finished journal ends as the game ends";
    EXPECT_EQ(went_live, 0);

    ASSERT_EQ(log.asks.size(), ref.asks.size());
    // cum[m]: what the first m keys waited.
    std::vector<Micros> cum{0};
    for (std::size_t i = 0; i < log.asks.size(); ++i) {
        const Ask& a = log.asks[i];
        ASSERT_EQ(a.screen, ref.asks[i].screen) << "ask " << i;
        ASSERT_EQ(a.at, ref.asks[i].at + cum.back()) << "ask " << i;
        const Micros pause = a.in_line ? console::kReplayLineKeyWait : console::kReplayKeyWait;
        ASSERT_EQ(a.given - a.at, pause) << "ask " << i;
        cum.push_back(cum.back() + pause);
    }
    // Every tone at its time in play, later by the waits of the keys the
    // game had read before it.
    std::vector<ToneRequest> expected = ref.tones;
    for (std::size_t t = 0; t < expected.size(); ++t) {
        const auto asked = std::upper_bound(ref.asks.begin(), ref.asks.end(), t,
                                            [](std::size_t v, const Ask& a) { return v < a.tones; }) - ref.asks.begin();
        expected[t].at += cum[static_cast<std::size_t>(asked)];
    }
    EXPECT_EQ(live.speaker.log(), expected);
    EXPECT_EQ(con.screen().dump(), ref.final_screen);
}

const ReplayCase kReplayCases[] = {
    {"Trip", Which::voyzen, 21},
    {"Table", Which::cardelo, 7},
};

INSTANTIATE_TEST_SUITE_P(Games, ReplayGame, testing::ValuesIn(kReplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An unfinished journal runs out: the keys pressed while watching are
// dropped, the player goes on live, and the new journal starts with the
// replayed keys.
TEST(ReplayGame, AnUnfinishedJournalGoesOnLiveInANewJournal) {
    const Played& ref = played(Which::cardelo, 3, true);
    const std::size_t k = inside_line_at("Place your bet")(ref);
    ASSERT_GT(k, 0u);
    const std::vector<int> cut(ref.keys.begin(), ref.keys.begin() + static_cast<long>(k));

    console::ScriptedParts live;
    // Pressed while watching: each would change the game if it got there.
    for (const char c : std::string("999\rs\x1by")) live.frontend.keys.push_back(console::key_code(c));
    std::size_t next = k;
    live.frontend.on_key_needed = [&]() -> std::optional<int> {
        if (next >= ref.keys.size()) return std::nullopt;
        return ref.keys[next++];
    };
    MemorySink sink;
    console::JournalRecorder recorder(console::journal_header("cardelo", kVersion, 3), nullptr);
    std::size_t appends_when_live = 99;
    console::Replay replay(live.frontend, live.clock, cut, [&] {
        recorder.attach(sink);
        appends_when_live = sink.appends.size();
    });
    console::JournalTap tap(replay, recorder);
    AskLog log(tap, live.clock, live);
    console::Console con(log, live.clock, live.speaker);
    con.fix_seed(3);
    run_game(Which::cardelo, con);

    EXPECT_TRUE(replay.live());
    EXPECT_EQ(appends_when_live, 1u) << "the replayed keys go into the new journal at once, in one write";
    ASSERT_EQ(log.asks.size(), ref.asks.size());
    for (std::size_t i = 0; i < log.asks.size(); ++i) ASSERT_EQ(log.asks[i].screen, ref.asks[i].screen) << "ask " << i;
    // The new journal is the whole game's.
    EXPECT_EQ(sink.text, ref.journal);
}

}  // namespace
