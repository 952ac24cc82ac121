// What stands on the screen while the trip plays a sound or pauses: an
// alarm sounds before its scene is shown, an answer's effects before its
// verdict, a closing screen's effect over the last outcome, and a spin's
// rows appear one after the other with their pauses between them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scripted_trip.h"
#include "events_cases.h"
#include "voyzen/sound/sounds.h"

namespace voyzen::testing {
namespace {

namespace snd = voyzen::sound;
using console::Micros;


// Every frame shown from `from` (included) to `to` (excluded) has `row` as
// `text` says: "" blank, "*" not blank, "~x" containing x, else exactly.
struct Look {
    Micros from, to;
    int row;
    std::string text;
};

struct OrderCase {
    std::string name;
    std::string keys;
    bool sound;
    std::vector<int> draws;
    std::function<void(Trip&)> setup;
    std::function<void(Game&)> routine;
    std::vector<Look> looks;
};

void check(const Frame& f, const Look& l) {
    const std::string& got = f.row(l.row);
    if (l.text.empty())
        EXPECT_EQ(got, "") << "row " << l.row << " at " << f.at;
    else if (l.text == "*")
        EXPECT_NE(got, "") << "row " << l.row << " at " << f.at;
    else if (l.text[0] == '~')
        EXPECT_NE(got.find(l.text.substr(1)), std::string::npos) << "row " << l.row << " at " << f.at << ": " << got;
    else
        EXPECT_EQ(got, l.text) << "row " << l.row << " at " << f.at;
}

Micros len(void (*fn)(console::Console&)) { return duration_of(fn); }

std::vector<OrderCase> cases() {
    std::vector<OrderCase> out;
    const auto at15 = [](Trip& t) { t.con.gotoxy(1, 5); };

    // Every table-driven situation, answered with F (an effect always
    // plays): its alarm over an empty scene, the verdict only after the
    // effects.
    for (const Routine& r : routines) {
        const Micros alarm = r.alarm ? len(r.alarm) : 0;
        auto fn = r.fn;
        std::vector<Look> looks = {{ms(500), ms(1'000'000), 9, ""}};
        if (r.alarm) {
            looks.push_back({0, alarm, 5, ""});
            looks.push_back({0, alarm, 7, ""});
        }
        looks.push_back({alarm, alarm + ms(500) + 1, 5, "*"});
        out.push_back({std::string(r.name), "f", true, {3}, at15, [fn](Game& g) { (g.*fn)(); }, looks});
    }

    // The moon: the evade effect under the scene, then the crash effect on
    // a cleared screen; a safe evasion prints its praise after the effect.
    const Micros evade = len(snd::evadesnd);
    out.push_back({"moon_escape", "e", true, {1}, at15, [](Game& g) { g.moon(); },
                   {{ms(500), ms(500) + evade, 9, ""}, {ms(500), ms(500) + evade, 5, "~passing the moon"}}});
    out.push_back({"moon_crash", "E", true, {10}, at15, [](Game& g) { g.moon(); },
                   {{ms(500), ms(500) + evade, 5, "~passing the moon"},
                    {ms(500) + evade, ms(500) + evade + len(snd::crashsnd), 5, ""},
                    {ms(500) + evade, ms(500) + evade + len(snd::crashsnd), 3, ""}}});

    // The aliens: their alarm before the scene, the evasion before its
    // verdict.
    const Micros alarm = len(snd::aliensnd);
    out.push_back({"alien", "e", true, {1}, at15, [](Game& g) { g.alien(); },
                   {{0, alarm, 5, ""}, {ms(500) + alarm, ms(500) + alarm + evade + ms(1000), 9, ""}}});

    // The station's announcement before its scene.
    out.push_back({"station", "n", true, {}, at15, [](Game& g) { g.station(); },
                   {{0, len(snd::stationsnd), 5, ""}, {len(snd::stationsnd), len(snd::stationsnd) + 1, 5, "*"}}});

    // A landing at the station: its sound on the cleared screen, and the
    // blast-off's under the landing's lines.
    {
        const Micros landing = len(snd::stationsnd) + ms(500);
        const Micros ready = landing + len(snd::landgoodsnd) + ms(6000) + ms(500);
        out.push_back({"station_landing", "yb", true, {1, 1, 1}, at15, [](Game& g) { g.station(); },
                       {{landing + 1, landing + len(snd::landgoodsnd), 5, ""},
                        {ready, ready + len(snd::blastoffsnd), 5, "You made a successful landing."},
                        {ready, ready + len(snd::blastoffsnd), 20, "                You now have 200 units of fuel"}}});
    }

    // The time warp: its sound before its lines; the whirl over the era;
    // the way out on a cleared screen, the verdict after it.
    {
        const Micros guessed = len(snd::timewarpsnd) + ms(1000) + ms(500);
        const Micros whirled = guessed + len(snd::whirl);
        out.push_back({"timewarp", "5\r", true, {5, 1}, nullptr, [](Game& g) { g.timewarp(); },
                       {{0, len(snd::timewarpsnd), 5, ""},
                        {guessed, whirled, 12, "~** The year is"},
                        {guessed, whirled, 22, ""},
                        {whirled, whirled + len(snd::outwarpsnd), 12, ""},
                        {whirled, whirled + len(snd::outwarpsnd), 22, ""}}});
    }

    // The launch: the effect plays while IGNITION! stands at (36,12).
    const std::string ignition = std::string(35, ' ') + "IGNITION!";
    out.push_back({"blastoff", "b", true, {1}, nullptr, [](Game& g) { g.begin(); },
                   {{ms(500) + 1, ms(500) + len(snd::blastoffsnd), 12, ignition}}});
    out.push_back({"blastcrash", "b", true, {13}, nullptr, [](Game& g) { g.begin(); },
                   {{ms(500) + 1, ms(500) + len(snd::blastcrashsnd), 12, ignition}}});

    // The failure screens: the last outcome stays in view through the wait
    // and the effect; the screen is then cleared (and for damage and
    // warnings stays blank for 2 s).
    const auto last_outcome = [](Trip& t) {
        t.con.gotoxy(1, 9);
        t.con.puts("The last outcome.");
    };
    struct Failure {
        const char* name;
        void (Game::*fn)();
        EffectFn effect;
        bool blank;  // a blank 2 s before the text
    };
    for (const Failure& e : {Failure{"damagend", &Game::damagend, snd::crashsnd, true},
                             Failure{"warningend", &Game::warningend, snd::warningsnd, true},
                             Failure{"fuelend", &Game::fuelend, snd::crashsnd, false}}) {
        const auto [name, fn, effect, blank] = e;
        const Micros played = ms(5000) + len(effect);
        std::vector<Look> looks = {{0, played, 9, "The last outcome."}, {0, played, 3, ""}};
        if (blank) {
            looks.push_back({played, played + ms(2000), 9, ""});
            looks.push_back({played, played + ms(2000), 3, ""});
        }
        out.push_back({name, "", true, {}, last_outcome, [fn](Game& g) { (g.*fn)(); }, looks});
    }

    // Arrival: the orbit tune on a cleared screen before the orbit line;
    // the landing and the anthem under the orbit line.
    {
        const Micros tune = len(snd::tunesnd);
        const Micros landed = ms(1000) + tune + ms(500);
        out.push_back({"marsend", "l", true, {1}, last_outcome, [](Game& g) { g.marsend(); },
                       {{0, ms(1000), 9, "The last outcome."},
                        {ms(1000), ms(1000) + tune, 12, ""},
                        {ms(1000), ms(1000) + tune, 9, ""},
                        {landed, landed + len(snd::landgoodsnd) + ms(2000) + len(snd::anthemsnd), 12,
                         "~YOU ARE NOW IN ORBIT AROUND MARS"}}});
    }

    // The farewell's tone on a cleared screen, before its lines.
    out.push_back({"quitend", "", true, {}, last_outcome, [](Game& g) { g.quitend(); },
                   {{0, len(snd::quitsnd), 9, ""}, {0, len(snd::quitsnd), 12, ""}}});

    // Shot down: the effect plays over the combat, the screen clears after.
    out.push_back({"shotdown", "", true, {}, last_outcome, [](Game& g) { g.shotdown(); },
                   {{0, ms(1000) + len(snd::shotdownsnd), 9, "The last outcome."}}});

    // One spin: the sweep on a cleared screen, then the spin, 1 s later the
    // distance, 1 s later the fuel, and 2 s later the situation.
    {
        const Micros swept = ms(500) + len(snd::spinsweep);
        out.push_back({"spin", "\r", true, {7, 8}, nullptr, [](Game& g) { g.wheel(); },
                       {{ms(500) + 1, swept, 21, ""},
                        {ms(500) + 1, swept, 22, ""},
                        {swept, swept + 1, 22, "                You spun a 7"},
                        {swept, swept + 1, 19, ""},
                        {swept + ms(1000), swept + ms(1000) + 1, 19, "~Miles to Mars:  33 million 6 hundred"},
                        {swept + ms(1000), swept + ms(1000) + 1, 20, ""},
                        {swept + ms(2000), swept + ms(2000) + 1, 20, "                You have 390 units of fuel"},
                        {swept + ms(2000), swept + ms(2000) + 1, 5, ""},
                        {swept + ms(4000), swept + ms(4000) + 1, 5, "Time for a snooze!"}}});
    }
    return out;
}

TEST(DisplayOrder, WhatStandsOnTheScreenWhileTheTripWaits) {
    for (const OrderCase& c : cases()) {
        SCOPED_TRACE(c.name);
        Trip t(c.keys);
        t.keep_frames();
        t.sound(c.sound);
        for (int d : c.draws) t.draws({d});
        if (c.setup) c.setup(t);
        t.run(c.routine);
        for (const Look& l : c.looks) {
            int seen = 0;
            for (const Frame& f : t.frames) {
                if (f.at < l.from || f.at >= l.to) continue;
                ++seen;
                check(f, l);
            }
            EXPECT_GT(seen, 0) << "no frame from " << l.from << " to " << l.to;
        }
    }
}

}  // namespace
}  // namespace voyzen::testing
