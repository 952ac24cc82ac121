// The terminal's sound against a real sound server, measured side by side in
// one run: a private PulseAudio server with a null sink (tests/sound_server),
// its monitor recorded, each recorded sample placed in time. Prints what
// SDL's PulseAudio driver does with our stream, then each figure of the
// speaker with its goal and PASS or MISS:
//   - a tone request to its first sample at the sink, idle and with every
//     other core loaded;
//   - slips (requests the speaker sounded late) and underruns (silence the
//     server played because the stream ran dry) in the 24 s blast-off, idle
//     and loaded;
//   - the opening effect's start when the sink was suspended before, and
//     when it was awake;
//   - the terminal game's CPU at a prompt with sound on and off.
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
#include "console/console.h"
#include "synth.h"
#include "heard.h"
#include "pty_harness.h"
#include "sound_server.h"
#include "cardelo/sounds.h"
#include "voyzen/sound/sounds.h"

namespace {

using namespace std::chrono_literals;
using console::Micros;
using sound_server::Recording;
using sound_server::Samples;
using sound_server::Server;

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

// Games read no key while a sound plays; the benchmark reads none at all.
class NoKeys : public console::Frontend {
public:
    void present(const console::Screen&) override {}
    int read_key() override { throw console::InputClosed(); }
    void bell() override {}
};

// Hands every request to the speaker and keeps a copy.
class Tee : public console::Speaker {
public:
    explicit Tee(console::Speaker& real) : real_(real) {}
    void sound(std::int16_t hz, Micros at) override {
        real_.sound(hz, at);
        log.sound(hz, at);
    }
    void nosound(Micros at) override {
        real_.nosound(at);
        log.nosound(at);
    }
    void open() override { real_.open(); }
    console::RecordingSpeaker log;

private:
    console::Speaker& real_;
};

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
    double recording_delay = 0;  // ms: the recording's own worst delay
};

Spread spread(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back(), static_cast<int>(v.size()), 0};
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

