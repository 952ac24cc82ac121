// The band-limited step: a windowed sinc, integrated and cut into per-sample
// deltas, for a step at any fraction of a sample.
#pragma once

#include <cstdint>

namespace console::synth {

// Fractions of a sample told apart: with 512 a high tone kept a spur at
// -62 dB off its harmonics, with 4096 under -80 dBc, for 512 KB of table.
inline constexpr int kStepPhases = 4096;
inline constexpr int kStepTaps = 32;     // samples a step is spread over
inline constexpr int kStepOne = 1 << 15; // each phase's taps sum to this exactly

// The deltas, for samples 1 to kStepTaps after the one the step falls in, of
// a step at fraction phase / kStepPhases of that sample.
const std::int32_t* step_taps(int phase);

}  // namespace console::synth
