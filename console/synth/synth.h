// The tone renderer behind the audio speaker: the PC timer driving a speaker,
// synthesized with band-limited steps. Its samples depend only on the events
// it is given, so the same events rendered offline give the same samples, bit
// for bit, as the live device path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/micros.h"

namespace console::synth {

inline constexpr int kRate = 48000;
// Half a step table: how far the output trails the events, in samples.
inline constexpr int kStepDelay = 16;
// The fade at device start and stop, in samples (5 ms).
inline constexpr int kFadeSamples = 240;
// The peak of a held tone before the steps' ripple: a quarter of full scale.
inline constexpr int kAmplitude = 8192;

// Timeline microseconds to samples, exactly (1 ms is 48 samples); rounds
// toward the past.
constexpr std::int64_t samples_of(Micros us) {
    const std::int64_t p = us * 48;
    return p >= 0 ? p / 1000 : -((-p + 999) / 1000);
}

struct Event {
    enum class Kind : std::uint8_t {
        Sound,    // a request of hz, with the timer's rules
        NoSound,  // the speaker off
        Stop,     // fade out and stay silent: the device is closing
    };
    std::int64_t at;  // output sample
    Kind kind;
    std::int16_t hz;
};

class Synth {
public:
    Synth();

    // The next sample render() writes.
    std::int64_t position() const { return pos_; }
    // Applies an event at position() (its own `at` is the caller's business:
    // render up to it first).
    void apply(Event::Kind kind, std::int16_t hz);
    // Writes the next `count` samples.
    void render(std::int16_t* out, std::size_t count);

    // True while the timer drives the speaker.
    bool sounding() const { return on_; }

private:
    void add_step(std::int64_t units, std::int64_t delta);
    void start_tone(std::uint32_t divisor);

    std::int64_t pos_ = 0;
    // The speaker's position: -1, 0 (off) or +1.
    int level_ = 0;
    bool on_ = false;
    std::uint32_t divisor_ = 0;
    std::uint32_t pending_ = 0;     // loaded at the next half-cycle
    std::int64_t next_edge_ = 0;    // in units: 1 sample = 1193182 units
    // Band-limited step deltas waiting to be summed, by sample.
    std::int64_t ring_[64] = {};
    std::int64_t acc_ = 0;          // the summed steps (Q15)
    std::int64_t dc_x_ = 0;         // DC blocker input and output (Q15)
    std::int64_t dc_y_ = 0;
    std::int32_t gain_ = 0;         // Q16
    std::int32_t gain_step_;
};

// Renders `length` samples from a fresh synth (as a device does from its
// start), with the events, in order of `at`, applied at their samples.
std::vector<std::int16_t> render(const std::vector<Event>& events, std::int64_t length);

}  // namespace console::synth
