// The wasm module of the audio worklet: the shared synth behind the
// scheduler, and an offline render of an event list for comparisons with the
// native synth. Plain exports, no runtime: the worklet instantiates it itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "request_kind.h"
#include "scheduler.h"
#include "synth.h"

namespace {

using console::synth::Event;
using namespace console::web;

// The most samples one speaker_process writes.
constexpr int kMaxBlock = 4096;
// What the page asks for at a time: Web Audio renders in quanta of 128
// frames. It sets the scheduler's tolerance (see scheduler.h).
constexpr int kRenderQuantum = 128;
// What a resumed audio context may render at once before it keeps its pace
// (17 to 19 ms measured in Chromium), with room: 30 ms.
constexpr int kResumeBurst = 1440;
// The events a capture keeps: over four minutes of 1 ms steps.
constexpr std::size_t kCaptureEvents = std::size_t{1} << 18;

std::unique_ptr<console::synth::Scheduler> speaker;
std::int16_t block[kMaxBlock];
float block_float[kMaxBlock];
std::vector<std::int16_t> offline;

Event::Kind kind_of(int kind) {
    switch (kind) {
    case kRequestSound: return Event::Kind::Sound;
    case kRequestNoSound: return Event::Kind::NoSound;
    default: return Event::Kind::Stop;
    }
}

int code_of(Event::Kind kind) {
    switch (kind) {
    case Event::Kind::Sound: return kRequestSound;
    case Event::Kind::NoSound: return kRequestNoSound;
    case Event::Kind::Stop: return kRequestStop;
    }
    return kRequestStop;
}

}  // namespace

extern "C" {

// With `keep_trace`, the events applied are kept for the capture.
void speaker_start(int latency, int keep_trace) {
    speaker.reset();
    speaker = std::make_unique<console::synth::Scheduler>(console::synth::SchedulerOptions{
        latency, kRenderQuantum, console::synth::SchedulerOptions{}.capacity, keep_trace != 0 ? kCaptureEvents : 0,
        kResumeBurst});
}

void speaker_push(int kind, int hz, double stamp, double lag) {
    if (speaker && (kind == kRequestSound || kind == kRequestNoSound)) {
        speaker->push(kind_of(kind), static_cast<std::int16_t>(hz), static_cast<std::int64_t>(stamp),
                      static_cast<std::int64_t>(lag));
    }
}

void speaker_stop() {
    if (speaker) speaker->stop();
}

// The most samples speaker_process writes at a time: the length of the
// blocks at speaker_block() and speaker_block_float().
int speaker_max_block() { return kMaxBlock; }

// The worklet's one call a block: renders `count` samples (at most
// speaker_max_block()) at speaker_block(), and as the audio system takes
// them (sample / 32768) at speaker_block_float(), and says what the page
// needs of them, as bits:
// kProcessFinished once the fade after a stop has played whole, kProcessIdle
// while nothing is left to play and these samples were all silent (a pause
// then clicks nowhere).
constexpr int kProcessFinished = 1;
constexpr int kProcessIdle = 2;

int speaker_process(int count) {
    count = std::clamp(count, 0, kMaxBlock);
    if (speaker) {
        speaker->render(block, static_cast<std::size_t>(count));
    } else {
        std::fill(block, block + count, std::int16_t{0});
    }
    int heard = 0;
    for (int i = 0; i < count; ++i) {
        heard |= block[i];
        block_float[i] = static_cast<float>(block[i]) / 32768.0f;
    }
    const bool finished = speaker && speaker->finished();
    const bool idle = (!speaker || speaker->idle()) && heard == 0;
    return (finished ? kProcessFinished : 0) | (idle ? kProcessIdle : 0);
}

const std::int16_t* speaker_block() { return block; }
const float* speaker_block_float() { return block_float; }

double speaker_rendered() { return speaker ? static_cast<double>(speaker->stats().rendered) : 0; }
double speaker_late_blocks() { return speaker ? static_cast<double>(speaker->stats().late_blocks) : 0; }
int speaker_finished() { return speaker && speaker->finished() ? 1 : 0; }

// The trace: event i as its output sample, its kind (a RequestKind, the
// stop included) and its hz.
int speaker_trace_size() { return speaker ? static_cast<int>(speaker->trace().size()) : 0; }
double speaker_trace_at(int i) { return static_cast<double>(speaker->trace()[static_cast<std::size_t>(i)].at); }
int speaker_trace_kind(int i) { return code_of(speaker->trace()[static_cast<std::size_t>(i)].kind); }
int speaker_trace_hz(int i) { return speaker->trace()[static_cast<std::size_t>(i)].hz; }

// Offline: an event list of (sample, kind, hz) triples written at
// offline_events(n), rendered from a fresh synth for `length` samples.
double* offline_events(int n) {
    static std::vector<double> events;
    events.assign(static_cast<std::size_t>(std::max(n, 0)) * 3, 0.0);
    return events.data();
}

const std::int16_t* offline_render(const double* triples, int n, int length) {
    std::vector<Event> events;
    events.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        const double* e = triples + std::ptrdiff_t{3} * i;
        events.push_back(
            {static_cast<std::int64_t>(e[0]), kind_of(static_cast<int>(e[1])), static_cast<std::int16_t>(e[2])});
    }
    offline = console::synth::render(events, std::max(length, 0));
    return offline.data();
}
}
