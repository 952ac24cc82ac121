#include "step_table.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "synth.h"

namespace console::synth {
namespace {

static_assert(kStepTaps == 2 * kStepDelay, "the output trails the events by half a step");

using Table = std::array<std::array<std::int32_t, kStepTaps>, kStepPhases>;

// Cut-off a little under the upper band edge, so the window's transition ends
// before the band edge and the harmonics above it barely fold back.
constexpr double kCutoff = 19500.0 / kRate;  // cycles per sample

double windowed_sinc(double t) {
    constexpr double half = kStepTaps / 2.0;
    if (std::fabs(t) >= half) return 0.0;
    const double x = 2.0 * kCutoff * t;
    const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    const double a = std::numbers::pi * t / half;  // Blackman window
    const double w = 0.42 + 0.5 * std::cos(a) + 0.08 * std::cos(2.0 * a);
    return 2.0 * kCutoff * sinc * w;
}

Table build() {
    // The integral of the impulse, on a grid of 1/kStepPhases from its start.
    constexpr int points = kStepTaps * kStepPhases + 1;
    constexpr double dt = 1.0 / kStepPhases;
    const double start = -kStepTaps / 2.0;
    std::vector<double> integral(points, 0.0);
    for (int m = 1; m < points; ++m) {
        const double t0 = start + (m - 1) * dt;
        // Simpson over each grid step.
        const double area = dt / 6.0 *
            (windowed_sinc(t0) + 4.0 * windowed_sinc(t0 + dt / 2.0) + windowed_sinc(t0 + dt));
        integral[static_cast<std::size_t>(m)] = integral[static_cast<std::size_t>(m - 1)] + area;
    }
    const double total = integral.back();
    auto at = [&](int m) {
        if (m <= 0) return 0.0;
        if (m >= points - 1) return total;
        return integral[static_cast<std::size_t>(m)];
    };

    Table table{};
    for (int ph = 0; ph < kStepPhases; ++ph) {
        auto& taps = table[static_cast<std::size_t>(ph)];
        std::int32_t sum = 0;
        std::size_t peak = 0;
        for (int j = 0; j < kStepTaps; ++j) {
            // Tap j covers the sample j + 1 after the step's own.
            const int hi = (j + 1) * kStepPhases - ph;
            const double d = (at(hi) - at(hi - kStepPhases)) / total;
            taps[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(std::lround(d * kStepOne));
            sum += taps[static_cast<std::size_t>(j)];
            if (taps[static_cast<std::size_t>(j)] > taps[peak]) peak = static_cast<std::size_t>(j);
        }
        // Normalised exactly, so a step always lands on its level: no drift.
        taps[peak] += kStepOne - sum;
    }
    return table;
}

}  // namespace

const std::int32_t* step_taps(int phase) {
    static const Table table = build();
    return table[static_cast<std::size_t>(phase)].data();
}

}  // namespace console::synth
