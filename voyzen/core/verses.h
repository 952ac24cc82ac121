// The verses and tributes of the closing screens, one line per entry; each
// ends in a line feed of its own, so the screen advances two rows per line.
#pragma once

#include <array>
#include <string_view>

namespace voyzen::verses {

using Verse6 = std::array<std::string_view, 6>;

// Too much damage: a mock tribute to the lost pilot.
inline constexpr Verse6 damage = {
    "Alas, space cadet, you are not going to make it.\n",
    "Your ship will drift off into oblivion, and you with it.\n",
    "But fear not, for you will become a legend.\n",
    "Your picture will grace the front of cereal boxes.\n",
    "Sailors will name a brand new knot after you.\n",
    "And your courage will live on in folk songs.\n",
};

// Too many warnings: a mock scolding.
inline constexpr Verse6 warning = {
    "Sorry, space cadet, you will not be getting to Mars.\n",
    "Mission Control is calling you back to Earth.\n",
    "You have behaved in a most irrational manner.\n",
    "You are plainly unfit for space travel.\n",
    "Frankly, you are too dangerous even for a tricycle.\n",
    "You must report at once for mental testing.\n",
};

// Out of fuel: a rhymed consolation.
inline constexpr Verse6 fuel = {
    "Your rank, space cadet, was of no help at all;\n",
    "The tank is bone dry and the needle won't crawl.\n",
    "You failed this last test for the want of some gas,\n",
    "But you did it, at least, with a good deal of class.\n",
    "So cheer up, space cadet, and don't be too sad:\n",
    "You won't be forgotten, though the trip went bad.\n",
};

// Crash on the launching pad: a rhymed farewell.
inline constexpr Verse6 padcrash = {
    "Once you were a flying ace,\n",
    "Now you're only dust in space.\n",
    "You have paid your dues, it's true;\n",
    "The evening news will feature you.\n",
    "There's no telling when,\n",
    "But you can always try again.\n",
};

// Safe on Mars: the arrival and six lines of praise.
inline constexpr std::array<std::string_view, 7> triumph = {
    "You and your ship have made it safely to Mars!\n",
    "It was a long, hard trip, and you never gave up.\n",
    "You overcame every obstacle the universe threw at you.\n",
    "The space goons, the meteors and the junk are far behind.\n",
    "Crowds are weeping with joy in the streets back home.\n",
    "The President is turning cartwheels on the White House lawn.\n",
    "Your name is famous all over the world, space cadet!\n",
};

// Crash landing on Mars: a rhymed lament.
inline constexpr Verse6 marscrash = {
    "You came so far and got so near,\n",
    "Now you're a blob in the Martian brush, I fear.\n",
    "What a lame way for a trip to end,\n",
    "A fatal dive on the final bend.\n",
    "All those miles and all those dials, for naught;\n",
    "Your ship is a mess, not the landing we sought.\n",
};

// Crash landing at the fueling station: a mock farewell.
inline constexpr std::array<std::string_view, 5> stationcrash = {
    "You have perished on this mission, space cadet.\n",
    "Your ship is in a truly sorry state.\n",
    "You will no longer fly like a bird.\n",
    "And this time you will not have the last word.\n",
    "Worst of all, you will miss your pet dog.\n",
};

// Crash blasting off from the fueling station: a mock tribute.
inline constexpr Verse6 stationblast = {
    "You are now a mere memory, space cadet.\n",
    "You have become part of the vast universe.\n",
    "Your ship will be an exhibit at the Smithsonian.\n",
    "Your picture will hang in the White House.\n",
    "Teachers will wax poetic about your bravery.\n",
    "Artists will paint your portrait for the ages.\n",
};

}  // namespace voyzen::verses
