// The command line that every front end of the games accepts, parsed without
// touching anything: the caller decides where the answers and errors go.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

struct GameInfo {
    const char* name;     // "voyzen"
    const char* version;  // "1.0.0"
    const char* summary;  // one line for --help
};

struct Options {
    bool help = false;
    bool version = false;
    // Seeds the generator instead of the clock: the same seed and the same
    // keys give the same game.
    std::optional<std::uint16_t> seed;
    // The journal's modes, each alone on the line (but for no_journal):
    // go on with the newest unfinished game, play a journal back for
    // watching, list the journals.
    bool resume = false;
    // --resume FILE or N: the journal meant (a file, or its number in the
    // list --journals shows); none: the newest unfinished one.
    std::optional<std::string> resume_journal;
    std::optional<std::string> replay;  // the journal's file
    bool journals = false;
    // Show the record of play from the finished journals; as JSON with
    // `json`, which goes only with it.
    bool record = false;
    bool json = false;
    // Play without keeping a journal.
    bool no_journal = false;
};

// Options come first in the order given: the first --help or --version
// ends the reading, and so does the first bad one. An argument that is not
// an option (also one after "--") is refused once the options are read.
// The error line has no program name, e.g. "unrecognized option '--bogus'",
// "invalid argument 'foo'", "invalid seed 'abc'"; the argument it quotes is
// shown as safe_text shows outside text (ESC as \e, other control
// characters and bytes outside printable ASCII as \xNN). --seed, --resume,
// --replay, --journals and --record go with none of the others: "options
// '--resume' and '--seed' cannot be used together"; --json only with
// --record.
struct ParsedOptions {
    Options options;
    std::string error;
    bool ok() const { return error.empty(); }
};

ParsedOptions parse_options(int argc, const char* const* argv);

// A seed as the command line, a page address or a journal gives it:
// decimal digits only, 0 to 65535, with any number of leading zeros.
std::optional<std::uint16_t> parse_seed(std::string_view text);
// The seeds parse_seed takes, as --help and the page tell the player.
inline constexpr const char* kSeedRange = "a whole number from 0 to 65535";

// What --help prints, ending in a newline.
std::string help_text(const GameInfo& info);
// What --version prints, ending in a newline.
std::string version_text(const GameInfo& info);
// The line after an error: where to look for the right usage.
std::string try_help_text(const GameInfo& info);

}  // namespace console
