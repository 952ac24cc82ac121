// Case types for the situation tests, and the routines by name.
#pragma once

#include <string_view>
#include <vector>

#include "scripted_trip.h"
#include "voyzen/sound/sounds.h"

namespace voyzen::testing {

struct OutcomeCase {
    const char* situation;
    char variant;         // the right action
    char answer;          // upper case
    int lo, hi;           // the draws the outcome covers
    int dmg_start;        // damage aboard that selects the variant, -1: any
    const char* first;    // the first line, exactly
    const char* notice;   // the last line where it is quoted, else ""
    int lines;
    int dmg, wrn;         // counter changes
    std::vector<EffectFn> effects;  // in order, 1 s apart
};

struct SceneCase {
    const char* situation;
    const char* first;
};

struct Routine {
    std::string_view name;
    void (Game::*fn)();
    EffectFn alarm;  // nullptr: none
};

inline const Routine routines[] = {
    {"meteor", &Game::meteor, sound::meteorsnd},     {"radiation", &Game::radiation, sound::radalarmsnd},
    {"dust", &Game::dust, sound::dustalarmsnd},      {"junk", &Game::junk, nullptr},
    {"magnetic", &Game::magnetic, nullptr},          {"dipper", &Game::dipper, nullptr},
    {"jupiter", &Game::jupiter, nullptr},            {"alpha", &Game::alpha, nullptr},
    {"star", &Game::star, sound::starsnd},           {"saturn", &Game::saturn, nullptr},
    {"nova", &Game::nova, sound::novasnd},           {"computer", &Game::computer, nullptr},
    {"radio", &Game::radio, sound::radiosnd},
};

inline const Routine& routine(std::string_view name) {
    for (const Routine& r : routines)
        if (r.name == name) return r;
    throw std::invalid_argument("no routine " + std::string(name));
}

}  // namespace voyzen::testing
