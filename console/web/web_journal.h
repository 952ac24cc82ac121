// The page's journals: the game's text goes to the page a piece at a time
// (the page keeps it in its storage and in its share link), and a journal
// the page gives the game (one of its own to resume, a file dropped onto it,
// one in its address) is read by the core's own parser.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/journal.h"
#include "console/journal_recorder.h"
#include "console/record.h"

namespace console::web {

// Each append goes to the page with when its game started; the page never
// refuses one here (a storage that is full is the page's to say).
class PageSink final : public JournalSink {
public:
    explicit PageSink(std::int64_t started_us) : started_us_(started_us) {}
    bool append(std::string_view bytes) noexcept override;
    std::string failure() const override { return {}; }

private:
    std::int64_t started_us_;
};

class PageStore final : public JournalStore {
public:
    std::unique_ptr<JournalSink> create(std::int64_t started_us) override {
        return std::make_unique<PageSink>(started_us);
    }
};

// The finished journals the page gave for the record of play, each under
// its id, with when its game started.
std::vector<KeptJournal> kept_journals(std::string_view game);

// The journal the page gave with the game's start, read for `game`; its
// name is the page's, and an error names it. Nothing given: no journal and
// no error.
JournalRead given_journal(std::string_view game);

}  // namespace console::web
