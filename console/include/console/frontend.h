// What a front end implements, in one place. A front end (the terminal,
// the page, the pipe, a test's) is a folder that supplies, for one game:
//
//   - a Frontend: where keys come from, where the screen and the bell go;
//   - a Clock and a Speaker, lent with the Frontend as Parts;
//   - an Edition: how the program refuses a command line, answers --help,
//     keeps journals, opens its Parts and puts itself back at the end;
//   - console::play, the entry each game's main() calls, which hands the
//     Edition to start_game; and one add_frontend(FUNCTION) in its
//     CMakeLists.txt that makes every game's program (cmake/games.cmake).
//
// The core (start_game) does the rest: the options, the journal, the seed,
// the game's run and its ending as a status and a message.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/journal.h"
#include "console/micros.h"
#include "console/options.h"
#include "console/record.h"
#include "console/screen.h"

namespace console {

class Console;

// --- The keys a front end delivers, and how its reads end ----------------

inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kBackspace = 8;

// A signal asked the program to stop; it exits with 128 + signo.
struct Interrupted : std::runtime_error {
    explicit Interrupted(int signo)
        : std::runtime_error("interrupted by signal"), signo(signo) {}
    int signo;
};

// The input is closed or the terminal is gone: nothing more can be read.
struct InputClosed : std::runtime_error {
    InputClosed() : std::runtime_error("input closed") {}
};

// Where keys come from and where the screen goes.
class Frontend {
public:
    virtual ~Frontend() = default;
    // Shows the screen model. Called before every read and every wait.
    virtual void present(const Screen& screen) = 0;
    // Blocks for the next key, already mapped: ENTER 13, ESC 27, backspace 8,
    // printable characters as typed. Throws Interrupted or InputClosed.
    virtual int read_key() = 0;
    // The next key of a typed line after its first one (line input reads
    // the first with read_key), for a key source that paces a line's keys.
    virtual int read_line_key() { return read_key(); }
    virtual void bell() = 0;
    // Seconds since the epoch.
    virtual std::int64_t time_now() { return static_cast<std::int64_t>(std::time(nullptr)); }
    // Forgets the keys typed ahead that no read has taken yet.
    virtual void drop_typed_ahead() {}
};

// A front end in front of another: every call passes on to `inner`, so a
// wrapper (the journal's tap, a replay, a resume) overrides only what it
// changes.
class ForwardingFrontend : public Frontend {
public:
    explicit ForwardingFrontend(Frontend& inner) : inner_(inner) {}
    void present(const Screen& screen) override { inner_.present(screen); }
    int read_key() override { return inner_.read_key(); }
    int read_line_key() override { return inner_.read_line_key(); }
    void bell() override { inner_.bell(); }
    std::int64_t time_now() override { return inner_.time_now(); }
    void drop_typed_ahead() override { inner_.drop_typed_ahead(); }

protected:
    Frontend& inner() { return inner_; }

private:
    Frontend& inner_;
};

// --- Time and sound: the clock a game waits on, the speaker it plays on ---


class Clock {
public:
    virtual ~Clock() = default;
    virtual Micros now() const = 0;
    // Blocks until now() >= t. A real clock may throw when a signal asks the
    // program to stop (see Interrupted in console.h).
    virtual void sleep_until(Micros t) = 0;
};

class Speaker {
public:
    virtual ~Speaker() = default;
    // A request exactly as the game made it, at timeline position `at`.
    virtual void sound(std::int16_t hz, Micros at) = 0;
    virtual void nosound(Micros at) = 0;
    // The game has begun and may turn sound on: a speaker that needs a
    // device may start bringing it up now, beside the game, so that open()
    // finds it ready. Returns at once.
    virtual void prepare() {}
    // The answer is near (the sound question is being asked, or a resumed
    // game that had sound on waits for its next key): a speaker that
    // prepared may make its playing device run now, so that open() finds
    // it playing. Returns at once.
    virtual void offer() {}
    // The player turned sound on: a speaker that needs a device opens it now.
    // It may block until the device really plays, so that the first tone
    // can sound where the stamps put it.
    virtual void open() {}
    // The player turned sound off: whatever prepare() brought up is let go,
    // and nothing of the audio system stays open.
    virtual void decline() {}
    // How far the console's timeline may run ahead of the clock while the
    // game is not waiting for a key: a speaker whose output needs its
    // requests early gets them this early (0: the timeline keeps to the
    // clock, as with no sound).
    virtual Micros lead() const { return 0; }
    // The game waits for a key with everything before it played (the
    // timeline has caught up with the clock), and the key has come. A
    // speaker may rest its device meanwhile, as long as it is back in time
    // for the next request.
    virtual void waiting_for_key() {}
    virtual void key_answered() {}
    // Exit, signal or closed input: fall silent at once, whatever is queued.
    virtual void silence_now() {}
    // One line for the player, shown after the terminal is restored (for
    // example that no audio device could be opened); empty for none.
    virtual std::string status_note() const { return {}; }
};

// --- Where an edition keeps journals -------------------------------------

// Where a journal's text goes.
class JournalSink {
public:
    virtual ~JournalSink() = default;
    // Appends `bytes` with one write, so that what is kept is a whole
    // journal after each. False when they could not be kept; the sink then
    // keeps nothing more, and failure() says why in a few words.
    virtual bool append(std::string_view bytes) noexcept = 0;
    virtual std::string failure() const = 0;
};

// Where an edition keeps its journals.
class JournalStore {
public:
    virtual ~JournalStore() = default;
    // A sink for the journal of a game started at `started_us`
    // (microseconds since the epoch). Nothing is kept until its first
    // append, so a game that reads no key leaves no journal.
    virtual std::unique_ptr<JournalSink> create(std::int64_t started_us) = 0;
};

// --- The edition, as start_game uses it ------------------------------------

// What an open front end lends the console for one game. Plain interfaces,
// so a caller can put its own in between (a key source that records what
// the game reads, a clock that does not wait).
struct Parts {
    Frontend& frontend;  // keys in; the screen and the bell out
    Clock& clock;
    Speaker& speaker;
};

// How a game ended, as its player learns it.
struct Ending {
    int status = 0;
    // Why it ended, for the player; empty when there is nothing to say (it
    // ended by itself or a signal ended it).
    std::string message;
    // Lines for after the game that do not change its status (no audio
    // device could be had, say). Never empty strings.
    std::vector<std::string> notes;
    // The game's main returned, so its screen is the game's own last one.
    bool finished = false;
};

// Thrown by Edition::open where the game cannot be played (not a terminal,
// an unusable terminal type): the status and the line for the player.
struct CannotStart : std::runtime_error {
    CannotStart(int status, const std::string& line) : std::runtime_error(line), status(status) {}
    int status;
};

// The journal --resume goes on with, as an edition found it.
struct Resumable {
    // The journal, or the line that says why it cannot be read; neither
    // when there is no unfinished game to resume.
    JournalRead read;
    // Where the journal goes on, holding its text already (and keeping any
    // other game from resuming it meanwhile); none: it is only played.
    std::unique_ptr<JournalSink> sink;
    // A line for the player about the choice ("a newer unfinished game is
    // in play elsewhere; ..."), or empty.
    std::string note;
};

// A front end as start_game uses it, in the order of its calls.
class Edition {
public:
    virtual ~Edition() = default;

