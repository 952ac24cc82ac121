#include "audio_speaker.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "console/audio.h"
#include "console/game_signals.h"
#include "scheduler.h"
#include "sdl_library.h"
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
    std::int16_t hz;
    Event::Kind kind;
};

// Keeps the game's signals off the threads the speaker and SDL start
// (threads inherit the mask of their creator), and SIGPIPE too, so that a
// write of the audio thread to a closed connection fails instead of ending
// the game.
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

void write_silence(void*, Uint8* stream, int len) { std::fill(stream, stream + len, Uint8{0}); }

}  // namespace

struct AudioSpeaker::Impl {
    Impl(const Clock& c, AudioOptions o) : clock(c), options(std::move(o)) {}

    const Clock& clock;
    AudioOptions options;
    // The device's pace is in real time whatever the game's clock is.
    RealClock real;
    const audio::SdlLibrary* sdl = nullptr;
    bool tried = false;     // open() or decline() has been called
    bool prepared = false;  // prepare() has been called
    bool subsystem = false;
    bool stopped = false;  // silence_now: nothing more is played
    std::int64_t dropped = 0;

    audio::SpscQueue<Request, kQueueCapacity> queue;
    std::atomic<bool> stop{false};

    // Made before the playing device first starts; then its callback's
    // alone, and between two of its sessions the keeper's.
    std::optional<synth::Scheduler> scheduler;
    const Event* trace = nullptr;  // the scheduler's trace, fixed once made
    Micros period = 0;             // of the playing device's callbacks

    // The devices, opened and closed on the game thread by open() and
    // close(), and in between only by the keeper.
    SDL_AudioDeviceID play = 0;
    SDL_AudioDeviceID rest = 0;
    std::thread keeper;
    // The game thread's wishes, for the keeper, and what it may tell the
    // player.
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool at_prompt = false;
    bool quit = false;
    std::atomic<bool> lost{false};  // the playing device would not open again
    bool rest_failed = false;
    std::string note;
    std::atomic<bool> play_open{false};
    std::atomic<bool> rest_open{false};
    std::atomic<int> sessions{0};
    std::atomic<std::int64_t> session_start{0};
    std::atomic<Micros> woke_after{-1};

    // Bringing the output up before the player answers (prepare): a thread
    // of the speaker's own loads SDL and opens the resting device, whose
    // stream wakes the server's output; once the answer is near (offer) or
    // given, the playing device, until it plays at its pace. What it sets
    // is the game thread's once it has been joined.
    std::thread starter;
    bool cancel = false;   // under the mutex: let everything go
    bool offered = false;  // under the mutex: the playing device is wanted

    // Published by the callback.
    std::atomic<std::int64_t> calls{0};
    std::atomic<Micros> last_call{0};
    std::atomic<bool> paced{false};  // a callback came at the device's pace
    // When the scheduler had nothing left to play and its last block was all
    // silence: the requests taken by then; -1 while not.
    std::atomic<std::int64_t> quiet_after{-1};
    std::atomic<std::int64_t> rendered{0};
    std::atomic<std::int64_t> offset{0};
    std::atomic<std::int64_t> first_offset{0};
    std::atomic<std::int64_t> anchors{0};
    std::atomic<std::int64_t> slips{0};
    std::atomic<std::int64_t> slipped{0};
    std::atomic<std::int64_t> late_blocks{0};
    std::atomic<std::int64_t> lost_requests{0};  // dropped by a full scheduler
    std::atomic<std::int64_t> stop_at{-1};
    std::atomic<bool> silent_for_good{false};
    std::atomic<std::size_t> traced{0};

    void push(Event::Kind kind, std::int16_t hz, Micros at);
    // SDL loaded and its audio started (once; again after a failure).
    bool start_audio(std::string* why);
    void warm_up();
    bool cancelled() const {
        std::lock_guard lock(mutex);
        return cancel;
    }
    void tell_starter(bool cancelling) {
        std::lock_guard lock(mutex);
        (cancelling ? cancel : offered) = true;
        wake.notify_all();
    }
    void join_starter(bool cancelling) {
        tell_starter(cancelling);
        if (starter.joinable()) starter.join();
    }
    void set_note(std::string text) {
        std::lock_guard lock(mutex);
        note = std::move(text);
    }
    // The game waits for a key (or has its key): the keeper's to act on.
    void set_prompt(bool waiting);
    void silence() {
        stopped = true;
        stop.store(true, std::memory_order_release);
    }
    std::string with_reason(const char* what) const {
        const char* err = sdl ? sdl->GetError() : nullptr;
        std::string s = what;
        s += ", so the game is silent";
        if (err && *err) s += std::string(" (") + err + ")";
        return s;
    }
    SDL_AudioDeviceID open_device(const std::string& name, int samples, SDL_AudioCallback callback,
                                  int* have_samples);
    bool open_play();
    void close_device(SDL_AudioDeviceID& id, std::atomic<bool>& open_flag);
    void keep();
    void fill(std::int16_t* out, std::size_t count);
    static void callback(void* self, Uint8* stream, int len) {
        static_cast<Impl*>(self)->fill(reinterpret_cast<std::int16_t*>(stream),
                                       static_cast<std::size_t>(len) / sizeof(std::int16_t));
    }
};

