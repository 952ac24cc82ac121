// The trip's record of play: its endings and figures, as tables.
#include "voyzen/core/record.h"

#include "voyzen/core/game.h"

namespace voyzen {
namespace {

// Ties a finished trip to its record: a Closing value is the index of its row here, from landed at
// 0 to quit at 10. Closing::none is -1 and has no row.
constexpr console::RecordEnding kEndings[] = {
    {"landed", "Landed on Mars"},
    {"mars_crash", "Crashed landing on Mars"},
    {"pad_crash", "Crashed at blast-off"},
    {"moon_crash", "Streaked into the moon"},
    {"station_crash", "Crashed landing at a station"},
    {"station_blastoff_crash", "Crashed leaving a station"},
    {"shot_down", "Shot down by the aliens"},
    {"damage", "Too much damage"},
    {"warnings", "Too many warnings"},
    {"fuel", "Out of fuel"},
    {"quit", "Quit"},
};
// Catches a missing or extra row, but not two rows swapped.
static_assert(std::size(kEndings) == static_cast<std::size_t>(Closing::quit) + 1);

// Row order must match TripValue and the braces in outcome(): spins at 0, fuel at 1.
constexpr console::RecordValue kValues[] = {
    {"spins", "Spins", console::RecordUnit::count},
    {"fuel", "Fuel", console::RecordUnit::count},
};

constexpr int kLanded = static_cast<int>(Closing::landed);
constexpr console::RecordFigure kFigures[] = {
    {"fewest_spins_to_landing", "Fewest spins to a landing", kTripSpins, console::RecordTally::least, kLanded},
    {"most_fuel_at_landing", "Most fuel left at a landing", kTripFuel, console::RecordTally::most, kLanded},
};

static_assert(std::size(kValues) <= console::kRecordValuesMax);

}  // namespace

// The extern declaration in record.h gives this const object external linkage.
const console::RecordLayout kRecord{"trips", "Trips flown", kEndings, kValues, kFigures};

console::Outcome outcome(const Game& game) {
    return {static_cast<int>(game.closing), {game.st.ctr, game.st.fuel}};
}

// A new Game starts from TripState's defaults, so nothing carries over between trips.
console::Outcome play_trip(console::Console& con) {
    Game g(con);
    g.main();
    return outcome(g);
}

}  // namespace voyzen
