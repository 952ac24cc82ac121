// The band-limited step: a windowed sinc, integrated and cut into per-sample
// deltas, for a step at any fraction of a sample.
#pragma once

#include <cstdint>

namespace console::synth {

inline constexpr int kStepPhases = 512;  // fractions of a sample told apart
inline constexpr int kStepTaps = 32;     // samples a step is spread over
inline constexpr int kStepOne = 1 << 15; // each phase's taps sum to this exactly

// The deltas, for samples 1 to kStepTaps after the one the step falls in, of
// a step at fraction phase / kStepPhases of that sample.
const std::int32_t* step_taps(int phase);

}  // namespace console::synth
