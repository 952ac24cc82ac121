// The terminal's sound against a real sound server, measured side by side in
// one run: a private PulseAudio server with a null sink (tests/sound_server),
// its monitor recorded, each recorded sample placed in time. Prints what
// SDL's PulseAudio driver does with a stream, then each figure of the
// speaker with its goal and PASS or MISS:
//   - a tone to its first sample at the sink: in an effect (the console
//     runs ahead of the clock, as in every effect), right after a key (the
//     request made at the clock's own time, the device playing), and the
//     first tone after a prompt longer than the server's suspend timeout,
//     idle and with every other core loaded;
//   - slips (requests sounded late) and underruns (silence the server
//     played because the stream ran dry) in the 24 s blast-off, whose
//     recording is held against the render of its requests at their
//     nominal stamps, idle and loaded;
//   - the opening effect's start when the sink was suspended before, and
//     when it was awake, from its first request and from the answer;
//   - the terminal game's CPU at a prompt, and the server's, sound on and off;
//   - the shared libraries the trip has loaded at its first question.
// "At the sink" is when the server takes the sample from the stream and
// mixes it (a sound card plays it its own latency later); the recording
// places that within about 2 ms.
#include <SDL.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "audio_speaker.h"
#include "cardelo/sounds.h"
#include "console/console.h"
#include "heard.h"
#include "pty_harness.h"
#include "sound_server.h"
#include "support/scripted.h"
#include "support/speaker_tee.h"
#include "synth.h"
#include "voyzen/sound/sounds.h"

