// The hazards: meteors, radiation, dust, junk and magnetism. Each has two
// hidden variants drawn at random; the scene is the same in both.
#include "voyzen/core/game.h"
#include "voyzen/events/situation.h"
#include "voyzen/sound/sounds.h"

namespace voyzen {
namespace events::table {

namespace {
using K = Kind;
// Every row below spans all the draws, so an answer has a single result within a variant. Take
// care when narrowing a range: the same draw has already chosen the variant, so rows of the first
// variant only meet draws 1 to 5, and an upper bound of 6 there would act just like 10.
constexpr std::int16_t any_lo = 1, any_hi = 10;

// Under 'e' only evasion succeeds; under 'n' only sitting still does, and evading steers into a
// meteor. Firing shows how much the variant matters: on a draw of 3 the F row is K::damage, while
// on a draw of 8 it is K::no_change, the one row of that kind in this file, whose text mentions
// neither damage nor a warning.
constexpr Outcome meteor_rows[] = {
    {'e', 'E', any_lo, any_hi, K::success,
     {"You have successfully evaded the meteors.\n", "The danger is over.  Nice flying, space cadet.\n"}},
    {'e', 'N', any_lo, any_hi, K::damage,
     {"You have failed to take necessary evasive action.\n",
      "A meteor smacked into your ship and dented the hull.\n"}},
    {'e', 'R', any_lo, any_hi, K::damage_warning,
     {"This is no time to repair your ship.\n", "Tinkering makes no sense with rocks flying at you.\n",
      "A meteor slammed into the ship and there is damage.\n",
      "You also have received a warning from Mission Control.\n"}},
    {'e', 'F', any_lo, any_hi, K::damage,
     {"Your phasers are useless in deflecting meteors.\n", "This is no target practice, space cadet.\n",
      "A meteor clobbered the ship and there is damage.\n"}},
    {'n', 'N', any_lo, any_hi, K::success,
     {"The meteors have miraculously missed your ship.\n", "The danger is over.  Sit back and breathe.\n"}},
    {'n', 'E', any_lo, any_hi, K::damage,
     {"You have moved into the path of a meteor.\n", "Your ship took a direct hit and is damaged.\n"}},
    {'n', 'R', any_lo, any_hi, K::warning,
     {"This is no time to repair your ship.\n", "Tinkering makes no sense with rocks flying by.\n",
      "You have received a warning from Mission Control.\n"}},
    {'n', 'F', any_lo, any_hi, K::no_change,
     {"Your phasers are useless in deflecting meteors.\n", "This is no target practice, space cadet.\n"}},
};

// Firing is judged more harshly than in the meteor table: K::damage_warning when evasion was
// needed, and K::warning when it was not. The F and R rows come in a different order in the two
// halves, which has no effect because find() matches on the fields and not on position.
constexpr Outcome radiation_rows[] = {
    {'e', 'E', any_lo, any_hi, K::success,
     {"Good job space cadet, you avoided the radiation field.\n", "All is safe again on board.\n"}},
    {'e', 'N', any_lo, any_hi, K::damage,
     {"You have failed to evade the radiation field.\n", "Your instruments are going haywire.\n",
      "The instrument panel looks fried.\n"}},
    {'e', 'R', any_lo, any_hi, K::damage_warning,
     {"Come on space cadet, This is no time to make repairs.\n",
      "Your conduct is absurd in these circumstances.\n", "You did not evade the radiation field.\n",
      "Your instrument panel is damaged.\n", "You also have been given a warning from Mission Control.\n"}},
    {'e', 'F', any_lo, any_hi, K::damage_warning,
     {"You are firing your phasers into empty space.\n", "You are behaving mighty strangely, pilot.\n",
      "You did not evade the radiation field.\n", "Your instrument panel is damaged.\n",
      "You also have received a warning from Mission Control.\n"}},
    {'n', 'N', any_lo, any_hi, K::success,
     {"You have missed the radiation field.\n", "The danger is over.  Cruise on.\n"}},
    {'n', 'E', any_lo, any_hi, K::damage,
     {"You have chosen the wrong course of action.\n", "You steered straight through the radiation field.\n",
      "Your instrument panel is damaged.\n"}},
    {'n', 'F', any_lo, any_hi, K::warning,
     {"You are firing your phasers into empty space.\n", "That is mighty odd conduct, pilot.\n",
      "You have received a warning from Mission Control.\n"}},
    {'n', 'R', any_lo, any_hi, K::warning,
     {"Come on space cadet, This is no time to make repairs.\n",
      "Your conduct is absurd in these circumstances.\n",
      "You have been given a warning from Mission Control.\n"}},
};

// There is no 'n' variant here, so doing nothing is K::damage whatever the draw, and a repair is
// always K::damage_warning. Evading and firing swap roles: on a draw of 2 the key is 'f', so F
// succeeds and E does damage; on a draw of 9 the key is 'e' and the results are reversed.
constexpr Outcome dust_rows[] = {
    {'e', 'E', any_lo, any_hi, K::success,
     {"Nifty driving space cadet, you avoided the dust cloud.\n", "The way ahead is clear once more.\n"}},
    {'e', 'N', any_lo, any_hi, K::damage,
     {"Wake up buddy, you sailed right into the dust cloud.\n", "The dust has gummed up your engines.\n",
      "Your ship can barely keep up its speed.\n"}},
    {'e', 'R', any_lo, any_hi, K::damage_warning,
     {"Come on space cadet, This is no time to make repairs.\n",
      "Your conduct is absurd in these circumstances.\n", "You did not evade the dust cloud.\n",
      "One of your engines is damaged.\n", "You also have received a warning from Mission Control.\n"}},
    {'e', 'F', any_lo, any_hi, K::damage,
     {"You are unable to vaporize the dust cloud.\n", "One of your engines has sucked in a load of dust.\n"}},
    {'f', 'N', any_lo, any_hi, K::damage,
     {"Wake up buddy, you sailed right into the dust cloud.\n", "The dust is grinding away at your engines.\n",
      "Your ship can barely keep up its speed.\n"}},
    {'f', 'R', any_lo, any_hi, K::damage_warning,
     {"Come on space cadet, This is no time to make repairs.\n",
      "Your conduct is absurd in these circumstances.\n", "You did not evade the dust cloud.\n",
      "One of your engines is damaged.\n", "You also have been given a warning from Mission Control.\n"}},
    {'f', 'F', any_lo, any_hi, K::success,
     {"Direct hit!  You have vaporized the dust cloud.\n", "The path is clear.  Sharp shooting, marksman!\n"}},
    {'f', 'E', any_lo, any_hi, K::damage,
     {"No Good!\n", "You failed to get around the dust cloud.\n", "One of your engines is damaged.\n"}},
};

// Carries the same kinds as dust_rows, so the two hazards play alike and only the text differs.
// Each variant needs a row for each of E, N, R and F; if one were dropped, find() would return
// null and the player would get no message and no change to the counters.
constexpr Outcome junk_rows[] = {
    {'e', 'E', any_lo, any_hi, K::success,
     {"You are a crack pilot space cadet.\n", "You went right around the junk.\n",
      "The way ahead is clear once more.\n"}},
    {'e', 'N', any_lo, any_hi, K::damage,
     {"Oh no!  You collided with the junk.\n", "Your fuel tank took the blow.\n",
      "Your ship can barely keep up its speed.\n"}},
    {'e', 'R', any_lo, any_hi, K::damage_warning,
     {"Come on space cadet, This is no time to make repairs.\n", "You are behaving most bizarrely, pilot.\n",
      "You did not evade the junk.\n", "Your fuel tank is damaged.\n",
      "You also have received a warning from Mission Control.\n"}},
    {'e', 'F', any_lo, any_hi, K::damage,
     {"You have failed to disintegrate the junk.\n", "You rammed right into it and dented the fuel tank.\n"}},
    {'f', 'N', any_lo, any_hi, K::damage,
     {"Wake up buddy, you ran right into the junk.\n", "Your fuel tank is damaged.\n",
      "Your ship can barely keep up its speed.\n"}},
    {'f', 'R', any_lo, any_hi, K::damage_warning,
     {"Come on space cadet, This is no time to make repairs.\n",
      "Your conduct is crazy in these circumstances.\n", "You did not evade the junk.\n",
      "Your fuel tank is damaged.\n", "You also have been given a warning from Mission Control.\n"}},
    {'f', 'F', any_lo, any_hi, K::success,
     {"Good shooting, you vaporized the junk.\n", "The path is clear.  What a marksman!\n"}},
    {'f', 'E', any_lo, any_hi, K::damage,
     {"Good try but you have made an error in judgment.\n", "You did not get around the junk.\n",
      "It slammed right into your fuel tank.\n"}},
};

// Matches radiation_rows in kind for each variant and answer. When the pocket is really in the
// way, each answer but evasion includes damage. When it is not, only turning the ship does damage,
// and repairing or firing costs a warning alone.
constexpr Outcome magnetic_rows[] = {
    {'e', 'E', any_lo, any_hi, K::success,
     {"You veered around the pocket.\n", "That was some fancy driving, space cadet.\n"}},
    {'e', 'N', any_lo, any_hi, K::damage,
     {"You have passed too close to the magnetism.\n", "Its force has scrambled your gauges.\n"}},
    {'e', 'R', any_lo, any_hi, K::damage_warning,
     {"This is not the time for repairs.\n", "You have not even seen the problem, pilot.\n",
      "The magnetism has scrambled your gauges.\n",
      "You also have received a warning from Mission Control.\n"}},
    {'e', 'F', any_lo, any_hi, K::damage_warning,
     {"What the heck are you shooting at?\n", "This is serious business, space cadet.\n",
      "The magnetism has scrambled your gauges.\n",
      "You have been given a warning from Mission Control.\n"}},
    {'n', 'N', any_lo, any_hi, K::success,
     {"Smart move captain!  No action was necessary.\n", "The pocket was farther off than it looked.\n"}},
    {'n', 'E', any_lo, any_hi, K::damage,
     {"You have turned into the magnetism.\n", "You misjudged where it was.\n",
      "Its pull has scrambled your gauges.\n"}},
    {'n', 'R', any_lo, any_hi, K::warning,
     {"Put down that monkey wrench.\n", "Your repairs can wait.\n",
      "That makes no sense in these circumstances.\n",
      "You have received a warning from Mission Control.\n"}},
    {'n', 'F', any_lo, any_hi, K::warning,
     {"What the heck are you shooting at?\n", "Shooting is out of place right now.\n",
      "You have received a warning from MIssion Control.\n"}},
};
}  // namespace

// Names 'e' first, so draws 1 to 5 call for evasion and 6 to 10 for leaving the controls alone. A
// const object at namespace scope is private to its file unless an extern declaration is in view,
// and the list in all() takes this object's address from another file.
const Situation meteor{"meteor",
                       sound::meteorsnd,
                       {"You are in a tremendous meteor shower.\n",
                        "Huge meteors are streaking by on every side of your ship.\n"},
                       Rule::draw, 'e', 'n', meteor_rows};
// The alarm and both scene lines come before the variant is worked out, so nothing the player sees
// or hears tells a draw of 5 from a draw of 6.
const Situation radiation{"radiation",
                          sound::radalarmsnd,
                          {"Ship sensors indicate that there is a radiation field ahead.\n",
                           "It came out of nowhere and caught you by surprise.\n"},
                          Rule::draw, 'e', 'n', radiation_rows};
// Here the first letter is 'f', although dust_rows lists its 'e' rows first. The letters here, not
// the row order, tie draws to variants: 1 to 5 want phasers and 6 to 10 want evasion. Swapping
// them would swap those ranges without any change to the table.
const Situation dust{"dust",
                     sound::dustalarmsnd,
                     {"You have been awakened by an emergency alarm.\n",
                      "A small cloud of cosmic dust is blocking your way.\n"},
                     Rule::draw, 'f', 'e', dust_rows};
// Shares the 'f' then 'e' split with the dust cloud, so a draw of 5 is cleared by firing and a
// draw of 6 by steering round. The null alarm is allowed because present() tests the pointer
// before calling it.
const Situation junk{"junk",
                     nullptr,
                     {"There is a dangerous situation developing.\n",
                      "A heap of space junk is tumbling in your way ahead.\n"},
                     Rule::draw, 'f', 'e', junk_rows};
// Uses the 'e' then 'n' split, so the pocket is a true danger on draws 1 to 5 only. With no alarm,
// the scene text is the player's first notice.
const Situation magnetic{"magnetic",
                         nullptr,
                         {"Your detector module shows a pocket of magnetism ahead.\n",
                          "You wonder what it will do to your ship.\n"},
                         Rule::draw, 'e', 'n', magnetic_rows};

}  // namespace events::table

// The whole encounter runs inside this call, and its result is left in the game's damage and
// warning counters instead of being returned.
void Game::meteor() { events::present(*this, events::table::meteor); }
void Game::radiation() { events::present(*this, events::table::radiation); }
// On a draw of 4 with the answer 'e', present() gets the key 'f', finds the f/E row and applies
// K::damage.
void Game::dust() { events::present(*this, events::table::dust); }
void Game::junk() { events::present(*this, events::table::junk); }
// Nothing is kept between calls but the Game's own state, so a repeated encounter draws afresh and
// may want a different answer.
void Game::magnetic() { events::present(*this, events::table::magnetic); }

}  // namespace voyzen
