// Reaching Mars: the orbit chirps and the anthem after the landing.
#include "voyzen/sound/sounds.h"
#include "voyzen/sound/tones.h"

namespace voyzen::sound {

using namespace tones;

namespace {

// Each glide tone is held a quarter of a millisecond: heard as one quick
// slide into the held tone.
constexpr int kGlideUs = 250;

struct Chirp {
    Span glide;
    int held_ms;  // the glide's last tone goes on this long
};

constexpr Chirp kChirps[] = {
    {{5000, 4000, -5}, 300}, {{4700, 5600, 10}, 370}, {{6000, 7000, 7}, 190},
    {{3300, 2100, -10}, 380}, {{2800, 3900, 8}, 310}, {{700, 1800, 10}, 600},
    {{500, 1600, 10}, 300},  {{300, 1700, 15}, 270},
};

}  // namespace

// Eight chirps, one straight into the next.
void tunesnd(Console& con) {
    for (const Chirp& c : kChirps) {
        glide(con, c.glide, kGlideUs);
        con.delay(c.held_ms);
    }
    silence(con);
}

namespace {

struct AnthemNote {
    int hz;
    int held_ms;
    int rest_ms;
};

constexpr AnthemNote kAnthem[] = {
    {200, 500, 100}, {200, 500, 100}, {220, 500, 100}, {190, 750, 200}, {200, 250, 50},
    {220, 250, 350}, {250, 500, 100}, {250, 500, 100}, {265, 500, 100}, {250, 750, 50},
    {220, 250, 50},  {200, 250, 350}, {220, 500, 100}, {200, 500, 100}, {190, 500, 100},
    {200, 750, 1000}, {300, 500, 100}, {300, 500, 100}, {300, 500, 100}, {300, 750, 100},
    {270, 250, 50},  {252, 250, 350}, {270, 500, 100}, {270, 500, 100}, {270, 500, 100},
    {270, 750, 50},  {252, 250, 50},  {225, 250, 350}, {252, 500, 100}, {270, 250, 50},
    {250, 250, 50},  {222, 250, 50},  {200, 250, 100}, {250, 750, 50},  {270, 250, 50},
    {300, 400, 250}, {330, 250, 50},  {270, 250, 100}, {250, 700, 400}, {220, 750, 500},
    {200, 2000, 0},
};

}  // namespace

// A melody of 41 notes, each followed by its rest in silence.
void anthemsnd(Console& con) {
    for (const AnthemNote& n : kAnthem) tone(con, n.hz, n.held_ms, off(n.rest_ms));
}

}  // namespace voyzen::sound
