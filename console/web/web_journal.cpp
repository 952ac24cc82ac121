/*
 * Moves journals between the game and the page: appended bytes go straight out, while kept and
 * given ones come in by asking for a length, sizing a string to it and having it filled.
 */
#include "web_journal.h"

#include <string>

#include "host.h"

namespace console::web {

bool PageSink::append(std::string_view bytes) noexcept {
    const std::int64_t started_ms = started_us_ / 1000;  // whole milliseconds, as the page names journals
    web_journal_append(bytes.data(), static_cast<int>(bytes.size()), static_cast<double>(started_ms));
    return true;
}

std::vector<KeptJournal> kept_journals(std::string_view game) {
    std::vector<KeptJournal> out;
    const int count = web_kept_count();
    for (int i = 0; i < count; ++i) {
        // One byte more than the id's length, which pop_back drops again so that the id carries no
        // trailing NUL.
        std::string id(static_cast<std::size_t>(web_kept_id_length(i)) + 1, '\0');
        web_kept_id(i, id.data());
        id.pop_back();
        std::string text(static_cast<std::size_t>(web_kept_length(i)), '\0');
        web_kept_copy(i, text.data());
        ParsedJournal parsed = parse_journal(text, game);
        // Milliseconds back to microseconds: 1234 becomes 1,234,000.
        KeptJournal k{static_cast<std::int64_t>(web_kept_started(i)) * 1000, std::move(id), std::nullopt};
        // A text that fails to parse is still listed, with its id and start but no journal.
        if (parsed.ok()) k.journal = std::move(parsed.journal);
        out.push_back(std::move(k));
    }
    return out;
}

JournalRead given_journal(std::string_view game) {
    const int length = web_given_length();
    // Only a negative length means nothing was given; an empty text still goes to the parser.
    if (length < 0) return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    web_given_copy(text.data());
    const auto name_length = static_cast<std::size_t>(web_given_name_length());
    std::string name(name_length + 1, '\0');  // room for the terminating NUL written with it
    web_given_name(name.data());
    name.resize(name_length);
    return read_journal_text(name, text, game, kJournalCap);
}

}  // namespace console::web
