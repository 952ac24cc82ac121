/*
 * Passes a game's keys to a JournalSink and turns failures into a note for later instead of an
 * exception in the game. Text goes through writer_ and then put, which holds it in memory until
 * there is a sink, so a new journal's header goes out with the first text written. The first
 * failure calls stop, after which nothing more is written.
 */
#include "console/journal_recorder.h"

#include <utility>

namespace console {
JournalRecorder::JournalRecorder(std::string header, JournalSink* sink, std::size_t cap)
    : sink_(sink), cap_(cap), held_(std::move(header)) {}

// Counting from what the sink already holds makes the cap and the note cover the whole journal.
JournalRecorder::JournalRecorder(const Journal& resumed, std::size_t bytes, JournalSink& sink, std::size_t cap)
    : writer_(resumed.tail), sink_(&sink), cap_(cap), bytes_(bytes), kept_(resumed.keys.size()) {}

void JournalRecorder::stop(const std::string& why) noexcept {
    stopped_ = true;
    held_.clear();
    held_.shrink_to_fit();
    try {
        note_ = kept_ == 0 ? "no journal of this game was kept: " + why
                           : "this game's journal stopped after " + std::to_string(kept_) +
                                 (kept_ == 1 ? " key: " : " keys: ") + why;
    } catch (...) {
        // Out of memory for a note: the journal has stopped all the same.
    }
}

void JournalRecorder::put(std::string_view text, std::size_t keys) {
    if (sink_ == nullptr) {
        held_ += text;
        held_keys_ += keys;
        return;
    }
    std::string out = std::move(held_);
    out += text;
    held_.clear();
    keys += held_keys_;
    held_keys_ = 0;
    // Checked before writing, so no append takes the journal past the cap; reaching it exactly is
    // allowed, and the end line counts too.
    if (bytes_ + out.size() > cap_) return stop("it reached " + journal_size_text(cap_));
    if (!sink_->append(out)) return stop(sink_->failure());
    bytes_ += out.size();
    kept_ += keys;
}

void JournalRecorder::key(int code) noexcept {
    if (stopped_) return;
    try {
        std::string text = writer_.key(code);
        // Skipping one key would give those after it another meaning when played back, so the
        // journal stops here.
        if (text.empty()) return stop("a key it cannot hold (code " + std::to_string(code) + ")");
        put(text, 1);
    } catch (...) {
        stop("out of memory");
    }
}

void JournalRecorder::finish() noexcept {
    // A journal still held was never attached: the one played from is the
    // record of this game.
    if (stopped_ || sink_ == nullptr) return;
    try {
        put(writer_.end(), 0);
    } catch (...) {
        stop("out of memory");
    }
}

void JournalRecorder::attach(JournalSink& sink) noexcept {
    if (stopped_) return;
    sink_ = &sink;
    // With no keys held, the header waits for the next put.
    if (held_keys_ == 0) return;
    try {
        put({}, 0);
    } catch (...) {
        stop("out of memory");
    }
}

}  // namespace console
