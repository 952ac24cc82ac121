/*
 * Models a text screen as a grid of characters with a cursor counted from 1, so cell indexes
 * subtract 1. write() feeds put() one character at a time, and put() wraps and scrolls through
 * newline(). The cursor stays inside the grid between calls, which lets put() and clreol() index
 * without a check.
 */
#include "console/screen.h"

#include <algorithm>

namespace console {

Screen::Screen() { clear(); }

void Screen::clear() {
    for (auto& r : cells_) r.fill(' ');
    col_ = 1;
    row_ = 1;
    ++version_;
}

void Screen::gotoxy(int col, int row) {
    if (col < 1 || col > kCols || row < 1 || row > kRows) return;
    col_ = col;
    row_ = row;
}

void Screen::clreol() {
    auto& r = cells_[row_ - 1];
    std::fill(r.begin() + (col_ - 1), r.end(), ' ');
    ++version_;
}

void Screen::scroll() {
    std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
    cells_.back().fill(' ');
}

void Screen::newline() {
    col_ = 1;
    if (++row_ > kRows) {
        scroll();
        row_ = kRows;
    }
}

void Screen::put(char c) {
    switch (c) {
    case '\n':
        newline();
        break;
    case '\r':
        col_ = 1;
        break;
    case kBell:
        ++bells_;
        break;
    default:
        cells_[row_ - 1][col_ - 1] = c;
        // Wraps as soon as the last column is filled, so a character in the bottom right cell
        // scrolls the screen at once.
        if (++col_ > kCols) newline();
        break;
    }
    ++version_;
}

void Screen::write(std::string_view text) {
    for (char c : text) put(c);
}

void Screen::rubout() {
    if (col_ <= 1) return;
    --col_;
    cells_[row_ - 1][col_ - 1] = ' ';
    ++version_;
}

char Screen::at(int col, int row) const {
    if (col < 1 || col > kCols || row < 1 || row > kRows) return ' ';
    return cells_[row - 1][col - 1];
}

std::string Screen::line(int row) const {
    if (row < 1 || row > kRows) return std::string(kCols, ' ');
    const auto& r = cells_[row - 1];
    return std::string(r.begin(), r.end());
}

std::string Screen::text(int col, int row, int len) const {
    std::string out;
    for (int i = 0; i < len; ++i) out += at(col + i, row);
    return out;
}

std::string Screen::dump() const {
    std::string out;
    for (int r = 1; r <= kRows; ++r) {
        std::string l = line(r);
        // For a blank row the search gives npos, and npos + 1 is 0, so the whole row is erased.
        l.erase(l.find_last_not_of(' ') + 1);
        out += l;
        out += '\n';
    }
    return out;
}

}  // namespace console
