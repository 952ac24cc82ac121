// What the two games show at their own positions, for every test that
// reads them, on a scripted console or in a terminal: each prompt at its
// place, and the lines that give the distance, the fuel and the money.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace screens {

enum class Game { trip, table };

enum class Prompt {
    // both games
    instructions, sound, page_first, page_middle, page_last,
    // the trip
    blastoff, spin, action, fire, station, land, guess, quit,
    // the table
    bet, limits, over_bankroll, split, insurance, stand_hit_double, stand_hit,
    unknown  // none of these
};

// A prompt as the game puts it: at column `col` of row `row`, exactly.
struct PromptAt {
    Game game;
    Prompt id;
    int col;
    int row;
    std::string_view text;
};

inline constexpr PromptAt kPrompts[] = {
    {Game::trip, Prompt::instructions, 23, 21, "Do you want instructions?  Y or N  "},
    {Game::trip, Prompt::sound, 23, 21, "Do you want sound effects?  Y or N  "},
    {Game::trip, Prompt::page_first, 1, 24, "Press C to continue or R to return to the game.  "},
    {Game::trip, Prompt::page_middle, 1, 24, "Press C to continue or B to back up or R to return to the game.  "},
    {Game::trip, Prompt::page_last, 1, 24, "Press B to back up or R to return to the game.  "},
    {Game::trip, Prompt::blastoff, 28, 21, "Press B when ready to blast off  "},  // on the launching pad
    {Game::trip, Prompt::blastoff, 17, 21, "Press B when ready to blast off  "},  // from a space station
    {Game::trip, Prompt::spin, 17, 21, "Press ENTER to spin cosmic wheel"},
    {Game::trip, Prompt::action, 17, 21, "Press E - F - R or N  "},
    {Game::trip, Prompt::fire, 26, 21, "Press F when ready to fire  "},
    {Game::trip, Prompt::station, 17, 21, "Do you want to attempt a landing?  Y or N  "},
    {Game::trip, Prompt::land, 17, 21, "Press L when ready to land  "},
    {Game::trip, Prompt::guess, 17, 21, "Enter 1 to 10 to get back  "},
    {Game::trip, Prompt::quit, 17, 21, "Do you want to quit this game?  Y or N  "},
    {Game::table, Prompt::instructions, 23, 23, "Do you want instructions?  Y or N  "},
    {Game::table, Prompt::sound, 23, 23, "Do you want sound effects?  Y or N  "},
    {Game::table, Prompt::page_first, 1, 24, "Press C to continue or R to return to the game  "},
    {Game::table, Prompt::page_middle, 1, 24, "Press C to continue or B to back up or R to return to the game  "},
    {Game::table, Prompt::page_last, 1, 24, "Press B to back up or R to return to the game  "},
    {Game::table, Prompt::bet, 33, 20, "Place your bet  "},
    {Game::table, Prompt::limits, 18, 20, "Bet must be between 5 and 100 - Try again  "},
    {Game::table, Prompt::over_bankroll, 18, 20, "Bet cannot exceed your bankroll - Try again  "},
    {Game::table, Prompt::split, 33, 20, "Do you want to split this pair?  Y or N  "},
    {Game::table, Prompt::insurance, 33, 20, "Do you want insurance?  Y or N"},
    {Game::table, Prompt::stand_hit_double, 33, 20, "Stand - Hit or Double  "},
    {Game::table, Prompt::stand_hit, 33, 20, "Stand or Hit  "},
};

// The prompt of `game` that stands at its place, nullptr for none. `screen`
// reads the game's screen in the game's own positions: a function of (col,
// row, len), or else a screen or console with text(col, row, len).
template <class Screen>
const PromptAt* prompt_shown(Game game, const Screen& screen) {
    for (const PromptAt& p : kPrompts) {
        if (p.game != game) continue;
        const int len = static_cast<int>(p.text.size());
        std::string shown;
        if constexpr (std::is_invocable_v<const Screen&, int, int, int>)
            shown = screen(p.col, p.row, len);
        else
            shown = screen.text(p.col, p.row, len);
        if (shown == p.text) return &p;
    }
    return nullptr;
}

template <class Screen>
Prompt prompt_of(Game game, const Screen& screen) {
    const PromptAt* p = prompt_shown(game, screen);
    return p != nullptr ? p->id : Prompt::unknown;
}

// A prompt and the keys a scripted player types at it.
struct Answer {
    Prompt prompt;
    const char* keys;
};

// The answer to `p` in `answers`, nullptr for none.
inline const Answer* answer_for(std::span<const Answer> answers, Prompt p) {
    for (const Answer& a : answers)
        if (a.prompt == p) return &a;
    return nullptr;
}

// ---- the trip's lines

// A distance in hundred thousands of miles as the trip words it:
// "33 million 6 hundred thousand", "1 million", "4 hundred thousand"; empty
// when none is left.
inline std::string distance(int dist) {
    const int m = dist / 10, h = dist % 10;
    std::string out;
    if (m > 0) out += std::to_string(m) + " million";
    if (m > 0 && h > 0) out += " ";
    if (h > 0) out += std::to_string(h) + " hundred thousand";
    return out;
}

inline std::string miles_to_mars(int dist) { return "Miles to Mars:  " + distance(dist); }
inline std::string miles_to_go(int dist) { return "You had " + distance(dist) + " miles to go."; }
inline std::string fuel_line(int fuel) { return "You have " + std::to_string(fuel) + " units of fuel"; }
// At a space station, after a landing.
inline std::string refuelled_line(int fuel) { return "You now have " + std::to_string(fuel) + " units of fuel"; }

// ---- the table's lines

// An amount in cents as the table shows it: "$512.50", "$-10.00".
inline std::string money(std::int64_t cents) {
    char text[48];
    std::snprintf(text, sizeof text, "$%.2f", static_cast<double>(cents) / 100);
    return text;
}

inline std::string bankroll_line(std::int64_t cents) { return "Bankroll is " + money(cents); }

}  // namespace screens
