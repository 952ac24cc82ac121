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
// finds the speaker idle: 50 ms, room for its trip from the worker's timers
// through the browser's message loop to the audio thread.
inline constexpr int kLatencySamples = 2400;

class WebSpeaker : public Speaker {
public:
    explicit WebSpeaker(const Clock& clock) : clock_(clock) {}

    void sound(std::int16_t hz, Micros at) override;
    void nosound(Micros at) override;
    void open() override;
    void silence_now() override;

private:
    void send(RequestKind kind, std::int16_t hz, Micros at);

    const Clock& clock_;
    bool open_ = false;
    bool stopped_ = false;
};

}  // namespace console::web
