// The trip's figures: many whole trips through the real game on the
// scripted console, flown at random and with the best play a player can
// know. The draws whose odds the game fixes (the crashes at launch, at a
// station and on Mars, the moon, the station's fuel, the time warp) are
// checked against those odds; how each way of playing fares (the share of
// trips that end in each way, the mean number of spins) is reported, each
// with its standard error.
//
//   voyzen_odds [trips per way of playing] [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/random.h"
#include "odds_tally.h"
#include "support/game_screens.h"
#include "support/scripted.h"
#include "verdict.h"
#include "voyzen/core/game.h"
#include "voyzen_pilots.h"

namespace {

using odds::trip::Pilot;

constexpr long kDefaultTrips = 200'000;
constexpr std::uint16_t kSeed = 1;
constexpr long kMaxKeys = 100'000;  // keys for one trip before the driver gives up
constexpr std::int16_t kLaunchCrash = 13;  // the launch draw that crashes

enum End { kMars, kMarsCrash, kLaunch, kMoon, kStation, kShotDown, kDamage, kWarnings, kFuel, kEnds };
constexpr const char* kEndNames[kEnds] = {
    "Landed on Mars",
    "Crashed landing on Mars",
    "Crashed at launch",
    "Crashed into the moon",
    "Crashed at a fueling station",
    "Shot down by the aliens",
    "Too much damage",
    "Too many warnings",
    "Out of fuel",
};

struct Figures {
    long trips = 0;
    // The draws the game fixes, each counted where the game makes it.
    odds::Share launch_crash;      // of all trips
    odds::Share first_spin_one;    // of trips that launched
    odds::Share moon_on_one;       // of trips that launched: the moon met just when the first spin was 1
    odds::Share moon_evaded;       // of moon passes evaded: crashed
    odds::Share moon_not_evaded;   // of the other moon passes: crashed
    odds::Share warp_on_ten;       // of spins of 10 in the warp's stretch: a time warp
    odds::Share station_landing;   // of landings tried at a station: crashed
    odds::Share station_fuel;      // of landings made: fuel there
    odds::Share station_blastoff;  // of blast-offs from a station: crashed
    odds::Share mars_landing;      // of trips that reached Mars orbit: crashed
    std::array<long, kEnds> ends{};
    odds::Mean spins;       // every trip (a launch crash makes none)
    odds::Mean mars_spins;  // trips that reached Mars
    odds::Mean warps;     // time warps per trip
    odds::Mean stations;  // fueling stations met per trip
    odds::Mean landings;  // landings tried at them per trip
    double seconds = 0.0;
};

// One measured run: fresh trips one after the other on one console, whose
// random stream goes on from trip to trip. No trip is ever quit.
class Run {
public:
    Run(Pilot& pilot, long trips) : pilot_(pilot), target_(trips) {
        con_.srand(kSeed);
        con_.on_key_needed([this] { return next_key(); });
    }

    Figures fly() {
        for (long i = 0; i < target_; ++i) {
            voyzen::Game g(con_);
            game_ = &g;
            g.intro();
            g.begin();
            const bool launch_crash = g.st.num == kLaunchCrash;
            if (!launch_crash) g.travel();
            record(g, launch_crash);
            game_ = nullptr;
        }
        return fig_;
    }

private:
    std::optional<int> next_key() {
        if (++keys_ > kMaxKeys) throw std::runtime_error("a trip that never ends:\n" + con_.dump());
        if (pending_.empty()) pending_ = answer();
        const char c = pending_.front();
        pending_.erase(0, 1);
        return c == '\r' ? console::kEnter : static_cast<unsigned char>(c);
    }

