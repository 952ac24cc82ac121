// Which situation a spin presents, and the two quiet ones that ask nothing.
#include <array>

#include "voyzen/core/game.h"

namespace voyzen {

namespace {

using Routine = void (Game::*)();

// When a value presents something else in place of its usual scene.
enum class Instead : std::uint8_t {
    never,
    station,     // under 20 million miles to go and 100 units of fuel or less
    alien20s,    // 20 to 29 million miles to go
    alien10s,    // 10 to 19 million miles to go
    alienclose,  // under 10 million miles to go
};

struct Slot {
    Routine usual;
    Instead when;
    Routine instead;
};

// One row per value of the situation picker, 1 to 15.
constexpr std::array<Slot, 15> kSlots = {{
    {&Game::magnetic, Instead::station, &Game::station},
    {&Game::dipper, Instead::station, &Game::station},
    {&Game::computer, Instead::never, nullptr},
    {&Game::jupiter, Instead::never, nullptr},
    {&Game::dust, Instead::never, nullptr},
    {&Game::star, Instead::never, nullptr},
    {&Game::junk, Instead::never, nullptr},
    {&Game::snooze, Instead::never, nullptr},
    {&Game::radio, Instead::never, nullptr},
    {&Game::meteor, Instead::never, nullptr},
    {&Game::nova, Instead::never, nullptr},
    {&Game::saturn, Instead::never, nullptr},
    {&Game::meditation, Instead::alien20s, &Game::alien},
    {&Game::radiation, Instead::alien10s, &Game::alien},
    {&Game::alpha, Instead::alienclose, &Game::alien},
}};

bool holds(Instead when, std::int16_t m, std::int16_t fuel) {
    switch (when) {
        case Instead::never: return false;
        case Instead::station: return m < 20 && fuel <= 100;
        case Instead::alien20s: return m >= 20 && m < 30;
        case Instead::alien10s: return m >= 10 && m < 20;
        case Instead::alienclose: return m < 10;
    }
    return false;
}

}  // namespace

void Game::action(std::int16_t m, std::int16_t h) {
    con.sleep(2);
    checkrnd();
    con.gotoxy(1, 5);
    // 34.8 million miles to go happens only after a first spin of 1; the
    // picked value is used up without its scene.
    if (m == 34 && h == 8) {
        moon();
        return;
    }
    const Slot& slot = kSlots[static_cast<std::size_t>(st.num - 1)];
    Routine r = holds(slot.when, m, st.fuel) ? slot.instead : slot.usual;
    (this->*r)();
}

void Game::snooze() { lines({"Time for a snooze!\n", "No action is possible here.\n"}); }

void Game::meditation() { lines({"You have a meditation break.\n", "No action is possible here.\n"}); }

}  // namespace voyzen
