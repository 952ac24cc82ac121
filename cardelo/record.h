// How a session at the table went, as its record of play counts it: the
// tally band it closed in (finish.cpp picks it), and what it played.
#pragma once

#include "console/record.h"

namespace cardelo {

// In the order of kRecord's endings.
enum class Band {
    none = -1,
    won,
    lost,
    tapped_out,
    lost_shirt,
    broke_even,
    owing_house,
};

// The values of a session, in the order of kRecord's values.
enum SessionValue { kSessionHands, kSessionBlackjacks, kSessionBankroll, kSessionBiggestWin };

extern const console::RecordLayout kRecord;

class Game;
// The session `game` has played, once its main has returned.
console::Outcome outcome(const Game& game);
// A whole session on `con`, and how it came out: the program's game.
console::Outcome play_session(console::Console& con);

}  // namespace cardelo
