// The games' only source of chance: a deterministic 15-bit generator of our
// own, the same on every platform (the C library's rand differs in range).
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>

namespace console {

inline constexpr int kRandMax = 32767;

class Random {
public:
    explicit Random(std::uint16_t seed = 1) { seed_with(seed); }
    void seed_with(std::uint16_t seed);
    // 0 to 32767. Forced values, if any, come first.
    int next();
    // Tests: the next values next() returns, in order.
    void force(std::initializer_list<int> values);
    void force(int value) { forced_.push_back(value); }
    std::size_t forced_left() const { return forced_.size(); }

private:
    std::uint64_t state_ = 0;
    std::deque<int> forced_;
};

}  // namespace console
