// The record for tools: one JSON object.
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "console/record.h"

namespace console {
namespace {

// A JSON string of any bytes: what is not printable ASCII is escaped, a
// byte as the code point of its value.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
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
    return out + "\"";
}

std::string number(std::int64_t v, RecordUnit unit) {
    if (unit == RecordUnit::count) return std::to_string(v);
    const bool negative = v < 0;
    const std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    char text[32];
    std::snprintf(text, sizeof text, "%s%llu.%02llu", negative ? "-" : "", static_cast<unsigned long long>(m / 100),
                  static_cast<unsigned long long>(m % 100));
    return text;
}

const char* unit_name(RecordUnit unit) { return unit == RecordUnit::money ? "\"money\"" : "\"count\""; }

std::string utc_date(std::int64_t started_us) {
    const std::time_t seconds = static_cast<std::time_t>(started_us / 1'000'000);
    std::tm tm{};
    if (::gmtime_r(&seconds, &tm) == nullptr) return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace

std::string record_json(const Record& r) {
    const RecordLayout& layout = *r.layout;
    std::string out = "{\"game\":" + quoted(r.game) + ",\"games\":" + std::to_string(r.games) +
                      ",\"games_name\":" + quoted(layout.games) + ",\"games_label\":" + quoted(layout.played) + ",\"skipped\":" + std::to_string(r.skipped) +
                      ",\"endings\":[";
    for (std::size_t e = 0; e < layout.endings.size(); ++e) {
        out += (e ? "," : "") + std::string("{\"id\":") + quoted(layout.endings[e].id) +
               ",\"label\":" + quoted(layout.endings[e].label) + ",\"count\":" + std::to_string(r.endings[e]) + "}";
    }
    out += "],\"figures\":[";
    for (std::size_t f = 0; f < layout.figures.size(); ++f) {
        const RecordFigure& figure = layout.figures[f];
        const RecordUnit unit = layout.values[static_cast<std::size_t>(figure.value)].unit;
        out += (f ? "," : "") + std::string("{\"id\":") + quoted(figure.id) + ",\"label\":" + quoted(figure.label) +
               ",\"unit\":" + unit_name(unit) + ",\"value\":" + (r.figures[f] ? number(*r.figures[f], unit) : "null") + "}";
    }
    out += "],\"values\":[";
    for (std::size_t v = 0; v < layout.values.size(); ++v) {
        out += (v ? "," : "") + std::string("{\"id\":") + quoted(layout.values[v].id) +
               ",\"label\":" + quoted(layout.values[v].label) + ",\"unit\":" + unit_name(layout.values[v].unit) + "}";
    }
    out += "],\"last\":[";
    for (std::size_t i = 0; i < r.last.size(); ++i) {
        const RecordedGame& g = r.last[i];
        const int e = g.outcome.ending;
        out += (i ? "," : "") + std::string("{\"started\":") + quoted(utc_date(g.started_us)) +
               ",\"started_ms\":" + std::to_string(g.started_us / 1000) + ",\"id\":" + quoted(g.id) +
               ",\"ending\":" + (e >= 0 ? quoted(layout.endings[static_cast<std::size_t>(e)].id) : "null");
        for (std::size_t v = 0; v < layout.values.size(); ++v)
            out += "," + quoted(layout.values[v].id) + ":" + number(g.outcome.values[v], layout.values[v].unit);
        out += "}";
    }
    return out + "]}\n";
}

}  // namespace console
