// The whole life of a game in a web page: the game runs in the page's
// worker, its screen and bell go to the page, keys come from it, and the
// speaker feeds the page's audio worklet.
#include <exception>
#include <string>

#include "console/options.h"
#include "console/terminal.h"
#include "host.h"
#include "web_clock.h"
#include "web_frontend.h"
#include "web_speaker.h"

namespace console {

// The page passes only --seed=N, from its address; a bad one is refused
// with the terminal's message, and the game does not start.
int play(int argc, char** argv, const GameInfo& info, const std::function<void(Console&)>& game) {
    const ParsedOptions parsed = parse_options(argc, argv);
    if (!parsed.ok()) {
        web_refused((std::string(info.name) + ": " + parsed.error).c_str());
        return 2;
    }
    web::WebFrontend frontend;
    web::WebClock clock;
    web::WebSpeaker speaker(clock);
    Console con(frontend, clock, speaker);
    if (parsed.options.seed) con.fix_seed(*parsed.options.seed);
    int status = 0;
    std::string message;
    web_playing();
    try {
        game(con);
    } catch (const std::exception& e) {
        status = 1;
        message = std::string("stopped by an error: ") + e.what();
    } catch (...) {
        status = 1;
        message = "stopped by an unknown error";
    }
    speaker.silence_now();
    frontend.present(con.screen());
    if (status != 0) {
        web_failed(message.c_str());
    } else {
        web_ended(status);
    }
    return status;
}

}  // namespace console
