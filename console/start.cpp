#include "console/frontend.h"

#include <chrono>
#include <exception>
#include <optional>
#include <utility>

#include "console/journal_playback.h"
#include "console/journal_recorder.h"
#include "console/safe_text.h"

namespace console {
namespace {

// Runs the game on `con` and says how it ended. Only the game's own end
// leaves its screen as the last word.
Ending run(Console& con, const std::function<Outcome(Console&)>& game) {
    Ending ending;
    try {
        game(con);
        // What the game left to show and sound ahead of the clock.
        con.settle();
        ending.finished = true;
    } catch (const Interrupted& e) {
        ending.status = 128 + e.signo;
    } catch (const InputClosed&) {
        ending.status = 1;
        ending.message = "the input was closed; the game ended";
    } catch (const std::exception& e) {
        ending.status = 1;
        ending.message = std::string("stopped by an error: ") + e.what();
    } catch (...) {
        ending.status = 1;
        ending.message = "stopped by an unknown error";
    }
    return ending;
}

// When a journal's game starts: microseconds since the epoch, for its name.
std::int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string lines_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Between a replay and the tap of the journal that goes on from it: the
// new journal is made at the first key the player types once the replay
// has run out, so that a game only watched leaves no journal behind.
class FirstLiveKey final : public Frontend {
public:
    FirstLiveKey(Replay& replay, std::function<void()> on_first) : replay_(replay), on_first_(std::move(on_first)) {}

    void present(const Screen& screen) override { replay_.present(screen); }
    int read_key() override { return seen(replay_.read_key()); }
    int read_line_key() override { return seen(replay_.read_line_key()); }
    void bell() override { replay_.bell(); }
    std::int64_t time_now() override { return replay_.time_now(); }
    void drop_typed_ahead() override { replay_.drop_typed_ahead(); }

private:
    int seen(int key) {
        if (on_first_ && replay_.live()) std::exchange(on_first_, {})();
        return key;
    }

