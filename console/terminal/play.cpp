// A game in the player's terminal: what the terminal adds to the core's
// start (start.h). The exit status is the core's: 0 when the game ends, 1
// when the input closes, 2 for a bad command line or without a usable
// terminal, 128 + n after signal n (any that can be caught: see signals.h).
// The terminal is restored and the speaker silenced on every way out, and
// no terminal that takes no output holds the ending up; messages
// for the player go to stderr after that, and a game that ended by itself
// leaves its last screen in the terminal. --help and --version are answered
// on stdout (status 0, or 1 when the answer cannot be written). A terminal
// type that cannot place the cursor is refused before anything is written
// to the terminal. Journals are files in the game's state folder
// (journal_files.h); a journal that cannot be resumed or read is refused,
// status 2, before the terminal is touched.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/audio.h"
#include "console/frontend.h"
#include "console/safe_text.h"
#include "journal_files.h"
#include "quiet_stderr.h"
#include "signals.h"
#include "terminal_clock.h"
#include "terminal_frontend.h"

namespace console {
namespace {

// How long the last words wait for a terminal that takes no output.
constexpr int kStoppedWaitMs = 200;

// What a game that ended by itself leaves in the terminal: its last screen,
// as a text-mode program leaves it on the console.
void leave_last_screen(const Screen& screen) {
    // A terminal whose output is stopped would hold the program here.
    if (!term::writable(STDOUT_FILENO, kStoppedWaitMs)) return;
    std::string text = screen.dump();
    while (text.size() >= 2 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n') {
        text.pop_back();
    }
    if (text == "\n") return;
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

class TerminalEdition final : public Edition {
public:
    explicit TerminalEdition(const GameInfo& info) : info_(info), folder_(term::journal_folder(info.name), info.name) {}

    int refuse(const std::string& error) override {
        std::fprintf(stderr, "%s: %s\n%s", info_.name, error.c_str(), try_help_text(info_).c_str());
        return 2;
    }

    // A failed write (a full disk, a closed pipe) is an error, as the shell
    // must learn.
    int answer(const std::string& text) override {
        const term::SignalIgnored closed_pipe(SIGPIPE);
        errno = 0;
        std::fwrite(text.data(), 1, text.size(), stdout);
        const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
        if (!failed) return 0;
        const int error = errno;
        say(std::string("write error") + (error ? ": " : "") + (error ? std::strerror(error) : ""));
        return 1;
    }

    JournalStore* journals() override { return &folder_; }

    // With none, where they would be (or why they cannot be).
    std::vector<std::string> journal_lines() override {
        std::vector<std::string> lines;
        for (const term::JournalEntry& e : folder_.list()) lines.push_back(term::journal_list_line(e));
        if (!lines.empty()) return lines;
        const std::string problem = folder_.problem();
        lines.push_back(!problem.empty() ? "no journals can be kept: " + problem
                                         : "no journals yet; they are kept in " + safe_text(folder_.folder()));
        return lines;
    }

    std::vector<KeptJournal> finished_journals() override {
        std::vector<KeptJournal> kept;
        for (term::JournalEntry& e : folder_.list()) {
            if (e.journal && !e.journal->finished) continue;
            kept.push_back({e.started_us, std::move(e.path), std::move(e.journal)});
        }
        return kept;
    }

    int show_record(const Record& record, bool json) override {
        return answer(json ? record_json(record) : record_table(record));
    }

    Resumable resumable() override {
        term::ResumeSearch search = folder_.newest_unfinished();
        Resumable out;
        out.note = term::resume_note(search);
        if (!search.found) {
            if (search.in_play_started) {
                out.read.error = term::in_play_line(*search.in_play_started);
            } else if (const std::string problem = folder_.problem(); !problem.empty() && !folder_.folder().empty()) {
                out.read.error = std::string(kNoGameToResume) + ": " + problem;
            }
            return out;
        }
        out.read.journal = std::move(search.found->journal);
        out.read.bytes = search.found->bytes;
        out.sink = std::move(search.found->file);
        return out;
    }

    Resumable resumable_journal(const std::string& name) override {
        term::NamedResume named = folder_.take(name);
        Resumable out;
        if (!named.found) {
            out.read.error = named.error;
            return out;
        }
        out.read.journal = std::move(named.found->journal);
        out.read.bytes = named.found->bytes;
        if (named.copy) {
            // A journal from elsewhere goes on in one of the folder's, which
            // starts as its copy; the file named is only read.
            out.sink = folder_.create(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
            out.sink->append(named.text);
        } else {
            out.sink = std::move(named.found->file);
        }
        return out;
    }

    // The bare --resume when it would take this one, else the file named.
    std::string kept_line(JournalSink& sink) override {
        const auto* file = dynamic_cast<term::JournalFile*>(&sink);
        if (file == nullptr || file->path().empty()) return {};
        const std::string how = folder_.newest_for_resume(file->path())
                                    ? std::string(info_.name) + " --resume"
                                    : std::string(info_.name) + " --resume " + safe_text(file->path());
        return "the game is kept: " + how + " goes on with it";
    }

    JournalRead read_journal(const std::string& name) override { return term::read_journal_file(name, info_.name); }

    int decline(const std::string& line) override {
        say(line);
        return 2;
    }

    Parts open() override {
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
            throw CannotStart(2, "needs a terminal: standard input and output must both be one");
        }
        signals_ = std::make_unique<term::SignalGuard>();
        quiet_.emplace();
        try {
            frontend_.emplace(*signals_);
        } catch (const term::TerminalError& e) {
            throw CannotStart(2, e.what());
        }
        clock_.emplace(*frontend_);
        speaker_ = make_audio_speaker(*clock_);
        return {*frontend_, *clock_, *speaker_};
    }

    void finish(const Ending& ending, const Screen* screen) override {
        if (frontend_) frontend_->restore();
        // Closing the audio device may talk; stderr is still quiet here.
        speaker_.reset();
        if (quiet_) quiet_->restore();
        signals_.reset();
        if (ending.finished && screen != nullptr) leave_last_screen(*screen);
        say(ending.message);
        for (const std::string& note : ending.notes) say(note);
    }

private:
    // Once the terminal has held a line back, the others are given up too:
    // the program must end.
    void say(const std::string& line) {
        if (line.empty() || stderr_stuck_) return;
        if (!term::writable(STDERR_FILENO, kStoppedWaitMs)) {
            stderr_stuck_ = true;
            return;
        }
        std::fprintf(stderr, "%s: %s\n", info_.name, line.c_str());
    }

    // For the program's whole life, the last messages to a file included.
    const term::SignalIgnored file_size_limit_{SIGXFSZ};
    const GameInfo& info_;
    term::JournalFolder folder_;
    // Made in this order and put back in the reverse one.
    std::unique_ptr<term::SignalGuard> signals_;
    std::optional<term::QuietStderr> quiet_;
    std::optional<term::TerminalFrontend> frontend_;
    std::optional<term::TerminalClock> clock_;
    std::unique_ptr<Speaker> speaker_;
    bool stderr_stuck_ = false;
};

}  // namespace

int play(int argc, char** argv, const GameInfo& info, const GameEntry& game) {
    TerminalEdition edition(info);
    return start_game(argc, argv, info, game, edition);
}

}  // namespace console
