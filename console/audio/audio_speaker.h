// The audio speaker itself, for the tests and benchmarks that look inside it;
// the games get it through make_audio_speaker (audio.h).
//
// Each request is stamped on the clock's timeline, turned into samples and
// handed to the audio callback through a lock-free queue; at the start of
// each callback the synth's scheduler (scheduler.h) takes what was queued and
// renders each request at its own sample, a fixed latency after its stamp,
// with the placement rules written there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/speaker.h"

namespace console {

struct AudioOptions {
    // The device to open; empty for the system's default. (The disk driver
    // takes it as its output file.)
    std::string device;
    int buffer_samples = 480;     // 10 ms per callback
    int latency_samples = 1920;   // 40 ms from a stamp to its sample
    // For measurements: keep the output sample of up to this many requests.
    std::size_t trace_capacity = 0;
};

struct AudioStats {
    bool playing = false;             // a device is open and running
    std::int64_t rendered = 0;        // samples handed to the device
    std::int64_t offset = 0;          // output sample minus timeline sample, now
    std::int64_t first_offset = 0;    // the same, for the first request placed
    std::int64_t anchors = 0;         // sequences placed at the nominal latency
    std::int64_t slips = 0;           // requests rendered late
    std::int64_t slipped_samples = 0; // their lateness, summed
    std::int64_t late_blocks = 0;     // callbacks that held a late request
    std::int64_t dropped = 0;         // requests lost to a full queue
    std::int64_t stop_at = -1;        // the sample where silence_now took hold
};

class AudioSpeaker : public Speaker {
public:
    explicit AudioSpeaker(const Clock& clock, AudioOptions options = {});
    ~AudioSpeaker() override;
    AudioSpeaker(const AudioSpeaker&) = delete;
    AudioSpeaker& operator=(const AudioSpeaker&) = delete;

    void sound(std::int16_t hz, Micros at) override;
    void nosound(Micros at) override;
    void open() override;
    void silence_now() override;
    std::string status_note() const override;

    AudioStats stats() const;
    // The output sample where each request took effect, in order, up to the
    // trace capacity (see AudioOptions).
    std::vector<std::int64_t> trace() const;
    // Closes the device after the fade out (also done by the destructor).
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace console
