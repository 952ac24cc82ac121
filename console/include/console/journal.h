// A game's journal: the seed it used and every key it consumed, as a small
// text that both editions write and read, so that a game can be resumed,
// watched again or kept as a test:
//
//     voyzen journal 1
//     version 1.0.0
//     seed 4711
//     keys
//     nyb\r\rE\r...
//     end
//
// A game taken over from another journal at its key N (played on from a
// watched moment) holds that journal's first N keys and says so in a line
// after the seed; only such a journal is format 2, so that every other one
// reads as it always has:
//
//     voyzen journal 2
//     version 1.0.0
//     seed 4711
//     from 20240501T120003.123456Z-4242 34
//     keys
//
// Keys are printable ASCII as typed except the backslash, which is "\\";
// Enter is "\r", Backspace "\b" and Escape "\e". The keys are cut into lines
// of at most kJournalLineWidth characters, never inside an escape. "end"
// comes when the game's program returned: a journal without it is
// unfinished. A journal is written a key at a time, so that it is whole
// after every write: cut after any of them, it is an unfinished journal of
// the keys written so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

inline constexpr int kJournalFormat = 1;
// The format of a journal that says where it came from.
inline constexpr int kJournalFormatWithOrigin = 2;
inline constexpr std::size_t kJournalLineWidth = 72;
// A journal longer than this (a stuck key, a paste) stops being written.
inline constexpr std::size_t kJournalCap = 10'000'000;
// A journal's size as a note says it: "10 MB", "1000 bytes".
std::string journal_size_text(std::size_t bytes);
// The line that ends a finished journal.
inline constexpr std::string_view kJournalEnd = "end";
// The longest id a from line names.
inline constexpr std::size_t kJournalOriginIdMax = 64;

// Where a journal's text stops: its last line when no newline ends it, and
// whether that line holds keys (it is the "keys" line of the header when no
// key came yet and the newline after the header is missing).
struct JournalTail {
    std::string line;
    bool keys = true;
    bool operator==(const JournalTail&) const = default;
};

// The journal a game was taken over from: its id (a terminal's journal
// file name without ".journal", the page's id of a kept one) and how many of
// its keys were taken over.
struct JournalOrigin {
    std::string id;
    std::size_t keys = 0;
    bool operator==(const JournalOrigin&) const = default;
};

struct Journal {
    std::string game;     // "voyzen"
    std::string version;  // the version of the game that wrote it
    std::uint16_t seed = 0;
    std::optional<JournalOrigin> origin;  // a taken-over game's
    std::vector<int> keys;  // key codes, as the game read them
    bool finished = false;
    JournalTail tail;     // where an unfinished one goes on
};

// What is wrong with a journal, at which line: "not a seed: 'x'".
struct JournalError {
    int line = 0;
    std::string what;
};

struct ParsedJournal {
    Journal journal;
    std::optional<JournalError> error;
    bool ok() const { return !error; }
};

// Reads a journal of `game`. A journal of another version of the game
// reads; see version_warning.
ParsedJournal parse_journal(std::string_view text, std::string_view game);

// A journal as an edition reads one it was given (a file named on the
// command line, one dropped onto a page, one in a page's address): either
// the journal or the one line that says what is wrong, after the program's
// name ("FILE: No such file or directory", "FILE:3: not a seed: 'x'").
struct JournalRead {
    std::optional<Journal> journal;
    std::size_t bytes = 0;  // the text's length
    std::string error;
};

// Reads the text of the journal `name` (the name only goes into the error).
// A text longer than `cap` is refused whole.
JournalRead read_journal_text(std::string_view name, std::string_view text, std::string_view game, std::size_t cap);
// What the error says of a journal longer than `cap`.
std::string journal_too_long(std::size_t cap);

// What --resume says when there is no unfinished game of its own.
inline constexpr const char* kNoGameToResume = "no unfinished game to resume";

// The error as the terminal prints it after the program's name:
// "FILE:3: not a seed: 'x'" (the file name made safe to show).
std::string journal_error_line(std::string_view file, const JournalError& error);

// For a journal written by another version than `version`: one line saying
// so ("this journal was written by version 0.9.0; the rules may have changed
// since"); empty for the same version.
std::string version_warning(const Journal& journal, std::string_view version);

// A key a game can read and a journal can hold: Enter, Backspace, Escape
// and printable ASCII.
bool is_journal_key(int key);

// The header of a new journal, up to and with the newline after "keys";
// with an origin it is a format 2 journal's, with its from line.
std::string journal_header(std::string_view game, std::string_view version, std::uint16_t seed,
                           const std::optional<JournalOrigin>& origin = std::nullopt);

// Whether `id` can be the id of a from line: one word of printable ASCII,
// at most kJournalOriginIdMax characters.
bool is_journal_origin_id(std::string_view id);
// An id a from line can hold, made from any name (a file's stem): each
// character it cannot hold becomes '_', cut to the longest; "journal" for
// an empty one.
std::string journal_origin_id(std::string_view name);

// Gives the text to append for each key and for the end, keeping the lines
// within their width. Each piece is one write: after it the text is a whole
// journal again.
class JournalWriter {
public:
    // Right after a header.
    JournalWriter() = default;
    // Going on from where an unfinished journal stops.
    explicit JournalWriter(const JournalTail& tail) : line_(tail.line), keys_line_(tail.keys) {}

    // The text for one key; empty for a key that is not a journal key.
    std::string key(int code);
    // The text that finishes the journal.
    std::string end();

private:
    std::string line_;  // the last line, not yet ended by a newline
    bool keys_line_ = true;
};

}  // namespace console
