// Keeping a game's journal as it plays: every key the game consumes goes to
// the journal's sink before the game acts on it. Where the journal lives is
// the edition's business (a file in the terminal, the page's storage); what
// is written, when, and up to what length is decided here once. Nothing here
// ever throws into the game or stops it: a journal that cannot be kept is a
// one-line note for the player at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/frontend.h"
#include "console/journal.h"

namespace console {

class JournalRecorder {
public:
    // A new journal with this header (journal_header). With a sink its text
    // goes out with the first key; without one the journal is held until
    // attach().
    JournalRecorder(std::string header, JournalSink* sink, std::size_t cap = kJournalCap);
    // An unfinished journal going on in its own sink, which holds `bytes`.
    JournalRecorder(const Journal& resumed, std::size_t bytes, JournalSink& sink, std::size_t cap = kJournalCap);

    // A key the game consumed.
    void key(int code) noexcept;
    // The game's program returned.
    void finish() noexcept;
    // From now on the journal goes to `sink`, starting with all that was
    // held, in one append.
    void attach(JournalSink& sink) noexcept;

    // Empty while the journal is kept whole; else one line for the player.
    const std::string& note() const { return note_; }
    // The keys in the journal's sink.
    std::size_t keys_kept() const { return kept_; }

private:
    // May throw (out of memory); its callers stop the journal then.
    void put(std::string_view text, std::size_t keys);
    void stop(const std::string& why) noexcept;

    JournalWriter writer_;
    JournalSink* sink_;
    std::size_t cap_;
    std::size_t bytes_ = 0;
    std::size_t kept_ = 0;
    std::string held_;           // text not yet given to the sink
    std::size_t held_keys_ = 0;
    bool stopped_ = false;
    std::string note_;
};

// The front end of a game that keeps a journal: every key read from
// `inner` goes to the recorder before the game has it.
class JournalTap : public ForwardingFrontend {
public:
    JournalTap(Frontend& inner, JournalRecorder& recorder) : ForwardingFrontend(inner), recorder_(recorder) {}

    int read_key() override { return kept(ForwardingFrontend::read_key()); }
    int read_line_key() override { return kept(ForwardingFrontend::read_line_key()); }

private:
    int kept(int key) {
        recorder_.key(key);
        return key;
    }

    JournalRecorder& recorder_;
};

}  // namespace console
