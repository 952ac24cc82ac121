// The record for tools: one JSON object. Written piece by piece into one
// string: the page links this, and every temporary string would cost it.
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "console/record.h"

namespace console {
namespace {

// A JSON string of any bytes: what is not printable ASCII is escaped, a
// byte as the code point of its value.
void put_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        // Where char is signed, a byte from 0x80 up would be negative and print as more than four
        // hex digits.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u >= 0x7f) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", u);
            out += esc;
        } else {
            out += c;
        }
    }
    out += '"';
}

// `,"key":` (without the comma for the first of an object).
void put_key(std::string& out, std::string_view key, bool first = false) {
    if (!first) out += ',';
    out += '"';
    // The key goes in unescaped, so it must hold no quote, backslash or control character. This
    // also binds the value ids that record_json uses as keys.
    out += key;
    out += "\":";
}

// Writes a count as a plain integer and money, held in cents, with two decimals: 12345 becomes
// 123.45.
void put_number(std::string& out, std::int64_t v, RecordUnit unit) {
    char text[32];
    if (unit == RecordUnit::count) {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v));
    } else {
        // The sign is written apart from the digits because the whole part may be 0: -5 cents must
        // give -0.05.
        const bool negative = v < 0;
        // Negating in unsigned arithmetic keeps the lowest int64 value defined, as its magnitude
        // does not fit the signed type.
        const std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        std::snprintf(text, sizeof text, "%s%llu.%02llu", negative ? "-" : "", static_cast<unsigned long long>(m / 100),
                      static_cast<unsigned long long>(m % 100));
    }
    out += text;
}

void put_unit(std::string& out, RecordUnit unit) {
    put_key(out, "unit");
    out += unit == RecordUnit::money ? "\"money\"" : "\"count\"";
}

// `{"id":...,"label":...` of an ending, a value or a figure.
void put_named(std::string& out, const char* id, const char* label) {
    // The object is left open: the caller adds its own members and the closing brace.
    out += '{';
    put_key(out, "id", true);
    put_string(out, id);
    put_key(out, "label");
    put_string(out, label);
}

// "2024-05-01T12:00:03Z", by hand: strftime would bring the locale's
// tables into the page.
void put_date(std::string& out, std::int64_t started_us) {
    // Microseconds are cut to whole seconds. If gmtime_r fails, text stays empty and the date is
    // written as an empty string.
    const std::time_t seconds = static_cast<std::time_t>(started_us / 1'000'000);
    std::tm tm{};
    char text[48] = "";
    if (::gmtime_r(&seconds, &tm) != nullptr)
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                      tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    put_string(out, text);
}

}  // namespace

// Needs a record whose layout is set and still alive, and whose endings and figures are as long as
// the layout's lists, since they are read by the same index. build_record sizes them that way.
std::string record_json(const Record& r) {
    const RecordLayout& layout = *r.layout;
    std::string out = "{";
    put_key(out, "game", true);
    put_string(out, r.game);
    put_key(out, "games");
    put_number(out, static_cast<std::int64_t>(r.games), RecordUnit::count);
    put_key(out, "games_name");
    put_string(out, layout.games);
    put_key(out, "games_label");
    put_string(out, layout.played);
    put_key(out, "skipped");
    put_number(out, static_cast<std::int64_t>(r.skipped), RecordUnit::count);
    put_key(out, "endings");
    out += '[';
    for (std::size_t e = 0; e < layout.endings.size(); ++e) {
        if (e > 0) out += ',';
        put_named(out, layout.endings[e].id, layout.endings[e].label);
        put_key(out, "count");
        put_number(out, static_cast<std::int64_t>(r.endings[e]), RecordUnit::count);
        out += '}';
    }
    out += ']';
    put_key(out, "figures");
    out += '[';
    for (std::size_t f = 0; f < layout.figures.size(); ++f) {
        const RecordFigure& figure = layout.figures[f];
        // A figure is printed in the unit of the value it tallies, so figure.value must be a valid
        // index into layout.values.
        const RecordUnit unit = layout.values[static_cast<std::size_t>(figure.value)].unit;
        if (f > 0) out += ',';
        put_named(out, figure.id, figure.label);
        put_unit(out, unit);
        put_key(out, "value");
        // A least or most that no game contributed to has no value and becomes null; build_record
        // has already turned an empty total into 0.
        if (r.figures[f])
            put_number(out, *r.figures[f], unit);
        else
            out += "null";
        out += '}';
    }
    out += ']';
    put_key(out, "values");
    out += '[';
    for (std::size_t v = 0; v < layout.values.size(); ++v) {
        if (v > 0) out += ',';
        put_named(out, layout.values[v].id, layout.values[v].label);
        put_unit(out, layout.values[v].unit);
        out += '}';
    }
    out += ']';
    put_key(out, "last");
    out += '[';
    for (std::size_t i = 0; i < r.last.size(); ++i) {
        const RecordedGame& g = r.last[i];
        if (i > 0) out += ',';
        out += '{';
        put_key(out, "started", true);
        put_date(out, g.started_us);
        put_key(out, "started_ms");
        // Microseconds to milliseconds, which keeps the fraction of a second that the date string
        // drops.
        put_number(out, g.started_us / 1000, RecordUnit::count);
        put_key(out, "id");
        put_string(out, g.id);
        put_key(out, "ending");
        // An ending of -1 is none of the layout's endings, so it is written as null.
        if (g.outcome.ending >= 0)
            put_string(out, layout.endings[static_cast<std::size_t>(g.outcome.ending)].id);
        else
            out += "null";
        // The values become members of the game's own object under their ids, so an id equal to
        // "started", "started_ms", "id" or "ending" would repeat a key.
        for (std::size_t v = 0; v < layout.values.size(); ++v) {
            put_key(out, layout.values[v].id);
            put_number(out, g.outcome.values[v], layout.values[v].unit);
        }
        out += '}';
    }
    // Closes the list of last games and the outer object.
    out += "]}\n";
    return out;
}

}  // namespace console
