// Reading rendered samples back: zero crossings, pitch, onsets, raw files.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "synth.h"

namespace audio_test {

using Samples = std::vector<std::int16_t>;

// Every sign change in [from, to), placed by linear interpolation.
inline std::vector<double> crossings(const Samples& s, std::size_t from, std::size_t to, bool rising_only = false) {
    std::vector<double> out;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < s.size(); ++i) {
        const int a = s[i - 1], b = s[i];
        const bool up = a < 0 && b >= 0, down = a >= 0 && b < 0;
        if (up || (down && !rising_only)) out.push_back(static_cast<double>(i - 1) + a / static_cast<double>(a - b));
    }
    return out;
}

// The pitch held in [from, to), from the spacing of its rising crossings.
inline double pitch(const Samples& s, std::size_t from, std::size_t to) {
    const std::vector<double> c = crossings(s, from, to, true);
    if (c.size() < 2) return 0.0;
    return (c.size() - 1) * console::synth::kRate / (c.back() - c.front());
}

inline int peak(const Samples& s, std::size_t from, std::size_t to) {
    int p = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(int{s[i]}));
    return p;
}

// The first sample at or after `from` louder than `level`, or -1.
inline long onset(const Samples& s, std::size_t from, int level) {
    for (std::size_t i = from; i < s.size(); ++i)
        if (std::abs(int{s[i]}) > level) return static_cast<long>(i);
    return -1;
}

inline Samples read_raw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Samples out;
    std::int16_t v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) out.push_back(v);
    return out;
}

}  // namespace audio_test
