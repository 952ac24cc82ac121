// A recorded game played back: a journal's keys given to the real game on
// the scripted console with the journal's seed, one key each time the game
// asks for one, and every screen it showed kept with the game's state at
// that moment. The test and the recording tool share it, so a recording is
// judged the same way when it is made and every time it is checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cardelo/table.h"
#include "console/journal.h"
#include "support/scripted.h"
#include "support/scripted_game.h"
#include "voyzen/core/game.h"

namespace recordings {

// A screen as the terminal shows it, in the form of NAME.screen: 25 rows,
// each without its trailing blanks and ended by a newline; a cell that
// cannot be shown is a blank.
inline std::string screen_text(const console::Screen& s) {
    std::string out;
    for (int r = 1; r <= console::kRows; ++r) {
        std::string line = s.line(r);
        for (char& c : line) c = console::shown(c);
        line.erase(line.find_last_not_of(' ') + 1);
        out += line;
        out += '\n';
    }
    return out;
}

// The state each game keeps, as the story notes it at every screen.
template <class G>
struct Traits;
template <>
struct Traits<voyzen::Game> {
    using State = voyzen::TripState;
    static constexpr const char* name = "voyzen";
    static const State& state(const voyzen::Game& g) { return g.st; }
};
template <>
struct Traits<cardelo::Game> {
    using State = cardelo::Table;
    static constexpr const char* name = "cardelo";
    static const State& state(const cardelo::Game& g) { return g.t; }
};

// Every screen a game showed the player (each change once), with its state.
template <class State>
struct Story {
    std::vector<std::string> screens;
    std::vector<State> states;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    void add(const console::Screen& s, const State& st) {
        screens.push_back(screen_text(s));
        states.push_back(st);
    }
    // The first screen from `from` on that shows `text`, npos for none.
    std::size_t find(std::string_view text, std::size_t from = 0) const {
        for (std::size_t i = from; i < screens.size(); ++i)
            if (screens[i].find(text) != std::string::npos) return i;
        return npos;
    }
    // Each text shows, each on the screen of the one before or a later one.
    bool shows_in_order(std::initializer_list<std::string_view> texts) const {
        std::size_t at = 0;
        for (std::string_view t : texts) {
            at = find(t, at);
            if (at == npos) return false;
        }
        return true;
    }
    bool ends_with(std::string_view text) const {
        return !screens.empty() && screens.back().find(text) != std::string::npos;
    }
};

using TripStory = Story<voyzen::TripState>;
using TableStory = Story<cardelo::Table>;

// How a game took a journal's keys.
template <class State>
struct Playback {
    bool returned = false;      // the game's main returned by itself
    std::size_t keys_read = 0;  // keys the game asked for and got
    std::string final_screen;   // screen_text of the last screen
    Story<State> story;
};

// Plays `keys` through the game `G` seeded with `seed`: each key when the
// game asks for it, none after the last (the game that asks for more stops
// there, not returned).
template <class G>
Playback<typename Traits<G>::State> play_back(std::uint16_t seed, const std::vector<int>& keys) {
    Playback<typename Traits<G>::State> out;
    test_support::ScriptedGame<G> game;
    game.con.fix_seed(seed);
    game.on_change([&](const console::Screen& s) { out.story.add(s, Traits<G>::state(game.g)); });
    game.con.on_key_needed([&]() -> std::optional<int> {
        if (out.keys_read >= keys.size()) return std::nullopt;
        return keys[out.keys_read++];
    });
    out.returned = game.run([](G& g) { g.main(); });
    out.final_screen = screen_text(game.con.screen());
    return out;
}

// What is wrong with how a game took a finished journal's keys, empty when
// it took exactly them: every key, and its main returned right after the
// last.
template <class State>
std::string consumption_fault(const Playback<State>& p, std::size_t journal_keys) {
    if (!p.returned)
        return "the game asked for a key after the journal's last one (" + std::to_string(journal_keys) +
               " keys), so the journal no longer ends the game";
    if (p.keys_read != journal_keys)
        return "the game ended after " + std::to_string(p.keys_read) + " of the journal's " +
               std::to_string(journal_keys) + " keys";
    return {};
}

// The first word of a journal: the game it is of.
inline std::string game_of(std::string_view text) {
    const std::size_t end = text.find_first_of(" \n");
    return std::string(text.substr(0, end == std::string_view::npos ? text.size() : end));
}

}  // namespace recordings