void AudioSpeaker::Impl::push(Event::Kind kind, std::int16_t hz, Micros at) {
    if (!scheduler || stopped || lost.load(std::memory_order_relaxed)) return;
    if (!queue.push({synth::samples_of(at), hz, kind})) ++dropped;
}

// The playing device's callback: no lock, no allocation, no system call
// (the clock is read through the vDSO).
void AudioSpeaker::Impl::fill(std::int16_t* out, std::size_t count) {
    synth::Scheduler& s = *scheduler;
    // The first callbacks of a device come at once, to fill its buffer; one
    // that comes a while after the one before shows the device playing.
    const Micros real_now = real.now();
    const std::int64_t n = calls.load(std::memory_order_relaxed);
    if (n > 0 && real_now - last_call.load(std::memory_order_relaxed) >= period / 4)
        paced.store(true, std::memory_order_release);
    last_call.store(real_now, std::memory_order_relaxed);
    calls.store(n + 1, std::memory_order_relaxed);

    const std::int64_t now = synth::samples_of(clock.now());
    if (stop.load(std::memory_order_acquire)) {
        queue.clear();
        s.stop();
    } else {
        // What the game queued since the last callback, each with how far
        // its stamp lies behind the clock now, as this block is made.
        while (!s.full()) {
            const Request* r = queue.front();
            if (!r) break;
            s.push(r->kind, r->hz, r->stamp, now - r->stamp);
            queue.pop();
        }
    }
    s.render(out, count);
    const bool quiet = s.idle() && std::all_of(out, out + count, [](std::int16_t v) { return v == 0; });
    quiet_after.store(quiet ? static_cast<std::int64_t>(queue.taken()) : -1, std::memory_order_release);
    const synth::SchedulerStats& st = s.stats();
    offset.store(st.offset, std::memory_order_relaxed);
    first_offset.store(st.first_offset, std::memory_order_relaxed);
    anchors.store(st.anchors, std::memory_order_relaxed);
    slips.store(st.slips, std::memory_order_relaxed);
    slipped.store(st.slipped_samples, std::memory_order_relaxed);
    late_blocks.store(st.late_blocks, std::memory_order_relaxed);
    lost_requests.store(st.dropped, std::memory_order_relaxed);
    stop_at.store(st.stop_at, std::memory_order_relaxed);
    // The trace's entries up to this count are written and stay as they are.
    traced.store(s.trace().size(), std::memory_order_release);
    rendered.store(st.rendered, std::memory_order_release);
    if (s.finished()) silent_for_good.store(true, std::memory_order_release);
}

SDL_AudioDeviceID AudioSpeaker::Impl::open_device(const std::string& name, int samples, SDL_AudioCallback cb,
                                                  int* have_samples) {
    SDL_AudioSpec want{};
    want.freq = synth::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(std::clamp(samples, 64, 32768));
    want.callback = cb;
    want.userdata = this;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = sdl->OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &want, &have, 0);
    if (id != 0 && have_samples) *have_samples = have.samples;
    return id;
}

// Opens the playing device and starts it; its first callbacks fill its
// buffer at once, then they keep its pace.
bool AudioSpeaker::Impl::open_play() {
    calls.store(0, std::memory_order_relaxed);
    paced.store(false, std::memory_order_relaxed);
    quiet_after.store(-1, std::memory_order_relaxed);
    int samples = 0;
    const SDL_AudioDeviceID id = open_device(options.device, options.buffer_samples, &Impl::callback, &samples);
    if (id == 0) return false;
    if (!scheduler) {
        // Room in the trace for the stop besides the requests.
        scheduler.emplace(synth::SchedulerOptions{
            options.latency_samples, samples, kQueueCapacity,
            options.trace_capacity == 0 ? 0 : options.trace_capacity + 1});
        trace = scheduler->trace().data();
        period = Micros{samples} * 1'000'000 / synth::kRate;
    } else {
        scheduler->restart();
    }
    session_start.store(scheduler->stats().rendered, std::memory_order_relaxed);
    play = id;
    play_open.store(true, std::memory_order_release);
    sessions.fetch_add(1, std::memory_order_relaxed);
    sdl->PauseAudioDevice(play, 0);
    return true;
}

void AudioSpeaker::Impl::close_device(SDL_AudioDeviceID& id, std::atomic<bool>& open_flag) {
    if (id == 0) return;
    sdl->PauseAudioDevice(id, 1);
    sdl->CloseAudioDevice(id);
    id = 0;
    open_flag.store(false, std::memory_order_release);
}

