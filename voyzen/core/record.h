// How a trip ended, as its record of play counts it: each closing screen
// says which it is, and the last one shown is the trip's.
#pragma once

#include "console/record.h"

namespace voyzen {

// In the order of kRecord's endings.
enum class Closing {
    none = -1,
    landed,
    mars_crash,
    pad_crash,
    moon_crash,
    station_crash,
    station_blastoff_crash,
    shot_down,
    damage,
    warnings,
    fuel,
    quit,
};

// The values of a trip, in the order of kRecord's values.
enum TripValue { kTripSpins, kTripFuel };

extern const console::RecordLayout kRecord;

class Game;
// The trip `game` has flown, once its main has returned.
console::Outcome outcome(const Game& game);
// A whole trip on `con`, and how it came out: the program's game.
console::Outcome play_trip(console::Console& con);

}  // namespace voyzen
