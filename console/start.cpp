#include "console/start.h"

#include <exception>
#include <optional>

namespace console {
namespace {

// Runs the game on `con` and says how it ended. Only the game's own end
// leaves its screen as the last word.
Ending run(Console& con, const std::function<void(Console&)>& game) {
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

}  // namespace

int start_game(int argc, char** argv, const GameInfo& info, const std::function<void(Console&)>& game,
               Edition& edition) {
    // The command line is settled before the front end is touched.
    const ParsedOptions parsed = parse_options(argc, argv);
    if (!parsed.ok()) return edition.refuse(parsed.error);
    if (parsed.options.help) return edition.answer(help_text(info));
    if (parsed.options.version) return edition.answer(version_text(info));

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

    Console con(parts->frontend, parts->clock, parts->speaker);
    if (parsed.options.seed) con.fix_seed(*parsed.options.seed);
    edition.playing();
    ending = run(con, game);
    parts->speaker.silence_now();
    if (std::string note = parts->speaker.status_note(); !note.empty()) ending.notes.push_back(std::move(note));
    edition.finish(ending, &con.screen());
    return ending.status;
}

}  // namespace console
