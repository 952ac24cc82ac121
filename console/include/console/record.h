// The record of play: how a player has done over their games, computed
// from the finished journals by playing each through the game again with
// no drawing, no sound and no waiting, so that it can never drift from
// them. The game says how one game came out (an Outcome) and lays out what
// its record shows (a RecordLayout: its endings and figures, as tables);
// the core plays the journals and sums them up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/journal.h"

namespace console {

class Console;

// The most values a game's record may have.
inline constexpr std::size_t kRecordValuesMax = 4;

// How one finished game came out, as the game tells it: the index of its
// ending in its layout's endings (-1: none), and its values, in the order
// of its layout's values.
struct Outcome {
    int ending = -1;
    std::array<std::int64_t, kRecordValuesMax> values{};
    bool operator==(const Outcome&) const = default;
};

// What a value counts: a number, or money in cents (shown as dollars).
enum class RecordUnit { count, money };
// How a figure sums a value up over the games: added, the least, the most.
enum class RecordTally { total, least, most };

struct RecordEnding {
    const char* id;     // for tools: "landed"
    const char* label;  // for the player: "Landed on Mars"
};

// One value of each game ("spins"), shown in the list of the last games.
struct RecordValue {
    const char* id;
    const char* label;
    RecordUnit unit;
};

// One figure of the record: a value summed up over the games, or over
// those of one ending only.
struct RecordFigure {
    const char* id;
    const char* label;
    int value;       // index into the layout's values
    RecordTally tally;
    int ending = -1;  // only the games of this ending; -1: all of them
};

struct RecordLayout {
    const char* games;   // the games as a list names them: "trips"
    const char* played;  // the line that counts them: "Trips flown"
    std::span<const RecordEnding> endings;
    std::span<const RecordValue> values;
    std::span<const RecordFigure> figures;
};

// A game as its program hands it to a front end: played to its end on a
// console, it says how it came out; `record` lays out its record of play.
struct GameEntry {
    std::function<Outcome(Console&)> play;
    const RecordLayout& record;
};

// A finished journal an edition keeps: when its game started, the name it
// goes by (a file's path, the page's id), and the journal; none when it
// cannot be read.
struct KeptJournal {
    std::int64_t started_us = 0;
    std::string id;
    std::optional<Journal> journal;
};

// One game of the record.
struct RecordedGame {
    std::int64_t started_us = 0;
    std::string id;
    Outcome outcome;
};

inline constexpr std::size_t kRecordLast = 10;

struct Record {
    std::string game;
    const RecordLayout* layout = nullptr;
    std::size_t games = 0;
    std::vector<std::size_t> endings;                   // by the layout's endings
    std::vector<std::optional<std::int64_t>> figures;   // by its figures; none without a game to sum
    std::vector<RecordedGame> last;                     // the newest first, at most kRecordLast
    // Finished journals that could not be read, or that the game no longer
    // plays to their end (written by another version whose rules differ).
    std::size_t skipped = 0;
};

// Plays a finished journal through `play` silently: its outcome, or none
// when the game does not take exactly its keys and end.
std::optional<Outcome> replay_outcome(const Journal& journal, const std::function<Outcome(Console&)>& play,
                                      const RecordLayout& layout);

// The record of `kept` (in any order; unfinished ones are passed over).
Record build_record(std::string game, const GameEntry& entry, const std::vector<KeptJournal>& kept);

// The record as a plain table within 80 columns, each line ended by a
// newline; dates in local time.
std::string record_table(const Record& record);
// The record as one JSON object for tools, ended by a newline; dates in UTC
// (ISO 8601), money as dollars.
std::string record_json(const Record& record);

}  // namespace console