    std::string answer() {
        if (game_ == nullptr) throw std::runtime_error("a key asked for outside a trip");
        using screens::Prompt;
        const Prompt prompt = screens::prompt_of(screens::Game::trip, con_);
        const voyzen::TripState& st = game_->st;
        settle_spin();
        // The game asking again after a landing or a blast-off at a station
        // means that it did not crash.
        if (station_ == AtStation::landing) {
            if (prompt != Prompt::blastoff) throw std::runtime_error("no blast-off after a landing:\n" + con_.dump());
            fig_.station_landing.add(false);
            fig_.station_fuel.add(on_screen("There is fuel available."));
            // Stranded on an empty tank, the ship does not try to leave.
            station_ = st.fuel > 0 ? AtStation::blastoff : AtStation::away;
        } else if (station_ == AtStation::blastoff) {
            fig_.station_blastoff.add(false);
            station_ = AtStation::away;
        }
        const std::string scene = con_.row(5);
        const odds::trip::View view{scene, st.dmgctr, st.fuel, st.dist};
        if (prompt != Prompt::guess) tries_ = 0;
        switch (prompt) {
            case Prompt::instructions:
            case Prompt::sound: return "n";
            case Prompt::blastoff: return "b";
            case Prompt::spin:
                spin_from_ = st.dist;
                first_spin_ = st.ctr == 0;
                return "\r";
            case Prompt::action: {
                const char a = pilot_.act(view);
                if (scene.starts_with("You are passing the moon")) {
                    trip_.moon = true;
                    trip_.evaded = a == 'e';
                }
                return std::string(1, a);
            }
            case Prompt::station: {
                ++trip_.stations;
                const bool land = pilot_.land_at_station(view);
                if (land) {
                    ++trip_.landings;
                    station_ = AtStation::landing;
                }
                return land ? "y" : "n";
            }
            case Prompt::fire: return "f";
            case Prompt::land: return "l";
            case Prompt::guess:
                if (tries_ == 0) ++trip_.warps;
                return std::to_string(pilot_.guess(tries_++)) + "\r";
            default: throw std::runtime_error("no answer for this screen:\n" + con_.dump());
        }
    }

    // The spin just taken, read from how far the ship moved: a spin of 10
    // from more than 5 and under 30 million miles out either moves it 20
    // units or throws it into a time warp, which moves it none.
    void settle_spin() {
        if (spin_from_ < 0) return;
        const int moved = spin_from_ - game_->st.dist;
        if (first_spin_) trip_.first_spin_one = moved == 2;
        if (spin_from_ > 50 && spin_from_ < 300 && (moved == 20 || moved == 0)) fig_.warp_on_ten.add(moved == 0);
        spin_from_ = -1;
    }

    bool on_screen(const char* text) const { return con_.dump().find(text) != std::string::npos; }

    // How the trip ended: a crash or a shoot-down shows its own screen when
    // it happens; the rest in the order the game picks its closing screen.
    End ending(const voyzen::Game& g, bool launch_crash) const {
        const voyzen::TripState& st = g.st;
        if (launch_crash) return kLaunch;
        if (st.crashsw != 0) return on_screen("You have streaked into the moon") ? kMoon : kStation;
        if (st.shotdownsw != 0) return kShotDown;
        if (st.dist <= 0) return on_screen("YOU DID IT!") ? kMars : kMarsCrash;
        if (st.dmgctr >= 5) return kDamage;
        if (st.wrnctr >= 3) return kWarnings;
        if (st.fuel <= 0) return kFuel;
        throw std::runtime_error("a trip ended in no known way:\n" + con_.dump());
    }

    void record(const voyzen::Game& g, bool launch_crash) {
        const End e = ending(g, launch_crash);
        keys_ = 0;
        settle_spin();
        fig_.launch_crash.add(launch_crash);
        if (!launch_crash) {
            fig_.first_spin_one.add(trip_.first_spin_one);
            fig_.moon_on_one.add(trip_.moon == trip_.first_spin_one);
        }
        if (trip_.moon)
            (trip_.evaded ? fig_.moon_evaded : fig_.moon_not_evaded).add(e == kMoon);
        else if (e == kMoon)
            throw std::runtime_error("a moon crash without the moon:\n" + con_.dump());
        // A trip that ends while landing or leaving a station crashed there.
        if (station_ == AtStation::landing || station_ == AtStation::blastoff) {
            if (e != kStation) throw std::runtime_error("a station left in no known way:\n" + con_.dump());
            (station_ == AtStation::landing ? fig_.station_landing : fig_.station_blastoff).add(true);
        }
        station_ = AtStation::away;
        if (e == kMars || e == kMarsCrash) fig_.mars_landing.add(e == kMarsCrash);
        fig_.warps.add(trip_.warps);
        fig_.stations.add(trip_.stations);
        fig_.landings.add(trip_.landings);
        trip_ = {};
        ++fig_.trips;
        ++fig_.ends[e];
        fig_.spins.add(g.st.ctr);
        if (e == kMars || e == kMarsCrash) fig_.mars_spins.add(g.st.ctr);
    }

