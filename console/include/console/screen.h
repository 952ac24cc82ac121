// The 80x25 text screen: a grid of characters and a cursor with the
// text-mode rules both games rely on. The terminal only mirrors it, so what a
// test reads here is what a player sees.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

inline constexpr int kCols = 80;
inline constexpr int kRows = 25;
inline constexpr char kBell = 7;

// The smallest window that shows the games whole: no fixed position of
// either is on row 25, so the usual 80x24 will do.
inline constexpr int kMinCols = kCols;
inline constexpr int kMinRows = kRows - 1;
// A window's size as the games' messages give it: "80x24".
inline std::string size_text(int cols, int rows) { return std::to_string(cols) + "x" + std::to_string(rows); }

// Printable ASCII: what a key may deliver as typed, and what a front end
// shows of a cell as it is.
constexpr bool is_printable(int code) { return code >= 32 && code < 127; }
// A cell as every front end shows it: a character that cannot be shown is
// a blank.
constexpr char shown(char c) { return is_printable(static_cast<unsigned char>(c)) ? c : ' '; }

class Screen {
public:
    Screen();

    // Blanks the screen; cursor to (1,1).
    void clear();
    // 1-based; a position off the screen is ignored.
    void gotoxy(int col, int row);
    // Blanks from the cursor to the end of its row; the cursor stays.
    void clreol();
    // Writes at the cursor: '\n' goes to column 1 of the next row, '\r' to
    // column 1 of this row, the bell is counted and not shown, writing past
    // column 80 wraps, and going below row 25 scrolls the screen up.
    void write(std::string_view text);
    void put(char c);
    // Removes the character left of the cursor on its row (line editing).
    void rubout();

    int col() const { return col_; }
    int row() const { return row_; }
    char at(int col, int row) const;          // ' ' off the screen
    std::string line(int row) const;          // all 80 columns
    std::string text(int col, int row, int len) const;
    std::string dump() const;                 // 25 rows, trailing blanks cut, '\n' after each

    std::uint64_t bells() const { return bells_; }
    // Grows with every change, so a front end can skip redrawing.
    std::uint64_t version() const { return version_; }

private:
    void newline();
    void scroll();

    std::array<std::array<char, kCols>, kRows> cells_{};
    int col_ = 1;
    int row_ = 1;
    std::uint64_t bells_ = 0;
    std::uint64_t version_ = 0;
};

}  // namespace console
