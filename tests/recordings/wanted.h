// The recorded games the folder must hold, each with what its game has to
// show. The recording tool searches seeds until a pilot's game shows it; the
// test checks, at every replay, that the recording still shows it, so a rule
// changed on purpose that takes a recording off its road is caught rather
// than hidden in a regenerated screen.
#pragma once

#include <string_view>

#include "recorded_game.h"

namespace recordings {

// How the pilot plays while the tool searches for the game.
enum class Play {
    random,      // answers at random
    learned,     // voyzen: answers that went well on earlier trips of the search
    leave_even,  // cardelo: leaves the table as soon as the bankroll is back at $500
};

template <class StoryT>
struct Wanted {
    const char* name;   // NAME of NAME.journal and NAME.screen
    const char* shows;  // what the game shows, in words
    bool (*holds)(const StoryT&);
    Play play = Play::random;
    int max_hands = 0;  // cardelo: leave after at most this many hands (0: the pilot's own choice)
};

inline constexpr std::string_view kOutOfFuel = "Oh no!  You are out of fuel.";
inline constexpr std::string_view kDryStation = "But darn it, the station is plum out of fuel.";
inline constexpr std::string_view kSpinPrompt = "Press ENTER to spin cosmic wheel";

inline const Wanted<TripStory> kTrips[] = {
    {"voyzen_mars_landing", "a landing on Mars",
     [](const TripStory& s) { return s.ends_with("YOU DID IT!  CONGRATULATIONS."); }, Play::learned},
    {"voyzen_too_much_damage", "a trip ended by too much damage",
     [](const TripStory& s) { return s.ends_with("Oh no!  You have sustained too much damage."); }},
    {"voyzen_three_warnings", "a trip ended by three warnings",
     [](const TripStory& s) { return s.ends_with("Oh no!  You have received too many warnings."); }},
    {"voyzen_empty_tank", "a trip ended by an empty tank in flight",
     [](const TripStory& s) { return s.ends_with(kOutOfFuel) && s.find(kDryStation) == s.npos; }, Play::learned},
    {"voyzen_launch_crash", "a crash at blast-off from the launching pad",
     [](const TripStory& s) { return s.ends_with("Oh no!  You crashed on blastoff."); }},
    {"voyzen_moon_crash", "a crash into the moon",
     [](const TripStory& s) { return s.ends_with("Oh no!  You have streaked into the moon."); }},
    {"voyzen_shot_down", "a ship shot down by the aliens",
     [](const TripStory& s) { return s.ends_with("Oh no!  You have been vaporized."); }},
    {"voyzen_quit", "a quit with ESC and Y",
     [](const TripStory& s) {
         return s.shows_in_order({"Do you want to quit this game?  Y or N"}) && s.ends_with("BYE FOR NOW SPACE CAPTAIN!");
     }},
    // Both crash landings have one headline: the verse tells them apart.
    {"voyzen_station_landing_crash", "a crash landing at the fueling station",
     [](const TripStory& s) {
         return s.ends_with("Oh no!  You crashed while trying to land.") &&
                s.ends_with("You have perished on this mission, space cadet.");
     },
     Play::learned},
    {"voyzen_mars_crash", "a crash landing on Mars",
     [](const TripStory& s) {
         return s.ends_with("Oh no!  You crashed while trying to land.") && s.ends_with("You came so far and got so near,");
     },
     Play::learned},
    {"voyzen_station_blastoff_crash", "a crash at blast-off from the fueling station",
     [](const TripStory& s) { return s.ends_with("Oh no!  You have crashed on blastoff."); }, Play::learned},
    {"voyzen_dry_station", "stranded with an empty tank at a station out of fuel",
     [](const TripStory& s) {
         const std::size_t dry = s.find(kDryStation);
         return dry != s.npos && s.find("Successful blastoff!", dry) == s.npos && s.ends_with(kOutOfFuel);
     },
     Play::learned},
    {"voyzen_time_warp", "a time warp left by a right guess after a wrong one, and the trip going on",
     [](const TripStory& s) {
         return s.shows_in_order({"You have entered a time warp.", "No good!", "You did it!", kSpinPrompt});
     }},
    {"voyzen_fueling_station", "a refill at the fueling station and the blast-off after it",
     [](const TripStory& s) {
         return s.shows_in_order({"There is a fueling station up ahead.", "You are lucky,  There is fuel available.",
                                  "Successful blastoff!", kSpinPrompt});
     },
     Play::learned},
    {"voyzen_combat", "combat with the aliens won, and the trip going on",
     [](const TripStory& s) {
         return s.shows_in_order({"You are in combat with the aliens.", "You vaporized the space goons.", kSpinPrompt});
     }},
};

// A screen on which the hand's insurance was taken on a bet with an odd
// cent, so that half of it is rounded down.
inline bool insured_odd_cents(const cardelo::Table& t) { return t.insbet > 0 && t.bet % 2 != 0; }

inline const Wanted<TableStory> kTables[] = {
    {"cardelo_session", "a session with splits, doubles, insurance on an odd-cent bet and a reshuffle",
     [](const TableStory& s) {
         bool odd = false;
         for (const auto& st : s.states) odd = odd || insured_odd_cents(st);
         return odd && s.find("First hand:") != s.npos && s.find("Your last card is") != s.npos &&
                s.find("* One moment please - time to shuffle *") != s.npos && s.ends_with("Bye for now pal!");
     },
     Play::random, 120},
    {"cardelo_won", "a session that leaves the table ahead",
     [](const TableStory& s) { return s.ends_with("Come back again hotshot!"); }, Play::random, 40},
    {"cardelo_lost", "a session that leaves the table behind",
     [](const TableStory& s) { return s.ends_with("Better luck next time!"); }, Play::random, 40},
    {"cardelo_tapped_out", "a bankroll under the minimum bet",
     [](const TableStory& s) { return s.ends_with("Not enough for the minimum bet!"); }, Play::random, 120},
    {"cardelo_lost_shirt", "a bankroll of exactly nothing",
     [](const TableStory& s) { return s.ends_with("What a shame - you have lost your shirt!"); }, Play::random, 120},
    {"cardelo_broke_even", "a session that wins or loses and leaves with the $500 it sat down with",
     [](const TableStory& s) {
         bool moved = false;
         for (const auto& st : s.states) moved = moved || st.bkrl != cardelo::kStake;
         return moved && s.ends_with("You broke even!");
     },
     Play::leave_even, 120},
    {"cardelo_owing_house", "insurance lost on top of a lost bet, owing the house",
     [](const TableStory& s) { return s.ends_with("you owe the house $"); }, Play::random, 120},
};

}  // namespace recordings
