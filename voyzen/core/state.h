// The whole state of one trip, with the names, 16-bit types and starting
// values the game's routines share.
#pragma once

#include <array>
#include <cstdint>

namespace voyzen {

// A no-repeat picker over 1 to N: its history and fill index keep their
// values for the whole trip.
template <int N>
struct Picker {
    std::array<std::int16_t, N> check{};
    std::int16_t counter = 0;
};

struct TripState {
    std::int16_t dmgctr = 0;      // unrepaired damage; the trip fails at 5
    std::int16_t wrnctr = 0;      // warnings from Mission Control; fails at 3
    std::int16_t crashsw = 0;     // not 0: the ship crashed
    std::int16_t shotdownsw = 0;  // 1: vaporized by the aliens
    std::int16_t fuel = 400;      // units in the tank
    std::int16_t ctr = 0;         // spins of the cosmic wheel
    std::int16_t dist = 350;      // hundred thousands of miles to Mars
    char s = 0;                   // the answer to the sound question
    std::int16_t num = 0;         // the last draw
    Picker<15> situations;        // checkrnd
    Picker<20> eras;              // checkrnd2
};

}  // namespace voyzen