// The keeper: rests the playing device at a prompt once it has nothing left
// to play, and brings it back when the key comes.
void AudioSpeaker::Impl::keep() {
    std::unique_lock lock(mutex);
    while (!quit) {
        const bool prompt = at_prompt;
        if (!prompt && play == 0 && !lost.load() && !stop.load(std::memory_order_acquire)) {
            lock.unlock();
            const bool ok = open_play();
            lock.lock();
            if (!ok) {
                lost.store(true);
                note = with_reason("the audio device could not be opened again");
            }
            continue;
        }
        if (!prompt && play != 0 && rest != 0) {
            // Playing again: the resting device is no longer needed.
            lock.unlock();
            close_device(rest, rest_open);
            lock.lock();
            continue;
        }
        // Quiet with every request the game made taken: nothing is left.
        const bool quiet =
            quiet_after.load(std::memory_order_acquire) == static_cast<std::int64_t>(queue.pushed());
        if (prompt && play != 0 && !rest_failed && quiet) {
            lock.unlock();
            // The resting device first, so the server's output never idles.
            bool ok = rest != 0 || options.rest_samples <= 0;
            if (!ok) {
                rest = open_device(options.rest_device.empty() ? options.device : options.rest_device,
                                   options.rest_samples, &write_silence, nullptr);
                ok = rest != 0;
                if (ok) {
                    rest_open.store(true, std::memory_order_release);
                    sdl->PauseAudioDevice(rest, 0);
                }
            }
            if (ok) close_device(play, play_open);
            lock.lock();
            if (!ok) rest_failed = true;
            continue;
        }
        // At a prompt the playing device is looked at until it falls quiet.
        if (prompt && play != 0 && !rest_failed) {
            wake.wait_for(lock, std::chrono::milliseconds(20));
        } else {
            wake.wait(lock);
        }
    }
    // SDL keeps an error text for each thread that calls it and frees it by
    // itself only for the threads it started: this one's goes with it.
    lock.unlock();
    sdl->TLSCleanup();
}

bool AudioSpeaker::Impl::start_audio(std::string* why) {
    if (subsystem) return true;
    if (sdl == nullptr) {
        std::string reason;
        sdl = audio::SdlLibrary::load(options.library, &reason);
        if (sdl == nullptr) {
            *why = "audio did not start, so the game is silent (" + reason + ")";
            return false;
        }
    }
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL's own log lines would land on the game screen; the reason for a
    // failure is kept for status_note instead.
    sdl->LogSetOutputFunction(&discard_log, nullptr);
    if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *why = with_reason("audio did not start");
        return false;
    }
    subsystem = true;
    return true;
}

// On the starter: a failure here says nothing yet, as the player may never
// turn sound on; open() tries again and tells.
void AudioSpeaker::Impl::warm_up() {
    std::string why;
    if (start_audio(&why)) {
        const int want = options.rest_samples > 0 ? options.rest_samples : options.buffer_samples;
        rest = open_device(options.rest_device.empty() ? options.device : options.rest_device, want,
                           &write_silence, nullptr);
        if (rest != 0) {
            rest_open.store(true, std::memory_order_release);
            sdl->PauseAudioDevice(rest, 0);
        }
        // The playing device only once the answer is near: it costs the
        // server more than the resting one while the player reads. A
        // sleeping server wakes its output meanwhile (seconds, for some).
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return offered || cancel; });
        }
        if (!cancelled() && open_play()) {
            const Micros t0 = real.now();
            while (!cancelled() && !paced.load(std::memory_order_acquire) && real.now() - t0 < options.wake_limit)
                pause_ms(1);
        }
    }
    if (sdl != nullptr) sdl->TLSCleanup();
}

AudioSpeaker::AudioSpeaker(const Clock& clock, AudioOptions options)
    : impl_(std::make_unique<Impl>(clock, std::move(options))) {}

AudioSpeaker::~AudioSpeaker() { close(); }

void AudioSpeaker::sound(std::int16_t hz, Micros at) { impl_->push(Event::Kind::Sound, hz, at); }
void AudioSpeaker::nosound(Micros at) { impl_->push(Event::Kind::NoSound, 0, at); }

void AudioSpeaker::prepare() {
    Impl& m = *impl_;
    if (m.prepared || m.tried) return;
    m.prepared = true;
    // Its threads, and SDL's started from them, never take the game's signals.
    BlockGameSignals quiet_threads;
    m.starter = std::thread([&m] { m.warm_up(); });
}

void AudioSpeaker::offer() {
    Impl& m = *impl_;
    if (m.prepared && !m.tried) m.tell_starter(false);
}

