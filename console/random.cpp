#include "console/random.h"

namespace console {

// A 64-bit linear congruential step with the output taken from its high
// bits, whose low-order weakness never shows in 15 bits. The seed is spread
// by a mixing step so that neighbouring seeds start far apart.
void Random::seed_with(std::uint16_t seed) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    state_ = z ^ (z >> 31);
}

int Random::next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state_ >> 49) & 0x7FFF);
}

}  // namespace console
