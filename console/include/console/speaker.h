// The speaker: sound(f) and nosound() become events stamped on the console's
// timeline. Whoever renders them decides what is audible (see pc_timer.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/frontend.h"

namespace console {

class SilentSpeaker : public Speaker {
public:
    void sound(std::int16_t, Micros) override {}
    void nosound(Micros) override {}
};

struct ToneRequest {
    enum class Kind : std::uint8_t { Sound, NoSound };
    Kind kind;
    std::int16_t hz;  // 0 for NoSound
    Micros at;
    bool operator==(const ToneRequest&) const = default;
};

}  // namespace console
