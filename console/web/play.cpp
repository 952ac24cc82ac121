// A game in a web page: what the page adds to the core's start (start.h).
// The game runs in the page's worker, its screen and bell go to the page,
// keys come from it, and the speaker feeds the page's audio worklet.
#include <cstdio>
#include <string>

#include "console/play.h"
#include "console/start.h"
#include "host.h"
#include "web_clock.h"
#include "web_frontend.h"
#include "web_speaker.h"

namespace console {
namespace {

class PageEdition final : public Edition {
public:
    explicit PageEdition(const GameInfo& info) : info_(info) {}

    // The page passes only --seed=N, from its address; a bad one is refused
    // with the terminal's message, and the game does not start.
    int refuse(const std::string& error) override {
        web_refused((std::string(info_.name) + ": " + error).c_str());
        return 2;
    }

    // The page never asks; the answer goes to the worker's console, and the
    // program has ended as it does in the terminal.
    int answer(const std::string& text) override {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        web_ended(0);
        return 0;
    }

    int decline(const std::string& line) override {
        web_failed((std::string(info_.name) + ": " + line).c_str());
        return 2;
    }

    Parts open() override { return {frontend_, clock_, speaker_}; }

    void playing() override { web_playing(); }

    // The page has no line for notes yet, and its speaker gives none: they
    // go to the worker's console.
    void finish(const Ending& ending, const Screen* screen) override {
        if (screen != nullptr) frontend_.present(*screen);
        for (const std::string& note : ending.notes) std::fprintf(stderr, "%s: %s\n", info_.name, note.c_str());
        if (ending.status != 0) {
            web_failed(ending.message.c_str());
        } else {
            web_ended(ending.status);
        }
    }

private:
    const GameInfo& info_;
    web::WebFrontend frontend_;
    web::WebClock clock_;
    web::WebSpeaker speaker_{clock_};
};

}  // namespace

int play(int argc, char** argv, const GameInfo& info, const std::function<void(Console&)>& game) {
    PageEdition edition(info);
    return start_game(argc, argv, info, game, edition);
}

}  // namespace console
