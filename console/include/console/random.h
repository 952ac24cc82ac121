// The games' only source of chance: a deterministic 15-bit generator of our
// own, the same on every platform (the C library's rand differs in range).
#pragma once

#include <cstdint>

namespace console {

inline constexpr int kRandMax = 32767;

class Random {
public:
    explicit Random(std::uint16_t seed = 1) { seed_with(seed); }
    virtual ~Random() = default;
    void seed_with(std::uint16_t seed);
    // 0 to 32767. Virtual so that a test can force what comes next.
    virtual int next();

private:
    std::uint64_t state_ = 0;
};

}  // namespace console