    Pilot& pilot_;
    const long target_;
    console::ScriptedConsole con_;
    voyzen::Game* game_ = nullptr;
    std::string pending_;
    long keys_ = 0;  // keys typed in this trip
    int tries_ = 0;  // guesses in the current time warp
    int spin_from_ = -1;  // the distance before the spin in flight; -1: none
    bool first_spin_ = false;
    // Where the ship is at a station: landing, or blasting off with fuel.
    enum class AtStation { away, landing, blastoff } station_ = AtStation::away;
    struct {
        int warps = 0, stations = 0, landings = 0;
        bool first_spin_one = false;
        bool moon = false, evaded = false;  // met the moon, and evaded it
    } trip_;  // counts of the trip in flight
    Figures fig_;
};

// The chance that the game's draw rnd(high), rand() % high + 1 over the
// generator's 32,768 values, is from `lo` to `hi`.
double draw_chance(int high, int lo, int hi) {
    long hits = 0;
    for (int r = 0; r <= console::kRandMax; ++r) {
        const int v = r % high + 1;
        if (v >= lo && v <= hi) ++hits;
    }
    return static_cast<double>(hits) / (console::kRandMax + 1.0);
}

// A share the game's rules fix exactly, and what it is a share of.
struct Rule {
    const char* what;
    const char* cases;
    double chance;
    odds::Share Figures::*share;
};

using Columns = std::vector<std::pair<const Pilot*, const Figures*>>;

// Prints each rule's figure for every way of playing that met it; returns
// whether every one met its goal.
bool print_rules(const Columns& cols) {
    const Rule rules[] = {
        {"Crashes at launch (a draw of 13 of 20)", "trips", draw_chance(20, 13, 13), &Figures::launch_crash},
        {"First spins of 1 (a draw of 1 of 10)", "trips that launched", draw_chance(10, 1, 1), &Figures::first_spin_one},
        {"The moon met just when the first spin is 1 (always)", "trips that launched", 1.0, &Figures::moon_on_one},
        {"Crashes into the moon when evading (a draw of 9 or 10 of 10)", "moon passes evaded", draw_chance(10, 9, 10),
         &Figures::moon_evaded},
        {"Crashes into the moon without evading (always)", "moon passes not evaded", 1.0, &Figures::moon_not_evaded},
        {"Time warps on a spin of 10 from 5 to 30 million miles out (a draw of 1 or 2 of 3)", "such spins",
         draw_chance(3, 1, 2), &Figures::warp_on_ten},
        {"Crashes landing at a fueling station (a draw of 13 of 20)", "landings tried", draw_chance(20, 13, 13),
         &Figures::station_landing},
        {"Fuel at the station landed on (a draw of 1 to 9 of 10)", "landings made", draw_chance(10, 1, 9),
         &Figures::station_fuel},
        {"Crashes blasting off from a station (a draw of 13 of 20)", "blast-offs with fuel", draw_chance(20, 13, 13),
         &Figures::station_blastoff},
        {"Crashes landing on Mars (a draw of 13 of 20)", "trips that reached Mars orbit", draw_chance(20, 13, 13),
         &Figures::mars_landing},
    };
    std::printf("\nRules the game fixes: each share against the chance its draw gives (over the generator's\n"
                "32,768 values), within three standard errors of that many cases; measured \u00b1 one standard error.\n");
    // A cell with a "±" takes one byte more than it shows.
    std::printf("\n  %-14s %31s  %15s  %17s   %s\n", "", "cases", "measured", "goal (\u00b1 3 se)", "verdict");
    bool all = true;
    for (const Rule& r : rules) {
        std::printf("  %s, of %s\n", r.what, r.cases);
        for (const auto& [pilot, fig] : cols) {
            const odds::Share& s = fig->*r.share;
            if (s.n == 0) {
                std::printf("    %-14s %29s\n", pilot->name(), "no cases, no figure");
                continue;
            }
            const bool pass = odds::meets(s, r.chance);
            all = all && pass;
            std::printf("    %-14s %29s  %16s  %18s   %s\n", pilot->name(), odds::count(s.n).c_str(),
                        (odds::percent(s) + " %").c_str(),
                        (odds::tolerance(r.chance, odds::share_se(r.chance, s.n)) + " %").c_str(), bench::verdict(pass));
        }
    }
    return all;
}

void print_table(const Columns& cols, bool launch_pass) {
    std::printf("\nReports of play: how each way of playing fares; no goal, as the game fixes none of these.\n");
    std::printf("\n  %-34s", "How the trip ended");
    for (const auto& c : cols) std::printf(" %15s", c.first->name());
    std::printf("   verdict\n  ");
    odds::rule(44 + 16 * static_cast<int>(cols.size()));
    for (int e = 0; e < kEnds; ++e) {
        std::printf("  %-34s", kEndNames[e]);
        for (const auto& c : cols) {
            const odds::Share s{c.second->ends[static_cast<std::size_t>(e)], c.second->trips};
            std::printf(" %15s", (odds::percent(s) + " %").c_str());
        }
        if (e == kLaunch)
            std::printf("   %s (a rule, above)\n", bench::verdict(launch_pass));
        else
            std::printf("   report\n");
    }
    std::printf("  ");
    odds::rule(44 + 16 * static_cast<int>(cols.size()));
    const auto mean_row = [&](const char* label, odds::Mean Figures::*m, int digits) {
        std::printf("  %-34s", label);
        for (const auto& c : cols) {
            const odds::Mean& v = c.second->*m;
            char cell[40];
            if (v.n == 0)
                std::snprintf(cell, sizeof cell, "no trip  ");
            else
                std::snprintf(cell, sizeof cell, "%6.*f \u00b1%5.*f  ", digits, v.mean(), digits, v.se());
            std::printf(" %15s", cell);
        }
        std::printf("   report\n");
    };
    mean_row("Spins per trip (launch crash: 0)", &Figures::spins, 2);
    mean_row("Spins per trip that reached Mars", &Figures::mars_spins, 2);
    mean_row("Time warps per trip", &Figures::warps, 3);
    mean_row("Fueling stations met per trip", &Figures::stations, 3);
    mean_row("Landings tried at them per trip", &Figures::landings, 3);
}

}  // namespace

