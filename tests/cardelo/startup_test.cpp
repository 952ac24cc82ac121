// The title, its two questions, the instruction pages and the seat.
#include "cardelo/pages.h"
#include "scripted_table.h"

namespace cardelo::testing {
namespace {

// The 22 blanks put the first letter in column 23, so the expected row fixes the question's place
// as well as its words.
const std::string kInstructionsQ = std::string(22, ' ') + "Do you want instructions?  Y or N";
const std::string kSoundQ = std::string(22, ' ') + "Do you want sound effects?  Y or N";

TEST(Intro, AsksUntilAnsweredAndRemembersTheSoundAnswer) {
    // Both questions appear on row 23, so that row is recorded during the run; the final screen
    // alone could not show both.
    ScriptedTable rig({23});
    // q and Enter are refused before n answers the first question, then x and 7 before N answers
    // the second. The sound answer is kept in the case it was typed.
    rig.con.type("q\rnx7N");
    ASSERT_TRUE(rig.run([](Game& g) { g.intro(); }));
    EXPECT_EQ(rig.g.t.s, 'N');
    EXPECT_EQ(rig.at(28, 9, 7), "CARDELO");
    EXPECT_TRUE(rig.watched.showed(23, kInstructionsQ));
    EXPECT_TRUE(rig.watched.showed(23, kSoundQ));
    EXPECT_EQ(rig.con.now(), 6 * 500 * 1000);  // three asks for each question
    EXPECT_TRUE(rig.con.tones().log().empty());
    EXPECT_FALSE(rig.con.tones().opened());
}

TEST(Intro, SoundOnOpensTheSpeakerAndPlaysTheOpening) {
    ScriptedTable rig;
    rig.con.type("ny");
    ASSERT_TRUE(rig.run([](Game& g) { g.intro(); }));
    EXPECT_EQ(rig.g.t.s, 'y');
    EXPECT_TRUE(rig.con.tones().opened());
    // An assertion, because front() on an empty log would be undefined. Two questions answered at
    // the first ask take 500 ms each, so the tones start at 1,000,000 us and the intro ends 1,200
    // ms later.
    ASSERT_EQ(rig.con.tones().log().size(), 31u);
    EXPECT_EQ(rig.con.tones().log().front().at, 1000 * 1000);  // right after the answer
    EXPECT_EQ(rig.con.now(), (1000 + 1200) * 1000);
}

TEST(Begin, SeatsThePlayerAndAsksTheFirstBet) {
    ScriptedTable rig;
    rig.con.type("25\r");
    ASSERT_TRUE(rig.run([](Game& g) { g.begin(); }));
    // The bet is held in cents: 25 typed gives 2500.
    EXPECT_EQ(rig.g.t.bet, 2500);
    // Each spot is column, row and text. The last one includes the echo of the typed bet: the 16
    // characters of the prompt from column 33 put the 25 at column 49.
    expect_spots(rig, {{15, 11, "* YOU HAVE TAKEN A SEAT AT THE BLACKJACK TABLE *"},
                       {22, 13, "* Four decks have been shuffled *"},
                       {33, 22, "Bankroll is $500.00"},
                       {33, 20, "Place your bet  25"}});
}

TEST(Pages, HaveTheirParagraphsAndFitTheScreen) {
    // Rows in each paragraph, page by page; a change to the wording that adds or removes a row has
    // to be matched here.
    const std::vector<std::vector<std::size_t>> lengths = {{4, 8}, {5, 8, 6}, {6, 3, 1}};
    const auto pages = pages::all();
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        ASSERT_EQ(pages[p].paragraphs.size(), lengths[p].size()) << "page " << p + 1;
        int rows = pages[p].first_row;
        for (std::size_t q = 0; q < lengths[p].size(); ++q) {
            const auto& para = pages[p].paragraphs[q];
            EXPECT_EQ(para.size(), lengths[p][q]) << "page " << p + 1 << " paragraph " << q + 1;
            // A paragraph opens with exactly five blanks. A first row with six or more gives npos
            // here and fails as well.
            EXPECT_EQ(para[0].substr(0, 6).find_first_not_of(' '), 5u) << para[0];
            for (std::size_t i = 0; i < para.size(); ++i) {
                EXPECT_LE(para[i].size(), 79u) << para[i];
                EXPECT_FALSE(para[i].empty());
                if (i > 0) {
                    EXPECT_NE(para[i][0], ' ') << para[i];
                }
            }
            // The extra one is the blank row after a paragraph. Page two starts on row 2 and has
            // 5, 8 and 6 rows, so the sum ends at 24, the prompt's own row and the highest value
            // allowed.
            rows += static_cast<int>(para.size()) + 1;
        }
        EXPECT_LE(rows, 24) << "page " << p + 1 << " runs into the prompt";
    }
}

TEST(Pages, PageTwoFillsRowsTwoToTwentyThree) {
    ScriptedTable rig;
    // The keys run out at the prompt of page two, so the run ends unfinished, hence the false, and
    // leaves that page on the screen to be read.
    rig.con.type("yC");
    EXPECT_FALSE(rig.run([](Game& g) { g.intro(); }));
    const auto& page = pages::all()[1];
    EXPECT_EQ(rig.row(2), page.paragraphs[0][0]);
    EXPECT_EQ(rig.row(6), page.paragraphs[0][4]);
    // The paragraphs take rows 2 to 6, 8 to 15 and 17 to 22, which leaves rows 7, 16 and 23 blank.
    EXPECT_EQ(rig.row(7), "");
    EXPECT_EQ(rig.row(8), page.paragraphs[1][0]);
    EXPECT_EQ(rig.row(16), "");
    EXPECT_EQ(rig.row(17), page.paragraphs[2][0]);
    EXPECT_EQ(rig.row(22), page.paragraphs[2][5]);
    EXPECT_EQ(rig.row(23), "");
    EXPECT_EQ(rig.row(24), "Press C to continue or B to back up or R to return to the game");
}

TEST(Pages, PageOneHasTheHeadingAndStartsOnRowSeven) {
    ScriptedTable rig;
    rig.con.type("y");
    EXPECT_FALSE(rig.run([](Game& g) { g.intro(); }));
    // Reading 40 columns for a heading of 30 characters also shows that nothing follows it.
    EXPECT_EQ(rig.at(13, 3, 40), "** INSTRUCTIONS FOR CARDELO **");
    EXPECT_EQ(rig.row(7), pages::all()[0].paragraphs[0][0]);
    EXPECT_EQ(rig.row(6), "");
    EXPECT_EQ(rig.row(24), "Press C to continue or R to return to the game");
}

struct PagingCase {
    const char* name;
    const char* keys;                  // after the yes to the instructions
    std::vector<int> pages_shown;      // in order
};

class Paging : public ::testing::TestWithParam<PagingCase> {};

// Which page a prompt on row 24 belongs to.
int page_of(const std::string& prompt) {
    // The first match wins, so pages can be told apart only while their prompts differ.
    for (std::size_t p = 0; p < 3; ++p)
        if (prompt == trimmed(pages::all()[p].prompt)) return static_cast<int>(p) + 1;
    return 0;
}

TEST_P(Paging, GoesWhereTheKeysSay) {
    const auto& c = GetParam();
    ScriptedTable rig({24});
    rig.con.type("y");
    rig.con.type(c.keys);
    rig.con.type("n");  // the sound question after the pages
    ASSERT_TRUE(rig.run([](Game& g) { g.intro(); })) << rig.con.dump();
    std::vector<int> shown;
    for (const auto& line : rig.watched.seen[24]) {
        const int p = page_of(line);
        // Texts that are no page's prompt give 0 and are skipped.
        if (p != 0 && (shown.empty() || shown.back() != p)) shown.push_back(p);
    }
    // A refused key puts the same page's prompt up again, which the list above
    // folds; the pages must come in this order.
    EXPECT_EQ(shown, c.pages_shown);
    EXPECT_EQ(rig.at(28, 9, 7), "CARDELO");
    // The title is in capitals, so a small a in rows 1 to 22 would be left over from a page. Row
    // 23 is outside the count because the sound question has one in "want".
    EXPECT_EQ(rig.count_on_screen("a", 1, 22), 0) << "the pages are cleared away";
    // A key left over would mean that the intro returned before the whole script was used.
    EXPECT_EQ(rig.con.keys_left(), 0u);
}

// Capital and small letters both work. In RefusedKeys, B is refused on page one, which has no page
// before it, yet goes back from page three.
INSTANTIATE_TEST_SUITE_P(Keys, Paging,
                         ::testing::Values(PagingCase{"ReturnAtOnce", "r", {1}},
                                           PagingCase{"ForwardToTheEnd", "CcR", {1, 2, 3}},
                                           PagingCase{"BackAndForth", "cBCcbr", {1, 2, 1, 2, 3, 2}},
                                           PagingCase{"RefusedKeys", "Bx\rcDCbCR", {1, 2, 3, 2, 3}},
                                           PagingCase{"ReturnFromPageTwo", "CR", {1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Paging, ARefusedKeyPutsThePromptUpAgainAfterAPause) {
    ScriptedTable rig({24});
    rig.con.type("yxR");
    rig.con.type("n");
    ASSERT_TRUE(rig.run([](Game& g) { g.intro(); }));
    // instructions question, page 1 twice, sound question
    EXPECT_EQ(rig.con.now(), 4 * 500 * 1000);
}

}  // namespace
}  // namespace cardelo::testing
