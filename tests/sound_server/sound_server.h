// A real PulseAudio server for the audio tests and benchmarks, private to the
// process that starts it: a null sink clocked by the system's monotonic
// clock, the native protocol on a socket in a temporary folder, and the idle
// sink suspended as on a player's desktop. The programs under test reach it
// through client_env(); what reaches the sink is recorded from its monitor
// with parec, each read stamped on CLOCK_MONOTONIC, so that a sample of the
// recording can be placed in time.
//
//     std::string why;
//     auto server = sound_server::Server::start({}, &why);
//     if (!server) GTEST_SKIP() << why;
//     sound_server::Recording rec(*server);      // keeps the sink awake
//     ... play into server->client_env() ...
//     std::vector<std::int16_t> heard = rec.stop();
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sound_server {

using namespace std::chrono_literals;

inline constexpr int kRate = 48000;

// Nanoseconds on CLOCK_MONOTONIC, the clock the server's null sink runs on.
std::int64_t monotonic_ns();

struct ServerOptions {
    // Seconds an idle sink waits before it is suspended. Desktops use 5; the
    // state and the wake are the same with a shorter wait.
    int suspend_after_s = 1;
};

class Server {
public:
    // Starts a server, waits until it answers; nullptr, with the reason in
    // *why, when none can start here (no pulseaudio installed, or it fails).
    static std::unique_ptr<Server> start(const ServerOptions& options, std::string* why);
    ~Server();  // stops the server and removes its folder
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // NAME=value entries that point an SDL program at this server.
    std::vector<std::string> client_env() const;
    // The same, set in this process's own environment (for SDL in-process).
    void use_in_this_process() const;

    const std::string& socket_address() const { return address_; }  // unix:...
    const std::string& folder() const { return dir_; }
    static constexpr const char* kSink = "speaker";
    pid_t pid() const { return pid_; }

    // The sink's state as pactl reports it: RUNNING, IDLE or SUSPENDED.
    std::string sink_state() const;
    bool wait_for_sink_state(const std::string& state, std::chrono::milliseconds timeout) const;
    // Until the sink is open and runs in small blocks: a sink just woken renders one
    // block as long as its longest latency (2 s) first, and a stream that
    // arrives meanwhile waits for that block's end.
    bool wait_until_awake(std::chrono::milliseconds timeout) const;
    // The number of streams playing into the sink.
    int playback_streams() const;
    // Runs pactl against this server; its standard output, or "" on failure.
    std::string pactl(const std::vector<std::string>& args, bool* ok = nullptr) const;
    // The server's log so far (for failure messages).
    std::string log() const;

private:
    Server() = default;
    std::vector<std::string> server_env() const;

    std::string dir_;
    std::string address_;
    pid_t pid_ = -1;
};

// One read from parec: the recording's length after it, and when it came.
struct Chunk {
    std::int64_t end;          // samples
    std::int64_t arrival_ns;   // CLOCK_MONOTONIC
};

// The sink's monitor, recorded as mono s16le at 48 kHz while the object
// lives. A monitor stream keeps the sink from being suspended; parec asks
// for 2 ms fragments, which also keeps the sink rendering in small blocks.
class Recording {
public:
    enum class Start {
        Now,
        // Once a stream plays into the sink: the recording then leaves the
        // sink to be woken by that stream, as on a desktop. The sink is
        // polled every few milliseconds; parec connects within about 20 ms
        // of the stream's arrival.
        WithFirstStream,
    };
    explicit Recording(const Server& server, Start start = Start::Now);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // True once parec is connected and samples arrive.
    bool wait_started(std::chrono::milliseconds timeout);
    // Samples so far, and the chunk stamps.
    std::int64_t length() const;
    std::vector<std::int16_t> samples() const;
    std::vector<Chunk> chunks() const;
    // What parec said on its standard error (for failure messages).
    std::string errors() const;
    // The longest the recorded samples waited in the server and in parec
    // before parec passed them on, from what parec reports (20 times a
    // second), in ms. Placing samples in time assumes it stays small.
    double worst_delay_ms() const;
    // Stops parec; what was recorded.
    std::vector<std::int16_t> stop();

private:
    void launch();
    void read_loop();

    const Server& server_;
    std::string log_path_;  // parec's standard error
    std::thread starter_;
    std::atomic<bool> stopping_{false};
    int fd_ = -1;
    pid_t pid_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    std::vector<Chunk> chunks_;
    std::string waited_;
    std::atomic<bool> done_{false};
};

// When the sink consumed sample `k` of a recording, from the stamps of the
// reads that followed it within `window` samples: the earliest arrival less
// the time the samples after `k` take to play. The sink hands a block to the
// monitor when it renders it, at most one block (2 ms here) before it plays
// it, and the read comes after; the earliest of many reads is the closest.
// -1 when no read follows within the window.
std::int64_t consumed_at_ns(const std::vector<Chunk>& chunks, std::int64_t k, std::int64_t window = kRate / 4);

// The CPU time, user and system, a process has used so far, in seconds.
double process_cpu_seconds(pid_t pid);

// The server's clients that belong to process `pid`, as the server lists
// them.
int clients_of(const Server& server, pid_t pid);
// The threads of `pid` that SDL started (their names begin with "SDL").
int sdl_threads(pid_t pid);

}  // namespace sound_server
