// The breakdowns: the computer and the radio. A real fault needs a repair; a
// passing glitch is best left alone, and tinkering with it breaks it.
#include "voyzen/core/game.h"
#include "voyzen/events/situation.h"
#include "voyzen/sound/sounds.h"

namespace voyzen {
namespace events::table {

namespace {
using K = Kind;
// Inclusive bounds that take in all ten draws, since find() accepts a row when lo <= num <= hi.
// Each row in this file uses them, so here the draw settles the variant but never splits one
// answer into two results.
constexpr std::int16_t any_lo = 1, any_hi = 10;

// Rows under 'r' are the real fault, rows under 'n' the passing one. R on a real fault is
// K::success, not the K::repair used by the sights, and no draw makes it fail. The same answer
// under 'n' is K::damage: on a draw of 4 a repair succeeds, on a draw of 7 it does harm.
constexpr Outcome computer_rows[] = {
    {'r', 'R', any_lo, any_hi, K::success,
     {"You have repaired the computer.\n", "You are a regular technological wizard.\n"}},
    {'r', 'N', any_lo, any_hi, K::damage,
     {"You have not tried to repair the computer.\n", "Get a grip, space cadet!\n"}},
    {'r', 'E', any_lo, any_hi, K::damage_warning,
     {"You are piloting the ship erratically.\n", "The needed repairs are being ignored.\n",
      "Did somebody smuggle whiskey aboard?\n",
      "You have been given a warning from Mission Control on Earth.\n"}},
    {'r', 'F', any_lo, any_hi, K::damage_warning,
     {"You have fired your phasers needlessly.\n", "Calm down, you are no outlaw gunslinger.\n",
      "The repairs were not made.\n", "You have received a warning from Mission Control on Earth.\n"}},
    {'n', 'N', any_lo, any_hi, K::success,
     {"You were smart not to tamper with the computer this time.\n", "You could have broken it for good.\n",
      "Mission Control has fixed the problem from the ground.\n"}},
    {'n', 'E', any_lo, any_hi, K::warning,
     {"You have moved your ship needlessly.\n", "Take your hands off that throttle.\n",
      "You have received a warning from Mission Control on Earth.\n"}},
    {'n', 'F', any_lo, any_hi, K::warning,
     {"You have fired your phasers without reason.\n", "Your conduct is reckless.\n",
      "Nobody likes a trigger-happy space cadet.\n",
      "You have been given a warning from Mission Control on Earth.\n"}},
    {'n', 'R', any_lo, any_hi, K::damage,
     {"You have bungled the repair job buddy.\n", "You replaced the wrong circuit board.\n",
      "The computer is still on the fritz.\n"}},
};

// Has the same kind as computer_rows for each pair of variant and answer; only the wording
// differs. Write variants in lower case and answers in upper case, because find() raises the
// player's key to a capital but compares the variant exactly as it stands.
constexpr Outcome radio_rows[] = {
    {'r', 'R', any_lo, any_hi, K::success,
     {"You repaired the problem.\n", "A bad transistor has been replaced.\n",
      "You are a real radio pioneer, space cadet.\n"}},
    {'r', 'N', any_lo, any_hi, K::damage,
     {"You are sleeping on the job Mack.\n", "That radio needs some work.\n"}},
    {'r', 'E', any_lo, any_hi, K::damage_warning,
     {"You are zig zagging in space.\n", "Get your ship under control!\n", "Your radio needs attention.\n",
      "You have been given a warning from Mission Control on Earth.\n"}},
    {'r', 'F', any_lo, any_hi, K::damage_warning,
     {"What are you shooting at?\n", "Calm down, captain, you are getting punchy.\n",
      "You are ignoring the radio problem.\n",
      "You have received a warning from Mission Control on Earth.\n"}},
    {'n', 'N', any_lo, any_hi, K::success,
     {"The radio seems to be okay now.\n", "Good thing you did not fool with it.\n"}},
    {'n', 'E', any_lo, any_hi, K::warning,
     {"You are moving all over the place.\n", "Relax, space cadet.\n",
      "You have received a warning from Mission Control on Earth.\n"}},
    {'n', 'F', any_lo, any_hi, K::warning,
     {"You have fired your phasers without reason.\n", "You are acting irresponsibly, pilot.\n",
      "Nobody likes a trigger-happy space cadet.\n",
      "You are getting a warning from Mission Control on Earth.\n"}},
    {'n', 'R', any_lo, any_hi, K::damage,
     {"You messed up the job.\n", "You cut the wire to the speaker.\n", "The radio is worse than ever.\n"}},
};
}  // namespace

// The null alarm makes present() go straight to the scene text. With Rule::draw, 'r' then 'n'
// means that draws 1 to 5 are a real fault and 6 to 10 a passing one; damage already aboard has no
// say in it.
const Situation computer{"computer",
                         nullptr,
                         {"There seems to be a problem with the on board computer.\n",
                          "The data coming in are mighty strange.\n"},
                         Rule::draw, 'r', 'n', computer_rows};
// Splits the draws just as the computer does, but has an alarm, which present() sounds before the
// scene and only while sound is on.
const Situation radio{"radio",
                      sound::radiosnd,
                      {"You are not being heard by Mission Control on your radio.\n",
                       "They keep calling you but cannot hear your answer.\n"},
                      Rule::draw, 'r', 'n', radio_rows};

}  // namespace events::table

// Passes the whole Game because present() draws the number, reads the answer, prints, and changes
// the damage and warning counters in its state.
void Game::computer() { events::present(*this, events::table::computer); }
void Game::radio() { events::present(*this, events::table::radio); }

}  // namespace voyzen
