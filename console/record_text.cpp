// The record as the player reads it: a plain table within 80 columns.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "console/record.h"

namespace console {
namespace {

constexpr std::size_t kLabelWidth = 40;  // a figure's label, before its value
constexpr std::size_t kFigureWidth = 12;
constexpr std::size_t kDateWidth = 16;   // "2024-05-01 12:00"

std::string money_text(std::int64_t cents) {
    const bool negative = cents < 0;
    // The magnitude is taken in unsigned arithmetic because negating the smallest int64 as a
    // signed value would overflow. The sign is printed apart, so -5 cents gives m = 5 and
    // "-$0.05", although its whole dollars are 0.
    const std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    char text[32];
    std::snprintf(text, sizeof text, "%s$%llu.%02llu", negative ? "-" : "", static_cast<unsigned long long>(m / 100),
                  static_cast<unsigned long long>(m % 100));
    return text;
}

std::string value_text(std::int64_t v, RecordUnit unit) {
    return unit == RecordUnit::money ? money_text(v) : std::to_string(v);
}

std::string padded(std::string text, std::size_t width) {
    // Cutting first keeps the subtraction below from wrapping around to a huge count.
    if (text.size() > width) text.resize(width);
    text.append(width - text.size(), ' ');
    return text;
}

std::string right(const std::string& text, std::size_t width) {
    // Unlike padded, this never cuts: a value wider than its column comes back whole and pushes
    // the line out, so no digits are lost.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string local_date(std::int64_t started_us) {
    const std::time_t seconds = static_cast<std::time_t>(started_us / 1'000'000);
    std::tm tm{};
    if (::localtime_r(&seconds, &tm) == nullptr) return "?";
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min);
    return text;
}

}  // namespace

// r.layout must not be null, and the endings and figures in r must run parallel to the layout's,
// since both are read with the same index.
std::string record_table(const Record& r) {
    const RecordLayout& layout = *r.layout;
    std::string out = r.game + ": your record of play\n\n";
    // A line is 40 + 12 = 52 columns; a longer label is cut, a longer value widens the line.
    const auto line = [&](const std::string& label, const std::string& value) {
        out += padded(label, kLabelWidth) + right(value, kFigureWidth) + "\n";
    };
    line(layout.played, std::to_string(r.games));
    for (std::size_t e = 0; e < layout.endings.size(); ++e)
        line(std::string("  ") + layout.endings[e].label, std::to_string(r.endings[e]));
    for (std::size_t f = 0; f < layout.figures.size(); ++f) {
        const RecordFigure& figure = layout.figures[f];
        // A figure has no unit of its own: it names one of the layout's values and is printed in
        // that value's unit.
        const RecordUnit unit = layout.values[static_cast<std::size_t>(figure.value)].unit;
        // A figure without a value shows "-", which keeps it distinct from a real 0.
        line(figure.label, r.figures[f] ? value_text(*r.figures[f], unit) : "-");
    }
    out += "\n";
    if (r.last.empty()) {
        out += "No finished " + std::string(layout.games) + " yet.\n";
    } else {
        out += std::string("The latest ") + layout.games + ", newest first:\n";
        // Each column as wide as its widest entry, two blanks apart.
        std::size_t ending_width = 6;
        // Widths start from the headings, so a column of short entries still fits its label.
        std::vector<std::size_t> widths;
        for (const RecordValue& v : layout.values) widths.push_back(std::string_view(v.label).size());
        const auto ending_of = [&](const RecordedGame& g) -> std::string {
            // A negative index means no ending, and is tested before the cast would turn it into a
            // huge one.
            return g.outcome.ending >= 0 ? layout.endings[static_cast<std::size_t>(g.outcome.ending)].label : "-";
        };
        // This pass measures the same texts that the rows print below, so there padded cuts no
        // ending and right finds room for every value.
        for (const RecordedGame& g : r.last) {
            ending_width = std::max(ending_width, ending_of(g).size());
            for (std::size_t v = 0; v < widths.size(); ++v)
                widths[v] = std::max(widths[v], value_text(g.outcome.values[v], layout.values[v].unit).size());
        }
        std::string head = padded("Date", kDateWidth) + "  " + padded("Ending", ending_width);
        for (std::size_t v = 0; v < widths.size(); ++v) head += "  " + right(layout.values[v].label, widths[v]);
        out += head + "\n";
        for (const RecordedGame& g : r.last) {
            // An unreadable date comes back as "?" and is padded to 16, so the later columns stay
            // aligned.
            std::string row = padded(local_date(g.started_us), kDateWidth) + "  " + padded(ending_of(g), ending_width);
            for (std::size_t v = 0; v < widths.size(); ++v)
                row += "  " + right(value_text(g.outcome.values[v], layout.values[v].unit), widths[v]);
            out += row + "\n";
        }
    }
    if (r.skipped > 0) {
        out += "\n" + std::to_string(r.skipped) + (r.skipped == 1 ? " journal" : " journals") +
               " not counted: unreadable, or no longer played to the end.\n";
    }
    return out;
}

}  // namespace console
