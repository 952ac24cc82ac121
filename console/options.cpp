/*
 * Turns the command line into a ParsedOptions and builds the texts printed for help, version and
 * refusal. parse_options goes through the arguments once, left to right, and stops at the first
 * bad option or at a request for help or the version. An argument that is no option is only
 * remembered, and reported once the walk has ended. Every error leaves as text in the result's
 * error field, with what the user typed passed through quoted first.
 */
#include "console/options.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "console/safe_text.h"
#include "console/screen.h"

namespace console {
namespace {

// The bare names, without any value: goes_alone compares and quotes these, so `--seed=5` and
// `--seed 5` count as the same option and read the same in a message.
constexpr std::string_view kSeedOption = "--seed";
constexpr std::string_view kReplayOption = "--replay";
// The options that take no value.
constexpr std::array<std::string_view, 6> kFlags = {"--help",   "--version", "--journals",
                                                    "--record", "--json",    "--no-journal"};
constexpr std::string_view kResumeOption = "--resume";

// An argument as a message quotes it, shown safely: it goes to a terminal.
std::string quoted(std::string_view s) { return "'" + safe_text(s) + "'"; }

}  // namespace

// Takes decimal digits only: an empty text, a sign, a blank or a letter gives nullopt. "00042" is
// 42, "65535" is the largest seed, and "65536" is refused at its last digit.
std::optional<std::uint16_t> parse_seed(std::string_view text) {
    if (text.empty()) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // value is at most 65535 before this step, so the result is at most 655359 and the
        // unsigned cannot wrap, however long the text.
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Leading zeros add nothing, so any number of them is fine; the
        // value can only grow, so past 65535 it is refused.
        if (value > 0xFFFF) return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

ParsedOptions parse_options(int argc, const char* const* argv) {
    ParsedOptions parsed;
    std::string stray;  // the first argument that is not an option
    // Set by "--"; from then on every argument counts as stray, even one that starts with a dash.
    bool options_end = false;
    std::string_view alone;  // the first of the options that go alone
    // One of those that go alone: false, with the error, after another one.
    const auto goes_alone = [&](std::string_view option) {
        // Repeating one option is no conflict, and the later value wins: `--seed=1 --seed=2` plays
        // seed 2.
        if (alone.empty() || alone == option) {
            alone = option;
            return true;
        }
        parsed.error = "options " + quoted(alone) + " and " + quoted(option) + " cannot be used together";
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        // A null entry is read as an empty argument, which ends up stray.
        const std::string_view arg = argv[i] ? argv[i] : "";
        // A lone "-" is too short to be an option and is treated as stray, like an empty argument.
        const bool is_option = !options_end && arg.size() > 1 && arg[0] == '-';
        if (!is_option) {
            // The message is never empty, so stray.empty() also tells whether one was seen. The
            // walk goes on, so a later --help is still answered.
            if (stray.empty()) stray = "invalid argument " + quoted(arg);
            continue;
        }
        // The value of `--name VALUE` (the next argument, whatever it looks
        // like) or `--name=VALUE`; nothing when `arg` is not that option.
        const auto value_for = [&](std::string_view name) -> std::optional<std::string_view> {
            // Advancing i here makes the outer loop pass over the value, so in `--seed --help` the
            // seed is "--help" and is refused. With no argument left the result is an empty view,
            // not nullopt: the option did match, and its branch reports the missing value.
            if (arg == name) return i + 1 < argc && argv[i + 1] ? std::string_view(argv[++i]) : std::string_view();
            // The test for '=' right after the name keeps `--seeds=1` from passing as --seed.
            if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=')
                return arg.substr(name.size() + 1);
            return std::nullopt;
        };
        if (arg == "--") {
            options_end = true;
        } else if (arg == "--help") {
            // Returning here leaves error unset, so a stray argument seen earlier is dropped.
            parsed.options.help = true;
            return parsed;
        } else if (arg == "--version") {
            parsed.options.version = true;
            return parsed;
        } else if (arg == "--no-journal") {
            parsed.options.no_journal = true;
        } else if (arg == "--journals" || arg == "--record") {
            (arg == "--journals" ? parsed.options.journals : parsed.options.record) = true;
            if (!goes_alone(arg)) return parsed;
        } else if (arg == "--json") {
            parsed.options.json = true;
        } else if (arg == kResumeOption || arg.starts_with("--resume=")) {
            // The journal meant is optional: `--resume=X`, or the next
            // argument when it is no option.
            parsed.options.resume = true;
            if (arg != kResumeOption) {
                // `--resume=` with nothing after it is refused, where a plain --resume is accepted
                // without a journal.
                if (arg.size() == kResumeOption.size() + 1) {
                    parsed.error = "option '--resume' needs the journal's file or number";
                    return parsed;
                }
                parsed.options.resume_journal = std::string(arg.substr(kResumeOption.size() + 1));
            } else if (!options_end && i + 1 < argc && argv[i + 1] != nullptr && argv[i + 1][0] != '\0' &&
                       argv[i + 1][0] != '-') {
                // Reached only for a next argument that is not empty and has no leading dash:
                // `--resume --no-journal` names no journal, and a file whose name starts with a
                // dash needs the `--resume=` form.
                parsed.options.resume_journal = std::string(argv[++i]);
            }
            if (!goes_alone(kResumeOption)) return parsed;
        } else if (const std::string_view name = arg.substr(0, arg.find('='));
                   name != arg && std::find(kFlags.begin(), kFlags.end(), name) != kFlags.end()) {
            // `--json=1` comes here, since the exact comparisons above missed it. Without an '='
            // name is the whole argument, and this branch is not taken.
            parsed.error = "option " + quoted(name) + " doesn't allow an argument";
            return parsed;
        } else if (const auto value = value_for(kSeedOption)) {
            const auto seed = parse_seed(*value);
            if (!seed) {
                parsed.error = "invalid seed " + quoted(*value);
                return parsed;
            }
            parsed.options.seed = seed;
            if (!goes_alone(kSeedOption)) return parsed;
        } else if (const auto file = value_for(kReplayOption)) {
            // Both `--replay=` and a --replay at the end of the line give an empty value.
            if (file->empty()) {
                parsed.error = "option '--replay' needs the journal's file";
                return parsed;
            }
            parsed.options.replay = std::string(*file);
            if (!goes_alone(kReplayOption)) return parsed;
        } else {
            parsed.error = "unrecognized option " + quoted(arg);
            return parsed;
        }
    }
    // Checks on the line as a whole wait until here, so --json may stand before or after --record.
    parsed.error = stray;
    if (parsed.ok() && parsed.options.json && !parsed.options.record)
        parsed.error = "option '--json' goes only with '--record'";
    return parsed;
}

// The smallest screen and the seed range are taken from the shared constants, so the text follows
// them when they change.
std::string help_text(const GameInfo& info) {
    const std::string name = info.name;
    return "Usage: " + name + " [OPTION]...\n" + info.summary +
           "\n"
           "Runs full-screen in a terminal of at least " +
           size_text(kMinCols, kMinRows) +
           ".\n"
           "\n"
           "  --seed=N    play the game of seed N, " + kSeedRange + ",\n"
           "              instead of one the clock chooses: the same seed and the\n"
           "              same keys give the same game (also --seed N)\n"
           "  --resume [FILE|N]\n"
           "              go on with the newest unfinished game where it stopped, or\n"
           "              with the journal FILE, or number N of --journals\n"
           "  --replay=FILE\n"
           "              play the journal FILE back for watching, then play on\n"
           "              where it stops (also --replay FILE)\n"
           "  --journals  list this game's journals, newest first and numbered\n"
           "  --record    show how you have done over your finished games, from\n"
           "              their journals\n"
           "  --json      with --record: the record as JSON, for tools\n"
           "  --no-journal\n"
           "              keep no journal of this game\n"
           "  --help      show this help and exit\n"
           "  --version   show the version and exit\n"
           "\n"
           "Every game keeps a journal of its seed and keys in $XDG_STATE_HOME/" + name + "/\n"
           "(by default ~/.local/state/" + name + "/); --seed, --resume, --replay,\n"
           "--journals and --record each go alone, or with --no-journal.\n";
}

std::string version_text(const GameInfo& info) { return std::string(info.name) + " " + info.version + "\n"; }

std::string try_help_text(const GameInfo& info) {
    return std::string("Try '") + info.name + " --help' for more information.\n";
}

}  // namespace console
