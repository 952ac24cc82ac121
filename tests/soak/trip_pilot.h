// A random pilot for whole trips. It answers every prompt it reads off the
// screen, now and then after a key the prompt must refuse, and watches every
// screen the trip shows: the counters stay in their ranges, fuel moves only
// in its steps, both pickers keep their rules, and the closing screens come
// in the order the trip's end calls for.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "random_player.h"
#include "support/game_screens.h"
#include "trip_rules.h"
#include "voyzen/core/eras.h"
#include "voyzen/core/game.h"

namespace soak::trip {

using test_support::stripped;
using screens::Prompt;

// Answers that went well before, shared by the trips of one run, so that a
// careful pilot gets far enough to meet Mars and the stations. The key is
// the scene, the draw's half and whether there is damage to repair.
using Lessons = std::map<std::string, std::string>;

struct TripPilot : RandomPlayer<voyzen::Game> {
    bool spun_once = false;  // the spin prompt was shown: the trip began
    bool quit_yes = false;   // the pilot said yes to quitting
    std::vector<Close> closes;
    std::set<Close> on_screen;

    voyzen::TripState last{};          // the state at the last screen
    int situation_picks = 0, era_picks = 0;
    int picks_at_prompt = -1;          // situation picks at the last spin prompt
    int ctr_at_prompt = 0;
    bool warp_since_prompt = false;
    int warp_ctr = -1, warp_base = 0, valid_guesses = 0;
    int warps = 0, stations = 0, combats = 0;
    bool in_situation = false;  // an answer was given and the next spin is not yet asked for
    int fuel_drops = 0, guesses = 0, turns = 0;
    bool answered = false;      // an E, F, R or N went in and no prompt came since
    bool outcome_seen = false;  // ... and row 9 has shown its outcome
    bool edges = false;         // every draw is an edge value; guesses never repeat in a warp
    std::set<int> tried;        // the valid guesses of this warp

    Lessons* lessons = nullptr;  // set: answer as learned, else at random
    std::string lesson;          // the scene just answered
    std::string answer;
    voyzen::TripState before{};

