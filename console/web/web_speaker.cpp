/*
 * Stamps tone requests in samples and passes them to the page's audio, only after open and until
 * silence_now, which is final.
 */
#include "web_speaker.h"

#include "host.h"
#include "synth.h"

namespace console::web {

void WebSpeaker::send(RequestKind kind, std::int16_t hz, Micros at) {
    if (!open_ || stopped_) return;
    const std::int64_t stamp = synth::samples_of(at);
    // Negative when the request is ahead of the clock: 50 ms ahead gives about -2400 samples.
    const std::int64_t lag = synth::samples_of(clock_.now()) - stamp;
    web_audio_request(kind, hz, static_cast<double>(stamp), static_cast<double>(lag));
}

void WebSpeaker::sound(std::int16_t hz, Micros at) { send(kRequestSound, hz, at); }
void WebSpeaker::nosound(Micros at) { send(kRequestNoSound, 0, at); }

void WebSpeaker::open() {
    if (open_) return;
    open_ = true;
    web_audio_open(synth::kRate, kLatencySamples);
}

void WebSpeaker::silence_now() {
    if (!open_ || stopped_) return;
    stopped_ = true;
    web_audio_stop();
}

}  // namespace console::web
