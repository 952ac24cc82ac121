// The table's record of play: the tally's bands and the figures, as tables.
#include "cardelo/record.h"

#include "cardelo/table.h"

namespace cardelo {
namespace {

// The row number is the Band value that outcome casts to int: Band::lost is 1, so its row must
// stay second.
constexpr console::RecordEnding kEndings[] = {
    {"won", "Won"},
    {"lost", "Lost"},
    {"tapped_out", "Tapped out"},
    {"lost_shirt", "Lost the shirt"},
    {"broke_even", "Broke even"},
    {"owing_house", "Owing the house"},
};
// Band::owing_house is 5, so six rows are required; a missing row stops the build, but two swapped
// rows do not.
static_assert(std::size(kEndings) == static_cast<std::size_t>(Band::owing_house) + 1);

constexpr console::RecordValue kValues[] = {
    {"hands", "Hands", console::RecordUnit::count},
    {"blackjacks", "Blackjacks", console::RecordUnit::count},
    {"bankroll", "Bankroll", console::RecordUnit::money},
    {"biggest_win", "Best win", console::RecordUnit::money},
};

// The third field is a SessionValue index: kSessionBankroll is 2, the third row of kValues.
constexpr console::RecordFigure kFigures[] = {
    {"hands", "Hands played", kSessionHands, console::RecordTally::total},
    {"blackjacks", "Blackjacks", kSessionBlackjacks, console::RecordTally::total},
    {"best_bankroll", "Best closing bankroll", kSessionBankroll, console::RecordTally::most},
    {"biggest_win", "Biggest win on one hand", kSessionBiggestWin, console::RecordTally::most},
};

static_assert(std::size(kValues) <= console::kRecordValuesMax);

}  // namespace

const console::RecordLayout kRecord{"sessions", "Sessions played", kEndings, kValues, kFigures};

console::Outcome outcome(const Game& game) {
    const Session& s = game.session;
    // The inner list is positional and must follow SessionValue. A band still at none gives -1,
    // which matches no row of kEndings.
    return {static_cast<int>(s.band), {s.hands, s.blackjacks, game.t.bkrl, s.biggest_win}};
}

console::Outcome play_session(console::Console& con) {
    // A new Game for each call starts the counts at zero and the bankroll at kStake.
    Game g(con);
    g.main();
    return outcome(g);
}

}  // namespace cardelo
