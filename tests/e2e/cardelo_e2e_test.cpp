// The blackjack table in a real terminal, played as a player plays it: the
// shoe is shuffled from the clock, so the test reads each hand's outcome and
// checks that the bankroll and the final tally agree with it.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pty_session.h"
#include "support/game_screens.h"
#include "ways_out.h"

namespace e2e::games {
namespace {

constexpr char kInstructions[] = "Do you want instructions?  Y or N  ";
constexpr char kSound[] = "Do you want sound effects?  Y or N  ";
constexpr char kSeat[] = "* YOU HAVE TAKEN A SEAT AT THE BLACKJACK TABLE *";
constexpr char kShuffled[] = "* Four decks have been shuffled *";
constexpr char kBet[] = "Place your bet  ";
constexpr char kLimits[] = "Bet must be between 5 and 100 - Try again  ";
constexpr char kBye[] = "Bye for now pal!";

constexpr char kPage1[] = "Press C to continue or R to return to the game  ";
constexpr char kPage2[] = "Press C to continue or B to back up or R to return to the game  ";
constexpr char kPage3[] = "Press B to back up or R to return to the game  ";

constexpr std::int64_t kStake = 50'000;  // $500, in cents

using screens::bankroll_line;
using screens::money;

// From the title to the seat, without instructions; `sound` answers the
// sound question.
void to_the_seat(Session& g, const char* sound) {
    ASSERT_TRUE(g.answer(23, 23, kInstructions, "n")) << g.dump();
    ASSERT_TRUE(g.answer(23, 23, kSound, sound)) << g.dump();
    ASSERT_TRUE(g.wait_at(33, 20, kBet)) << g.dump();
    EXPECT_TRUE(g.shows(15, 11, kSeat)) << g.dump();
    EXPECT_TRUE(g.shows(22, 13, kShuffled)) << g.dump();
    EXPECT_TRUE(g.shows(33, 22, bankroll_line(kStake))) << g.dump();
}

// What each outcome line does to the bankroll, in bets, when the player
// took no insurance and never doubled. Longer prefixes come first.
struct Outcome {
    const char* line;
    double bets;
};
constexpr Outcome kOutcomes[] = {
    {"Dealer busts - you win with ", 1.0}, {"You beat the dealer with ", 1.0},
    {"Dealer wins with blackjack", -1.0},  {"Dealer wins with ", -1.0},
    {"It is a push at ", 0.0},             {"You win with blackjack", 1.5},
    {"It is a blackjack push", 0.0},       {"You bust with ", -1.0},
};

struct Hand {
    std::string outcome;   // the line at (33,19)
    std::int64_t bankroll = -1;  // in cents, read from the bankroll line
};

// Plays the hand on the table the plainest way (no split, no insurance, no
// double; hit while the total shown is 11 or less, which cannot go bust)
// until the next bet is asked for.
Hand play_out(Session& g) {
    Hand hand;
    using screens::Prompt;
    static const screens::Answer answers[] = {
        {Prompt::split, "n"},
        {Prompt::insurance, "n"},
        {Prompt::stand_hit_double, "s"},
        {Prompt::stand_hit, "s"},
    };
    for (;;) {
        const screens::PromptAt* shown = g.wait_for_prompt(
            screens::Game::table, [](Prompt p) { return p == Prompt::bet || screens::answer_for(answers, p) != nullptr; });
        if (shown == nullptr) return hand;
        if (shown->id == Prompt::bet) break;
        const screens::Answer* asked = screens::answer_for(answers, shown->id);
        int total = 0;
        const bool draw = asked->keys[0] == 's' && std::sscanf(g.at(55, 3, 8).c_str(), "* %d *", &total) == 1 &&
                          total <= 11;
        if (!g.answer(*shown, draw ? "h" : asked->keys)) return hand;
    }
    hand.outcome = g.line(33, 19);
    const std::string line = g.line(33, 22);
    if (line.rfind("Bankroll is $", 0) == 0) hand.bankroll = std::llround(std::stod(line.substr(13)) * 100);
    return hand;
}

Hand play_hand(Session& g, int bet) {
    if (!g.answer(33, 20, kBet, std::to_string(bet) + "\r")) return {};
    return play_out(g);
}

// The change an outcome line makes, in bets; NAN when the line is none of them.
double bets_won(const std::string& outcome) {
    for (const Outcome& o : kOutcomes) {
        if (outcome.rfind(o.line, 0) == 0) return o.bets;
    }
    return NAN;
}

// The final tally for a bankroll of at least the minimum bet.
void expect_tally(Session& g, std::int64_t bankroll) {
    ASSERT_TRUE(g.wait_at(34, 21, kBye)) << g.dump();
    std::vector<std::string> rows;
    auto at = [](int col, int row, const std::string& text) {
        return std::to_string(row) + ": " + std::string(static_cast<size_t>(col - 1), ' ') + text;
    };
    if (bankroll == kStake) {
        rows = {at(33, 12, "You broke even!")};
    } else if (bankroll > kStake) {
        rows = {at(28, 9, "Come back again hotshot!"), at(34, 15, "You won " + money(bankroll - kStake))};
    } else {
        rows = {at(29, 9, "Better luck next time!"), at(34, 15, "You lost " + money(kStake - bankroll))};
    }
    rows.push_back(at(34, 21, kBye));
    EXPECT_EQ(g.drawn_rows(), rows) << g.dump();
}

void expect_clean_end(Session& g) {
    const auto exit = g.wait_exit(kStep);
    ASSERT_TRUE(exit) << g.dump();
    EXPECT_EQ(exit->status(), 0);
    expect_modes_restored(g.modes());
    EXPECT_TRUE(g.contains(kBye)) << "the last screen stays\n" << g.dump();
}

// ---- the whole game ---------------------------------------------------------

TEST(CardeloTable, PagesSeatAFewHandsAndLeaveWith999) {
    Options size;  // the usual terminal: everything up to row 24 shows
    size.cols = 80;
    size.rows = 24;
    Session g({kCardelo}, size);
    ASSERT_TRUE(g.wait_until([&] {
        return g.shows(23, 23, kInstructions) && g.cursor_col() == 23 + 35 && g.cursor_row() == 23;
    }, kStep)) << g.dump();
    EXPECT_TRUE(g.shows(28, 9, "CARDELO")) << g.dump();
    EXPECT_EQ(g.bells(), 1) << "the game greets with the bell";

    g.type("k");  // refused
    ASSERT_TRUE(g.answer(23, 23, kInstructions, "Y")) << g.dump();
    ASSERT_TRUE(g.wait_at(1, 24, kPage1)) << g.dump();
    EXPECT_TRUE(g.shows(13, 3, "** INSTRUCTIONS FOR CARDELO **")) << g.dump();
    EXPECT_TRUE(g.shows(1, 7, "     ")) << "a paragraph opens with five blanks";
    EXPECT_NE(g.at(6, 7, 1), " ") << g.dump();

    g.type("b");  // no page before the first
    ASSERT_TRUE(g.answer(1, 24, kPage1, "c")) << g.dump();
    ASSERT_TRUE(g.wait_at(1, 24, kPage2)) << g.dump();
    EXPECT_FALSE(g.contains("INSTRUCTIONS FOR CARDELO")) << g.dump();
    EXPECT_TRUE(g.shows(1, 2, "     "));
    EXPECT_NE(g.at(6, 2, 1), " ") << g.dump();
    ASSERT_TRUE(g.answer(1, 24, kPage2, "C")) << g.dump();
    ASSERT_TRUE(g.wait_at(1, 24, kPage3)) << g.dump();
    EXPECT_TRUE(g.shows(1, 2, "     "));

    g.type("c");  // no page after the last
    ASSERT_TRUE(g.answer(1, 24, kPage3, "b")) << g.dump();
    ASSERT_TRUE(g.answer(1, 24, kPage2, "b")) << g.dump();
    ASSERT_TRUE(g.wait_at(1, 24, kPage1)) << g.dump();
    EXPECT_TRUE(g.shows(13, 3, "** INSTRUCTIONS FOR CARDELO **")) << g.dump();
    ASSERT_TRUE(g.answer(1, 24, kPage1, "R")) << g.dump();

    ASSERT_TRUE(g.wait_at(23, 23, kSound)) << g.dump();
    const std::vector<std::string> title = {"9: " + std::string(27, ' ') + "CARDELO",
                                            "23: " + std::string(22, ' ') + "Do you want sound effects?  Y or N"};
    EXPECT_EQ(g.drawn_rows(), title) << g.dump();
    ASSERT_TRUE(g.answer(23, 23, kSound, "n")) << g.dump();
    ASSERT_TRUE(g.wait_at(33, 20, kBet)) << g.dump();
    EXPECT_TRUE(g.shows(15, 11, kSeat)) << g.dump();
    EXPECT_TRUE(g.shows(22, 13, kShuffled)) << g.dump();
    EXPECT_TRUE(g.shows(33, 22, bankroll_line(kStake))) << g.dump();

    // Below the table limit, then above it: the limits message on the same
    // row, typed over. Had an amount been taken, the bankroll would show it.
    ASSERT_TRUE(g.answer(33, 20, kBet, "3\r")) << g.dump();
    ASSERT_TRUE(g.wait_at(18, 20, kLimits)) << g.dump();
    g.type("250\r");
    g.type("10\r");
    ASSERT_TRUE(g.wait_at(24, 3, "Player:  ")) << g.dump();

    std::int64_t bankroll = kStake;
    for (int n = 0; n < 3; ++n) {
        // The first bet was typed on the refusal line already.
        const Hand hand = n == 0 ? play_out(g) : play_hand(g, 10);
        ASSERT_GE(hand.bankroll, 0) << "hand " << n << " never asked for the next bet\n" << g.dump();
        EXPECT_TRUE(g.shows(24, 3, "Player:  ")) << g.dump();
        EXPECT_TRUE(g.shows(24, 11, "Dealer:  ")) << g.dump();
        const double bets = bets_won(hand.outcome);
        ASSERT_FALSE(std::isnan(bets)) << "unknown outcome \"" << hand.outcome << "\"\n" << g.dump();
        bankroll += std::llround(1000 * bets);  // bets of $10
        EXPECT_EQ(g.line(33, 22), bankroll_line(bankroll)) << hand.outcome << "\n" << g.dump();
        bankroll = hand.bankroll;
    }

    ASSERT_TRUE(g.answer(33, 20, kBet, "999\r")) << g.dump();
    expect_tally(g, bankroll);
    expect_clean_end(g);
}

// ---- terminal size ------------------------------------------------------------

TEST(CardeloScreen, TooSmallShowsTheNoticeAndTheGameGoesOnWhenItGrows) {
    Options size;
    size.cols = 60;
    size.rows = 20;
    Session g({kCardelo}, size);
    ASSERT_TRUE(g.wait_for_text_at(1, 1, "this game needs 80x24, the terminal is 60x20", kStep)) << g.dump();
    EXPECT_FALSE(g.contains("CARDELO")) << g.dump();

    // The game goes on behind the notice: the answer is taken.
    g.type("n");
    // A resize repaints the whole screen in pieces: wait for all of it.
    g.resize(100, 40);
    ASSERT_TRUE(g.wait_until([&] {
        return g.shows(23, 23, kSound) && g.shows(28, 9, "CARDELO") && !g.contains("this game needs");
    }, kStep)) << g.dump();
    EXPECT_EQ(g.text(38, 16, 7), "CARDELO") << "centred in 100x40";
    ASSERT_TRUE(g.answer(23, 23, kSound, "n")) << g.dump();
    ASSERT_TRUE(g.wait_at(33, 20, kBet)) << g.dump();

    // One row short while at the bet prompt, then back to the original size.
    g.resize(80, 23);
    ASSERT_TRUE(g.wait_until([&] {
        return g.text(1, 1, 44) == "this game needs 80x24, the terminal is 80x23" && !g.contains(kSeat);
    }, kStep)) << g.dump();
    g.resize(80, 25);
    ASSERT_TRUE(g.wait_until([&] {
        return g.shows(15, 11, kSeat) && g.shows(33, 20, kBet) && g.shows(33, 22, bankroll_line(kStake));
    }, kStep)) << "the seat and the bet prompt as they were\n" << g.dump();

    // Leaving at once is breaking even.
    ASSERT_TRUE(g.answer(33, 20, kBet, "999\r")) << g.dump();
    expect_tally(g, kStake);
    expect_clean_end(g);
}

// ---- sound without a sound device -----------------------------------------------

TEST(CardeloSound, PlaysSilentlyWithoutADeviceAndSaysSoOnceTheScreenIsGone) {
    Options options;
    options.stderr_path = stderr_file();
    Session g({kCardelo}, options);
    to_the_seat(g, "y");
    if (HasFatalFailure()) return;
    const Hand hand = play_hand(g, 5);
    ASSERT_GE(hand.bankroll, 0) << g.dump();
    ASSERT_FALSE(std::isnan(bets_won(hand.outcome))) << hand.outcome;
    ASSERT_TRUE(g.answer(33, 20, kBet, "999\r")) << g.dump();
    expect_tally(g, hand.bankroll);
    expect_clean_end(g);

    // The game's one note about the missing device, after the terminal
    // was restored (stderr is quiet while the screen is up).
    const std::string err = take_file(options.stderr_path);
    std::istringstream lines(err);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    ASSERT_EQ(got.size(), 1u) << err;
    EXPECT_EQ(got[0].rfind("cardelo: ", 0), 0u) << got[0];
    EXPECT_NE(got[0].find("so the game is silent"), std::string::npos) << got[0];
}

// ---- keys without a character between the digits of a bet --------------------

struct BetKeys {
    const char* what;
    const char* typed;  // the bet as the terminal sends it, ENTER not included
    const char* echo;   // what the bet line shows, so what the game took
};
void PrintTo(const BetKeys& c, std::ostream* os) { *os << c.what << " \"" << printable(c.typed) << "\""; }

class CardeloBetKeys : public testing::TestWithParam<BetKeys> {};

TEST_P(CardeloBetKeys, LeaveTheBetAsTyped) {
    const BetKeys& c = GetParam();
    Session g({kCardelo});
    to_the_seat(g, "n");
    if (HasFatalFailure()) return;
    g.type(c.typed);
    // The echo ends with the bet's last digit once everything typed is read.
    const char last = c.echo[std::string_view(c.echo).size() - 1];
    ASSERT_TRUE(g.wait_until([&] {
        const std::string line = g.line(33, 20);
        return !line.empty() && line.back() == last;
    }, kStep)) << g.dump();
    EXPECT_EQ(g.line(33, 20), std::string(kBet) + c.echo) << g.dump();
    // ENTER takes it: the first cards are dealt for it.
    g.type("\r");
    ASSERT_TRUE(g.wait_at(24, 3, "Player:  ")) << g.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Table, CardeloBetKeys,
    testing::Values(BetKeys{"F5", "1\x1b[15~5", "15"}, BetKeys{"F13", "1\x1b[25~5", "15"},
                    BetKeys{"F1", "1\x1bOP5", "15"}, BetKeys{"ArrowUp", "1\x1b[A5", "15"},
                    BetKeys{"CtrlArrowRight", "1\x1b[1;5C5", "15"},
                    BetKeys{"KeypadCentre", "1\x1b[E5", "15"},
                    BetKeys{"KeypadCentreApplicationMode", "1\x1bOE5", "15"},
                    BetKeys{"AltLetter", "1\x1b" "a5", "15"}, BetKeys{"AltDigit", "1\x1b" "55", "15"},
                    BetKeys{"AltArrow", "1\x1b\x1b[A5", "15"},
                    BetKeys{"CursorPositionReport", "1\x1b[99;99R5", "15"},
                    BetKeys{"DeviceAttributesReport", "1\x1b[?64;1;2c5", "15"},
                    BetKeys{"FocusOut", "1\x1b[O5", "15"},
                    BetKeys{"MouseReport", "1\x1b[M 555", "15"},
                    BetKeys{"MouseReportExtended", "1\x1b[<0;12;5M5", "15"},
                    BetKeys{"ColourReportEndedByBel", "1\x1b]11;rgb:0000/0000/0000\a5", "15"},
                    BetKeys{"ColourReportEndedByEscBackslash", "1\x1b]11;rgb:ffff/ffff/ffff\x1b\\5", "15"},
                    BetKeys{"DcsReport", "1\x1bP1$r0m\x1b\\5", "15"},
                    BetKeys{"ApcReport", "1\x1b_Gi=31;OK\x1b\\5", "15"},
                    BetKeys{"PmString", "1\x1b^12\x1b\\5", "15"},
                    BetKeys{"Pasted", "1\x1b[200~0\x1b[201~", "10"},
                    BetKeys{"UnpairedPasteStart", "1\x1b[200~5", "15"},
                    BetKeys{"UnpairedPasteEnd", "1\x1b[201~5", "15"},
                    BetKeys{"KeypadDigitsApplicationMode", "\x1bOq\x1bOu", "15"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- ways out ---------------------------------------------------------------

const std::vector<Step> kAtTheTitle = {{23, 23, kInstructions, nullptr}};
const std::vector<Step> kAtTheBet = {
    {23, 23, kInstructions, "n"}, {23, 23, kSound, "n"}, {33, 20, kBet, nullptr}};
const std::vector<Step> kOnAPage = {{23, 23, kInstructions, "y"}, {1, 24, kPage1, nullptr}};
constexpr char kClosed[] = "cardelo: the input was closed; the game ended\n";
// A game stopped by a signal once it has read a key says how to go on.
constexpr char kKept[] = "cardelo: the game is kept: cardelo --resume goes on with it\n";

class CardeloLeaving : public testing::TestWithParam<WayOut> {};

TEST_P(CardeloLeaving, EndsPromptlyWithTheTerminalRestored) { leave_by(kCardelo, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Table, CardeloLeaving,
    testing::Values(WayOut{"CtrlCWhileTypingABet", kAtTheBet, Way::typed, "12\x03", 0, 128 + SIGINT, kKept},
                    WayOut{"TermOnAPage", kOnAPage, Way::signal, nullptr, SIGTERM, 128 + SIGTERM, kKept},
                    WayOut{"HangupAtTheTitle", kAtTheTitle, Way::signal, nullptr, SIGHUP, 128 + SIGHUP, ""},
                    WayOut{"LostTerminalAtTheBet", kAtTheBet, Way::lost_terminal, nullptr, 0, 1, kClosed},
                    WayOut{"ClosedInputAtTheBet", kAtTheBet, Way::closed_input, nullptr, 0, 1, kClosed}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace e2e::games
