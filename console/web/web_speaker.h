// The speaker of the page: each request goes, stamped in samples on the
// game's timeline, to the audio worklet, where the shared synth renders it
// at its sample (see scheduler.h). Before sound is on nothing is sent and
// nothing is created.
#pragma once

#include "console/clock.h"
#include "console/speaker.h"
#include "request_kind.h"

namespace console::web {

// Samples from a request's arrival at the worklet to its sound when it
// finds the speaker idle: 20 ms on top of the context's own latency. In an
// effect the console runs kLead ahead of the clock, so its requests arrive
// long before their samples whatever the worker's timers and the message
// loop do; only the first tone after a key is made at the clock's own time.
// The console sleeps once it is a lead ahead until half of it is left, so
// the lead also sets how often the worker wakes in an effect (each wake an
// Asyncify unwind and rewind, a timer and a message, a quarter of a
// millisecond in all): half a second wakes it about four times a second,
// and keeps its requests at least a quarter of a second ahead of their
// samples. Screens still show at their times (the pacer wakes for each).
inline constexpr int kLatencySamples = 960;
inline constexpr Micros kLead = 500'000;

class WebSpeaker : public Speaker {
public:
    explicit WebSpeaker(const Clock& clock) : clock_(clock) {}

    void sound(std::int16_t hz, Micros at) override;
    void nosound(Micros at) override;
    void open() override;
    Micros lead() const override { return open_ && !stopped_ ? kLead : 0; }
    void silence_now() override;

private:
    void send(RequestKind kind, std::int16_t hz, Micros at);

    const Clock& clock_;
    bool open_ = false;
    bool stopped_ = false;
};

}  // namespace console::web
