// The tests' recording speaker: every request as made, and what a listener
// would hear when. The product never links it.
#pragma once

#include <vector>

#include "console/speaker.h"

namespace console {

// A stretch of time during which the speaker sounded one pitch (or nothing,
// when hz is 0). `hz` is the requested frequency; the pitch really heard is
// pc_timer::pitch(hz).
struct Audible {
    Micros from;
    Micros to;
    int hz;
    bool operator==(const Audible&) const = default;
};

// Logs every request as made (also those of 18 Hz or less and negative ones)
// and can tell what a listener would hear when.
class RecordingSpeaker : public Speaker {
public:
    void sound(std::int16_t hz, Micros at) override;
    void nosound(Micros at) override;
    void open() override { opened_ = true; }

    const std::vector<ToneRequest>& log() const { return log_; }
    std::size_t sound_count() const;
    bool opened() const { return opened_; }
    void clear() { log_.clear(); }

    // What is heard from the first request to `until` (default: the last
    // request), as maximal runs of one pitch, silence included. A request of
    // 0 to 18 Hz changes nothing; a negative one (ultrasonic) is silence.
    std::vector<Audible> audible(Micros until = -1) const;
    // The pitch (requested hz) heard at time t, 0 for silence.
    int audible_at(Micros t) const;
    // True when the last request leaves the speaker silent.
    bool ends_silent() const;

private:
    std::vector<ToneRequest> log_;
    bool opened_ = false;
};

}  // namespace console