void AudioSpeaker::open() {
    Impl& m = *impl_;
    if (m.tried) return;
    m.tried = true;
    // An answer quicker than the head start waits for the rest of it.
    m.join_starter(false);
    const Micros t0 = m.real.now();
    {
        BlockGameSignals quiet_threads;
        std::string why;
        if (!m.start_audio(&why)) {
            m.set_note(why);
            return;
        }
        if (m.play == 0 && !m.open_play()) {
            m.set_note(m.with_reason("no audio device opened"));
            m.close_device(m.rest, m.rest_open);
            m.sdl->QuitSubSystem(SDL_INIT_AUDIO);
            m.subsystem = false;
            return;
        }
        // The keeper lets the resting device go once the playing one runs.
        if (m.options.rest) m.keeper = std::thread([&m] { m.keep(); });
        else m.close_device(m.rest, m.rest_open);
    }
    // Brought up ahead and keeping its pace: the first tone goes as the key
    // asks, taken by the next callback.
    if (m.paced.load(std::memory_order_acquire)) {
        if (m.woke_after.load() < 0) m.woke_after.store(m.real.now() - t0);
        return;
    }
    // A sound server wakes its output first; until then the device does not
    // keep its pace, and a tone placed now would sound that much late.
    while (!m.paced.load(std::memory_order_acquire) && m.real.now() - t0 < m.options.wake_limit) pause_ms(1);
    if (!m.paced.load(std::memory_order_acquire)) return;
    m.woke_after.store(m.real.now() - t0);
    // And to just before its next callback, so that the first tone, made
    // at once, is taken then rather than a whole period later.
    m.real.sleep_until(m.last_call.load(std::memory_order_relaxed) + m.period - m.period / 8);
}

void AudioSpeaker::decline() {
    Impl& m = *impl_;
    if (m.tried) return;
    m.tried = true;
    m.join_starter(true);
    // Nothing is played from here on, and the timeline keeps to the clock.
    m.silence();
    m.close_device(m.play, m.play_open);
    m.close_device(m.rest, m.rest_open);
    if (m.subsystem) {
        // Closes SDL's connection to the sound server too.
        m.sdl->QuitSubSystem(SDL_INIT_AUDIO);
        m.subsystem = false;
    }
}

Micros AudioSpeaker::lead() const {
    const Impl& m = *impl_;
    if (!m.scheduler || m.stopped || m.lost.load(std::memory_order_relaxed)) return 0;
    return m.options.lead;
}

void AudioSpeaker::Impl::set_prompt(bool waiting) {
    if (!keeper.joinable()) return;
    std::lock_guard lock(mutex);
    at_prompt = waiting;
    wake.notify_one();
}

void AudioSpeaker::waiting_for_key() { impl_->set_prompt(true); }
void AudioSpeaker::key_answered() { impl_->set_prompt(false); }

void AudioSpeaker::silence_now() { impl_->silence(); }

void AudioSpeaker::close() {
    Impl& m = *impl_;
    m.join_starter(true);
    m.silence();
    if (m.keeper.joinable()) {
        {
            std::lock_guard lock(m.mutex);
            m.quit = true;
            m.wake.notify_one();
        }
        m.keeper.join();
    }
    if (m.play != 0) {
        // Let the fade out reach the device: a few callbacks at most.
        for (int waited = 0; waited < 200 && !m.silent_for_good.load(std::memory_order_acquire); waited += 2) {
            pause_ms(2);
        }
        m.close_device(m.play, m.play_open);
    }
    m.close_device(m.rest, m.rest_open);
    if (m.subsystem) {
        m.sdl->QuitSubSystem(SDL_INIT_AUDIO);
        m.subsystem = false;
    }
}

std::string AudioSpeaker::status_note() const {
    const Impl& m = *impl_;
    std::lock_guard lock(m.mutex);
    return m.note;
}

AudioStats AudioSpeaker::stats() const {
    const Impl& m = *impl_;
    AudioStats s;
    s.playing = m.play_open.load(std::memory_order_acquire) && !m.stopped;
    s.resting = m.rest_open.load(std::memory_order_acquire);
    s.sessions = m.sessions.load(std::memory_order_relaxed);
    s.session_start = m.session_start.load(std::memory_order_relaxed);
    s.woke_after = m.woke_after.load();
    s.rendered = m.rendered.load(std::memory_order_acquire);
    s.offset = m.offset.load(std::memory_order_relaxed);
    s.first_offset = m.first_offset.load(std::memory_order_relaxed);
    s.anchors = m.anchors.load(std::memory_order_relaxed);
    s.slips = m.slips.load(std::memory_order_relaxed);
    s.slipped_samples = m.slipped.load(std::memory_order_relaxed);
    s.late_blocks = m.late_blocks.load(std::memory_order_relaxed);
    s.dropped = m.dropped + m.lost_requests.load(std::memory_order_relaxed);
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
