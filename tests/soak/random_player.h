// What the random players of both games share: a scripted game whose
// screens are watched as they are shown, keys typed one at a time as the
// player decides them (and kept for a replay), and the faults found on the
// way.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "soak_scale.h"
#include "support/game_screens.h"
#include "support/scripted.h"
#include "support/scripted_game.h"

namespace soak {

template <class G>
struct RandomPlayer : test_support::ScriptedGame<G> {
    std::mt19937 gen;
    std::string pending;  // keys still to type for this prompt
    std::string keys;     // every key typed, for a replay
    std::vector<int> raw;  // the same keys as typed
    std::vector<std::string> faults;
    std::size_t typed = 0;
    std::string_view refused;  // keys every prompt of the game refuses
    std::int64_t seconds;      // the time of day the game started at

    // Gives up after `key_cap` keys: a game that wants that many is stuck.
    RandomPlayer(std::int64_t seconds, std::uint32_t seed, std::size_t key_cap, std::string_view refused)
        : gen(seed), refused(refused), seconds(seconds) {
        this->con.set_time(seconds);
        this->on_change([this](const console::Screen& s) { observe(s); });
        this->con.on_key_needed([this, key_cap]() -> std::optional<int> {
            if (!faults.empty() || ++typed > key_cap) return std::nullopt;
            if (pending.empty()) decide();
            if (pending.empty() || !faults.empty()) return std::nullopt;
            const char c = pending.front();
            pending.erase(0, 1);
            const int key = console::key_code(c);
            append_key(keys, key);
            raw.push_back(key);
            return key;
        });
    }
    virtual ~RandomPlayer() = default;
    RandomPlayer(const RandomPlayer&) = delete;
    RandomPlayer& operator=(const RandomPlayer&) = delete;

    // A fresh game at the same time of day with every key typed so far:
    // it plays the same game again, to the last screen.
    std::unique_ptr<test_support::ScriptedGame<G>> replay() const {
        auto again = std::make_unique<test_support::ScriptedGame<G>>();
        again->con.set_time(seconds);
        for (int key : raw) again->con.type_key(key);
        return again;
    }

    // Puts the answer to the prompt on screen into `pending`, or a fault.
    virtual void decide() = 0;
    virtual void observe(const console::Screen& s) = 0;

    // Runs the game's program; false when it stopped short (`what` names
    // the game in the fault).
    bool run(const char* what) {
        try {
            this->g.main();
        } catch (const console::ScriptEnded&) {
            if (faults.empty()) faults.push_back(std::string("the ") + what + " wanted a key after the script ended");
            return false;
        } catch (const std::exception& e) {
            faults.push_back(std::string("threw: ") + e.what());
            return false;
        }
        return true;
    }

    void fault(const std::string& what) { faults.push_back(what + "\n" + this->con.screen().dump()); }
    int roll(int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return roll(100) < percent; }
    // A key the prompt will refuse, sometimes, before the real answer.
    std::string junk() {
        return chance(8) ? std::string(1, refused[static_cast<std::size_t>(roll(static_cast<int>(refused.size())))])
                         : std::string();
    }
    char either(char c) { return chance(50) ? c : static_cast<char>(c - 'a' + 'A'); }
    static bool has(const std::string& row, const char* text) { return row.find(text) != std::string::npos; }

    // The prompts both games open with: instructions, sound and the
    // instruction pages, `p` as the game's prompt reader found it. True when
    // one of them was up (its answer is pending, or a fault was found).
    bool opening_prompt(const screens::PromptAt* p) {
        if (p == nullptr) return false;
        using screens::Prompt;
        // Each answer is drawn before the refused key that may precede it.
        if (p->id == Prompt::instructions) {
            const char k = either(chance(10) ? 'y' : 'n');
            pending = junk() + k;
        } else if (p->id == Prompt::sound) {
            const char k = either(chance(50) ? 'y' : 'n');
            pending = junk() + k;
        } else if (p->id == Prompt::page_first || p->id == Prompt::page_middle || p->id == Prompt::page_last) {
            const std::string page(p->text);
            std::string allowed;
            for (char k : {'C', 'B', 'R'})
                if (has(page, (std::string("Press ") + k).c_str()) || has(page, (std::string("or ") + k).c_str()))
                    allowed += k;
            if (allowed.empty()) {
                fault("a page prompt without keys");
                return true;
            }
            const char k = allowed[static_cast<std::size_t>(roll(static_cast<int>(allowed.size())))];
            const char typed_as = static_cast<char>(k | (chance(50) ? 0x20 : 0));
            pending = junk() + typed_as;
        } else {
            return false;
        }
        return true;
    }
};

}  // namespace soak
