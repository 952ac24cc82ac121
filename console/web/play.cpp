// A game in a web page: what the page adds to the core's start (start.h).
// The game runs in the page's worker, its screen and bell go to the page,
// keys come from it, and the speaker feeds the page's audio worklet. The
// game's journal goes to the page, which keeps it; a journal the page gives
// (one to resume, one to watch) is read here with the terminal's messages.
#include <cstdio>
#include <memory>
#include <string>

#include "console/frontend.h"
#include "host.h"
#include "web_clock.h"
#include "web_frontend.h"
#include "web_journal.h"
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

    JournalStore* journals() override { return &store_; }

    // The page gives the journal to go on with: one it kept, or one from
    // its address; the page keeps where it goes on.
    Resumable resumable() override {
        Resumable out;
        out.read = web::given_journal(info_.name);
        if (out.read.journal) out.sink = std::make_unique<web::PageSink>(0);
        return out;
    }

    // A journal dropped onto the page or in its address, under its name.
    JournalRead read_journal(const std::string&) override {
        JournalRead read = web::given_journal(info_.name);
        if (!read.journal && read.error.empty()) read.error = "no journal was given";
        return read;
    }

    std::vector<KeptJournal> finished_journals() override { return web::kept_journals(info_.name); }

    // The page reads the record as JSON, and draws it itself.
    int show_record(const Record& record, bool) override {
        web_record(record_json(record).c_str());
        web_ended(0);
        return 0;
    }

    int decline(const std::string& line) override {
        web_declined((std::string(info_.name) + ": " + line).c_str());
        return 2;
    }

    Parts open() override { return {frontend_, clock_, speaker_}; }

    void playing() override { web_playing(); }

    // The notes go beside the screen, as the terminal says them after it.
    void finish(const Ending& ending, const Screen* screen) override {
        if (screen != nullptr) frontend_.present(*screen);
        for (const std::string& note : ending.notes) web_note((std::string(info_.name) + ": " + note).c_str());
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
    web::PageStore store_;
};

}  // namespace

int play(int argc, char** argv, const GameInfo& info, const GameEntry& game) {
    PageEdition edition(info);
    return start_game(argc, argv, info, game, edition);
}

}  // namespace console
