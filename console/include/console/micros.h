// Time on the console's timeline: microseconds on a clock's own scale. A
// header of its own, so that the synth shares the unit and nothing else.
#pragma once

#include <cstdint>

namespace console {

using Micros = std::int64_t;

}  // namespace console
