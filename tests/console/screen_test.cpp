/*
 * Pins down an in-memory text screen of 25 rows by 80 columns. Text goes in at a cursor counted
 * from 1, which writing moves along, wrapping after column 80 and scrolling after row 25. The
 * tests then read back cells, rows or the whole dump, mostly together with the cursor. Each test
 * builds its own Screen, so none depends on another.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(Screen, StartsBlankWithCursorHome) {
    Screen s;
    EXPECT_EQ(s.col(), 1);
    EXPECT_EQ(s.row(), 1);
    for (int r = 1; r <= kRows; ++r) EXPECT_EQ(s.line(r), std::string(80, ' '));
}

TEST(Screen, GotoxyIsOneBasedAndIgnoresPositionsOffTheScreen) {
    Screen s;
    s.gotoxy(33, 9);
    s.write("VOYZEN");
    EXPECT_EQ(s.text(33, 9, 6), "VOYZEN");
    EXPECT_EQ(s.at(32, 9), ' ');
    const struct { int col, row; } off[] = {{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-1, -1}};
    for (auto p : off) {
        // Starting from (10, 10) makes an ignored move visible: clamping (81, 5) would leave the
        // cursor at (80, 5) instead.
        s.gotoxy(10, 10);
        s.gotoxy(p.col, p.row);
        EXPECT_EQ(s.col(), 10) << p.col << "," << p.row;
        EXPECT_EQ(s.row(), 10) << p.col << "," << p.row;
    }
    s.gotoxy(80, 25);
    EXPECT_EQ(s.col(), 80);
    EXPECT_EQ(s.row(), 25);
}

TEST(Screen, NewlineGoesToColumnOneOfTheNextRow) {
    Screen s;
    s.gotoxy(17, 5);
    // A newline also returns to column 1: "two" starts there, not at column 20. The doubled
    // newline leaves row 7 blank, and "three" ends with the cursor at column 6.
    s.write("one\ntwo\n\nthree");
    EXPECT_EQ(s.text(17, 5, 3), "one");
    EXPECT_EQ(s.text(1, 6, 3), "two");
    EXPECT_EQ(s.line(7), std::string(80, ' '));
    EXPECT_EQ(s.text(1, 8, 5), "three");
    EXPECT_EQ(s.col(), 6);
    EXPECT_EQ(s.row(), 8);
}

TEST(Screen, WritingPastColumnEightyWraps) {
    Screen s;
    s.gotoxy(78, 3);
    s.write("abcde");
    EXPECT_EQ(s.text(78, 3, 3), "abc");
    EXPECT_EQ(s.text(1, 4, 2), "de");
    EXPECT_EQ(s.col(), 3);
    EXPECT_EQ(s.row(), 4);
}

TEST(Screen, FillingColumnEightyMovesTheCursorToTheNextRow) {
    Screen s;
    s.gotoxy(80, 2);
    // The wrap comes as column 80 is filled, without waiting for another character.
    s.put('x');
    EXPECT_EQ(s.at(80, 2), 'x');
    EXPECT_EQ(s.col(), 1);
    EXPECT_EQ(s.row(), 3);
}

TEST(Screen, WritingBelowRowTwentyFiveScrollsUp) {
    Screen s;
    s.gotoxy(1, 1);
    s.write("top");
    s.gotoxy(1, 2);
    s.write("second");
    s.gotoxy(1, 25);
    s.write("bottom\nnew");
    EXPECT_EQ(s.text(1, 1, 6), "second");
    EXPECT_EQ(s.text(1, 24, 6), "bottom");
    EXPECT_EQ(s.text(1, 25, 3), "new");
    EXPECT_EQ(s.row(), 25);
}

TEST(Screen, WrappingAtTheBottomRightScrolls) {
    Screen s;
    s.gotoxy(1, 1);
    s.write("gone");
    s.gotoxy(80, 25);
    // Since the wrap is immediate, this one character scrolls the screen: z ends on row 24, row 1
    // is lost and the cursor stands on the fresh row 25.
    s.put('z');
    EXPECT_EQ(s.at(80, 24), 'z');
    EXPECT_EQ(s.text(1, 1, 4), "    ");
    EXPECT_EQ(s.col(), 1);
    EXPECT_EQ(s.row(), 25);
}

TEST(Screen, ClreolBlanksToTheEndOfTheRowAndKeepsTheCursor) {
    Screen s;
    s.gotoxy(1, 21);
    s.write(std::string(80, '#'));
    // Eighty characters have wrapped the cursor to row 22, so it has to be set back. The cell
    // under the cursor is blanked too, leaving 16 marks and 64 blanks.
    s.gotoxy(17, 21);
    s.clreol();
    EXPECT_EQ(s.line(21), std::string(16, '#') + std::string(64, ' '));
    EXPECT_EQ(s.col(), 17);
    EXPECT_EQ(s.row(), 21);
}

TEST(Screen, ClearBlanksAllAndHomesTheCursor) {
    Screen s;
    s.gotoxy(40, 12);
    s.write("text");
    s.clear();
    // A blank row is cut to nothing but keeps its newline, hence 25 of them.
    EXPECT_EQ(s.dump(), std::string(25, '\n'));
    EXPECT_EQ(s.col(), 1);
    EXPECT_EQ(s.row(), 1);
}

TEST(Screen, TheBellIsCountedAndNotShown) {
    Screen s;
    s.write("a\ab");
    EXPECT_EQ(s.text(1, 1, 3), "ab ");
    EXPECT_EQ(s.bells(), 1u);
}

TEST(Screen, CarriageReturnGoesToColumnOneOfTheSameRow) {
    Screen s;
    s.gotoxy(10, 4);
    s.write("xyz\rA");
    EXPECT_EQ(s.at(1, 4), 'A');
    EXPECT_EQ(s.row(), 4);
}

TEST(Screen, RuboutRemovesTheCharacterLeftOfTheCursorOnItsRow) {
    Screen s;
    s.gotoxy(1, 3);
    s.rubout();  // nothing left of column 1
    EXPECT_EQ(s.col(), 1);
    s.write("12");
    s.rubout();
    EXPECT_EQ(s.text(1, 3, 2), "1 ");
    EXPECT_EQ(s.col(), 2);
}

TEST(Screen, VersionGrowsWithEveryChange) {
    Screen s;
    const auto v0 = s.version();
    s.gotoxy(3, 3);
    EXPECT_EQ(s.version(), v0) << "moving the cursor alone changes nothing shown";
    s.put('x');
    EXPECT_GT(s.version(), v0);
}

TEST(Screen, DumpCutsTrailingBlanks) {
    Screen s;
    s.gotoxy(5, 2);
    s.write("hi");
    const std::string d = s.dump();
    // Only trailing blanks go: row 1 is a bare newline, row 2 keeps the four blanks before "hi",
    // and row 3 is bare again, nine characters in all.
    EXPECT_EQ(d.substr(0, 9), "\n    hi\n\n");
}

}  // namespace
}  // namespace console
