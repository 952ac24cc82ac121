// The real device path on SDL's disk driver: the callback's samples land in a
// file, which is read back and compared with the offline render.
//
// Nothing here waits on the wall clock. The game's clock stands still unless
// the test moves it (the speaker reads it on the audio thread to place each
// request), so a sequence is queued whole, far ahead of the clock, before
// the device renders any of it; the test then waits for the device's own
// progress. However slowly a loaded machine runs the driver or the test,
// the samples come out the same.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio_speaker.h"
#include "console/console.h"
#include "support/waveform.h"
#include "synth.h"

namespace audio_test {

// Games read no key while a sound plays; a test reads none at all.
class NoKeys : public console::Frontend {
public:
    void present(const console::Screen&) override {}
    int read_key() override { throw console::InputClosed(); }
    void bell() override {}
};

// Hands every request to the audio speaker and keeps a copy.
class Tee : public console::Speaker {
public:
    explicit Tee(console::Speaker& real) : real_(real) {}
    void sound(std::int16_t hz, console::Micros at) override { real_.sound(hz, at); log.sound(hz, at); }
    void nosound(console::Micros at) override { real_.nosound(at); log.nosound(at); }
    void open() override { real_.open(); }
    console::RecordingSpeaker log;

private:
    console::Speaker& real_;
};

// The test's own clock: it stands still, and a wait returns at once, so
// the game's timeline runs ahead of it as far as the game goes. Atomic, as
// the audio thread reads it.
class TestClock : public console::Clock {
public:
    console::Micros now() const override { return now_.load(); }
    void sleep_until(console::Micros) override {}
    void set(console::Micros t) { now_.store(t); }

private:
    std::atomic<console::Micros> now_{0};
};

// The first request of a sequence sounds this long after the device takes
// it: far longer than the test takes to queue the rest.
inline constexpr int kTestLatency = 4800;
// Longer than any device here takes to render what a test waits for.
inline constexpr auto kPatience = std::chrono::seconds(60);

// Until `done` holds (looked at every millisecond) or kPatience has passed;
// whether it holds.
inline bool wait_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Until the device has applied `requests` requests and rendered `after`
// samples past the last of them.
inline bool wait_for_device(const console::AudioSpeaker& speaker, std::size_t requests, std::int64_t after) {
    return wait_until([&] {
        const auto at = speaker.trace();
        return at.size() >= requests && (requests == 0 || speaker.stats().rendered >= at[requests - 1] + after);
    });
}

struct Played {
    Samples file;    // as the driver wrote it
    Samples device;  // what the callback rendered: the file less its lead-in
    console::AudioStats stats;
    std::vector<console::ToneRequest> log;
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

// What the device should have received: the requests at their samples, and
// the stop where silence_now took hold.
inline Samples offline(std::vector<console::synth::Event> events, const console::AudioStats& st,
                       std::size_t length) {
    if (st.stop_at >= 0) events.push_back({st.stop_at, console::synth::Event::Kind::Stop, 0});
    return console::synth::render(events, static_cast<std::int64_t>(length));
}

// Where the device file holds `want`: after whole buffers of the silence the
// driver writes while the device is still paused, and with nothing but
// silence after it. Nothing when it does not.
inline std::optional<std::size_t> lead_of(const Samples& file, const Samples& want,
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

inline bool holds(const Samples& file, const Samples& want) { return lead_of(file, want).has_value(); }

class DiskAudio : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = (std::filesystem::temp_directory_path() /
                 ("audio_test_" + std::to_string(getpid()) + "_" + name + ".raw")).string();
        rest_path_ = path_ + ".rest";
    }
    void TearDown() override {
        std::remove(path_.c_str());
        std::remove(rest_path_.c_str());
    }

    // The speaker as the games have it, on the disk driver; its resting
    // device writes a file of its own.
    console::AudioOptions options() const {
        console::AudioOptions o;
        o.device = path_;
        o.rest_device = rest_path_;
        o.latency_samples = kTestLatency;
        o.trace_capacity = 1 << 14;
        return o;
    }

    // Plays `game` through a console, waits until the device has rendered
    // all of it and 100 ms more, closes the device and reads back what it
    // got.
    Played play(const std::function<void(console::Console&)>& game) {
        TestClock clock;
        Played out;
        {
            console::AudioSpeaker speaker(clock, options());
            Tee tee(speaker);
            NoKeys keys;
            console::Console con(keys, clock, tee);
            con.enable_sound();
            EXPECT_EQ(speaker.status_note(), "");
            game(con);
            EXPECT_TRUE(wait_for_device(speaker, tee.log.log().size(), 4800)) << "the device stopped";
            speaker.close();
            out.stats = speaker.stats();
            out.log = tee.log.log();
        }
        out.file = read_raw(path_);
        const auto want = offline(as_events(out.log, out.stats.first_offset), out.stats,
                                  static_cast<std::size_t>(out.stats.rendered));
        if (const auto lead = lead_of(out.file, want)) {
            out.device.assign(out.file.begin() + static_cast<std::ptrdiff_t>(*lead), out.file.end());
        }
        return out;
    }

    std::string path_;
    std::string rest_path_;
};

}  // namespace audio_test
