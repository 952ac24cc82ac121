// The instruction pages, and the pager that shows them.
#include "cardelo/pages.h"

#include <array>
#include <string>

#include "cardelo/table.h"

namespace cardelo::pages {

namespace {

using namespace std::string_view_literals;

// Holds the instruction text as constant data and walks the player through it. Lines form
// paragraphs, paragraphs form pages, and each page carries its prompt and the keys that lead on
// from it. instruct() draws one page, waits for one of its keys and follows the matching turn,
// until a turn leads to 0. The spans only point at the arrays, so the arrays must stay at
// namespace scope, ahead of the tables that refer to them.
constexpr std::array kFeatures = {
    "     Welcome to CARDELO, a game of blackjack for one player against the house."sv,
    "The table takes bets from $5 to $100 and deals from a shoe of four decks. You"sv,
    "may split pairs, double down on any hand and take insurance, and if you like,"sv,
    "the game will play sound effects along the way."sv,
};

// The limits and the leaving number are plain text here, so a change to kMinBet, kMaxBet or kLeave
// must be repeated by hand.
constexpr std::array kStarting = {
    "     To start a game, type cardelo at your system prompt and press ENTER."sv,
    "Once you have read these pages, you will be asked whether you want sound"sv,
    "effects: press Y to hear them or N to play in silence. Whenever the game asks"sv,
    "you to choose a letter, just press the key; do not press ENTER after it."sv,
    "Numbers are different: type the amount and then press ENTER. Before each hand"sv,
    "you place a bet, which can be any amount from 5 to 100 dollars as long as"sv,
    "your bankroll covers it. When you want to leave the table, enter 999 as your"sv,
    "bet and the dealer will add up how you did."sv,
};

// The rule is the one soften() applies: an ace, a nine and a five make 25, which becomes 15.
constexpr std::array kCounting = {
    "     Each hand begins with two cards for you and one for the dealer. Cards two"sv,
    "through ten count their face value, and jacks, queens and kings count ten."sv,
    "An ace counts eleven, unless that would push your hand over twenty-one; then"sv,
    "it counts one instead. The game keeps track of this for you and shows your"sv,
    "total beside your cards."sv,
};

constexpr std::array kPlaying = {
    "     If your first two cards are not an ace and a ten-point card, you will be"sv,
    "asked to Stand, Hit or Double: press the first letter of your choice. Stand"sv,
    "means you take no more cards, Hit gives you one more card, and Double doubles"sv,
    "your bet and gives you exactly one more card. Your aim is a higher total than"sv,
    "the dealer's without going over twenty-one. An ace with a ten-point card as"sv,
    "your first two cards is a blackjack, which pays one and a half times your"sv,
    "bet, unless the dealer gets a blackjack too: then the hand is a tie, which is"sv,
    "called a push."sv,
};

// The last sentence rests on hand() halving a doubled bet before a dealer's two-card 21 is
// settled: 20 doubled to 40 costs 20.
constexpr std::array kSplitting = {
    "     When your first two cards are a pair and your bankroll can match your bet,"sv,
    "you will be asked whether you want to split them into two hands, each with a"sv,
    "bet of its own. Split hands are played one after the other, and split aces"sv,
    "receive just one card each. A split hand that makes twenty-one earns no"sv,
    "blackjack bonus. If the dealer gets a blackjack against a split hand or a"sv,
    "double down, you lose only your initial bet."sv,
};

constexpr std::array kInsurance = {
    "     When the dealer's first card is an ace, you will be asked whether you want"sv,
    "insurance. Insurance is a side bet of half your bet that the dealer will get"sv,
    "a blackjack. If the dealer does, you win twice your insurance bet; if not,"sv,
    "you lose it. Once your hand is finished, the dealer plays: the dealer must"sv,
    "keep taking cards until reaching 17 or more, and stands on every total of 17"sv,
    "and above."sv,
};

// Four of the thirteen ranks count ten, so 64 of 208 cards, about 30.8 per cent.
constexpr std::array kShoe = {
    "     The four decks together make up the pool of cards called the shoe. More"sv,
    "than thirty per cent of its cards are worth ten points, so keep that in mind"sv,
    "as you judge your chances of beating the dealer without going over 21."sv,
};

constexpr std::array kGoodLuck = {
    "     Good luck, and may the cards fall your way!"sv,
};

constexpr std::array<Paragraph, 2> kPage1 = {Paragraph(kFeatures), Paragraph(kStarting)};
// The fullest page: 19 lines and three empty rows, from row 2 to row 23. One more line would reach
// the prompt on row 24.
constexpr std::array<Paragraph, 3> kPage2 = {Paragraph(kCounting), Paragraph(kPlaying), Paragraph(kSplitting)};
constexpr std::array<Paragraph, 3> kPage3 = {Paragraph(kInsurance), Paragraph(kShoe), Paragraph(kGoodLuck)};

constexpr std::array<Turn, 2> kTurns1 = {{{'C', 2}, {'R', 0}}};
constexpr std::array<Turn, 3> kTurns2 = {{{'C', 3}, {'B', 1}, {'R', 0}}};
constexpr std::array<Turn, 2> kTurns3 = {{{'B', 2}, {'R', 0}}};

// Each prompt names its keys in words, apart from the turns that act on them, so the two must be
// changed together. Only the first page starts low enough, at row 7, to leave row 3 free for a
// heading.
constexpr std::array<Page, 3> kPages = {{
    {"** INSTRUCTIONS FOR CARDELO **", 7, kPage1, "Press C to continue or R to return to the game  ", kTurns1},
    {nullptr, 2, kPage2, "Press C to continue or B to back up or R to return to the game  ", kTurns2},
    {nullptr, 2, kPage3, "Press B to back up or R to return to the game  ", kTurns3},
}};

}  // namespace

std::span<const Page> all() { return kPages; }

}  // namespace cardelo::pages

namespace cardelo {

void Game::instruct() {
    int sw = 1;
    while (sw > 0) {
        // The loop condition keeps sw at 1 or more, and the turns lead to 0 through 3, so the
        // index stays within the three pages. A new turn must keep to that range.
        const pages::Page& page = pages::all()[static_cast<std::size_t>(sw - 1)];
        con.clrscr();
        if (page.heading != nullptr) {
            con.gotoxy(13, 3);
            con.printf("%s", page.heading);
        }
        con.gotoxy(1, page.first_row);
        for (const pages::Paragraph& para : page.paragraphs) {
            for (std::size_t i = 0; i < para.size(); ++i) {
                con.puts(para[i]);
                if (i + 1 == para.size()) con.puts("");  // an empty row after each paragraph
            }
        }
        // Both cases of each key, so page 1 accepts "CcRr". The string has to outlive the call to
        // ask(), which gets only a pointer into it.
        std::string keys;
        for (const pages::Turn& turn : page.turns) {
            keys += turn.key;
            keys += static_cast<char>(turn.key - 'A' + 'a');
        }
        const char ch = ask(1, 24, page.prompt, keys.c_str());
        // The page was bound before sw changes, so the loop goes on over the same turns; as their
        // keys differ, at most one matches.
        for (const pages::Turn& turn : page.turns)
            if (ch == turn.key || ch == turn.key - 'A' + 'a') sw = turn.to;
    }
    con.clrscr();
    con.gotoxy(28, 9);
    con.printf("CARDELO");
}

}  // namespace cardelo
