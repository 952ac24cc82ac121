// The eras a time warp shows, by the value of the era picker (1 to 20).
#pragma once

#include <array>
#include <string_view>

namespace voyzen {

// Supplies the words for one glimpse of the past: Game::year makes a draw, takes the row at that
// number less one and joins both fields into a single line, so a draw of 9 gives 1492 and
// Columbus.
struct Era {
    std::string_view year;   // as the line shows it
    std::string_view event;
};

// The length must match the eras picker, which runs from 1 to 20; with fewer rows a high draw
// would read past the end. Draws 7 and 13 both show 330 B C.
inline constexpr std::array<Era, 20> kEras = {{
    {"1943", "World War II rages on Earth"},
    {"46 B C", "Julius Caesar is dictator of Rome"},
    {"1933", "the Great Depression grips the Earth"},
    {"1862", "the Civil War divides the States"},
    {"1348", "the Black Plague ravages Europe"},
    {"60 A D", "Nero rules the Roman Empire"},
    {"330 B C", "Alexander the Great rules the world"},
    {"1400", "the Renaissance sweeps across Europe"},
    {"1492", "Columbus discovers the New World"},
    {"440", "Attila and the Huns rampage through Europe"},
    {"210 B C", "Hannibal leads the armies of Carthage"},
    {"1520", "Magellan sails on to circle the globe"},
    {"330 B C", "Aristotle teaches in Greece"},
    {"1961", "a new home run record is set"},
    {"1917", "a revolution rages in Russia"},
    {"1903", "the Wright brothers make the first flight"},
    {"1879", "Edison invents the light bulb"},
    {"1927", "television has just been invented"},
    {"1969", "the first men land on the moon"},
    {"1889", "the first gas-driven car is built"},
}};

}  // namespace voyzen
