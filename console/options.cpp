#include "console/options.h"

#include <string_view>

#include "console/safe_text.h"
#include "console/screen.h"

namespace console {
namespace {

constexpr std::string_view kSeedOption = "--seed";

// An argument as a message quotes it, shown safely: it goes to a terminal.
std::string quoted(std::string_view s) { return "'" + safe_text(s) + "'"; }

}  // namespace

std::optional<std::uint16_t> parse_seed(std::string_view text) {
    if (text.empty()) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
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
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        const bool is_option = !options_end && arg.size() > 1 && arg[0] == '-';
        if (!is_option) {
            if (stray.empty()) stray = "invalid argument " + quoted(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
        } else if (arg == "--help") {
            parsed.options.help = true;
            return parsed;
        } else if (arg == "--version") {
            parsed.options.version = true;
            return parsed;
        } else if (arg.rfind("--help=", 0) == 0) {
            parsed.error = "option '--help' doesn't allow an argument";
            return parsed;
        } else if (arg.rfind("--version=", 0) == 0) {
            parsed.error = "option '--version' doesn't allow an argument";
            return parsed;
        } else if (arg == kSeedOption || arg.rfind("--seed=", 0) == 0) {
            std::string_view value;
            if (arg == kSeedOption) {
                // The next argument is the value, whatever it looks like.
                if (i + 1 < argc && argv[i + 1]) value = argv[++i];
            } else {
                value = arg.substr(kSeedOption.size() + 1);
            }
            const auto seed = parse_seed(value);
            if (!seed) {
                parsed.error = "invalid seed " + quoted(value);
                return parsed;
            }
            parsed.options.seed = seed;
        } else {
            parsed.error = "unrecognized option " + quoted(arg);
            return parsed;
        }
    }
    parsed.error = stray;
    return parsed;
}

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
           "  --help      show this help and exit\n"
           "  --version   show the version and exit\n";
}

std::string version_text(const GameInfo& info) { return std::string(info.name) + " " + info.version + "\n"; }

std::string try_help_text(const GameInfo& info) {
    return std::string("Try '") + info.name + " --help' for more information.\n";
}

}  // namespace console
