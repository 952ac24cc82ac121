/*
 * Turns the text of a journal into a Journal, and a game's keys back into such text. Parser cuts
 * the text into lines and reads them in a fixed order: the header lines, the keys line, then
 * escaped keys up to an optional end line; the first bad line stops it with a line number and a
 * message. JournalWriter makes the pieces a journal grows by. encode holds the escapes that
 * key_line undoes, so the two must change together.
 */
#include "console/journal.h"

#include <algorithm>

#include "console/console.h"
#include "console/options.h"
#include "console/safe_text.h"
#include "console/screen.h"

namespace console {

// Only whole millions become MB, so nothing is rounded: 10000000 gives "10 MB", 1500000 gives
// "1500000 bytes".
std::string journal_size_text(std::size_t bytes) {
    if (bytes % 1'000'000 == 0) return std::to_string(bytes / 1'000'000) + " MB";
    return std::to_string(bytes) + " bytes";
}

namespace {

// A message shows at most this much of a line it quotes.
constexpr std::size_t kShownChars = 40;

bool printable(char c) { return is_printable(static_cast<unsigned char>(c)); }
bool digits_only(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
bool lower_word(std::string_view s) {
    return !s.empty() && s.size() <= 20 &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// A piece of the file quoted in a message: safe to show and not too long.
std::string quoted(std::string_view text) {
    const bool cut = text.size() > kShownChars;
    return "'" + safe_text(text.substr(0, kShownChars)) + "'" + (cut ? "..." : "");
}

// An empty result means that a journal cannot hold the key; is_journal_key and JournalWriter::key
// rely on that. The backslash is doubled so that a single one can only open an escape.
std::string encode(int key) {
    switch (key) {
    case '\\': return "\\\\";
    case kEnter: return "\\r";
    case kBackspace: return "\\b";
    case kEsc: return "\\e";
    default: return is_printable(key) ? std::string(1, static_cast<char>(key)) : std::string();
    }
}

// The text cut into lines; `ended` tells whether a newline ends the last.
struct Lines {
    // Views into the text given to split, which must outlive them.
    std::vector<std::string_view> lines;
    bool ended = false;
};

// A final newline closes the last line and opens no further one: "a\nb" gives two lines with ended
// false, "a\nb\n" the same two with ended true. Empty text gives no lines and ended false.
Lines split(std::string_view text) {
    Lines out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            out.lines.push_back(text.substr(start));
            return out;
        }
        out.lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    out.ended = !text.empty();
    return out;
}

class Parser {
public:
    Parser(std::string_view text, std::string_view game) : split_(split(text)), game_(game) {}

    ParsedJournal run() {
        ParsedJournal out;
        out.error = read(out.journal);
        return out;
    }

private:
    std::optional<JournalError> fail(std::size_t index, std::string what) const {
        return JournalError{static_cast<int>(index + 1), std::move(what)};
    }
    const std::vector<std::string_view>& lines() const { return split_.lines; }

    // Each step returns an error or nothing. first_line has to come first: it sets format_, which
    // decides whether a from line stands at index 3, ahead of the keys line.
    std::optional<JournalError> read(Journal& j) {
        if (lines().empty()) return fail(0, "an empty file, not a journal");
        if (auto e = first_line(j)) return e;
        if (auto e = version_line(j)) return e;
        if (auto e = seed_line(j)) return e;
        std::size_t at = 3;
        if (format_ == kJournalFormatWithOrigin) {
            if (auto e = from_line(at, j)) return e;
            ++at;
        }
        if (lines().size() <= at) return fail(at, "the keys line is missing");
        if (lines()[at] != "keys") {
            if (lines()[at].starts_with("from ")) return fail(at, "a from line in a journal of format 1");
            return fail(at, "not the keys line: " + quoted(lines()[at]));
        }
        const std::size_t first_keys = at + 1;
        for (std::size_t i = first_keys; i < lines().size(); ++i) {
            const std::string_view line = lines()[i];
            if (j.finished) return fail(i, "text after end: " + quoted(line));
            // Tested before the line is read as keys, so keys that spell kJournalEnd would be
            // taken for the end; JournalWriter::key breaks the line to prevent that.
            if (line == kJournalEnd) {
                j.finished = true;
                continue;
            }
            // The writer breaks only a line that has text, so it never leaves an empty one.
            if (line.empty()) return fail(i, "an empty line among the keys");
            if (auto e = key_line(i, j)) return e;
        }
        // The second value tells the writer what kind of line is open: true for a line of keys,
        // false when the text stops right after "keys", where a newline must come before the first
        // key.
        if (!split_.ended && !j.finished) j.tail = {std::string(lines().back()), lines().size() > first_keys};
        return std::nullopt;
    }

    std::optional<JournalError> first_line(Journal& j) {
        const std::string_view line = lines()[0];
        const std::size_t a = line.find(' ');
        const std::size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
        const std::string_view name = line.substr(0, a);
        // With no second space b is npos and substr clamps the length to the rest of the line; the
        // format is then empty and digits_only refuses it.
        const std::string_view word = a == std::string_view::npos ? std::string_view() : line.substr(a + 1, b - a - 1);
        const std::string_view format = b == std::string_view::npos ? std::string_view() : line.substr(b + 1);
        if (!lower_word(name) || word != "journal" || !digits_only(format)) return fail(0, "not a journal: " + quoted(line));
        if (name != game_) return fail(0, "a journal of " + std::string(name) + ", not of " + std::string(game_));
        // Leading zeros are dropped, so "01" reads as "1", while all zeros leave an empty text
        // that matches no format. Comparing text means a long run of digits cannot overflow.
        const std::string_view number = format.substr(std::min(format.find_first_not_of('0'), format.size()));
        if (number == std::to_string(kJournalFormat)) {
            format_ = kJournalFormat;
        } else if (number == std::to_string(kJournalFormatWithOrigin)) {
            format_ = kJournalFormatWithOrigin;
        } else {
            return fail(0, "unknown journal format: " + quoted(format));
        }
        j.game = name;
        return std::nullopt;
    }

    std::optional<JournalError> version_line(Journal& j) const {
        if (lines().size() < 2) return fail(1, "the version line is missing");
        const std::string_view line = lines()[1];
        constexpr std::string_view kWord = "version ";
        // substr throws on a start past the end, so for a line shorter than the word the start is
        // held to the line's length; starts_with then refuses it.
        const std::string_view value = line.substr(std::min(kWord.size(), line.size()));
        const bool good = line.starts_with(kWord) && !value.empty() && value.size() <= kShownChars &&
                          std::all_of(value.begin(), value.end(), [](char c) { return printable(c) && c != ' '; });
        if (!good) return fail(1, "not a version line: " + quoted(line));
        j.version = value;
        return std::nullopt;
    }

    std::optional<JournalError> seed_line(Journal& j) const {
        if (lines().size() < 3) return fail(2, "the seed line is missing");
        const std::string_view line = lines()[2];
        constexpr std::string_view kWord = "seed ";
        if (!line.starts_with(kWord)) return fail(2, "not a seed line: " + quoted(line));
        const std::string_view value = line.substr(kWord.size());
        const auto seed = parse_seed(value);
        if (!seed) return fail(2, "not a seed: " + quoted(value));
        j.seed = *seed;
        return std::nullopt;
    }

    // "from ID N": the journal taken over and how many of its keys.
    std::optional<JournalError> from_line(std::size_t at, Journal& j) const {
        if (lines().size() <= at) return fail(at, "the from line is missing");
        const std::string_view line = lines()[at];
        constexpr std::string_view kWord = "from ";
        if (!line.starts_with(kWord)) return fail(at, "not a from line: " + quoted(line));
        const std::string_view rest = line.substr(kWord.size());
        const std::size_t space = rest.find(' ');
        const std::string_view id = rest.substr(0, space);
        const std::string_view count = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        if (!is_journal_origin_id(id) || !digits_only(count) || count.size() > kMaxCountDigits)
            return fail(at, "not a from line: " + quoted(line));
        // The check above allows at most nine digits, so the largest count, 999999999, fits even a
        // 32-bit size_t. "120" goes 1, 12, 120.
        std::size_t keys = 0;
        for (char c : count) keys = keys * 10 + static_cast<std::size_t>(c - '0');
        j.origin = JournalOrigin{std::string(id), keys};
        return std::nullopt;
    }

    std::optional<JournalError> key_line(std::size_t i, Journal& j) const {
        const std::string_view line = lines()[i];
        for (std::size_t k = 0; k < line.size(); ++k) {
            const char c = line[k];
            if (c != '\\') {
                if (!printable(c)) return fail(i, "not a key a game can read: " + quoted(line.substr(k, 1)));
                j.keys.push_back(c);
                continue;
            }
            // The writer keeps both characters of an escape on one line, so a backslash at a
            // line's end is an error. A text cut off there is refused too, not kept as a tail.
            if (k + 1 == line.size()) {
                const bool last = i + 1 == lines().size() && !split_.ended;
                return fail(i, last ? "the file ends inside an escape" : "a line ends inside an escape");
            }
            switch (line[++k]) {
            case '\\': j.keys.push_back('\\'); break;
            case 'r': j.keys.push_back(kEnter); break;
            case 'b': j.keys.push_back(kBackspace); break;
            case 'e': j.keys.push_back(kEsc); break;
            default: return fail(i, "unknown escape: " + quoted(line.substr(k - 1, 2)));
            }
        }
        return std::nullopt;
    }

    // More keys than any journal can hold (its cap is ten million bytes).
    static constexpr std::size_t kMaxCountDigits = 9;

    Lines split_;
    std::string_view game_;
    int format_ = kJournalFormat;
};

}  // namespace

ParsedJournal parse_journal(std::string_view text, std::string_view game) { return Parser(text, game).run(); }

std::string journal_error_line(std::string_view file, const JournalError& error) {
    return safe_text(file) + ":" + std::to_string(error.line) + ": " + error.what;
}

JournalRead read_journal_text(std::string_view name, std::string_view text, std::string_view game, std::size_t cap) {
    JournalRead out;
    // A text of exactly cap bytes still passes. The check comes first, so a longer one is never
    // parsed.
    if (text.size() > cap) {
        out.error = safe_text(name) + ": " + journal_too_long(cap);
        return out;
    }
    ParsedJournal parsed = parse_journal(text, game);
    if (!parsed.ok()) {
        out.error = journal_error_line(name, *parsed.error);
        return out;
    }
    out.journal = std::move(parsed.journal);
    out.bytes = text.size();
    return out;
}

std::string journal_too_long(std::size_t cap) {
    return "longer than any journal (over " + journal_size_text(cap) + ")";
}

std::string version_warning(const Journal& journal, std::string_view version) {
    if (journal.version == version) return {};
    return "this journal was written by version " + safe_text(journal.version) +
           "; the rules may have changed since";
}

bool is_journal_key(int key) { return !encode(key).empty(); }

// The version has to be one word of at most 40 printable characters, or version_line will refuse
// the journal when it is read back.
std::string journal_header(std::string_view game, std::string_view version, std::uint16_t seed,
                           const std::optional<JournalOrigin>& origin) {
    std::string out = std::string(game) + " journal " +
                      std::to_string(origin ? kJournalFormatWithOrigin : kJournalFormat) + "\nversion " +
                      std::string(version) + "\nseed " + std::to_string(seed) + "\n";
    if (origin) out += "from " + journal_origin_id(origin->id) + " " + std::to_string(origin->keys) + "\n";
    return out + "keys\n";
}

bool is_journal_origin_id(std::string_view id) {
    return !id.empty() && id.size() <= kJournalOriginIdMax &&
           std::all_of(id.begin(), id.end(), [](char c) { return printable(c) && c != ' '; });
}

// Makes a name fit is_journal_origin_id: it is cut to length, then each space or unprintable byte
// becomes an underscore, "my game" giving "my_game". Two names can end up with the same id.
std::string journal_origin_id(std::string_view name) {
    std::string out(name.substr(0, kJournalOriginIdMax));
    for (char& c : out) {
        if (!printable(c) || c == ' ') c = '_';
    }
    return out.empty() ? "journal" : out;
}

// Returns the text to append for one key, or nothing for a key that cannot be held. line_ mirrors
// the open last line, so the pieces have to be appended in order and whole.
std::string JournalWriter::key(int code) {
    const std::string text = encode(code);
    if (text.empty()) return {};
    std::string out;
    // A new line when the header's last line is still open, when the key
    // would not fit, and when the line would read as the end of the journal.
    const bool fresh = !line_.empty() &&
                       (!keys_line_ || line_.size() + text.size() > kJournalLineWidth || line_ + text == kJournalEnd);
    // The newline comes before the key that needs it, so the last line stays open between keys.
    // Escapes move whole: with one place left, a two-character escape starts the next line.
    if (fresh) {
        out = "\n";
        line_.clear();
        keys_line_ = true;
    }
    out += text;
    line_ += text;
    return out;
}

// An open line is closed first, so that the end stands on a line of its own.
std::string JournalWriter::end() {
    std::string out = (line_.empty() ? "" : "\n") + std::string(kJournalEnd) + "\n";
    line_.clear();
    return out;
}

}  // namespace console
