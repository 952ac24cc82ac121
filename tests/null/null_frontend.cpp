/*
 * Lends start_game a front end that lives in memory: keys come out of a string, journals go to a
 * shelf, and what the start reports is stored for the caller to compare. open lends the edition's
 * own keys, clock and speaker, so the edition must outlive the game. Sinks made by the shelf add
 * to the text kept there, and the listing, record and resume methods parse that same text again,
 * so journals put there by hand count as well.
 */
#include "null_frontend.h"

#include "console/journal.h"
#include "console/keys.h"

namespace null_frontend {

// read moves on for dropped characters too, so it counts characters taken from the string, not
// keys given out.
int StringKeys::read_key() {
    for (;;) {
        if (read >= keys_.size()) throw console::InputClosed();
        // Mapped as a terminal maps its bytes, so a control character that is
        // no key is dropped here too.
        const int key = console::keys::map(static_cast<unsigned char>(keys_[read++]));
        if (key != console::keys::kNoKey) return key;
    }
}

int NullEdition::refuse(const std::string& error) {
    refused = error;
    return 2;
}

int NullEdition::answer(const std::string& text) {
    answered = text;
    return 0;
}

console::Parts NullEdition::open() {
    ++opened;
    return {keys_, clock_, speaker_};
}

void NullEdition::finish(const console::Ending& end, const console::Screen* screen) {
    ++finished;
    ending = end;
    last_screen = screen != nullptr ? screen->dump() : "";
}

namespace {

class ShelfSink : public console::JournalSink {
public:
    ShelfSink(MemoryShelf& shelf, std::int64_t started_us, MemoryShelf::Kept* kept)
        : shelf_(shelf), started_us_(started_us), kept_(kept) {}

    bool append(std::string_view bytes) noexcept override {
        // Counts the accepted appends of all sinks together: with fail_from at 3, three go
        // through, the next is refused and the count stays at 3, so the refusals go on.
        if (shelf_.fail_from && shelf_.appends >= *shelf_.fail_from) return false;
        ++shelf_.appends;
        // Made only for an accepted append, so a refused first one leaves no empty journal. The
        // pointer stays good as others are added, because a list does not move its elements.
        if (kept_ == nullptr) kept_ = &shelf_.kept.emplace_back(MemoryShelf::Kept{started_us_, {}});
        kept_->text += bytes;
        return true;
    }
    std::string failure() const override { return "the shelf is full"; }

private:
    MemoryShelf& shelf_;
    std::int64_t started_us_;
    MemoryShelf::Kept* kept_;
};

}  // namespace

std::unique_ptr<console::JournalSink> MemoryShelf::create(std::int64_t started_us) {
    return std::make_unique<ShelfSink>(*this, started_us, nullptr);
}

std::unique_ptr<console::JournalSink> MemoryShelf::going_on(Kept& k) {
    return std::make_unique<ShelfSink>(*this, k.started_us, &k);
}

std::vector<std::string> NullEdition::journal_lines() {
    std::vector<std::string> lines;
    for (auto k = shelf.kept.rbegin(); k != shelf.kept.rend(); ++k) {
        const auto parsed = console::parse_journal(k->text, game_);
        lines.push_back(std::to_string(parsed.journal.seed) + " " + std::to_string(parsed.journal.keys.size()) +
                        (parsed.journal.finished ? " finished" : " unfinished"));
    }
    return lines;
}

std::vector<console::KeptJournal> NullEdition::finished_journals() {
    std::vector<console::KeptJournal> out;
    int n = 0;
    for (const auto& k : shelf.kept) {
        auto parsed = console::parse_journal(k.text, game_);
        // Text that does not parse is passed on without a journal, for the record to count. The
        // numbering comes after this line, so skipped games leave no gap in the names.
        if (parsed.ok() && !parsed.journal.finished) continue;
        out.push_back({k.started_us, "kept" + std::to_string(++n),
                       parsed.ok() ? std::optional<console::Journal>(std::move(parsed.journal)) : std::nullopt});
    }
    return out;
}

console::Resumable NullEdition::resumable() {
    console::Resumable out;
    for (auto k = shelf.kept.rbegin(); k != shelf.kept.rend(); ++k) {
        console::JournalRead read = console::read_journal_text("kept", k->text, game_, console::kJournalCap);
        // The search runs from the newest back, and text that cannot be read is passed over, so an
        // older unfinished journal can still be found.
        if (!read.journal || read.journal->finished) continue;
        out.read = std::move(read);
        out.sink = shelf.going_on(*k);
        return out;
    }
    return out;
}

console::JournalRead NullEdition::read_journal(const std::string& name) {
    const auto file = files.find(name);
    if (file == files.end()) return {{}, 0, name + ": No such file or directory"};
    return console::read_journal_text(name, file->second, game_, console::kJournalCap);
}

int NullEdition::decline(const std::string& line) {
    declined = line;
    return 2;
}

}  // namespace null_frontend
