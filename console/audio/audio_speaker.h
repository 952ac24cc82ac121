// The audio speaker itself, for the tests and benchmarks that look inside it;
// the games get it through make_audio_speaker (audio.h).
//
// Each request is stamped on the clock's timeline and handed to the audio
// callback through a lock-free queue; at the start of each callback the
// synth's scheduler (scheduler.h) takes what was queued, each request with
// how far its stamp lies behind the clock at that moment, and renders each
// at its own sample, with the placement rules written there. Reckoned at the
// callback, the placement does not depend on when in the callback's period
// a request came, so the latency only has to cover the device's own buffer.
//
// The console runs its timeline up to lead() ahead of the clock (see
// Speaker::lead), so requests come before the callback that renders them
// however late the game's thread wakes.
//
// Devices. From the game's first screen (prepare) a thread of the speaker's
// own loads SDL and opens the resting device (below), whose stream wakes a
// sleeping server's output while the player reads; when the sound question
// comes (offer) it opens the playing device (small buffers) too, so the
// answer Y finds it keeping its pace and the first tone goes at once; N
// closes everything and shuts SDL's audio down, connection to the server
// included. Without that head start the answer waits until the playing
// device plays at its pace: a sound server wakes a sleeping output first,
// and a tone placed before that would sound that much late. At a prompt
// with nothing left to play, a resting device (large buffers, silence, a
// few wake-ups a second) takes over, which keeps the server's output awake,
// and the playing device closes; the key opens it again, in time for the
// first tone after it. The devices open and close on a thread of the
// speaker's own, never on the game's.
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
    // 14 ms per callback. Through a sound server's client the stream holds
    // little more than one callback's samples: 10 ms ran dry under full load
    // in 3 of 5 runs of the benchmark's blast-off, 14 ms in none of 5.
    int buffer_samples = 672;
    // From a stamp to its sample as the callback reckons it, on top of the
    // device's own delay. In effects every request comes a lead early, so
    // this need not cover the wait for a callback; a request made at the
    // clock's own time (the first after a key) that waits longer sounds at
    // the next sample the callback makes.
    int latency_samples = 240;
    // For measurements: keep the output sample of up to this many requests.
    std::size_t trace_capacity = 0;
    // How far the console's timeline may run ahead of the clock: the game
    // sleeps once this far ahead until half of it is left, and the callback
    // needs its requests a period ahead; under full load the game's thread
    // was seen waking more than 20 ms late.
    Micros lead = 60'000;
    // The resting device: its buffer and its name (empty: the playing
    // device's). Closing a device waits for two of its buffers. With 0 the
    // playing device closes at a prompt and nothing keeps the output awake
    // (for measurements: a sleeping output makes the next tone late).
    // A sound server runs its output at the smallest latency its streams
    // ask for, and a stream that joins waits for that output's next block:
    // 8192 samples held the first tone after a prompt 60 ms late, 4096 held
    // it 5 to 7 ms at 0.3 % of a core (2048: 2 ms at 0.4 %).
    int rest_samples = 4096;
    std::string rest_device;
    // Whether to rest at prompts at all.
    bool rest = true;
    // How long opening waits for the device to play at its pace.
    Micros wake_limit = 3'000'000;
    // SDL 2's library, as its package installs it (see sdl_library.h).
    std::string library = "libSDL2-2.0.so.0";
};

struct AudioStats {
    bool playing = false;             // the playing device is open and running
    bool resting = false;             // the resting device is open
    int sessions = 0;                 // times the playing device was opened
    std::int64_t session_start = 0;   // the output sample its latest session began at
    Micros woke_after = -1;           // from opening to the device's pace, the first time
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
    void prepare() override;
    void offer() override;
    void open() override;
    void decline() override;
    Micros lead() const override;
    void waiting_for_key() override;
    void key_answered() override;
    void silence_now() override;
    std::string status_note() const override;

    AudioStats stats() const;
    // The output sample where each request took effect, in order, up to the
    // trace capacity (see AudioOptions). The samples of all the playing
    // device's sessions count as one output.
    std::vector<std::int64_t> trace() const;
    // Closes the devices after the fade out (also done by the destructor).
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace console