// Opens SDL's device as the speaker does (48 kHz mono, 480 samples), then
// reports when its callbacks come, what the server made of the stream, and
// what pausing it does.
void sdl_driver(const Server& server) {
    std::printf("SDL %d.%d.%d's PulseAudio driver, as the speaker opens it (48 kHz mono, 480-sample buffers)\n",
                SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL);
    for (const bool asleep : {false, true}) {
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
        want.samples = 480;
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
        std::printf("  sink %-9s before opening: open %.1f ms; first callback %.1f ms after unpausing, second %.1f ms;\n"
                    "                             %d callbacks in 3 s, longest gap %.1f ms\n",
                    state.c_str(), static_cast<double>(t1 - t0) / 1e6,
                    n > 0 ? static_cast<double>(g_callback_ns[0] - t2) / 1e6 : -1.0,
                    n > 1 ? static_cast<double>(g_callback_ns[1] - t2) / 1e6 : -1.0, n, longest);
        if (!asleep) {
            std::printf("  the server's buffer: %s\n", log_line(server, "Requested tlength").c_str());
            std::printf("                       %s\n", log_line(server, "Final latency").c_str());
            awake->stop();
            // Playing silence, then paused: the process's CPU and the stream.
            const double c0 = self_cpu();
            const long long w0 = wakeups_of("SDLAudioP2");
            std::this_thread::sleep_for(4s);
            const double playing = (self_cpu() - c0) / 4 * 100;
            const double wakeups = static_cast<double>(wakeups_of("SDLAudioP2") - w0) / 4;
            SDL_PauseAudioDevice(dev, 1);
            const int before = g_callbacks.load();
            const double c1 = self_cpu();
            std::this_thread::sleep_for(4s);
            const double paused = (self_cpu() - c1) / 4 * 100;
            const std::string inputs = server.pactl({"list", "sink-inputs"});
            const bool corked = inputs.find("Corked: yes") != std::string::npos;
            std::printf("  CPU of this process with the device open: %.2f %% playing, %.2f %% paused;\n"
                        "  SDL's audio thread wakes %.0f times a second while it plays (one write per request);\n"
                        "  paused: %d callbacks, stream corked: %s, sink %s (it suspends after 1 s idle)\n",
                        playing, paused, wakeups, g_callbacks.load() - before, corked ? "yes" : "no",
                        server.sink_state().c_str());
        }
        SDL_CloseAudioDevice(dev);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::printf("\n");
}

// --- the speaker's figures --------------------------------------------------

// One tone request on a speaker opened 200 to 210 ms before (a different
// phase against its 10 ms callbacks each time), found in the recording: from
// the request's stamp to its first sample at the sink, in ms. A speaker keeps
// the placement of its first request while it stays close, so each trial
// opens its own, as each game does. Beside it, from the device's side: from
// the stamp to the callback that rendered that sample (watched every 0.5 ms).
struct Latency {
    Spread sink;
    Spread callback;
};

Latency latency(const Server& server, int trials) {
    Recording rec(server);
    rec.wait_started(5s);
    server.wait_until_awake(5s);
    console::RealClock clock;
    std::mt19937 phase(7);
    struct Trial {
        Micros stamp;
        Samples device;
        std::int64_t at;  // the device's sample of the tone
    };
    std::vector<Trial> done;
    std::vector<double> callback;
    for (int i = 0; i < trials; ++i) {
        console::AudioOptions options;
        options.trace_capacity = 2;
        console::AudioSpeaker speaker(clock, options);
        speaker.open();
        if (!speaker.status_note().empty()) {
            std::printf("  %s\n", speaker.status_note().c_str());
            return {};
        }
        Tee tee(speaker);
        std::this_thread::sleep_for(std::chrono::microseconds(200'000 + phase() % 10'000));
        const Micros t = clock.now();
        tee.sound(1000, t);
        tee.nosound(t + 50'000);
        // When the callback has rendered the tone's first sample.
        Micros rendered_at = -1;
        while (clock.now() < t + 150'000) {
            const auto at = speaker.trace();
            if (rendered_at < 0 && !at.empty() && speaker.stats().rendered > at.front()) rendered_at = clock.now();
            clock.sleep_until(clock.now() + 500);
        }
        speaker.close();
        const auto at = speaker.trace();
        if (at.empty()) continue;
        if (rendered_at >= 0) callback.push_back(static_cast<double>(rendered_at - t) / 1000.0);
        done.push_back({t, device_render(tee.log.log(), at, speaker.stats()), at.front()});
    }
    std::this_thread::sleep_for(100ms);
    const auto chunks = rec.chunks();
    const double delay = rec.worst_delay_ms();
    const Samples heard = rec.stop();
    std::vector<double> ms;
    std::int64_t from = 0;
    for (const Trial& t : done) {
        const std::int64_t k = locate(heard, t.device, t.at, from);
        if (k < 0) continue;
        from = k;
        const std::int64_t ns = sound_server::consumed_at_ns(chunks, k);
        if (ns >= 0) ms.push_back(static_cast<double>(ns - (clock.epoch_ns() + t.stamp * 1000)) / 1e6);
    }
    Latency out{spread(ms), spread(callback)};
    out.sink.recording_delay = delay;
    return out;
}

struct Blastoff {
    double seconds = 0;
    std::int64_t slips = 0;
    int underruns = 0;
    double silence_ms = 0;
    bool whole = false;  // the recording holds the device's render, but for underruns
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

// The trip's blast-off played as the game plays it, on the real clock.
Blastoff blastoff(const Server& server) {
    Blastoff out;
    Recording rec(server);
    rec.wait_started(5s);
    server.wait_until_awake(5s);
    console::RealClock clock;
    console::AudioOptions options;
    options.trace_capacity = 4096;
    console::AudioSpeaker speaker(clock, options);
    Tee tee(speaker);
    NoKeys keys;
    {
        console::Console con(keys, clock, tee);
        con.enable_sound();
        const Micros t0 = clock.now();
        voyzen::sound::blastoffsnd(con);
        out.seconds = static_cast<double>(clock.now() - t0) / 1e6;
        con.delay(400);
    }
    speaker.close();
    const Samples heard = rec.stop();
    const auto st = speaker.stats();
    out.slips = st.slips;
    const auto at = speaker.trace();
    if (at.empty() || at.size() != tee.log.log().size()) return out;
    const Samples device = device_render(tee.log.log(), at, st);
    const std::int64_t first = locate(heard, device, at.front(), 0);
    if (first < 0) return out;
    const std::int64_t begin = at.front() - 48;
    const std::int64_t end = std::min<std::int64_t>(at.back() + 4800, static_cast<std::int64_t>(device.size()));
    const Samples want(device.begin() + begin, device.begin() + end);
    const auto u = sound_server::underruns_in(heard, want, first - 48);
    out.underruns = u.count;
    out.silence_ms = static_cast<double>(u.silence) / 48.0;
    out.whole = !u.departure;
    if (u.departure) {
        char where[96];
        std::snprintf(where, sizeof where, "at %.1f ms of %.1f (heard %d for %d)",
                      static_cast<double>(u.departure->at) / 48.0, static_cast<double>(want.size()) / 48.0,
                      u.departure->heard, u.departure->wanted);
        out.parted = std::string(where) + "; kept in " + keep("heard", heard) + " and " + keep("rendered", want);
    }
    return out;
}

// The table's opening whistle (the shorter of the two) played at once on a
// speaker just opened, as the game does when sound is turned on: from the first request's stamp to
// its first sample at the sink, in ms; the sink suspended before, or awake.
double opening_start(const Server& server, bool asleep) {
    std::unique_ptr<Recording> rec;
    if (asleep) {
        if (!server.wait_for_sink_state("SUSPENDED", 10s)) return -1;
        rec = std::make_unique<Recording>(server, Recording::Start::WithFirstStream);
    } else {
        rec = std::make_unique<Recording>(server);
        rec->wait_started(5s);
        server.wait_until_awake(5s);
    }
    console::RealClock clock;
    console::AudioOptions options;
    options.trace_capacity = 8192;
    console::AudioSpeaker speaker(clock, options);
    Tee tee(speaker);
    NoKeys keys;
    {
        console::Console con(keys, clock, tee);
        con.enable_sound();
        cardelo::sound::introsnd(con);
        // However late the wake makes it, until the whistle is over.
        con.delay(2500);
    }
    speaker.close();
    const auto chunks = rec->chunks();
    const Samples heard = rec->stop();
    const auto at = speaker.trace();
    const auto& log = tee.log.log();
    if (at.empty()) return -1;
    const Samples device = device_render(log, at, speaker.stats());
    const std::int64_t k = locate(heard, device, at.front(), 0);
    const std::int64_t ns = k < 0 ? -1 : sound_server::consumed_at_ns(chunks, k);
    if (ns < 0) return -1;
    return static_cast<double>(ns - (clock.epoch_ns() + log.front().at * 1000)) / 1e6;
}

// The trip in a terminal, waiting at the launching pad's prompt: its CPU and
// the server's over `seconds`, in % of a core.
struct PromptCpu {
    double game = -1;
    double server = -1;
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
    return out;
}

void print_latency(const char* when, const Latency& l) {
    const Spread& s = l.sink;
    std::printf("%-44s %6.1f ms median (%.1f to %.1f, %d tones)   goal <= %.0f ms   %s\n", when, s.median, s.min,
                s.max, s.count, kLatencyGoalMs, verdict(s.count > 0 && s.max <= kLatencyGoalMs));
    std::printf("%-44s (to the callback that rendered it: %.1f ms median, %.1f to %.1f)\n", "", l.callback.median,
                l.callback.min, l.callback.max);
    // The recording's timing holds while what it receives is not held up.
    if (s.recording_delay > 5.0)
        std::printf("%-44s (the recording was held up by as much as %.1f ms: these times may read long)\n", "",
                    s.recording_delay);
}

void print_blastoff(const char* when, const Blastoff& b) {
    std::printf("%-44s %lld slips, %d underruns (%.1f ms of silence)   goal 0 and 0   %s\n", when,
                static_cast<long long>(b.slips), b.underruns, b.silence_ms,
                verdict(b.whole && b.slips == 0 && b.underruns == 0));
    if (!b.whole)
        std::printf("%-44s the recording parts from the device's render %s\n", "", b.parted.c_str());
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
    std::printf("A private PulseAudio server (null sink, s16le stereo 48 kHz, suspended after 1 s idle);\n"
                "the speaker as the games open it: 480-sample buffers, 40 ms latency. %u other cores.\n\n",
                other_cores());
    sdl_driver(*server);

    const Latency idle = latency(*server, 20);
    Latency loaded;
    {
        Load load(other_cores());
        loaded = latency(*server, 20);
    }
    print_latency("tone request to its first sample, idle:", idle);
    print_latency("the same, other cores loaded:", loaded);
    std::fflush(stdout);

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

    std::vector<double> asleep, awake;
    for (int i = 0; i < 3; ++i) {
        asleep.push_back(opening_start(*server, true));
        awake.push_back(opening_start(*server, false));
    }
    const Spread a = spread(asleep), w = spread(awake);
    std::printf("%-44s %6.1f ms (%.1f to %.1f, %d runs)   goal <= %.0f ms   %s\n",
                "opening whistle's start, sink suspended:", a.median, a.min, a.max, a.count, kLatencyGoalMs,
                verdict(a.min >= 0 && a.max <= kLatencyGoalMs));
    std::printf("%-44s %6.1f ms (%.1f to %.1f, %d runs)   goal <= %.0f ms   %s\n",
                "opening whistle's start, sink awake:", w.median, w.min, w.max, w.count, kLatencyGoalMs,
                verdict(w.min >= 0 && w.max <= kLatencyGoalMs));
    std::fflush(stdout);

    const PromptCpu on = prompt_cpu(*server, true, 10);
    const PromptCpu off = prompt_cpu(*server, false, 10);
    std::printf("%-44s %6.2f %% of a core (the server: %.2f %%)   goal < %.1f %%   %s\n",
                "terminal CPU at a prompt, sound on:", on.game, on.server, kPromptCpuGoal,
                verdict(on.game >= 0 && on.game < kPromptCpuGoal));
    std::printf("%-44s %6.2f %% of a core (the server: %.2f %%)   goal < %.1f %%   %s\n",
                "terminal CPU at a prompt, sound off:", off.game, off.server, kPromptCpuGoal,
                verdict(off.game >= 0 && off.game < kPromptCpuGoal));
    return 0;
}
