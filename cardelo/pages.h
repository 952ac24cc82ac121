// The three instruction pages as data: their paragraphs and their keys.
#pragma once

#include <span>
#include <string_view>

namespace cardelo::pages {

// A paragraph's lines; the first one carries the five-space indent.
using Paragraph = std::span<const std::string_view>;

struct Turn {
    char key;  // upper case; the lower case is the same
    int to;    // the page shown next, 0 to leave
};

struct Page {
    const char* heading;  // at (13, 3), or none
    int first_row;        // where the text starts, from column 1
    std::span<const Paragraph> paragraphs;
    const char* prompt;  // at (1, 24)
    std::span<const Turn> turns;
};

// Pages 1 to 3, at index 0 to 2.
std::span<const Page> all();

}  // namespace cardelo::pages
