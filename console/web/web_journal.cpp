#include "web_journal.h"

#include <string>

#include "host.h"

namespace console::web {

bool PageSink::append(std::string_view bytes) noexcept {
    const std::int64_t started_ms = started_us_ / 1000;  // whole milliseconds, as the page names journals
    web_journal_append(bytes.data(), static_cast<int>(bytes.size()), static_cast<double>(started_ms));
    return true;
}

JournalRead given_journal(std::string_view game) {
    const int length = web_given_length();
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
