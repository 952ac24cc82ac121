// Measuring a held tone: how much of its power lies off its harmonics.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "console/pc_timer.h"
#include "synth.h"

namespace bench {

// Power off the harmonics of f0 (those under the band edge), over the total
// power, in dB, on a 4-term Blackman-Harris window. Each harmonic's amplitude
// is read by correlation; the window keeps them apart.
inline double non_harmonic_db(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count, double f0) {
    const double rate = console::synth::kRate;
    std::vector<double> x(count), w(count);
    double wsum = 0, mean = 0;
    for (std::size_t n = 0; n < count; ++n) {
        const double a = 2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(count - 1);
        w[n] = 0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2 * a) - 0.01168 * std::cos(3 * a);
        x[n] = s[from + n];
        wsum += w[n];
        mean += w[n] * x[n];
    }
    mean /= wsum;
    std::vector<double> r(count);
    double total = 0;
    for (std::size_t n = 0; n < count; ++n) {
        r[n] = x[n] - mean;
        total += w[n] * r[n] * r[n];
    }
    for (int h = 1; h * f0 < rate / 2; ++h) {
        const double om = 2.0 * std::numbers::pi * h * f0 / rate;
        std::complex<double> acc = 0;
        for (std::size_t n = 0; n < count; ++n) acc += w[n] * x[n] * std::polar(1.0, -om * static_cast<double>(n));
        const std::complex<double> amp = acc * (2.0 / wsum);
        for (std::size_t n = 0; n < count; ++n)
            r[n] -= std::real(amp * std::polar(1.0, om * static_cast<double>(n)));
    }
    double rest = 0;
    for (std::size_t n = 0; n < count; ++n) rest += w[n] * r[n] * r[n];
    return 10.0 * std::log10(rest / total);
}

// The same tone as a naive square: each sample takes the timer's output level
// at that instant, with no band limit.
inline std::vector<std::int16_t> naive_square(std::int16_t hz, std::size_t count) {
    const std::uint32_t n = console::pc_timer::classify(hz).divisor;
    std::vector<std::int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Timer counts elapsed, exactly: i * 1193182 / 48000.
        const std::uint64_t counts = i * 1193182ull / console::synth::kRate;
        const bool high = counts % n < (n + 1) / 2;
        out[i] = static_cast<std::int16_t>(high ? console::synth::kAmplitude : -console::synth::kAmplitude);
    }
    return out;
}

}  // namespace bench
