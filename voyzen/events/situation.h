// A situation as data: its alarm, its two scene lines, how the right action
// is chosen, and one outcome row per (variant, answer, draw range). The
// engine derives the sounds and the counter changes from the row's kind.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/console.h"

namespace voyzen {
class Game;
}

namespace voyzen::events {

enum class Kind : std::uint8_t {
    success,         // right answer, nothing changes
    damage,          // dmgctr +1
    warning,         // wrnctr +1
    damage_warning,  // both +1
    no_change,       // a wrong answer that is only scolded
    repair,          // dmgctr -1
};

// A right answer plays its own effect only; every other outcome also plays
// the damage effect.
constexpr bool right(Kind k) { return k == Kind::success || k == Kind::repair; }
constexpr int damage_change(Kind k) {
    return k == Kind::damage || k == Kind::damage_warning ? 1 : k == Kind::repair ? -1 : 0;
}
constexpr int warning_change(Kind k) { return k == Kind::warning || k == Kind::damage_warning ? 1 : 0; }

using Text = std::array<std::string_view, 5>;

struct Outcome {
    char variant;      // the letter of the right action, lower case
    char answer;       // the player's answer, upper case
    std::int16_t lo;   // the draws this row covers, lo to hi
    std::int16_t hi;
    Kind kind;
    Text text;         // 1 to 5 lines, the rest empty

    int line_count() const {
        int n = 0;
        while (n < static_cast<int>(text.size()) && !text[n].empty()) ++n;
        return n;
    }
};

// How the variant is chosen.
enum class Rule : std::uint8_t {
    draw,    // draw 1 to 5: `first`, draw 6 to 10: `second`
    damage,  // damage aboard: `first`, none: `second`
};

using Effect = void (*)(console::Console&);

struct Situation {
    std::string_view name;
    Effect alarm;  // nullptr: no alarm
    std::array<std::string_view, 2> scene;
    Rule rule;
    char first;
    char second;
    std::span<const Outcome> outcomes;
};

// An answer key in upper case, as the tables list it.
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The variant for a draw and a damage count.
char variant(const Situation& s, std::int16_t num, std::int16_t dmgctr);
// The row for a variant, an answer (either case) and a draw; nullptr if the
// table has none.
const Outcome* find(const Situation& s, char key, char answer, std::int16_t num);
// The effects an answer plays, right or wrong, with their one-second pause.
void play_outcome(console::Console& con, char answer, bool is_right);
// The whole procedure: draw, alarm, scene, variant, prompt, outcome.
void present(Game& g, const Situation& s);

// The tables, one per situation.
namespace table {
extern const Situation meteor, radiation, dust, junk, magnetic;
extern const Situation dipper, jupiter, alpha, star, saturn, nova;
extern const Situation computer, radio;
// Every table above, for whoever walks them all.
std::span<const Situation* const> all();
}  // namespace table

}  // namespace voyzen::events
