// The sights: moments of calm that are the trip's chances to repair damage.
// With damage aboard the right answer is a repair, which works on draws 1 to
// 8; with none, doing nothing is right and every manoeuvre earns a warning.
#include "voyzen/core/game.h"
#include "voyzen/events/situation.h"
#include "voyzen/sound/sounds.h"

namespace voyzen {
namespace events::table {

namespace {
using K = Kind;
// The full range of draws, for rows whose result does not depend on luck. In these tables that is
// each row except the two for a repair with damage aboard, which share the range between them: 1
// to fix_hi works and slip_lo to 10 fails. The two parts must meet without a gap, or a draw
// falling between them would find no row.
constexpr std::int16_t any_lo = 1, any_hi = 10;
// A repair works on these draws and fails on the rest.
constexpr std::int16_t fix_hi = 8, slip_lo = 9;

// With damage aboard, R has two rows and the draw decides between them: 8 gives K::repair, 9 gives
// K::damage. The other answers under 'r' bring damage whatever the draw, and E and F add a
// warning. Under 'n' there is nothing to mend, so R is a mere K::warning and the draw plays no
// part at all.
constexpr Outcome dipper_rows[] = {
    {'r', 'R', any_lo, fix_hi, K::repair,
     {"You have successfully repaired your ship.\n", "Nice work, space cadet.\n"}},
    {'r', 'R', slip_lo, any_hi, K::damage,
     {"You have suffered a dizzy spell while making repairs.\n", "Your repair attempt has failed.\n",
      "The cabin is losing pressure.\n", "Pull yourself together, space cadet!\n"}},
    {'r', 'N', any_lo, any_hi, K::damage,
     {"You have failed to make needed repairs.\n", "Wake up and pay attention, space cadet!\n",
      "The cabin is losing pressure.\n"}},
    {'r', 'E', any_lo, any_hi, K::damage_warning,
     {"You are moving your ship recklessly.\n", "The needed repairs were not made.\n",
      "You have been given a warning from Mission Control on Earth.\n"}},
    {'r', 'F', any_lo, any_hi, K::damage_warning,
     {"You have fired your phasers needlessly.\n", "The repairs should have been made.\n",
      "Holster that thing, you trigger-happy cowboy.\n",
      "You have received a warning from Mission Control on Earth.\n"}},
    {'n', 'N', any_lo, any_hi, K::success, {"All systems go space cadet.\n"}},
    {'n', 'E', any_lo, any_hi, K::warning,
     {"You have moved your ship needlessly.\n", "This is no drag race in space.\n",
      "You have received a warning from Mission Control on Earth.\n"}},
    {'n', 'F', any_lo, any_hi, K::warning,
     {"You have fired your phasers without reason.\n", "Your conduct is reckless.\n",
      "You have been given a warning from Mission Control on Earth.\n"}},
    {'n', 'R', any_lo, any_hi, K::warning,
     {"No repairs are needed.\n", "Pay attention or be called back to Earth.\n",
      "You have been given a warning from Mission Control.\n"}},
};

// Follows the same pattern of kinds as dipper_rows, so the choice of sight changes the story and
// not the odds. A failed repair is K::damage, the same kind as doing nothing, so trying is never
// worse than ignoring the damage and works on eight draws of ten.
constexpr Outcome jupiter_rows[] = {
    {'r', 'R', any_lo, fix_hi, K::repair,
     {"You are a regular handy man space cadet.\n", "Your repair efforts have worked.\n"}},
    {'r', 'R', slip_lo, any_hi, K::damage,
     {"You have hammered your thumb while making  repairs.\n", "Your repair attempt has failed.\n",
      "The cabin temperature is dropping.\n", "Pull yourself together, space cadet!\n"}},
    {'r', 'N', any_lo, any_hi, K::damage,
     {"You have failed to make needed repairs.\n", "Stop daydreaming, space cadet!\n",
      "The climate control system is failing.\n"}},
    {'r', 'E', any_lo, any_hi, K::damage_warning,
     {"Where are you going with that ship buddy.\n", "There is no reason to change course.\n",
      "Repairs need to be made.\n", "You have received a warning from ission Control on Earth.\n"}},
    {'r', 'F', any_lo, any_hi, K::damage_warning,
     {"You are firing your phasers into empty space.\n", "You are acting mighty strangely, pilot.\n",
      "Needed repairs are being ignored.\n",
      "You have received a warning from Mission Control on Earth.\n"}},
    {'n', 'N', any_lo, any_hi, K::success, {"Enjoy the scenery space cadet.\n"}},
    {'n', 'E', any_lo, any_hi, K::warning,
     {"You have moved your ship needlessly.\n", "This is no joy ride, space cadet.\n",
      "You have received a warning from Mission Control on Earth.\n"}},
    {'n', 'F', any_lo, any_hi, K::warning,
     {"You are shooting your phasers into empty space.\n", "Your conduct is reckless.\n",
      "You have been given a warning from Mission Control on Earth.\n"}},
    {'n', 'R', any_lo, any_hi, K::warning,
     {"What are you doing with that screwdriver space cadet?\n", "No repairs are needed.\n",
      "Please pay attention.\n", "You have been given a warning from Mission Control on Earth.\n"}},
};

// Unlike a hazard, where the draw picks the variant, here it matters only once the player answers
// R with damage aboard. With dmgctr at 1 and a draw of 10, the key is 'r' and the second R row
// applies; with dmgctr at 0, the same draw and answer lead to the n/R warning.
constexpr Outcome alpha_rows[] = {
    {'r', 'R', any_lo, fix_hi, K::repair,
     {"Your repair efforts have worked.\n", "Way to go, space cadet.\n"}},
    {'r', 'R', slip_lo, any_hi, K::damage,
     {"No good pal, you glued your finger to the console.\n", "Your ship was not repaired.\n",
      "You are losing electrical power.\n", "Snap out of it, space cadet!\n"}},
    {'r', 'N', any_lo, any_hi, K::damage,
     {"You have not acted prudently.\n", "You should have attempted a repair.\n",
      "Wake up and pay attention!\n", "You are losing electricity.\n"}},
    {'r', 'E', any_lo, any_hi, K::damage_warning,
     {"You are moving your ship recklessly.\n", "You had a chance to make needed repairs.\n",
      "You have been given a warning from Mission Control on Earth.\n"}},
    {'r', 'F', any_lo, any_hi, K::damage_warning,
     {"You have fired your phasers without justification.\n", "Easy there, you trigger-happy cowboy.\n",
      "Repairs should have been made.\n", "You have received a warning from Mission Control on Earth.\n"}},
    {'n', 'N', any_lo, any_hi, K::success, {"You have a moment of peace space cadet.\n"}},
    {'n', 'E', any_lo, any_hi, K::warning,
     {"You are piloting the ship erratically.\n", "This is no joy ride, space cadet.\n",
      "You have received a warning from Mission Control on Earth.\n"}},
    {'n', 'F', any_lo, any_hi, K::warning,
     {"You have fired your phasers without reason.\n", "Your behavior is deplorable.\n",
      "You have been given a warning from Mission Control on Earth.\n"}},
    {'n', 'R', any_lo, any_hi, K::warning,
     {"There is nothing to repair.\n", "Put that wrench away, space cadet.\n",
      "Pay attention or be called back to Earth.\n",
      "You have been given a warning from Mission Control.\n"}},
};

// The two r/R rows have separate ranges, so their order does not matter. If the ranges were made
// to overlap, find() would take whichever row came first for the shared draws, and the other would
// silently lose them.
constexpr Outcome star_rows[] = {
    {'r', 'R', any_lo, fix_hi, K::repair,
     {"Your repair efforts have been successful.\n", "You sure are handy with those tools.\n"}},
    {'r', 'R', slip_lo, any_hi, K::damage,
     {"You got your hand in front of a laser beam.\n", "You messed up the repair job.\n",
      "The climate control is malfunctioning.\n", "Get with it, space cadet!\n"}},
    {'r', 'N', any_lo, any_hi, K::damage,
     {"You should have tried to repair your ship.\n", "We cannot afford errors like that.\n",
      "The climate control is malfunctioning.\n"}},
    {'r', 'E', any_lo, any_hi, K::damage_warning,
     {"What are you doing with your ship?\n", "Stay on course or you are doomed.\n", "Repairs are needed.\n",
      "You have been given a warning from Mission Control on Earth.\n"}},
    {'r', 'F', any_lo, any_hi, K::damage_warning,
     {"You have fired your phasers needlessly.\n", "Settle down, you trigger-happy cowboy.\n",
      "There were needed repairs to make.\n",
      "You have received a warning from Mission Control on Earth.\n"}},
    {'n', 'N', any_lo, any_hi, K::success, {"You are right on course space cadet.\n"}},
    {'n', 'E', any_lo, any_hi, K::warning,
     {"You have moved your ship needlessly.\n", "This is no drag race in space.\n",
      "You have received a warning from Mission Control on Earth.\n"}},
    {'n', 'F', any_lo, any_hi, K::warning,
     {"You have fired your phasers without reason.\n", "Your conduct is reckless.\n",
      "You have been given a warning from Mission Control on Earth.\n"}},
    {'n', 'R', any_lo, any_hi, K::warning,
     {"What the heck are you trying to repair?\n", "There is nothing to repair.\n",
      "Pay attention or be called back to Earth.\n",
      "You have been given a warning from Mission Control.\n"}},
};

// Evading and firing are the costliest answers with damage aboard, since their kind,
// K::damage_warning, joins a warning to the damage that doing nothing brings. Without damage they
// drop to K::warning, and N is then the only answer that succeeds.
constexpr Outcome saturn_rows[] = {
    {'r', 'R', any_lo, fix_hi, K::repair,
     {"You are very handy around the ship space cadet.\n", "Your repair efforts have worked.\n"}},
    {'r', 'R', slip_lo, any_hi, K::damage,
     {"Your screwdriver slipped and you sliced your finger.\n", "Your repair efforts have failed.\n",
      "The cabin temperature is dropping.\n", "Pull yourself together, space cadet!\n"}},
    {'r', 'N', any_lo, any_hi, K::damage,
     {"You have failed to make needed repairs.\n", "We do not allow such a loss of concentration.\n",
      "The climate control system is failing.\n"}},
    {'r', 'E', any_lo, any_hi, K::damage_warning,
     {"Where are you going with that ship buddy.\n", "There is no reason to change course.\n",
      "Repairs should have been made.\n", "You have received a warning from ission Control on Earth.\n"}},
    {'r', 'F', any_lo, any_hi, K::damage_warning,
     {"You are firing your phasers into empty space.\n", "You are acting strangely and irresponsibly.\n",
      "Your ship should have been repaired.\n",
      "You have received a warning from Mission Control on Earth.\n"}},
    {'n', 'N', any_lo, any_hi, K::success, {"Keep going baby!\n"}},
    {'n', 'E', any_lo, any_hi, K::warning,
     {"You have moved your ship needlessly.\n", "This is no joy ride, space cadet.\n",
      "You have received a warning from Mission Control on Earth.\n"}},
    {'n', 'F', any_lo, any_hi, K::warning,
     {"You are shooting into nothingness.\n", "Your conduct is reckless.\n",
      "You have been given a warning from Mission Control.\n"}},
    {'n', 'R', any_lo, any_hi, K::warning,
     {"What are you doing with that blow torch space cadet?\n", "No repairs are needed.\n",
      "Please pay attention.\n", "You have been given a warning from Mission Control.\n"}},
};

// Texts may differ in length from row to row, because present() prints only as many lines as
// line_count() reports. Each string carries its own newline, and present() adds none, so a string
// without one would run into whatever is printed next.
constexpr Outcome nova_rows[] = {
    {'r', 'R', any_lo, fix_hi, K::repair, {"Nice fix up job baby.\n", "You are one handy space cadet.\n"}},
    {'r', 'R', slip_lo, any_hi, K::damage,
     {"You hit your head on the ceiling.\n", "The problem was not fixed.\n",
      "Your head hurts and the climate control is malfunctioning.\n", "Get it together, space cadet!\n"}},
    {'r', 'N', any_lo, any_hi, K::damage,
     {"You missed a chance to repair your ship.\n", "You are acting like a spectator in space.\n",
      "The climate control is malfunctioning.\n"}},
    {'r', 'E', any_lo, any_hi, K::damage_warning,
     {"Get that ship under control please.\n", "Stop wandering off course for no reason.\n",
      "Repairs are needed.\n", "You have been given a warning from Mission Control on Earth.\n"}},
    {'r', 'F', any_lo, any_hi, K::damage_warning,
     {"You have fired your phasers needlessly.\n", "Cool it, you trigger-happy cowboy.\n",
      "There were needed repairs to make.\n",
      "You have received a warning from Mission Control on Earth.\n"}},
    {'n', 'N', any_lo, any_hi, K::success, {"You are zooming to Mars space cadet.\n"}},
    {'n', 'E', any_lo, any_hi, K::warning,
     {"You have moved your ship unnecessarily.\n", "This is no drag race in space.\n",
      "You have received a warning from Mission Control on Earth.\n"}},
    {'n', 'F', any_lo, any_hi, K::warning,
     {"You have fired your phasers without reason.\n", "Your conduct is reckless.\n",
      "You have been given a warning from Mission Control on Earth.\n"}},
    {'n', 'R', any_lo, any_hi, K::warning,
     {"What the heck are you trying to repair?\n", "There is nothing to repair.\n",
      "Pay attention or be called back to Earth.\n",
      "You have been given a warning from Mission Control.\n"}},
};
}  // namespace

// Rule::damage ties the variant to the ship's condition: 'r' when dmgctr is above zero, 'n'
// otherwise. The letters must stay in that order, or an undamaged ship would be told to make
// repairs. The scene gives no hint of damage, so the player has to remember it.
const Situation dipper{"dipper",
                       nullptr,
                       {"You are hurtling toward Mars.\n", "The Big Dipper is shining off to your right.\n"},
                       Rule::damage, 'r', 'n', dipper_rows};
// The draw is still made although this rule does not use it for the variant, because find() needs
// it to tell a working repair from a failed one.
const Situation jupiter{"jupiter",
                        nullptr,
                        {"You are in eerie darkness as the sun moves behind the Earth.\n",
                         "Jupiter is glowing faintly in the distance.\n"},
                        Rule::damage, 'r', 'n', jupiter_rows};
// The two letters must be ones that appear as variants in alpha_rows. A letter with no rows would
// make find() return null for each answer, and the sight would end after the scene and the choice.
const Situation alpha{"alpha",
                      nullptr,
                      {"The great expanse of the universe is before you.\n",
                       "Alpha Centauri shines in the remote distance.\n"},
                      Rule::damage, 'r', 'n', alpha_rows};
// The sound here belongs to the scene and is no warning, yet it goes through the same alarm
// pointer and is heard whether or not there is damage to repair.
const Situation star{"star",
                     sound::starsnd,
                     {"You are awed by the vast expanse of the universe before you.\n",
                      "A shooting star streaks across the dark of space.\n"},
                     Rule::damage, 'r', 'n', star_rows};
// No alarm, so with sound on the first noise can only come from the player's answer, and a right R
// or N leaves the sight silent.
const Situation saturn{"saturn",
                       nullptr,
                       {"You are looking through your telescope.\n",
                        "Saturn and its rings stand out clearly in the distance.\n"},
                       Rule::damage, 'r', 'n', saturn_rows};
// Although the scene tells of an explosion, the star's blast does not bear on the result: only
// dmgctr, the answer and, for a repair, the draw do.
const Situation nova{"nova",
                     sound::novasnd,
                     {"You are studying the cosmic majesty before you.\n",
                      "Suddenly a distant star explodes into a supernova.\n"},
                     Rule::damage, 'r', 'n', nova_rows};

}  // namespace events::table

// Damage is carried from one situation to the next through the Game's state, so what happened
// earlier decides which answer is right here. The order in which the situations are called
// therefore matters to the player's chances.
void Game::dipper() { events::present(*this, events::table::dipper); }
void Game::jupiter() { events::present(*this, events::table::jupiter); }
void Game::alpha() { events::present(*this, events::table::alpha); }
// The new damage count is stored only after the outcome is printed, so a failed or skipped repair
// is judged by the count on arrival, and the changed count first matters in the next sight.
void Game::star() { events::present(*this, events::table::star); }
void Game::saturn() { events::present(*this, events::table::saturn); }
// For example, with dmgctr at 2, a draw of 6 and the answer 'r', present() gets the key 'r', finds
// the first R row and applies the K::repair change to the counters. A draw of 9 would apply
// K::damage instead.
void Game::nova() { events::present(*this, events::table::nova); }

}  // namespace voyzen