    Replay& replay_;
    std::function<void()> on_first_;
};

// What a game is played with, settled before the front end opens.
struct Plan {
    std::optional<Journal> journal;     // --resume, --replay: the journal played
    std::size_t bytes = 0;              // its length
    std::unique_ptr<JournalSink> sink;  // --resume: where it goes on
    std::vector<std::string> notes;     // for the player at the end
};

}  // namespace

JournalRead Edition::read_journal(const std::string& name) { return {{}, 0, safe_text(name) + ": no journals here"}; }

Resumable Edition::resumable_journal(const std::string& name) {
    Resumable out;
    out.read = read_journal(name);
    return out;
}

int start_game(int argc, char** argv, const GameInfo& info, const std::function<void(Console&)>& game,
               Edition& edition) {
    static constexpr RecordLayout kNoRecord{"games", "Games played", {}, {}, {}};
    const GameEntry entry{[&](Console& con) {
                              game(con);
                              return Outcome{};
                          },
                          kNoRecord};
    return start_game(argc, argv, info, entry, edition);
}

int start_game(int argc, char** argv, const GameInfo& info, const GameEntry& entry, Edition& edition) {
    const std::function<Outcome(Console&)>& game = entry.play;
    // The command line is settled before the front end is touched, and so
    // is the journal a game plays.
    const ParsedOptions parsed = parse_options(argc, argv);
    if (!parsed.ok()) return edition.refuse(parsed.error);
    const Options& options = parsed.options;
    if (options.help) return edition.answer(help_text(info));
    if (options.version) return edition.answer(version_text(info));
    if (options.journals) return edition.answer(lines_of(edition.journal_lines()));
    if (options.record) return edition.show_record(build_record(info.name, entry, edition.finished_journals()), options.json);

    Plan plan;
    if (options.resume) {
        Resumable found = options.resume_journal ? edition.resumable_journal(*options.resume_journal) : edition.resumable();
        if (!found.read.journal) return edition.decline(found.read.error.empty() ? kNoGameToResume : found.read.error);
        plan.journal = std::move(found.read.journal);
        plan.bytes = found.read.bytes;
        // A finished journal has nothing to go on with.
        if (!plan.journal->finished) plan.sink = std::move(found.sink);
        if (!found.note.empty()) plan.notes.push_back(found.note);
    } else if (options.replay) {
        JournalRead read = edition.read_journal(*options.replay);
        if (!read.journal) return edition.decline(read.error);
        plan.journal = std::move(read.journal);
        plan.bytes = read.bytes;
    }
    if (plan.journal) {
        if (std::string w = version_warning(*plan.journal, info.version); !w.empty()) plan.notes.push_back(std::move(w));
    }
    JournalStore* store = options.no_journal ? nullptr : edition.journals();
    if (options.no_journal) plan.sink.reset();

    std::optional<Parts> parts;
    Ending ending;
    try {
        parts.emplace(edition.open());
    } catch (const CannotStart& e) {
        ending.status = e.status;
        ending.message = e.what();
    } catch (const std::exception& e) {
        ending.status = 1;
        ending.message = std::string("cannot start: ") + e.what();
    }
    if (!parts) {
        edition.finish(ending, nullptr);
        return ending.status;
    }

    // Sound may be turned on at the first question: a device that takes a
    // while to come up starts now, beside the title (or the replay of a
    // resumed game), and is let go if the answer is N.
    parts->speaker.prepare();

    // The seed the game uses, fixed so that its journal knows it: the one
    // asked for, the journal's, or the clock's as the games take it.
    const std::uint16_t seed = options.seed     ? *options.seed
                               : plan.journal ? plan.journal->seed
                                              : static_cast<std::uint16_t>(parts->frontend.time_now() & 0xFFFF);

    // The parts the console gets, wrapped as the mode asks: the tap records
    // every key the game consumes; under a resume it sees only the live
    // ones (the journal holds the others), above a replay all of them.
    Frontend* frontend = &parts->frontend;
    Clock* clock = &parts->clock;
    Speaker* speaker = &parts->speaker;
    std::unique_ptr<JournalSink> sink;
    std::optional<JournalRecorder> recorder;
    std::optional<JournalTap> tap;
    std::optional<Resume> resume;
    std::optional<Replay> replay;
    std::optional<FirstLiveKey> first_live;
    if (options.resume) {
        if (plan.sink) {
            sink = std::move(plan.sink);
            recorder.emplace(*plan.journal, plan.bytes, *sink);
            frontend = &tap.emplace(*frontend, *recorder);
        }
        resume.emplace(*frontend, *clock, *speaker, plan.journal->keys, [&] { edition.playing(); });
        frontend = &resume->frontend();
        clock = &resume->clock();
        speaker = &resume->speaker();
    } else if (options.replay) {
        frontend = &replay.emplace(*frontend, *clock, plan.journal->keys);
        if (store != nullptr) {
            recorder.emplace(journal_header(info.name, info.version, seed), nullptr);
            first_live.emplace(*replay, [&] {
                sink = store->create(now_us());
                recorder->attach(*sink);
            });
            frontend = &tap.emplace(*first_live, *recorder);
        }
    } else if (store != nullptr) {
        sink = store->create(now_us());
        recorder.emplace(journal_header(info.name, info.version, seed), sink.get());
        frontend = &tap.emplace(*frontend, *recorder);
    }

    Console con(*frontend, *clock, *speaker);
    con.fix_seed(seed);
    if (!resume) edition.playing();
    ending = run(con, game);
    // A game that ended inside the journal shows where it stopped.
    if (resume) resume->go_live();
    if (recorder) {
        if (ending.finished) recorder->finish();
        if (!recorder->note().empty()) plan.notes.push_back(recorder->note());
    }
    parts->speaker.silence_now();
    if (std::string note = parts->speaker.status_note(); !note.empty()) plan.notes.push_back(std::move(note));
    // After a signal the last word is how to go on with the game kept.
    if (ending.status > 128 && recorder && sink && recorder->note().empty() && sink->failure().empty() &&
        recorder->keys_kept() > 0) {
        if (std::string line = edition.kept_line(*sink); !line.empty()) plan.notes.push_back(std::move(line));
    }
    ending.notes = std::move(plan.notes);
    edition.finish(ending, &con.screen());
    return ending.status;
}

}  // namespace console
