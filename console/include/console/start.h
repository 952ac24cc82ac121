// Starting a game, once for every front end: the command line read, the
// front end opened, the seed fixed, the game run, and its ending (done, a
// signal, a closed input, an error) turned into a status and a message. A
// front end supplies only its own parts, as an Edition.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/console.h"
#include "console/journal.h"
#include "console/journal_recorder.h"
#include "console/options.h"
#include "console/record.h"
#include "console/screen.h"
#include "console/speaker.h"

namespace console {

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

}  // namespace console
