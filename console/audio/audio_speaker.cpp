#include "audio_speaker.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <optional>

#include "console/audio.h"
#include "console/game_signals.h"
#include "scheduler.h"
#include "spsc_queue.h"
#include "synth.h"

namespace console {
namespace {

using synth::Event;

// About 16 s of 1 ms steps: far more than the latency ever holds.
constexpr std::size_t kQueueCapacity = 16384;

static_assert(std::atomic<std::int64_t>::is_always_lock_free && std::atomic<std::size_t>::is_always_lock_free,
              "the audio callback may not take a lock");

// A request as the game thread made it, for the scheduler to place.
struct Request {
    std::int64_t stamp;  // timeline sample
    std::int64_t lag;    // how far the stamp lay behind the clock when made
    std::int16_t hz;
    Event::Kind kind;
};

// Keeps the game's signals off the audio thread that SDL starts (threads
// inherit the mask of their creator), and SIGPIPE too, so that a write of
// the audio thread to a closed connection fails instead of ending the game.
class BlockGameSignals {
public:
    BlockGameSignals() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : kGameSignals) sigaddset(&set, s);
        sigaddset(&set, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~BlockGameSignals() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    BlockGameSignals(const BlockGameSignals&) = delete;
    BlockGameSignals& operator=(const BlockGameSignals&) = delete;

private:
    sigset_t old_;
};

void discard_log(void*, int, SDL_LogPriority, const char*) {}

void pause_ms(int ms) {
    timespec ts{0, ms * 1'000'000L};
    nanosleep(&ts, nullptr);
}

std::string with_reason(const char* what) {
    const char* err = SDL_GetError();
    std::string s = what;
    s += ", so the game is silent";
    if (err && *err) s += std::string(" (") + err + ")";
    return s;
}

}  // namespace

struct AudioSpeaker::Impl {
    Impl(const Clock& c, AudioOptions o) : clock(c), options(std::move(o)) {}

    const Clock& clock;
    AudioOptions options;
    std::string note;
    bool tried = false;
    bool subsystem = false;
    bool stopped = false;  // silence_now: nothing more is played
    SDL_AudioDeviceID device = 0;
    std::int64_t dropped = 0;

    audio::SpscQueue<Request, kQueueCapacity> queue;
    std::atomic<bool> stop{false};

    // Made before the device starts; then the callback's alone.
    std::optional<synth::Scheduler> scheduler;
    const Event* trace = nullptr;  // the scheduler's trace, fixed once made

    // Published by the callback.
    std::atomic<std::int64_t> rendered{0};
    std::atomic<std::int64_t> offset{0};
    std::atomic<std::int64_t> first_offset{0};
    std::atomic<std::int64_t> anchors{0};
    std::atomic<std::int64_t> slips{0};
    std::atomic<std::int64_t> slipped{0};
    std::atomic<std::int64_t> late_blocks{0};
    std::atomic<std::int64_t> lost{0};  // dropped by a full scheduler
    std::atomic<std::int64_t> stop_at{-1};
    std::atomic<bool> silent_for_good{false};
    std::atomic<std::size_t> traced{0};