    TripPilot(std::int64_t seconds, std::uint32_t seed, Lessons* learned = nullptr)
        : RandomPlayer(seconds, seed, 200'000, "xq7 .Z"), lessons(learned) {}

    // The generator's values at the edges of the trip's draws: for rnd(n)
    // with n of 3, 4, 10, 15 and 20, n - 1 gives n and n comes round to 1;
    // 31 to 33 come round to 12 to 14 of 20.
    static constexpr int kEdgeValues[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 12, 14, 15, 19, 20, 31, 32, 33};

    // Every draw of the trip (more than any trip makes) takes one of them.
    void draw_at_the_edges() {
        edges = true;
        for (int i = 0; i < 20'000; ++i)
            con.random().force(kEdgeValues[static_cast<std::size_t>(roll(static_cast<int>(std::size(kEdgeValues))))]);
    }

    bool fly() {
        if (!run("trip")) return false;
        observe(con.screen());
        finish();
        return faults.empty();
    }

    template <int N>
    void check_picker(const voyzen::Picker<N>& now, const voyzen::Picker<N>& before, const char* which, int& picks) {
        const auto h = history(now), b = history(before);
        std::set<int> distinct(h.begin(), h.end());
        if (now.counter < 0 || now.counter > N - 1) fault(std::string(which) + " counter out of range");
        if (distinct.size() != h.size()) fault(std::string(which) + " gave a value twice in one cycle");
        for (int v : h)
            if (v < 1 || v > N) fault(std::string(which) + " gave " + std::to_string(v));
        for (int i = static_cast<int>(h.size()); i < N; ++i)
            if (now.check[static_cast<std::size_t>(i)] != 0) fault(std::string(which) + " keeps a value past its counter");
        if (h == b) return;
        ++picks;
        // One more value in the cycle, or a new cycle after a full one.
        const bool appended = h.size() == b.size() + 1 && std::equal(b.begin(), b.end(), h.begin());
        const bool renewed = h.size() == 1 && b.size() == static_cast<std::size_t>(N);
        if (!appended && !renewed) fault(std::string(which) + " changed by more than one draw");
    }

    void observe(const console::Screen& s) override {
        const voyzen::TripState& st = g.st;
        // Counters stay in their ranges and move one step at a time.
        if (st.dmgctr < 0 || st.dmgctr > 5) fault("damage count " + std::to_string(st.dmgctr));
        if (st.wrnctr < 0 || st.wrnctr > 3) fault("warning count " + std::to_string(st.wrnctr));
        if (st.crashsw < 0 || st.crashsw > 1) fault("crash flag " + std::to_string(st.crashsw));
        if (st.shotdownsw < 0 || st.shotdownsw > 1) fault("shot-down flag " + std::to_string(st.shotdownsw));
        if (std::abs(st.dmgctr - last.dmgctr) > 1) fault("damage moved by more than one");
        // Only a situation, after its answer, changes damage or warnings,
        // and only a repair takes damage off.
        if ((st.dmgctr != last.dmgctr || st.wrnctr != last.wrnctr) && !in_situation)
            fault("damage or warnings changed outside a situation");
        if (st.dmgctr < last.dmgctr && answer != "r") fault("damage taken off without a repair");
        if (st.fuel == last.fuel - 10) ++fuel_drops;
        if (st.wrnctr < last.wrnctr || st.wrnctr > last.wrnctr + 1) fault("warnings moved wrongly");
        if (st.fuel < 0 || st.fuel > 400 || st.fuel % 10 != 0) fault("fuel " + std::to_string(st.fuel));
        if (st.fuel != last.fuel && st.fuel != last.fuel - 10 && !(st.fuel == 200 && last.fuel <= 100))
            fault("fuel went from " + std::to_string(last.fuel) + " to " + std::to_string(st.fuel));
        if (st.fuel == 200 && last.fuel != 200 && last.fuel <= 100) ++stations;
        const int moved = last.dist - st.dist;
        if (moved != 0 && !has(s.line(22), ("You spun a " + std::to_string(moved / 2)).c_str()))
            fault("the ship moved " + std::to_string(moved) + " after another spin");
        if (moved != 0 && (moved < 2 || moved > 20 || moved % 2 != 0)) fault("the ship moved " + std::to_string(moved));
        if (has(s.line(22), "You spun a ")) {
            const int spun = std::atoi(s.line(22).c_str() + s.line(22).find("You spun a ") + 11);
            if (spun < 1 || spun > 10) fault("a spin of " + std::to_string(spun));
        }
        if (answered && !stripped(s.line(9)).empty()) outcome_seen = true;
        if (st.dist > 350 || st.dist <= -20) fault("distance " + std::to_string(st.dist));
        if (st.ctr != last.ctr && st.ctr != last.ctr + 1) fault("spins jumped");
        if (moved != 0 && st.ctr != last.ctr + 1 && st.ctr != last.ctr) fault("a move without a spin");
        check_picker(st.situations, last.situations, "the situation picker", situation_picks);
        check_picker(st.eras, last.eras, "the era picker", era_picks);
        last = st;
        if (has(s.line(7), "You have entered a time warp.")) warp_since_prompt = true;
        if (has(s.line(5), "You are in combat with the aliens.")) ++combats;
        // The closing screens in the order they appear.
        std::set<Close> now;
        const std::string screen = s.dump();
        for (const auto& h : kHeadlines)
            if (has(screen, h.text)) now.insert(h.id);
        for (Close c : now)
            if (!on_screen.count(c)) closes.push_back(c);
        on_screen = now;
    }

    void decide() override {
        // Every answer to a situation shows what came of it.
        if (answered && !outcome_seen) fault("an answer without an outcome");
        answered = false;
        const screens::PromptAt* shown = screens::prompt_shown(screens::Game::trip, con.screen());
        if (opening_prompt(shown)) return;
        const Prompt p = shown != nullptr ? shown->id : Prompt::unknown;
        if (p == Prompt::blastoff) {
            pending = junk() + either('b');
        } else if (p == Prompt::spin) {
            at_spin_prompt();
            pending = junk() + (chance(1) ? "\x1b" : "\r");
        } else if (p == Prompt::quit) {
            const bool yes = chance(30);
            pending = junk() + either(yes ? 'y' : 'n');
            quit_yes = yes;
        } else if (p == Prompt::action) {
            learn();
            lesson = con.screen().line(5) + (g.st.num < 6 ? "<6" : ">=6") + (g.st.dmgctr > 0 ? "+" : "-");
            answer = std::string(1, "efrn"[roll(4)]);
            if (lessons && lessons->count(lesson)) answer = (*lessons)[lesson];
            before = g.st;
            in_situation = true;
            answered = true;
            outcome_seen = false;
            pending = junk() + either(answer[0]);
        } else if (p == Prompt::land) {
            pending = junk() + either('l');
        } else if (p == Prompt::station) {
            pending = junk() + either(chance(60) ? 'y' : 'n');
        } else if (p == Prompt::fire) {
            ++turns;
            pending = junk() + either('f');
        } else if (p == Prompt::guess) {
            at_guess_prompt();
            static const char* refused[] = {"0", "11", "-3", "", "x", "99999", "65541"};
            if (chance(10)) {
                pending = std::string(refused[roll(7)]) + "\r";
            } else {
                int guess = 1 + roll(10);
                while (edges && tried.size() < 10 && tried.count(guess)) guess = guess % 10 + 1;
                tried.insert(guess);
                pending = std::to_string(guess) + "\r";
                ++valid_guesses;
                ++guesses;
            }
        } else {
            fault("a prompt the pilot does not know");
        }
    }

    // Each spin that presents a situation draws the picker once; a time
    // warp draws it not at all.
    void at_spin_prompt() {
        spun_once = true;
        learn();
        in_situation = false;
        // The distance and fuel lines, where they stand, tell the truth.
        const console::Screen& s = con.screen();
        const std::string miles = stripped(s.line(19)), fuel = stripped(s.line(20));
        if (has(miles, "Miles to Mars:") && miles != screens::miles_to_mars(g.st.dist))
            fault("the distance line for " + std::to_string(g.st.dist));
        if (has(fuel, "units of fuel") && fuel != screens::fuel_line(g.st.fuel) &&
            fuel != screens::refuelled_line(g.st.fuel))
            fault("the fuel line for " + std::to_string(g.st.fuel));
        if (picks_at_prompt >= 0) {
            const int picks = situation_picks - picks_at_prompt;
            const int spins = g.st.ctr - ctr_at_prompt;  // 0 after a refused key or a declined quit
            if (picks != (warp_since_prompt ? 0 : spins))
                fault(std::to_string(picks) + " situation draws for one spin" + (warp_since_prompt ? " into a time warp" : ""));
        }
        if (warp_since_prompt) ++warps;
        picks_at_prompt = situation_picks;
        ctr_at_prompt = g.st.ctr;
        warp_since_prompt = false;
    }

    // An answer that cost nothing is kept for the next time.
    void learn() {
        if (lessons == nullptr || lesson.empty()) return;
        const auto& st = g.st;
        if (st.dmgctr <= before.dmgctr && st.wrnctr == before.wrnctr && st.crashsw == 0 && st.shotdownsw == 0)
            (*lessons)[lesson] = answer;
        else if (lessons->count(lesson) && (*lessons)[lesson] == answer)
            lessons->erase(lesson);
        lesson.clear();
    }

    // Each era shown before a guess is one draw of the era picker.
    void at_guess_prompt() {
        if (g.st.ctr != warp_ctr) {
            warp_ctr = g.st.ctr;
            warp_base = era_picks - 1;
            valid_guesses = 0;
            tried.clear();
        }
        // Ten different guesses always include the hidden number.
        if (tried.size() == 10) fault("ten different guesses did not get out of the time warp");
        bool known = false;
        for (const auto& e : voyzen::kEras)
            known = known || stripped(con.screen().line(12)) ==
                                 "** The year is " + std::string(e.year) + " - " + std::string(e.event) + " **";
        if (!known) fault("an era line that is none of the twenty");
        if (era_picks - warp_base != valid_guesses + 1)
            fault(std::to_string(era_picks - warp_base) + " eras for " + std::to_string(valid_guesses + 1) + " guesses");
    }

    // The closing screens the trip's end calls for.
    void finish() {
        const voyzen::TripState& st = g.st;
        if (answered && !outcome_seen) fault("an answer without an outcome");
        std::vector<Close> want;
        if (!spun_once) {
            want = {Close::launch_crash};
            if (st.ctr != 0) fault("spins without a spin prompt");
        } else if (quit_yes) {
            want = {Close::farewell};
        } else if (st.dist <= 0) {
            want = {closes.empty() || closes.front() != Close::land_crash ? Close::triumph : Close::land_crash};
            if (st.crashsw != 0) fault("a crash landing on Mars raised the crash flag");
        } else {
            if (st.crashsw != 0 && st.shotdownsw != 0) fault("crashed and shot down");
            if (st.crashsw != 0) {
                const Close c = closes.empty() ? Close::moon_crash : closes.front();
                if (c != Close::moon_crash && c != Close::land_crash && c != Close::station_blast_crash)
                    fault("a crash without its crash screen");
                want.push_back(c);
            }
            if (st.shotdownsw != 0) want.push_back(Close::vaporized);
            if (st.dmgctr >= 5)
                want.push_back(Close::damage);
            else if (st.wrnctr >= 3)
                want.push_back(Close::warnings);
            else if (st.fuel <= 0)
                want.push_back(Close::fuel);
            if (want.empty()) fault("the trip ended with nothing to end it");
        }
        // The record of play counts the closing screen shown last.
        if (!closes.empty()) {
            static constexpr std::pair<Close, voyzen::Closing> kCounted[] = {
                {Close::launch_crash, voyzen::Closing::pad_crash},
                {Close::moon_crash, voyzen::Closing::moon_crash},
                {Close::station_blast_crash, voyzen::Closing::station_blastoff_crash},
                {Close::vaporized, voyzen::Closing::shot_down},
                {Close::damage, voyzen::Closing::damage},
                {Close::warnings, voyzen::Closing::warnings},
                {Close::fuel, voyzen::Closing::fuel},
                {Close::triumph, voyzen::Closing::landed},
                {Close::farewell, voyzen::Closing::quit},
            };
            // Both crash landings have one headline: where the ship was tells them apart.
            voyzen::Closing counted = st.dist <= 0 ? voyzen::Closing::mars_crash : voyzen::Closing::station_crash;
            for (const auto& [shown, closing] : kCounted)
                if (shown == closes.back()) counted = closing;
            if (g.closing != counted)
                fault(std::string("the record counts another ending than the last screen, [") + name_of(closes.back()) + "]");
        }
        if (closes != want) {
            std::string got, expected;
            for (Close c : closes) got += std::string("[") + name_of(c) + "] ";
            for (Close c : want) expected += std::string("[") + name_of(c) + "] ";
            fault("closing screens " + got + "where the trip calls for " + expected);
        }
        // Ten units for each spin, each guess in a time warp (and the warp's
        // entry, which takes the place of its spin's) and each combat turn.
        if (fuel_drops != st.ctr + guesses + turns)
            fault(std::to_string(fuel_drops) + " drops of fuel for " + std::to_string(st.ctr) + " spins, " +
                  std::to_string(guesses) + " guesses and " + std::to_string(turns) + " combat turns");
        // The last screen sums the trip up.
        const std::string screen = con.screen().dump();
        const std::string spins = std::to_string(st.ctr) + " spins of the cosmic wheel.";
        // The moon's crash screen and the launch crash have no summary.
        if (!closes.empty() && closes.back() != Close::launch_crash && closes.back() != Close::moon_crash &&
            !has(screen, spins.c_str()))
            fault("the last screen lacks \"" + spins + "\"");
        if (!closes.empty() && closes.back() == Close::triumph &&
            !has(screen, ("You had " + std::to_string(st.fuel) + " units of fuel remaining.").c_str()))
            fault("the triumph lacks the fuel left");
    }
};

}  // namespace soak::trip
