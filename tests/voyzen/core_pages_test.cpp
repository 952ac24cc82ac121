// The instruction pages: their layout and the paging keys.
#include <algorithm>

#include "scripted_trip.h"

namespace voyzen::testing {
namespace {

// Drives the instruction pages with scripted keys and compares the text screen with what each page
// should show. Most tests let the script run dry: the run then stops inside instruct() and leaves
// the current page on the screen to be read. The table describes one page per entry, and Pages
// walks the screen's 25 rows against it. The remaining tests cover indents, the order of prompts
// while paging, refused keys and the return to the title.
struct PageCase {
    int page;
    const char* keys_to_reach;  // from page 1
    int first_row, last_row;
    // List each row once and keep it between first_row and last_row. The row count at the end of
    // LayoutAndPrompt subtracts the size of this list, so a stray or doubled entry makes it fail.
    std::vector<int> empty_rows;  // inside the body
    const char* prompt;
};

class Pages : public ::testing::TestWithParam<PageCase> {};

TEST_P(Pages, LayoutAndPrompt) {
    const auto& c = GetParam();
    Trip t(c.keys_to_reach);
    // False means the keys ran out before instruct() returned, so the page is still on display.
    EXPECT_FALSE(t.run([](Game& g) { g.instruct(); }));
    int lines = 0;
    for (int r = 1; r <= 25; ++r) {
        std::string text = t.row(r);
        const bool body = r >= c.first_row && r <= c.last_row;
        const bool gap = std::find(c.empty_rows.begin(), c.empty_rows.end(), r) != c.empty_rows.end();
        if (r == 24) {
            // The prompts in the table end in blanks, which row() does not give back, hence the
            // trimming.
            EXPECT_EQ(text, trimmed(c.prompt));
        } else if (c.page == 1 && r == 3) {
            EXPECT_EQ(text, "                ** INSTRUCTIONS FOR VOYZEN **");
        } else if (body && !gap) {
            ++lines;
            EXPECT_FALSE(text.empty()) << "row " << r;
            EXPECT_LE(text.size(), 79u) << "row " << r;
        } else {
            EXPECT_EQ(text, "") << "row " << r;
        }
    }
    // For page 1 this is 19 - 7 + 1 - 1 = 12 lines of text.
    EXPECT_EQ(lines, c.last_row - c.first_row + 1 - static_cast<int>(c.empty_rows.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Instruct, Pages,
    ::testing::Values(PageCase{1, "", 7, 19, {11}, "Press C to continue or R to return to the game.  "},
                      PageCase{2, "c", 3, 22, {8, 12, 17},
                               "Press C to continue or B to back up or R to return to the game.  "},
                      PageCase{3, "cc", 2, 14, {6}, "Press B to back up or R to return to the game.  "}));

// Paragraphs open with five blanks; the four meanings of the letters are
// indented by ten.
TEST(Instruct, IndentsOfParagraphsAndTheLetterList) {
    auto starts = [](const Trip& t, int r, int blanks) {
        std::string text = t.con.row(r);
        // The zero-based position of the first non-blank equals the number of blanks before it. A
        // blank row gives npos and so fails as well.
        return text.find_first_not_of(' ') == static_cast<std::size_t>(blanks);
    };
    Trip one;
    one.run([](Game& g) { g.instruct(); });
    for (int r : {7, 12}) EXPECT_TRUE(starts(one, r, 5)) << r;
    Trip two("c");
    two.run([](Game& g) { g.instruct(); });
    for (int r : {3, 9, 18}) EXPECT_TRUE(starts(two, r, 5)) << r;
    for (int r = 13; r <= 16; ++r) EXPECT_TRUE(starts(two, r, 10)) << r;
    // Columns count from 1, so ten blanks put the letter in column 11.
    EXPECT_EQ(two.con.text(11, 13, 1), "E");
    EXPECT_EQ(two.con.text(11, 14, 1), "F");
    EXPECT_EQ(two.con.text(11, 15, 1), "R");
    EXPECT_EQ(two.con.text(11, 16, 1), "N");
    Trip three("cc");
    three.run([](Game& g) { g.instruct(); });
    for (int r : {2, 7}) EXPECT_TRUE(starts(three, r, 5)) << r;
}

TEST(Instruct, PagingForwardAndBackThenReturn) {
    Trip t;
    std::vector<std::string> prompts;
    std::string keys = "xcbcxcbbR";
    std::size_t next = 0;
    t.con.on_key_needed([&]() -> std::optional<int> {
        // The prompt is stored before the key is handed over, so entry n is what the player saw
        // when pressing key n. A refused key shows up as the same prompt twice in a row.
        prompts.push_back(t.row(24));
        if (next == keys.size()) return std::nullopt;
        return keys[next++];
    });
    ASSERT_TRUE(t.run([](Game& g) { g.instruct(); }));
    const std::string p1 = "Press C to continue or R to return to the game.";
    const std::string p2 = "Press C to continue or B to back up or R to return to the game.";
    const std::string p3 = "Press B to back up or R to return to the game.";
    // x refused on 1; c to 2; b to 1; c to 2; x refused; c to 3; b to 2;
    // b to 1; R leaves.
    EXPECT_EQ(prompts, (std::vector<std::string>{p1, p1, p2, p1, p2, p2, p3, p2, p1}));
    // Leaving the instructions wipes the page and puts back the title, the one row with text.
    EXPECT_EQ(t.filled_rows(), (std::vector<std::pair<int, std::string>>{
                                   {9, "                                VOYZEN"}}));
}

TEST(Instruct, BOnTheFirstPageAndCOnTheLastAreRefused) {
    Trip t("b");
    t.run([](Game& g) { g.instruct(); });
    EXPECT_EQ(t.row(24), "Press C to continue or R to return to the game.");
    // Two c's reach page 3, and the third has nowhere to go and leaves the page standing.
    Trip u("ccc");
    u.run([](Game& g) { g.instruct(); });
    EXPECT_EQ(u.row(24), "Press B to back up or R to return to the game.");
}

TEST(Instruct, ReturnFromEveryPage) {
    for (const char* keys : {"r", "cR", "ccr"}) {
        Trip t(keys);
        ASSERT_TRUE(t.run([](Game& g) { g.instruct(); })) << keys;
        EXPECT_EQ(t.filled_rows().size(), 1u);
        EXPECT_EQ(t.row(9), "                                VOYZEN");
    }
}

}  // namespace
}  // namespace voyzen::testing
