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
#include "support/speaker_tee.h"
#include "support/waveform.h"
#include "synth.h"

namespace audio_test {

using test_support::as_events;
using test_support::holds;
using test_support::lead_of;
using test_support::NoKeys;
using test_support::TeeSpeaker;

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

// What the device should have received: the requests at their samples, and
// the stop where silence_now took hold.
inline Samples offline(std::vector<console::synth::Event> events, const console::AudioStats& st,
                       std::size_t length) {
    if (st.stop_at >= 0) events.push_back({st.stop_at, console::synth::Event::Kind::Stop, 0});
    return console::synth::render(events, static_cast<std::int64_t>(length));
}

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
            TeeSpeaker tee(speaker);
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
