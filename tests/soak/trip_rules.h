// What a trip shows at its end, and the pickers' histories, for the pilot.
#pragma once

#include <vector>

#include "voyzen/core/state.h"

namespace soak::trip {

// The headline of every screen that closes a trip.
enum class Close { launch_crash, moon_crash, land_crash, station_blast_crash, vaporized, damage, warnings, fuel, triumph, farewell };

struct Headline {
    Close id;
    const char* text;
};
inline constexpr Headline kHeadlines[] = {
    {Close::launch_crash, "Oh no!  You crashed on blastoff."},
    {Close::moon_crash, "Oh no!  You have streaked into the moon."},
    {Close::land_crash, "Oh no!  You crashed while trying to land."},
    {Close::station_blast_crash, "Oh no!  You have crashed on blastoff."},
    {Close::vaporized, "Oh no!  You have been vaporized."},
    {Close::damage, "Oh no!  You have sustained too much damage."},
    {Close::warnings, "Oh no!  You have received too many warnings."},
    {Close::fuel, "Oh no!  You are out of fuel."},
    {Close::triumph, "YOU DID IT!  CONGRATULATIONS."},
    {Close::farewell, "BYE FOR NOW SPACE CAPTAIN!"},
};

inline const char* name_of(Close c) {
    for (const auto& h : kHeadlines)
        if (h.id == c) return h.text;
    return "?";
}

// A picker's history: the values given in this cycle, in order.
template <int N>
std::vector<int> history(const voyzen::Picker<N>& p) {
    std::vector<int> v;
    if (p.check[0] == 0) return v;
    for (int i = 0; i <= p.counter; ++i) v.push_back(p.check[static_cast<std::size_t>(i)]);
    return v;
}

}  // namespace soak::trip