namespace {

using namespace std::chrono_literals;
using console::Micros;
using sound_server::Recording;
using sound_server::Samples;
using sound_server::Server;
using test_support::NoKeys;
using test_support::TeeSpeaker;

// The goals, from the plan for sound with the picture.
constexpr double kLatencyGoalMs = 20.0;
constexpr double kPromptCpuGoal = 0.5;  // % of a core

const char* verdict(bool pass) { return pass ? "PASS" : "MISS"; }

// Busy processes on every other core while the object lives.
class Load {
public:
    explicit Load(unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long spin = 0;
                for (;;) spin = spin + 1;
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~Load() {
        for (pid_t p : pids_) kill(p, SIGKILL);
        for (pid_t p : pids_) waitpid(p, nullptr, 0);
    }
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

private:
    std::vector<pid_t> pids_;
};

unsigned other_cores() {
    const unsigned n = std::thread::hardware_concurrency();
    return n > 1 ? n - 1 : 1;
}

// What the device rendered: the requests at the samples the speaker applied
// them (its trace), from the device's start.
Samples device_render(const std::vector<console::ToneRequest>& log, const std::vector<std::int64_t>& at,
                      const console::AudioStats& st) {
    std::vector<console::synth::Event> ev;
    for (std::size_t i = 0; i < log.size() && i < at.size(); ++i) {
        ev.push_back({at[i],
                      log[i].kind == console::ToneRequest::Kind::Sound ? console::synth::Event::Kind::Sound
                                                                      : console::synth::Event::Kind::NoSound,
                      log[i].hz});
    }
    if (st.stop_at >= 0) ev.push_back({st.stop_at, console::synth::Event::Kind::Stop, 0});
    return console::synth::render(ev, st.rendered);
}

// Where the device's sample `at` lies in the recording, found by matching
// the 20 ms of the device's render from 1 ms before it, searching from
// `from`; -1 when it is not there.
std::int64_t locate(const Samples& heard, const Samples& device, std::int64_t at, std::int64_t from) {
    const std::int64_t begin = std::max<std::int64_t>(at - 48, 0);
    const std::int64_t end = std::min<std::int64_t>(begin + 960, static_cast<std::int64_t>(device.size()));
    const Samples piece(device.begin() + begin, device.begin() + end);
    const auto found = sound_server::find_in(heard, piece, from);
    return found ? *found + (at - begin) : -1;
}

struct Spread {
    double min = 0, median = 0, max = 0;
    int count = 0;
    int wanted = 0;              // trials made
    double recording_delay = 0;  // ms: the recording's own worst delay
};

Spread spread(std::vector<double> v, int wanted = 0) {
    Spread s;
    s.wanted = wanted;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    s.median = v[v.size() / 2];
    s.max = v.back();
    s.count = static_cast<int>(v.size());
    return s;
}

// --- SDL's driver, seen from the server -------------------------------------

std::atomic<int> g_callbacks{0};
std::int64_t g_callback_ns[4096];

void count_callback(void*, Uint8* stream, int len) {
    const int k = g_callbacks.load(std::memory_order_relaxed);
    if (k < 4096) g_callback_ns[k] = sound_server::monotonic_ns();
    g_callbacks.store(k + 1, std::memory_order_release);
    SDL_memset(stream, 0, static_cast<std::size_t>(len));
}

double self_cpu() { return sound_server::process_cpu_seconds(getpid()); }

// How often the threads of this process named `name` have gone to sleep and
// been woken, so far.
long long wakeups_of(const std::string& name) {
    long long total = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string n;
        std::getline(comm, n);
        if (n != name) continue;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::atoll(line.c_str() + 24);
    }
    return total;
}

// The last line of the server's log that contains `what`, without its prefix.
std::string log_line(const Server& server, const std::string& what) {
    const std::string log = server.log();
    const std::size_t at = log.rfind(what);
    if (at == std::string::npos) return "(not in the server's log)";
    const std::size_t end = log.find('\n', at);
    return log.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Opens SDL's device with `samples`-sample buffers, then reports when its
// callbacks come, what the server made of the stream, and what pausing it
// and its buffers cost.
void sdl_driver(const Server& server, int samples, bool asleep_too) {
    std::printf("SDL %d.%d.%d's PulseAudio driver, %d-sample buffers (48 kHz mono)\n", SDL_MAJOR_VERSION,
                SDL_MINOR_VERSION, SDL_PATCHLEVEL, samples);
    for (const bool asleep : {false, true}) {
        if (asleep && !asleep_too) break;
        std::unique_ptr<Recording> awake;
        if (asleep) {
            server.wait_for_sink_state("SUSPENDED", 10s);
        } else {
            awake = std::make_unique<Recording>(server);
            awake->wait_started(5s);
            server.wait_until_awake(5s);
        }
        const std::string state = server.sink_state();
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        SDL_AudioSpec want{}, have{};
        want.freq = 48000;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = static_cast<Uint16>(samples);
        want.callback = count_callback;
        g_callbacks.store(0);
        const std::int64_t t0 = sound_server::monotonic_ns();
        const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        const std::int64_t t1 = sound_server::monotonic_ns();
        if (dev == 0) {
            std::printf("  no device: %s\n", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        SDL_PauseAudioDevice(dev, 0);
        const std::int64_t t2 = sound_server::monotonic_ns();
        std::this_thread::sleep_for(3s);
        const int n = std::min(g_callbacks.load(std::memory_order_acquire), 4096);
        double longest = 0;
        for (int i = 1; i < n; ++i)
            longest = std::max(longest, static_cast<double>(g_callback_ns[i] - g_callback_ns[i - 1]) / 1e6);
        std::printf("  sink %-9s before opening: open %.1f ms; first callback %.1f ms after unpausing, second %.1f ms,\n"
                    "                             third %.1f ms; %d callbacks in 3 s, longest gap %.1f ms\n",
                    state.c_str(), static_cast<double>(t1 - t0) / 1e6,
                    n > 0 ? static_cast<double>(g_callback_ns[0] - t2) / 1e6 : -1.0,
                    n > 1 ? static_cast<double>(g_callback_ns[1] - t2) / 1e6 : -1.0,
                    n > 2 ? static_cast<double>(g_callback_ns[2] - t2) / 1e6 : -1.0, n, longest);
        if (!asleep) {
            std::printf("  the server's buffer: %s\n", log_line(server, "Requested tlength").c_str());
            std::printf("                       %s\n", log_line(server, "Final latency").c_str());
            awake->stop();
            // Playing silence, then paused: the process's CPU and the stream.
            const double c0 = self_cpu();
            const double s0 = sound_server::process_cpu_seconds(server.pid());
            const long long w0 = wakeups_of("SDLAudioP2");
            std::this_thread::sleep_for(4s);
            const double playing = (self_cpu() - c0) / 4 * 100;
            const double serving = (sound_server::process_cpu_seconds(server.pid()) - s0) / 4 * 100;
            const double wakeups = static_cast<double>(wakeups_of("SDLAudioP2") - w0) / 4;
            SDL_PauseAudioDevice(dev, 1);
            const int before = g_callbacks.load();
            const double c1 = self_cpu();
            std::this_thread::sleep_for(4s);
            const double paused = (self_cpu() - c1) / 4 * 100;
            const std::string inputs = server.pactl({"list", "sink-inputs"});
            const bool corked = inputs.find("Corked: yes") != std::string::npos;
            std::printf("  CPU of this process with the device open: %.2f %% playing (the server %.2f %%), %.2f %% paused;\n"
                        "  SDL's audio thread wakes %.0f times a second while it plays (one write per request);\n"
                        "  paused: %d callbacks, stream corked: %s, sink %s (it suspends after 1 s idle)\n",
                        playing, serving, paused, wakeups, g_callbacks.load() - before, corked ? "yes" : "no",
                        server.sink_state().c_str());
        }
        const std::int64_t c0 = sound_server::monotonic_ns();
        SDL_CloseAudioDevice(dev);
        std::printf("  closing took %.1f ms (SDL waits for two buffers to drain)\n",
                    static_cast<double>(sound_server::monotonic_ns() - c0) / 1e6);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::printf("\n");
}

// --- the speaker's figures --------------------------------------------------

// The tones of one way of playing, each found in the recording: from its
// stamp to its first sample at the sink, in ms.
struct Found {
    Micros stamp;
    Samples device;
    std::int64_t at;  // the device's sample of the tone
};

Spread at_the_sink(Recording& rec, const std::vector<Found>& done, const console::RealClock& clock, int wanted) {
    std::this_thread::sleep_for(100ms);
    const auto chunks = rec.chunks();
    const double delay = rec.worst_delay_ms();
    const Samples heard = rec.stop();
    std::vector<double> ms;
    std::int64_t from = 0;
    for (const Found& t : done) {
        const std::int64_t k = locate(heard, t.device, t.at, from);
        if (k < 0) continue;
        from = k;
        const std::int64_t ns = sound_server::consumed_at_ns(chunks, k);
        if (ns >= 0) ms.push_back(static_cast<double>(ns - (clock.epoch_ns() + t.stamp * 1000)) / 1e6);
    }
    Spread out = spread(ms, wanted);
    out.recording_delay = delay;
    return out;
}

// One tone on a speaker opened a while before (a different phase against
// its callbacks each time). A speaker keeps the placement of its first
// request while it stays close, so each trial opens its own, as each game
// does. `in_effect`: played through a console that runs ahead of the clock,
// as in an effect; otherwise made at the clock's own time, as the first
// tone after a key.
Spread tone_latency(const Server& server, int trials, bool in_effect) {
    Recording rec(server);
    rec.wait_started(5s);
    server.wait_until_awake(5s);
    console::RealClock clock;
    std::mt19937 phase(7);
    std::vector<Found> done;
    for (int i = 0; i < trials; ++i) {
        console::AudioOptions options;
        options.trace_capacity = 2;
        console::AudioSpeaker speaker(clock, options);
        TeeSpeaker tee(speaker);
        NoKeys keys;
        {
            console::Console con(keys, clock, tee);
            con.enable_sound();
            if (!speaker.status_note().empty()) {
                std::printf("  %s\n", speaker.status_note().c_str());
                return {};
            }
            const int wait_us = 200'000 + static_cast<int>(phase() % 10'000);
            if (in_effect) {
                con.delay_us(wait_us);
                con.sound(1000);
                con.delay(50);
                con.nosound();
                con.delay(100);
                con.settle();
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(wait_us));
                const Micros t = clock.now();
                tee.sound(1000, t);
                tee.nosound(t + 50'000);
                std::this_thread::sleep_for(150ms);
            }
        }
        speaker.close();
        const auto at = speaker.trace();
        if (at.empty()) continue;
        done.push_back({tee.log.log().front().at, device_render(tee.log.log(), at, speaker.stats()), at.front()});
    }
    return at_the_sink(rec, done, clock, trials);
}

// The first tone after a prompt longer than the server's suspend timeout
// (3 s; the server here suspends after 1 s): the key is answered and a
// glide of 1 ms steps made at once. No monitor records the prompt (one
// would keep the sink awake, and in small blocks): the recording starts
// with the key, so the glide's start may be missed, and a piece 200 ms into
// it, which is found nowhere else, dates its start. With `rest_samples` 0
// the playing device just closes at the prompt and the output may fall
// asleep. Also the sink's state, and its latency, at the end of the prompt.
struct AfterPrompt {
    Spread latency;
    std::string sink;
    std::string sink_latency;
};

AfterPrompt after_prompt(const Server& server, int trials, int rest_samples) {
    console::RealClock clock;
    AfterPrompt out;
    std::vector<double> ms;
    constexpr int kInto = 200;  // ms into the glide
    for (int i = 0; i < trials; ++i) {
        console::AudioOptions options;
        options.trace_capacity = 1024;
        options.rest_samples = rest_samples;
        console::AudioSpeaker speaker(clock, options);
        TeeSpeaker tee(speaker);
        {
            // The sink awake for the game's first tone.
            Recording before(server);
            before.wait_started(5s);
            server.wait_until_awake(5s);
            speaker.open();
            const Micros t0 = clock.now();
            tee.sound(1500, t0);
            tee.nosound(t0 + 20'000);
            std::this_thread::sleep_for(100ms);
        }
        speaker.waiting_for_key();
        std::this_thread::sleep_for(3s);
        out.sink = server.sink_state();
        {
            const std::string text = server.pactl({"list", "sinks"});
            const std::size_t at = text.find("\tLatency: ");
            out.sink_latency = at == std::string::npos ? "?" : text.substr(at + 10, text.find('\n', at) - at - 10);
        }
        Recording rec(server);
        speaker.key_answered();
        const Micros t = clock.now();
        for (int k = 0; k < 400; ++k) tee.sound(static_cast<std::int16_t>(800 + 7 * k), t + k * 1000);
        tee.nosound(t + 400'000);
        // However late a wake makes it.
        for (int waited = 0; waited < 4000 && speaker.trace().size() < 403; waited += 10)
            std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(150ms);
        speaker.close();
        const auto at = speaker.trace();
        if (at.size() < 403) continue;
        // The tone kInto ms in, dated back to the glide's start.
        const Spread one = at_the_sink(
            rec, {{t + kInto * 1000, device_render(tee.log.log(), at, speaker.stats()), at[2 + kInto]}}, clock, 1);
        if (one.count == 1) ms.push_back(one.median);
    }
    out.latency = spread(ms, trials);
    return out;
}

struct Blastoff {
    double seconds = 0;
    std::int64_t slips = 0;
    int underruns = 0;
    double silence_ms = 0;
    bool whole = false;  // the recording holds the nominal render, but for underruns
    std::string parted;  // where it parts from it, and the files kept for a look
};

// Samples as a raw file (s16le, 48 kHz, mono) in the temporary folder.
std::string keep(const std::string& name, const Samples& s) {
    const std::string path = "/tmp/sound_server_bench." + std::to_string(getpid()) + "." + name + ".raw";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(s.data(), sizeof s[0], s.size(), f);
        std::fclose(f);
    }
    return path;
}

// The trip's blast-off played as the game plays it, on the real clock, and
// held against the render of its requests at their nominal stamps.
Blastoff blastoff(const Server& server) {
    Blastoff out;
    Recording rec(server);
    rec.wait_started(5s);
    server.wait_until_awake(5s);
    console::RealClock clock;
    console::AudioSpeaker speaker(clock);
    TeeSpeaker tee(speaker);
    NoKeys keys;
    {
        console::Console con(keys, clock, tee);
        con.enable_sound();
        const Micros t0 = clock.now();
        voyzen::sound::blastoffsnd(con);
        con.settle();
        out.seconds = static_cast<double>(clock.now() - t0) / 1e6;
        con.delay(400);
        con.settle();
    }
    speaker.close();
    const Samples heard = rec.stop();
    out.slips = speaker.stats().slips;
    const auto& log = tee.log.log();
    const Samples want = sound_server::nominal(log, 48, 4800);
    const Samples opening(want.begin(), want.begin() + 48 + 480);
    const auto first = sound_server::find_in(heard, opening, 0);
    if (!first) {
        out.parted = "its opening is not in the recording; kept in " + keep("heard", heard);
        return out;
    }
    const auto u = sound_server::underruns_in(heard, want, *first);
    out.underruns = u.count;
    out.silence_ms = static_cast<double>(u.silence) / 48.0;
    out.whole = !u.departure;
    if (u.departure) {
        char where[96];
        std::snprintf(where, sizeof where, "at %.1f ms of %.1f (heard %d for %d)",
                      static_cast<double>(u.departure->at) / 48.0, static_cast<double>(want.size()) / 48.0,
                      u.departure->heard, u.departure->wanted);
        out.parted = std::string(where) + "; kept in " + keep("heard", heard) + " and " + keep("nominal", want);
    }
    return out;
}

// The table's opening whistle (the shorter of the two) played on a speaker
// opened as the game opens it when sound is turned on: from the first
// request's stamp to its first sample at the sink, and from the answer
// (the speaker's opening) to it, in ms; the sink suspended before, or awake.
struct Opening {
    double from_stamp = -1;
    double from_answer = -1;
    bool whole = false;
};

Opening opening(const Server& server, bool asleep) {
    std::unique_ptr<Recording> rec;
    if (asleep) {
        if (!server.wait_for_sink_state("SUSPENDED", 10s)) return {};
        rec = std::make_unique<Recording>(server, Recording::Start::WithFirstStream);
    } else {
        rec = std::make_unique<Recording>(server);
        rec->wait_started(5s);
        server.wait_until_awake(5s);
    }
    console::RealClock clock;
    console::AudioSpeaker speaker(clock);
    TeeSpeaker tee(speaker);
    NoKeys keys;
    Micros answered = 0;
    {
        console::Console con(keys, clock, tee);
        answered = clock.now();
        con.enable_sound();
        cardelo::sound::introsnd(con);
        con.delay(500);
        con.settle();
    }
    speaker.close();
    const auto chunks = rec->chunks();
    const Samples heard = rec->stop();
    const auto& log = tee.log.log();
    if (log.empty()) return {};
    const Samples want = sound_server::nominal(log, 48, 4800);
    const Samples start(want.begin(), want.begin() + 48 + 480);
    const auto first = sound_server::find_in(heard, start, 0);
    if (!first) return {};
    Opening out;
    out.whole = !sound_server::underruns_in(heard, want, *first).departure;
    const std::int64_t ns = sound_server::consumed_at_ns(chunks, *first + 48);
    if (ns < 0) return {};
    out.from_stamp = static_cast<double>(ns - (clock.epoch_ns() + log.front().at * 1000)) / 1e6;
    out.from_answer = static_cast<double>(ns - (clock.epoch_ns() + answered * 1000)) / 1e6;
    return out;
}

// The trip in a terminal, waiting at the launching pad's prompt: its CPU and
// the server's over `seconds`, in % of a core, and the sink's state then.
struct PromptCpu {
    double game = -1;
    double server = -1;
    std::string sink;
};

PromptCpu prompt_cpu(const Server& server, bool sound, int seconds) {
    e2e::Options options;
    options.env = server.client_env();
    e2e::PtySession game({BENCH_VOYZEN}, options);
    PromptCpu out;
    if (!game.wait_for_text("Do you want instructions?", 10000ms)) return out;
    game.type("n");
    if (!game.wait_for_text("Do you want sound effects?", 10000ms)) return out;
    game.type(sound ? "y" : "n");
    if (!game.wait_for_text("Press B when ready to blast off", 20000ms)) return out;
    std::this_thread::sleep_for(1s);
    const double g0 = sound_server::process_cpu_seconds(game.pid());
    const double s0 = sound_server::process_cpu_seconds(server.pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    out.game = (sound_server::process_cpu_seconds(game.pid()) - g0) / seconds * 100;
    out.server = (sound_server::process_cpu_seconds(server.pid()) - s0) / seconds * 100;
    out.sink = server.sink_state();
    return out;
}

// The trip at its first question, before sound is on: the shared libraries
// it has loaded, and whether SDL is among them; and how long it took to
// show its title (median of `runs`).
struct Start {
    int libraries = -1;
    bool sdl = true;
    double title_ms = -1;
};

Start start(const Server& server, int runs) {
    Start out;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        e2e::Options options;
        options.env = server.client_env();
        const auto t0 = std::chrono::steady_clock::now();
        e2e::PtySession game({BENCH_VOYZEN}, options);
        if (!game.wait_for_text("VOYZEN", 10000ms)) return out;
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (i > 0) continue;
        if (!game.wait_for_text("Do you want instructions?", 10000ms)) return out;
        std::ifstream maps("/proc/" + std::to_string(game.pid()) + "/maps");
        std::vector<std::string> seen;
        for (std::string line; std::getline(maps, line);) {
            const std::size_t slash = line.find('/');
            if (slash == std::string::npos || line.find(".so") == std::string::npos) continue;
            const std::string path = line.substr(slash);
            if (std::find(seen.begin(), seen.end(), path) == seen.end()) seen.push_back(path);
        }
        out.libraries = static_cast<int>(seen.size());
        out.sdl = std::any_of(seen.begin(), seen.end(), [](const std::string& p) { return p.find("libSDL2") != std::string::npos; });
    }
    out.title_ms = spread(ms).median;
    return out;
}

// A row without a goal is there for comparison and has no verdict.
void print_latency(const char* when, const Spread& s, bool goal = true) {
    std::printf("%-48s %6.1f ms median (%.1f to %.1f, %d of %d tones)   ", when, s.median, s.min, s.max, s.count,
                s.wanted);
    if (goal)
        std::printf("goal <= %.0f ms   %s\n", kLatencyGoalMs,
                    verdict(s.count > 0 && s.count == s.wanted && s.max <= kLatencyGoalMs));
    else
        std::printf("no goal: for comparison\n");
    // The recording's timing holds while what it receives is not held up.
    if (s.recording_delay > 5.0)
        std::printf("%-48s (the recording was held up by as much as %.1f ms: these times may read long)\n", "",
                    s.recording_delay);
}

void print_blastoff(const char* when, const Blastoff& b) {
    std::printf("%-48s %lld slips, %d underruns (%.1f ms of silence)   goal 0 and 0, as rendered   %s\n", when,
                static_cast<long long>(b.slips), b.underruns, b.silence_ms,
                verdict(b.whole && b.slips == 0 && b.underruns == 0));
    if (!b.whole) std::printf("%-48s the recording parts from the nominal render %s\n", "", b.parted.c_str());
}

void print_opening(const char* when, const std::vector<Opening>& runs) {
    std::vector<double> stamp, answer;
    bool whole = true;
    for (const Opening& o : runs) {
        if (o.from_stamp >= 0) stamp.push_back(o.from_stamp);
        if (o.from_answer >= 0) answer.push_back(o.from_answer);
        whole = whole && o.whole;
    }
    const Spread s = spread(stamp, static_cast<int>(runs.size())), a = spread(answer);
    std::printf("%-48s %6.1f ms (%.1f to %.1f, %d of %d runs)   goal <= %.0f ms, whole   %s\n", when, s.median, s.min,
                s.max, s.count, s.wanted, kLatencyGoalMs,
                verdict(s.count == s.wanted && s.max <= kLatencyGoalMs && whole));
    std::printf("%-48s (from the answer, the device's wake included: %.1f ms median, %.1f to %.1f)\n", "", a.median,
                a.min, a.max);
}

bool only(const char* what) {
    const char* e = std::getenv("SOUND_SERVER_BENCH_ONLY");
    return !e || std::string(e).find(what) != std::string::npos;
}

}  // namespace

int main() {
    std::string why;
    const auto server = Server::start({}, &why);
    if (!server) {
        std::printf("sound_server_bench: not run: %s\n", why.c_str());
        return 0;
    }
    server->use_in_this_process();
    const console::AudioOptions defaults;
    std::printf("A private PulseAudio server (null sink, s16le stereo 48 kHz, suspended after 1 s idle); the\n"
                "speaker as the games open it: %d-sample buffers, %.0f ms latency, the console %.0f ms ahead at most,\n"
                "resting at prompts on %d-sample buffers. %u other cores.\n"
                "(SOUND_SERVER_BENCH_ONLY=driver,latency,prompt,blast,opening,cpu,start measures only those.)\n\n",
                defaults.buffer_samples, defaults.latency_samples / 48.0, static_cast<double>(defaults.lead) / 1000.0,
                defaults.rest_samples, other_cores());
    if (only("driver")) {
        sdl_driver(*server, defaults.buffer_samples, true);
        sdl_driver(*server, defaults.rest_samples, false);
    }

    if (only("latency")) {
        const Spread effect = tone_latency(*server, 20, true);
        const Spread key = tone_latency(*server, 20, false);
        Spread effect_loaded, key_loaded;
        {
            Load load(other_cores());
            effect_loaded = tone_latency(*server, 20, true);
            key_loaded = tone_latency(*server, 20, false);
        }
        print_latency("a tone in an effect to its first sample, idle:", effect);
        print_latency("the same, other cores loaded:", effect_loaded);
        print_latency("a tone right after a key, idle:", key);
        print_latency("the same, other cores loaded:", key_loaded);
        std::fflush(stdout);
    }
    if (only("prompt")) {
        const AfterPrompt rest = after_prompt(*server, 5, defaults.rest_samples);
        print_latency("the first tone after a 3 s prompt, resting:", rest.latency);
        std::printf("%-48s (the sink at the end of the prompt: %s, latency %s)\n", "", rest.sink.c_str(),
                    rest.sink_latency.c_str());
        const AfterPrompt closed = after_prompt(*server, 2, 0);
        print_latency("the same, the device just closed at the prompt:", closed.latency, false);
        std::printf("%-48s (the sink at the end of the prompt: %s)\n", "", closed.sink.c_str());
        std::fflush(stdout);
    }
    if (only("blast")) {
        const Blastoff quiet = blastoff(*server);
        Blastoff busy;
        {
            Load load(other_cores());
            busy = blastoff(*server);
        }
        char label[64];
        std::snprintf(label, sizeof label, "blast-off (%.1f s), idle:", quiet.seconds);
        print_blastoff(label, quiet);
        print_blastoff("blast-off, other cores loaded:", busy);
        std::fflush(stdout);
    }
    if (only("opening")) {
        std::vector<Opening> asleep, awake;
        for (int i = 0; i < 3; ++i) {
            asleep.push_back(opening(*server, true));
            awake.push_back(opening(*server, false));
        }
        print_opening("opening whistle's start, sink suspended:", asleep);
        print_opening("opening whistle's start, sink awake:", awake);
        std::fflush(stdout);
    }
    if (only("cpu")) {
        const PromptCpu on = prompt_cpu(*server, true, 10);
        const PromptCpu off = prompt_cpu(*server, false, 10);
        std::printf("%-48s %6.2f %% of a core (the server: %.2f %%; sink %s)   goal < %.1f %%   %s\n",
                    "terminal CPU at a prompt, sound on:", on.game, on.server, on.sink.c_str(), kPromptCpuGoal,
                    verdict(on.game >= 0 && on.game < kPromptCpuGoal));
        std::printf("%-48s %6.2f %% of a core (the server: %.2f %%; sink %s)   goal < %.1f %%   %s\n",
                    "terminal CPU at a prompt, sound off:", off.game, off.server, off.sink.c_str(), kPromptCpuGoal,
                    verdict(off.game >= 0 && off.game < kPromptCpuGoal));
        std::fflush(stdout);
    }
    if (only("start")) {
        const Start s = start(*server, 10);
        // SDL comes up beside the title, so that the first sound is on
        // time; what an answer N leaves is sound_start_bench's figure.
        std::printf("%-48s %d shared libraries, SDL %s; the title after %.1f ms (median of 10)   no goal: for comparison\n",
                    "the trip at its first question, sound not on:", s.libraries, s.sdl ? "among them" : "not loaded",
                    s.title_ms);
    }
    return 0;
}
