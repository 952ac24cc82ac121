// A front end with nothing behind it: keys from a string, no screen, a
// virtual clock and a silent speaker, started through the core's
// start_game like the terminal and the page. What the game and the start
// left behind (the answer, the refusal, the ending, the last screen) is kept
// for the caller to read.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"
#include "console/frontend.h"
#include "console/speaker.h"

namespace null_frontend {

// Keys from a string, each as typed ('\r' is ENTER); when they run out the
// input is closed, as a terminal's is when it goes.
class StringKeys : public console::Frontend {
public:
    StringKeys(std::string_view keys, const console::Clock& clock) : keys_(keys), clock_(clock) {}

    void present(const console::Screen&) override {}
    int read_key() override;
    void bell() override { ++bells; }
    // A fixed day, then the virtual clock's seconds: the same keys give the
    // same game, also without a seed.
    std::int64_t time_now() override { return kDay + clock_.now() / 1'000'000; }

    static constexpr std::int64_t kDay = 1'700'000'000;
    int bells = 0;
    std::size_t read = 0;

private:
    std::string keys_;
    const console::Clock& clock_;
};

// Journals kept in memory, oldest first, each made at its first append.
// Appends can be made to fail from the n-th one on, as a full disk would.
class MemoryShelf : public console::JournalStore {
public:
    struct Kept {
        std::int64_t started_us = 0;
        std::string text;
    };

    std::unique_ptr<console::JournalSink> create(std::int64_t started_us) override;
    // A sink that goes on with the kept journal `kept`.
    std::unique_ptr<console::JournalSink> going_on(Kept& kept);

    std::list<Kept> kept;
    std::optional<std::size_t> fail_from;  // appends of the whole shelf
    std::size_t appends = 0;
};

class NullEdition : public console::Edition {
public:
    explicit NullEdition(std::string_view keys, std::string game = "null") : game_(std::move(game)), keys_(keys, clock_) {}

    int refuse(const std::string& error) override;
    int answer(const std::string& text) override;
    console::Parts open() override;
    void playing() override { ++played; }
    void finish(const console::Ending& ending, const console::Screen* screen) override;

    // Journals in `shelf` (none when keeps_journals is false), files for
    // --replay in `files`.
    console::JournalStore* journals() override { return keeps_journals ? &shelf : nullptr; }
    std::vector<std::string> journal_lines() override;
    std::vector<console::KeptJournal> finished_journals() override;
    int show_record(const console::Record& record, bool json) override {
        return answer(json ? console::record_json(record) : console::record_table(record));
    }
    console::Resumable resumable() override;
    console::JournalRead read_journal(const std::string& name) override;
    int decline(const std::string& line) override;

    const StringKeys& keys() const { return keys_; }
    const console::VirtualClock& clock() const { return clock_; }

    std::optional<std::string> refused;
    std::optional<std::string> answered;
    int opened = 0;
    int played = 0;
    int finished = 0;
    std::optional<std::string> declined;
    bool keeps_journals = true;
    MemoryShelf shelf;
    std::map<std::string, std::string> files;
    console::Ending ending;
    // The screen the game stood on at its end; empty when no game ran.
    std::string last_screen;

private:
    std::string game_;
    console::VirtualClock clock_;
    StringKeys keys_;
    console::SilentSpeaker speaker_;
};

}  // namespace null_frontend
