// How the PC's programmable timer turned a requested frequency into a tone.
// Emulated on purpose: it is the reason for the 18 Hz rule, and it sets the
// exact pitch of every tone.
#pragma once

#include <cstdint>
#include <optional>

namespace console::pc_timer {

inline constexpr std::uint32_t kLatchBase = 1193180;   // what the divisor is computed from
inline constexpr double kInputHz = 1193182.0;           // the timer's real input clock
inline constexpr std::uint32_t kMinAudibleDivisor = 50;  // above ~23.8 kHz nobody hears it

// What a request does to the speaker.
enum class Effect { Unchanged, Tone, Silent };

struct Request {
    Effect effect;
    std::uint32_t divisor;  // valid for Tone and Silent-by-ultrasound
};

// A request of 18 Hz or less changes nothing (the divisor would not fit in
// 16 bits). The frequency is taken as unsigned 16-bit, so a negative request
// becomes a high one, whose tiny divisor is ultrasonic: silence.
constexpr Request classify(std::int16_t hz) {
    const std::uint32_t f = static_cast<std::uint16_t>(hz);
    if (f <= 18) return {Effect::Unchanged, 0};
    const std::uint32_t n = kLatchBase / f;
    if (n < kMinAudibleDivisor) return {Effect::Silent, n};
    return {Effect::Tone, n};
}

// Whether the speaker is silent after sound(hz), given whether it was
// before: what a speaker that schedules requests tracks to know when it
// idles.
constexpr bool silent_after(std::int16_t hz, bool silent_before) {
    switch (classify(hz).effect) {
    case Effect::Unchanged: return silent_before;
    case Effect::Tone: return false;
    case Effect::Silent: return true;
    }
    return silent_before;
}

// The pitch heard for a divisor.
constexpr double pitch_of_divisor(std::uint32_t n) { return kInputHz / n; }

// The pitch heard for a request, if it sounds at all.
constexpr std::optional<double> pitch(std::int16_t hz) {
    const Request r = classify(hz);
    if (r.effect != Effect::Tone) return std::nullopt;
    return pitch_of_divisor(r.divisor);
}

}  // namespace console::pc_timer
