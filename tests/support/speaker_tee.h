// What the audio tests and benchmarks share: a front end with no keys (an
// effect played alone reads none), a speaker that passes every request on
// to a real one and keeps it as the console stamped it, those requests as
// the synth takes them, and where a device's file holds a render.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "audio_speaker.h"
#include "console/console.h"
#include "console/speaker.h"
#include "support/recording_speaker.h"
#include "synth.h"

namespace test_support {

class NoKeys : public console::Frontend {
public:
    void present(const console::Screen&) override {}
    int read_key() override { throw console::InputClosed(); }
    void bell() override {}
};

// Transparent to the console: it runs ahead through the tee as it would
// through the speaker, and the speaker hears of every prompt.
class TeeSpeaker : public console::Speaker {
public:
    explicit TeeSpeaker(console::Speaker& real) : real_(real) {}
    void sound(std::int16_t hz, console::Micros at) override {
        real_.sound(hz, at);
        log.sound(hz, at);
    }
    void nosound(console::Micros at) override {
        real_.nosound(at);
        log.nosound(at);
    }
    void prepare() override { real_.prepare(); }
    void offer() override { real_.offer(); }
    void open() override { real_.open(); }
    void decline() override { real_.decline(); }
    console::Micros lead() const override { return real_.lead(); }
    void waiting_for_key() override { real_.waiting_for_key(); }
    void key_answered() override { real_.key_answered(); }
    console::RecordingSpeaker log;

private:
    console::Speaker& real_;
};

// The requests as the synth gets them: each stamp moved by `offset` samples.
inline std::vector<console::synth::Event> as_events(const std::vector<console::ToneRequest>& log,
                                                    std::int64_t offset) {
    std::vector<console::synth::Event> out;
    for (const auto& r : log) {
        out.push_back({console::synth::samples_of(r.at) + offset,
                       r.kind == console::ToneRequest::Kind::Sound ? console::synth::Event::Kind::Sound
                                                                   : console::synth::Event::Kind::NoSound,
                       r.hz});
    }
    return out;
}

// Where a device's file holds `want`: after whole buffers of the silence
// the driver writes while the device is still paused, and with nothing but
// silence after it. Nothing when it does not.
inline std::optional<std::size_t> lead_of(const std::vector<std::int16_t>& file, const std::vector<std::int16_t>& want,
                                          std::size_t buffer = console::AudioOptions{}.buffer_samples) {
    for (std::size_t lead = 0; lead + want.size() <= file.size(); lead += buffer) {
        bool same = true;
        for (std::size_t i = 0; same && i < lead; ++i) same = file[i] == 0;
        for (std::size_t i = 0; same && i < want.size(); ++i) same = file[lead + i] == want[i];
        for (std::size_t i = lead + want.size(); same && i < file.size(); ++i) same = file[i] == 0;
        if (same) return lead;
    }
    return std::nullopt;
}

inline bool holds(const std::vector<std::int16_t>& file, const std::vector<std::int16_t>& want) {
    return lead_of(file, want).has_value();
}

}  // namespace test_support
