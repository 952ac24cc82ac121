// The trip's figures: many whole trips through the real game on the
// scripted console, flown at random and with the best play a player can
// know, with the share of trips that end in each way and the mean number
// of spins, each with its standard error.
//
//   voyzen_odds [trips per way of playing] [benchmark flags]
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/scripted.h"
#include "odds_tally.h"
#include "support/game_screens.h"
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
        const std::string scene = con_.row(5);
        const odds::trip::View view{scene, st.dmgctr, st.fuel, st.dist};
        if (prompt != Prompt::guess) tries_ = 0;
        switch (prompt) {
            case Prompt::instructions:
            case Prompt::sound: return "n";
            case Prompt::blastoff: return "b";
            case Prompt::spin: return "\r";
            case Prompt::action: return std::string(1, pilot_.act(view));
            case Prompt::station: {
                ++trip_.stations;
                const bool land = pilot_.land_at_station(view);
                if (land) ++trip_.landings;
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
    struct {
        int warps = 0, stations = 0, landings = 0;
    } trip_;  // counts of the trip in flight
    Figures fig_;
};

void print_table(const std::vector<std::pair<const Pilot*, const Figures*>>& cols) {
    std::printf("\n  %-34s", "How the trip ended");
    for (const auto& c : cols) std::printf(" %15s", c.first->name());
    std::printf("\n  ");
    odds::rule(34 + 16 * static_cast<int>(cols.size()));
    for (int e = 0; e < kEnds; ++e) {
        std::printf("  %-34s", kEndNames[e]);
        for (const auto& c : cols) {
            const odds::Share s{c.second->ends[static_cast<std::size_t>(e)], c.second->trips};
            std::printf(" %15s", (odds::percent(s) + " %").c_str());
        }
        std::printf("\n");
    }
    std::printf("  ");
    odds::rule(34 + 16 * static_cast<int>(cols.size()));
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
        std::printf("\n");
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    odds::trip::RandomPilot random_pilot(kSeed);
    odds::trip::BestPilot best_pilot;
    struct Entry {
        const char* bench;
        Pilot* pilot;
        std::optional<Figures> figures;
    };
    std::vector<Entry> runs = {{"voyzen/RandomPlay", &random_pilot, {}}, {"voyzen/BestPlay", &best_pilot, {}}};
    bool failed = false;
    for (Entry& e : runs) {
        benchmark::RegisterBenchmark(e.bench, [&e, &failed, trips](benchmark::State& state) {
            for (auto _ : state) {
                try {
                    const auto start = std::chrono::steady_clock::now();
                    auto run = std::make_unique<Run>(*e.pilot, trips);
                    e.figures = run->fly();
                    e.figures->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                } catch (const std::exception& ex) {
                    std::fprintf(stderr, "%s: %s\n", e.bench, ex.what());
                    state.SkipWithError("the game stopped answering as expected");
                    failed = true;
                }
            }
            state.SetItemsProcessed(trips);
        })->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::vector<std::pair<const Pilot*, const Figures*>> cols;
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
    print_table(cols);
    std::printf("\n");
    return failed ? 1 : 0;
}
