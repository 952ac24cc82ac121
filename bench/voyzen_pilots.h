// The two ways of flying a trip that the trip figures are taken with:
// random answers to every question, and the best play a player can know
// from what the screen shows (the hidden variants stay hidden).
#pragma once

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace odds::trip {

// What the screen shows when an answer is asked for.
struct View {
    std::string_view scene;  // the first scene line (row 5)
    int dmgctr = 0;          // damage on board, as the player knows it
    int fuel = 0;            // units in the tank
    int dist = 0;            // hundred thousands of miles to go
};

class Pilot {
public:
    virtual ~Pilot() = default;
    virtual const char* name() const = 0;
    // E, F, R or N (lower case) for a situation.
    virtual char act(const View& v) = 0;
    virtual bool land_at_station(const View& v) = 0;
    // The next guess in a time warp; `tries` counts this warp's guesses so far.
    virtual int guess(int tries) = 0;
};

class RandomPilot : public Pilot {
public:
    explicit RandomPilot(std::uint32_t seed) : rng_(seed) {}
    const char* name() const override { return "random play"; }
    char act(const View&) override { return "efrn"[pick(4)]; }
    bool land_at_station(const View&) override { return pick(2) == 0; }
    int guess(int) override { return static_cast<int>(pick(10)) + 1; }

private:
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    std::mt19937 rng_;
};

// Where the right answer depends on a hidden draw, the answer with the
// least harm on average: in every hazard and breakdown two answers each
// cost a damage half the time and never a warning, and the first listed
// below is taken. Sights are a chance to repair while damaged and want no
// action otherwise. At the alien ship, no action lets it leave half the
// time; firing destroys it a third of the time but draws its fire in the
// other two thirds, which shoots the ship down more often in the end.
class BestPilot : public Pilot {
public:
    BestPilot();
    const char* name() const override { return "best play"; }

    char act(const View& v) override {
        for (const Scene& s : kScenes) {
            if (!v.scene.starts_with(s.first_line)) continue;
            if (s.answer == kSight) return v.dmgctr > 0 ? 'r' : 'n';
            return s.answer;
        }
        throw std::runtime_error("an unknown situation: " + std::string(v.scene));
    }

    // Lands when that gives the better chance of reaching Mars: a landing
    // and a blast-off each crash one time in twenty, and a station has fuel
    // nine times in ten; other dangers are left out of the reckoning.
    bool land_at_station(const View& v) override {
        const double stay = reach(v.fuel / 10, v.dist);
        const double refill = 0.95 * 0.9 * 0.95 * reach(20, v.dist);
        const double dry = v.fuel > 0 ? 0.95 * 0.1 * 0.95 * reach(v.fuel / 10, v.dist) : 0.0;
        return refill + dry > stay;
    }

    // The hidden number stays the same for the whole warp: try each in turn.
    int guess(int tries) override { return tries % 10 + 1; }

private:
    static constexpr char kSight = '*';
    struct Scene {
        const char* first_line;
        char answer;
    };
    static constexpr Scene kScenes[] = {
        {"You are passing the moon", 'e'},  // only evasion can save the ship
        {"You are in a tremendous meteor shower.", 'n'},                       // or E, or F
        {"Ship sensors indicate that there is a radiation field ahead.", 'n'},  // or E
        {"You have been awakened by an emergency alarm.", 'f'},                // dust: or E
        {"There is a dangerous situation developing.", 'f'},                   // junk: or E
        {"Your detector module shows a pocket of magnetism ahead.", 'n'},      // or E
        {"You are hurtling toward Mars.", kSight},
        {"You are in eerie darkness", kSight},
        {"The great expanse of the universe is before you.", kSight},
        {"You are awed by the vast expanse", kSight},
        {"You are looking through your telescope.", kSight},
        {"You are studying the cosmic majesty before you.", kSight},
        {"There seems to be a problem with the on board computer.", 'n'},    // or R
        {"You are not being heard by Mission Control on your radio.", 'n'},  // or R
        {"Be careful!  There is an alien ship in the vicinity.", 'n'},       // or E
    };

    static constexpr int kMaxSpins = 41;
    static constexpr int kMaxDist = 351;
    // The chance that `spins` spins (1 to 10, two units a point) cover
    // `dist` units.
    double reach(int spins, int dist) const {
        if (dist <= 0) return 1.0;
        if (spins <= 0) return 0.0;
        if (spins >= kMaxSpins) spins = kMaxSpins - 1;
        if (dist >= kMaxDist) dist = kMaxDist - 1;
        return reach_[static_cast<std::size_t>(spins)][static_cast<std::size_t>(dist)];
    }
    double reach_[kMaxSpins][kMaxDist] = {};
};

inline BestPilot::BestPilot() {
    for (int k = 0; k < kMaxSpins; ++k) {
        for (int d = 0; d < kMaxDist; ++d) {
            double p = 0.0;
            if (k > 0) {
                for (int spin = 1; spin <= 10; ++spin) p += d - 2 * spin <= 0 ? 1.0 : reach_[k - 1][d - 2 * spin];
                p /= 10.0;
            }
            reach_[k][d] = d == 0 ? 1.0 : p;
        }
    }
}

}  // namespace odds::trip
