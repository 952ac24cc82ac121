// The three pages of trip instructions. A line ending in a line feed closes
// its paragraph, so an empty row follows it.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace voyzen::pages {

// Holds the instruction text and the record that says how a page is shown. Game::instruct clears
// the screen, moves to the page's start, hands the body to put_lines and then asks with the page's
// own prompt and keys. Each entry goes out through puts, which ends the row itself. A body has to
// end above row 24, where the prompt stands.
inline constexpr std::array<std::string_view, 12> one = {
    "     Your mission, space cadet, is to travel from the Earth to Mars without",
    "suffering too much damage to your ship, without running out of fuel, without",
    "being vaporized by hostile space aliens and, above all, without crashing your",
    "ship into anything along the way.\n",
    "     To start the game, type its name, voyzen, and press ENTER.  After the",
    "opening you will be asked whether you want sound effects; answer Y or N.",
    "Questions that take a letter never need the ENTER key; only when you type a",
    "number do you have to press ENTER after it.  When the ship stands on the",
    "launching pad, press B to blast off.  If the blast-off goes well, you will",
    "be in orbit around the Earth and ready to begin your trip of 35 million",
    "miles to Mars.  Buckle up, keep your wits about you, and try not to embarrass",
    "Mission Control.",
};

// The fullest page: 17 entries and three extra empty rows make 20 rows, so from row 3 it ends on
// row 22. The example follows wheel, which takes twice the spin off a distance in hundred
// thousands: 6 gives 12, or 1,200,000 miles.
inline constexpr std::array<std::string_view, 17> two = {
    "     Each time you press ENTER you spin the cosmic wheel, which gives you a",
    "number from 1 to 10.  Your ship then travels 200,000 miles times that",
    "number, so a spin of 6 carries you 1,200,000 miles closer to Mars.  The",
    "bigger the spin, the sooner you get there, but the wheel cannot be",
    "bribed.\n",
    "     Every spin presents a situation: a hazard, a sight, a breakdown or",
    "something stranger.  Most situations ask you to press E, F, R or N to",
    "choose what to do about it.  The letters mean:\n",
    "          E  -  take evasive action",
    "          F  -  fire the phasers",
    "          R  -  make repairs",
    "          N  -  take no action at all\n",
    "     After your choice you will learn whether it was the right one and, if",
    "not, what it cost you.  An illogical choice earns you a warning from",
    "Mission Control on Earth.  Mission Control allows only two warnings; one",
    "more and your ship is called back to Earth, and you with it, in",
    "disgrace.",
};

// The three warnings and the ten units a spin are the values wheel works with; if they change
// there, this text must change too.
inline constexpr std::array<std::string_view, 12> three = {
    "     Pressing ESC at the spin prompt lets you leave the game, once you have",
    "said that you really mean it.  Every other prompt of the game tells you",
    "which keys it takes, so you will not be left guessing about what to press",
    "next.\n",
    "     There are five ways to fail this mission: too much damage to the ship,",
    "running out of fuel, being vaporized by the aliens, collecting three",
    "warnings from Mission Control, and crashing.  Every spin of the wheel",
    "uses ten units of fuel, so keep an eye on the gauge.  Each instance of",
    "damage has to be repaired separately at the first chance you get;",
    "unrepaired damage piles up, and each repair that fails counts as one more",
    "instance of damage.  Good luck, space cadet.  You are going to need",
    "it.",
};

// The body is only a view, so it must refer to arrays that outlive the page, as the constexpr ones
// above do.
struct Page {
    int col, row;                          // where the body starts
    std::span<const std::string_view> body;
    const char* prompt;
    // Both cases of a letter are listed because ask accepts nothing else. A key added here without
    // a case in instruct's switch would close the instructions.
    std::string_view keys;                 // the accepted keys
};

}  // namespace voyzen::pages