int main(int argc, char** argv) {
    const long trips = odds::take_count(argc, argv, kDefaultTrips, "trips per way of playing");
    odds::trip::RandomPilot random_pilot(kSeed);
    odds::trip::BestPilot best_pilot;
    struct Entry {
        const char* bench;
        Pilot* pilot;
        std::optional<Figures> figures;
    };
    std::vector<Entry> runs = {{"voyzen/RandomPlay", &random_pilot, {}}, {"voyzen/BestPlay", &best_pilot, {}}};
    bool failed = false;
    for (Entry& e : runs)
        bench::register_play(e.bench, trips, e.figures, failed,
                             [&e, trips] { return std::make_unique<Run>(*e.pilot, trips)->fly(); });
    if (!bench::run_benchmarks(argc, argv)) return 1;

    Columns cols;
    for (const Entry& e : runs)
        if (e.figures) cols.emplace_back(e.pilot, &*e.figures);
    if (cols.empty()) return failed ? 1 : 0;
    std::printf("\nvoyzen: %s whole trips per way of playing, from the launch pad to the last screen; every\n"
                "spin is taken (no trip is quit), instructions and sound are off. Random play answers every\n"
                "question at random. Best play knows only what the screen shows: evade at the moon; in hazards\n"
                "and breakdowns an answer that costs a damage half the time and never a warning; at a sight,\n"
                "repairs when damaged and no action otherwise; no action when the aliens come; fire in combat;\n"
                "land at a fueling station when that gives the better chance of reaching Mars; in a time warp\n"
                "each number in turn. Shares are percentages with their standard error (\u00b1), each trip\n"
                "counted once.\n",
                odds::count(trips).c_str());
    const bool launch_pass = std::all_of(cols.begin(), cols.end(), [](const auto& c) {
        return odds::meets(c.second->launch_crash, draw_chance(20, 13, 13));
    });
    print_rules(cols);
    print_table(cols, launch_pass);
    std::printf("\n");
    return failed ? 1 : 0;
}