    // The command line is refused; `error` is the parser's line without the
    // program's name ("invalid seed 'x'"). Returns the status.
    virtual int refuse(const std::string& error) = 0;
    // --help or --version: shows `text` (which ends in a newline) and
    // returns the status.
    virtual int answer(const std::string& text) = 0;
    // The journals, asked before the front end opens. An edition without
    // them keeps none, lists none and resumes none.
    //
    // Where this edition keeps the journals of new games; nullptr: nowhere.
    virtual JournalStore* journals() { return nullptr; }
    // --journals: one line for each journal kept, newest first.
    virtual std::vector<std::string> journal_lines() { return {}; }
    // --resume: the newest unfinished journal that no game plays now.
    virtual Resumable resumable() { return {}; }
    // --resume NAME: the journal that NAME means (a file, or a number the
    // edition's list shows), or the line that says why it cannot go on.
    virtual Resumable resumable_journal(const std::string& name);
    // A game that a signal stopped left its journal kept in `sink`: the
    // line that tells the player how to go on with it, or empty.
    virtual std::string kept_line(JournalSink& /*sink*/) { return {}; }
    // --record: every finished journal kept, with when its game started
    // and the name it goes by (an unreadable one without its journal).
    virtual std::vector<KeptJournal> finished_journals() { return {}; }
    // --record: shows the record (record_table, or record_json with
    // --json) and returns the status.
    virtual int show_record(const Record& record, bool json) = 0;
    // --replay NAME: the journal of that name.
    virtual JournalRead read_journal(const std::string& name);
    // The game cannot begin as asked (nothing to resume, a journal that
    // cannot be read): says `line` as an error of the program, before the
    // front end is touched, and returns the status (2 as a rule).
    virtual int decline(const std::string& line) = 0;

    // Opens the front end for a game. Throws CannotStart where the game
    // cannot be played; any other exception is a failure to start (status 1,
    // "cannot start: " and what it says). The parts stay valid until finish.
    virtual Parts open() = 0;
    // The console is built and seeded; the game begins.
    virtual void playing() {}
    // Called once after open, whether it succeeded or not, with the speaker
    // already silenced: puts the front end back as it found it, then tells
    // the player `ending` (its notes include the journal's). `screen` is the
    // game's screen, nullptr when no game ran.
    virtual void finish(const Ending& ending, const Screen* screen) = 0;
};

// The whole life of a game on `edition`; returns the exit status.
int start_game(int argc, char** argv, const GameInfo& info, const GameEntry& game, Edition& edition);
// The same for a game that keeps no record of play.
int start_game(int argc, char** argv, const GameInfo& info, const std::function<void(Console&)>& game,
               Edition& edition);

// --- The entry a game's main() calls ---------------------------------------

// Reads the command line, runs `game` on the front end's console (or shows
// its record of play, from the finished journals) and returns the exit
// status: 0 when the game ends, 1 when its input closes or it stops on an
// error, 2 for a command line or a place it cannot play in, 128 + n after
// signal n.
int play(int argc, char** argv, const GameInfo& info, const GameEntry& game);

}  // namespace console
