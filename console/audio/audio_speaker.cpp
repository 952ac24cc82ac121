#include "console/audio_speaker.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <limits>

#include "console/audio.h"
#include "console/pc_timer.h"
#include "console/synth.h"
#include "spsc_queue.h"

namespace console {
namespace {

using synth::Event;

constexpr std::int64_t kNoAnchor = std::numeric_limits<std::int64_t>::min();
// About 16 s of 1 ms steps: far more than the latency ever holds.
constexpr std::size_t kQueueCapacity = 16384;

static_assert(std::atomic<std::int64_t>::is_always_lock_free && std::atomic<std::size_t>::is_always_lock_free,
              "the audio callback may not take a lock");

struct Request {
    std::int64_t stamp;   // timeline sample
    std::int64_t anchor;  // the output sample for this stamp, or kNoAnchor
    std::int16_t hz;
    Event::Kind kind;
};

// Keeps the signals the game handles off the audio thread that SDL starts
// (threads inherit the mask of their creator).
class BlockGameSignals {
public:
    BlockGameSignals() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGPIPE}) sigaddset(&set, s);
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
    bool stopped = false;          // silence_now: nothing more is played
    bool model_silent = true;      // what the requests so far leave sounding
    bool mapped = false;           // a request has set the offset
    SDL_AudioDeviceID device = 0;
    std::int64_t dropped = 0;

    audio::SpscQueue<Request, kQueueCapacity> queue;
    std::atomic<bool> stop{false};

    // Owned by the callback while the device runs.
    synth::Synth synth;
    std::int64_t offset = 0;
    bool anchored = false;
    bool faded = false;

    // Published by the callback.
    std::atomic<std::int64_t> rendered{0};
    std::atomic<std::int64_t> pub_offset{0};
    std::atomic<std::int64_t> first_offset{0};
    std::atomic<std::int64_t> anchors{0};
    std::atomic<std::int64_t> slips{0};
    std::atomic<std::int64_t> slipped{0};
    std::atomic<bool> silent_for_good{false};
    std::atomic<std::int64_t> stop_at{-1};
    std::vector<std::int64_t> trace;  // sized before the device starts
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
    Request r{synth::samples_of(at), kNoAnchor, hz, kind};
    if (model_silent && queue.drained()) {
        // Idle: where the nominal latency would put this request, from the
        // samples the device has, less however far its stamp lies behind now.
        const std::int64_t lag = std::clamp<std::int64_t>(
            synth::samples_of(clock.now()) - r.stamp, 0, options.latency_samples / 2);
        const std::int64_t nominal = rendered.load(std::memory_order_acquire) + options.latency_samples - lag;
        // Keep the mapping while it is close, so a silence inside an effect
        // keeps its exact length; move it after slips or drift.
        const std::int64_t tolerance = std::max(2 * options.buffer_samples, options.latency_samples / 2);
        const std::int64_t current = r.stamp + pub_offset.load(std::memory_order_acquire);
        if (!mapped || std::abs(current - nominal) > tolerance) r.anchor = nominal;
    }
    if (!queue.push(r)) {
        ++dropped;
        return;
    }
    if (r.anchor != kNoAnchor) mapped = true;
    model_silent = kind == Event::Kind::NoSound || pc_timer::silent_after(hz, model_silent);
}

// The audio callback: no lock, no allocation, no system call.
void AudioSpeaker::Impl::fill(std::int16_t* out, std::size_t count) {
    if (stop.load(std::memory_order_acquire) && !faded) {
        queue.clear();
        stop_at.store(synth.position(), std::memory_order_relaxed);
        synth.apply(Event::Kind::Stop, 0);
        faded = true;
    }
    std::size_t done = 0;
    while (done < count) {
        const std::int64_t pos = synth.position();
        const std::int64_t end = pos + static_cast<std::int64_t>(count - done);
        Request* r = faded ? nullptr : queue.front();
        if (!r) break;
        if (r->anchor != kNoAnchor) {
            offset = r->anchor - r->stamp;
            if (!anchored) first_offset.store(offset, std::memory_order_relaxed);
            anchored = true;
        }
        std::int64_t at = r->stamp + offset;
        if (at >= end) break;
        if (at < pos) {
            // Late: sound it now and keep the later steps' lengths.
            slips.fetch_add(1, std::memory_order_relaxed);
            slipped.fetch_add(pos - at, std::memory_order_relaxed);
            offset += pos - at;
            at = pos;
        }
        synth.render(out + done, static_cast<std::size_t>(at - pos));
        done += static_cast<std::size_t>(at - pos);
        synth.apply(r->kind, r->hz);
        if (const std::size_t k = traced.load(std::memory_order_relaxed); k < trace.size()) {
            trace[k] = at;
            traced.store(k + 1, std::memory_order_release);
        }
        if (r->anchor != kNoAnchor) anchors.fetch_add(1, std::memory_order_relaxed);
        // Visible to the producer once it sees the queue drained.
        pub_offset.store(offset, std::memory_order_relaxed);
        queue.pop();
    }
    synth.render(out + done, count - done);
    pub_offset.store(offset, std::memory_order_relaxed);
    rendered.store(synth.position(), std::memory_order_release);
    // The fade is over once a whole fade's worth has been rendered after it.
    if (faded && !silent_for_good.load(std::memory_order_relaxed) &&
        synth.position() >= stop_at.load(std::memory_order_relaxed) + synth::kFadeSamples) {
        silent_for_good.store(true, std::memory_order_release);
    }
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
    m.trace.assign(m.options.trace_capacity, 0);
    SDL_AudioSpec have{};
    const char* name = m.options.device.empty() ? nullptr : m.options.device.c_str();
    m.device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    if (m.device == 0) {
        m.note = with_reason("no audio device opened");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m.subsystem = false;
        return;
    }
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
    s.offset = m.pub_offset.load(std::memory_order_relaxed);
    s.first_offset = m.first_offset.load(std::memory_order_relaxed);
    s.anchors = m.anchors.load(std::memory_order_relaxed);
    s.slips = m.slips.load(std::memory_order_relaxed);
    s.slipped_samples = m.slipped.load(std::memory_order_relaxed);
    s.dropped = m.dropped;
    s.stop_at = m.stop_at.load(std::memory_order_relaxed);
    return s;
}

std::vector<std::int64_t> AudioSpeaker::trace() const {
    const Impl& m = *impl_;
    const std::size_t n = m.traced.load(std::memory_order_acquire);
    return {m.trace.begin(), m.trace.begin() + static_cast<std::ptrdiff_t>(n)};
}

std::unique_ptr<Speaker> make_audio_speaker(const Clock& clock) {
    return std::make_unique<AudioSpeaker>(clock);
}

}  // namespace console
