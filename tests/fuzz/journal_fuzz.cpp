// Arbitrary bytes read as a journal: reading never fails but with a line
// inside the text, and a journal that reads is written back, key for key, to
// a text that reads as the same journal; an unfinished one goes on from its
// tail into a text that reads whole; a finished one counts in the record of
// play, as a trip or as one not counted, and its table keeps to 80 columns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/journal.h"
#include "console/record.h"
#include "voyzen/core/record.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Read as a journal of the game it starts with, so that both games'
    // journals get past their first line.
    const std::string_view game = text.starts_with("cardelo") ? "cardelo" : "voyzen";
    const console::ParsedJournal parsed = console::parse_journal(text, game);
    if (!parsed.ok()) {
        // The line named is one the text has (or the one after its last).
        std::size_t lines = 1;
        for (char c : text) lines += c == '\n';
        check(parsed.error->line >= 1 && static_cast<std::size_t>(parsed.error->line) <= lines + 1);
        for (char c : parsed.error->what) check(c >= 32 && c < 127);
        return 0;
    }
    const console::Journal& j = parsed.journal;
    std::string again = console::journal_header(j.game, j.version, j.seed, j.origin);
    console::JournalWriter w;
    for (int k : j.keys) {
        const std::string piece = w.key(k);
        check(!piece.empty());
        again += piece;
    }
    if (j.finished) again += w.end();
    const console::ParsedJournal back = console::parse_journal(again, game);
    check(back.ok() && back.journal.keys == j.keys && back.journal.finished == j.finished &&
          back.journal.seed == j.seed && back.journal.version == j.version && back.journal.origin == j.origin);
    if (!j.finished) {
        console::JournalWriter on(j.tail);
        std::string longer(text);
        longer += on.key('e');
        longer += on.key(13);
        longer += on.end();
        const console::ParsedJournal whole = console::parse_journal(longer, game);
        check(whole.ok() && whole.journal.finished && whole.journal.keys.size() == j.keys.size() + 2);
    } else {
        const console::Record r =
            console::build_record("voyzen", {voyzen::play_trip, voyzen::kRecord}, {{0, "fuzzed", j}});
        check(r.games + r.skipped == 1 && r.last.size() == r.games);
        const std::string table = console::record_table(r);
        std::size_t width = 0;
        for (char c : table) {
            width = c == '\n' ? 0 : width + 1;
            check(width <= 80);
        }
    }
    return 0;
}
