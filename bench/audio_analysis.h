// Measuring a held tone: how much of its power lies off its harmonics.
#pragma once

#include <cmath>
#include <algorithm>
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

// In-place radix-2 FFT; the size must be a power of two.
inline void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// The loudest component off the harmonics of f0 (and off DC), over the
// fundamental, in dB: from a 65,536-point spectrum of `count` samples on a
// 4-term Blackman-Harris window, whose side lobes lie below -92 dB, each
// harmonic's main lobe left out.
inline double worst_spur_dbc(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count, double f0) {
    constexpr std::size_t kSize = 1 << 16;
    count = std::min(count, kSize);
    std::vector<std::complex<double>> a(kSize, 0.0);
    for (std::size_t n = 0; n < count; ++n) {
        const double x = 2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(count - 1);
        const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        a[n] = w * s[from + n];
    }
    fft(a);
    const double rate = console::synth::kRate;
    const double bin = rate / kSize;
    // The window's main lobe is 8 bins of the unpadded length wide.
    const double lobe = 4.0 * rate / static_cast<double>(count) + bin;
    auto power = [&](std::size_t k) { return std::norm(a[k]); };
    double fundamental = 0, spur = 0;
    for (std::size_t k = 1; k < kSize / 2; ++k) {
        const double f = static_cast<double>(k) * bin;
        const double h = std::round(f / f0);
        const bool near_harmonic = std::fabs(f - h * f0) <= lobe && h * f0 < rate / 2;
        if (std::fabs(f - f0) <= lobe) fundamental = std::max(fundamental, power(k));
        if (!near_harmonic && f > lobe) spur = std::max(spur, power(k));
    }
    return 10.0 * std::log10(spur / fundamental);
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