    void push(Event::Kind kind, std::int16_t hz, Micros at);
    void silence() {
        stopped = true;
        stop.store(true, std::memory_order_release);
    }
    void fill(std::int16_t* out, std::size_t count);
    static void callback(void* self, Uint8* stream, int len) {
        static_cast<Impl*>(self)->fill(reinterpret_cast<std::int16_t*>(stream),
                                       static_cast<std::size_t>(len) / sizeof(std::int16_t));
    }
};

void AudioSpeaker::Impl::push(Event::Kind kind, std::int16_t hz, Micros at) {
    if (device == 0 || stopped) return;
    const std::int64_t stamp = synth::samples_of(at);
    if (!queue.push({stamp, synth::samples_of(clock.now()) - stamp, hz, kind})) ++dropped;
}

// The audio callback: no lock, no allocation, no system call.
void AudioSpeaker::Impl::fill(std::int16_t* out, std::size_t count) {
    synth::Scheduler& s = *scheduler;
    if (stop.load(std::memory_order_acquire)) {
        queue.clear();
        s.stop();
    } else {
        // What the game queued since the last callback. Nothing has been
        // rendered since then, so each request is placed against the samples
        // the game thread saw rendered when it made it.
        while (!s.full()) {
            const Request* r = queue.front();
            if (!r) break;
            s.push(r->kind, r->hz, r->stamp, r->lag);
            queue.pop();
        }
    }
    s.render(out, count);
    const synth::SchedulerStats& st = s.stats();
    offset.store(st.offset, std::memory_order_relaxed);
    first_offset.store(st.first_offset, std::memory_order_relaxed);
    anchors.store(st.anchors, std::memory_order_relaxed);
    slips.store(st.slips, std::memory_order_relaxed);
    slipped.store(st.slipped_samples, std::memory_order_relaxed);
    late_blocks.store(st.late_blocks, std::memory_order_relaxed);
    lost.store(st.dropped, std::memory_order_relaxed);
    stop_at.store(st.stop_at, std::memory_order_relaxed);
    // The trace's entries up to this count are written and stay as they are.
    traced.store(s.trace().size(), std::memory_order_release);
    rendered.store(st.rendered, std::memory_order_release);
    if (s.finished()) silent_for_good.store(true, std::memory_order_release);
}

AudioSpeaker::AudioSpeaker(const Clock& clock, AudioOptions options)
    : impl_(std::make_unique<Impl>(clock, std::move(options))) {}

AudioSpeaker::~AudioSpeaker() { close(); }

void AudioSpeaker::sound(std::int16_t hz, Micros at) { impl_->push(Event::Kind::Sound, hz, at); }
void AudioSpeaker::nosound(Micros at) { impl_->push(Event::Kind::NoSound, 0, at); }

void AudioSpeaker::open() {
    Impl& m = *impl_;
    if (m.tried) return;
    m.tried = true;
    BlockGameSignals quiet_thread;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL's own log lines would land on the game screen; the reason for a
    // failure is kept for status_note instead.
    SDL_LogSetOutputFunction(&discard_log, nullptr);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m.note = with_reason("audio did not start");
        return;
    }
    m.subsystem = true;
    SDL_AudioSpec want{};
    want.freq = synth::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(std::clamp(m.options.buffer_samples, 64, 8192));
    want.callback = &Impl::callback;
    want.userdata = &m;
    SDL_AudioSpec have{};
    const char* name = m.options.device.empty() ? nullptr : m.options.device.c_str();
    m.device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    if (m.device == 0) {
        m.note = with_reason("no audio device opened");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m.subsystem = false;
        return;
    }
    // The device opens paused: the callback starts only once this is made.
    // Room in the trace for the stop besides the requests.
    m.scheduler.emplace(synth::SchedulerOptions{
        m.options.latency_samples, have.samples, kQueueCapacity,
        m.options.trace_capacity == 0 ? 0 : m.options.trace_capacity + 1});
    m.trace = m.scheduler->trace().data();
    SDL_PauseAudioDevice(m.device, 0);
}

void AudioSpeaker::silence_now() { impl_->silence(); }

void AudioSpeaker::close() {
    Impl& m = *impl_;
    if (m.device != 0) {
        m.silence();
        // Let the fade out reach the device: a few callbacks at most.
        for (int waited = 0; waited < 200 && !m.silent_for_good.load(std::memory_order_acquire);
             waited += 2) {
            pause_ms(2);
        }
        SDL_PauseAudioDevice(m.device, 1);
        SDL_CloseAudioDevice(m.device);
        m.device = 0;
    }
    if (m.subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m.subsystem = false;
    }
}

std::string AudioSpeaker::status_note() const { return impl_->note; }

AudioStats AudioSpeaker::stats() const {
    const Impl& m = *impl_;
    AudioStats s;
    s.playing = m.device != 0 && !m.stopped;
    s.rendered = m.rendered.load(std::memory_order_acquire);
    s.offset = m.offset.load(std::memory_order_relaxed);
    s.first_offset = m.first_offset.load(std::memory_order_relaxed);
    s.anchors = m.anchors.load(std::memory_order_relaxed);
    s.slips = m.slips.load(std::memory_order_relaxed);
    s.slipped_samples = m.slipped.load(std::memory_order_relaxed);
    s.late_blocks = m.late_blocks.load(std::memory_order_relaxed);
    s.dropped = m.dropped + m.lost.load(std::memory_order_relaxed);
    s.stop_at = m.stop_at.load(std::memory_order_relaxed);
    return s;
}

std::vector<std::int64_t> AudioSpeaker::trace() const {
    const Impl& m = *impl_;
    const std::size_t n = m.traced.load(std::memory_order_acquire);
    std::vector<std::int64_t> at;
    for (std::size_t i = 0; i < n && at.size() < m.options.trace_capacity; ++i) {
        if (m.trace[i].kind != Event::Kind::Stop) at.push_back(m.trace[i].at);
    }
    return at;
}

std::unique_ptr<Speaker> make_audio_speaker(const Clock& clock) {
    return std::make_unique<AudioSpeaker>(clock);
}

}  // namespace console
