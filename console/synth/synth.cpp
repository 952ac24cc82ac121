#include "synth.h"

#include <algorithm>

#include "console/pc_timer.h"
#include "step_table.h"

namespace console::synth {
namespace {

// Positions are kept in units where a sample is 1193182 units and one count
// of the timer is 48000, so every edge of the square wave falls exactly.
constexpr std::int64_t kUnitsPerSample = 1193182;
constexpr std::int64_t kUnitsPerCount = kRate;
static_assert(static_cast<double>(kUnitsPerSample) == pc_timer::kInputHz);

constexpr int kRingMask = 63;
static_assert(kStepTaps + 1 <= kRingMask + 1, "a step must fit in the ring");

// Gain at full level, and the per-sample change of a fade.
constexpr std::int32_t kGainOne = 1 << 16;
constexpr std::int32_t kFadeStep = (kGainOne + kFadeSamples - 1) / kFadeSamples;

// DC blocker: a one-pole high-pass at about 5 Hz, coefficient in Q30.
constexpr std::int64_t kDcPole = 1073039062;  // (1 - 2*pi*5/48000) * 2^30

// In the timer's square-wave mode the output is high for the larger half of
// an odd count.
constexpr std::int64_t high_units(std::uint32_t n) { return std::int64_t{(n + 1) / 2} * kUnitsPerCount; }
constexpr std::int64_t low_units(std::uint32_t n) { return std::int64_t{n / 2} * kUnitsPerCount; }

}  // namespace

Synth::Synth() : gain_step_(kFadeStep) {
    step_taps(0);  // builds the table here, never on the audio thread
}

void Synth::add_step(std::int64_t units, std::int64_t delta) {
    const std::int64_t sample = units / kUnitsPerSample;
    const std::int64_t frac = units % kUnitsPerSample;
    const int phase = static_cast<int>(frac * kStepPhases / kUnitsPerSample);
    const std::int32_t* taps = step_taps(phase);
    for (int j = 0; j < kStepTaps; ++j) {
        ring_[(sample + 1 + j) & kRingMask] += delta * taps[j];
    }
}

void Synth::start_tone(std::uint32_t divisor) {
    const std::int64_t now = pos_ * kUnitsPerSample;
    divisor_ = pending_ = divisor;
    add_step(now, std::int64_t{1 - level_} * kAmplitude);
    level_ = 1;
    on_ = true;
    next_edge_ = now + high_units(divisor);
}

void Synth::apply(Event::Kind kind, std::int16_t hz) {
    if (gain_step_ < 0) return;  // stopped for good
    switch (kind) {
    case Event::Kind::Sound: {
        const pc_timer::Request r = pc_timer::classify(hz);
        if (r.effect == pc_timer::Effect::Unchanged) return;
        if (r.effect == pc_timer::Effect::Tone) {
            // A tone already sounding keeps its phase: the new count is
            // loaded at the next half-cycle.
            if (on_)
                pending_ = r.divisor;
            else
                start_tone(r.divisor);
            return;
        }
        [[fallthrough]];  // ultrasonic: nothing is heard
    }
    case Event::Kind::NoSound:
        if (level_ != 0) add_step(pos_ * kUnitsPerSample, std::int64_t{-level_} * kAmplitude);
        level_ = 0;
        on_ = false;
        return;
    case Event::Kind::Stop:
        // The fade carries the speaker to silence; no step, so no click.
        on_ = false;
        gain_step_ = -kFadeStep;
        return;
    }
}

void Synth::render(std::int16_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, ++pos_) {
        const std::int64_t end = (pos_ + 1) * kUnitsPerSample;
        while (on_ && next_edge_ < end) {
            const int to = -level_;
            add_step(next_edge_, std::int64_t{to - level_} * kAmplitude);
            level_ = to;
            divisor_ = pending_;
            next_edge_ += level_ > 0 ? high_units(divisor_) : low_units(divisor_);
        }
        std::int64_t& slot = ring_[pos_ & kRingMask];
        acc_ += slot;
        slot = 0;

        dc_y_ = (acc_ - dc_x_) + ((dc_y_ * kDcPole) >> 30);
        dc_x_ = acc_;

        gain_ = std::clamp(gain_ + gain_step_, 0, kGainOne);
        // Q15 level times Q16 gain, back to a sample, rounded.
        const std::int64_t v = (dc_y_ * gain_ + (std::int64_t{1} << 30)) >> 31;
        out[i] = static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767));
    }
}

std::vector<std::int16_t> render(const std::vector<Event>& events, std::int64_t length) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(std::max<std::int64_t>(length, 0)));
    Synth synth;
    std::size_t next = 0;
    for (const Event& e : events) {
        const std::int64_t at = std::clamp<std::int64_t>(e.at, synth.position(), length);
        synth.render(out.data() + next, static_cast<std::size_t>(at - synth.position()));
        next = static_cast<std::size_t>(at);
        if (at < length) synth.apply(e.kind, e.hz);
    }
    synth.render(out.data() + next, static_cast<std::size_t>(length - synth.position()));
    return out;
}

}  // namespace console::synth
