// The browser's speaker, on the audio thread: requests from the game, stamped
// on its timeline, rendered by the shared synth at their exact samples as the
// audio worklet asks for samples.
//
// The same placement as the SDL speaker: a request that finds the speaker
// idle (silent, nothing queued) is placed a fixed latency after the samples
// rendered so far, less however far its stamp lay behind the game's clock
// when it was sent; later requests keep their distance from it on the
// timeline. A request that comes too late for its sample is rendered at once
// and moves every later one by its lateness (a slip). The audio thread both
// takes the requests and renders, so there is no lock and no second queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/synth.h"

namespace console::web {

struct SchedulerStats {
    std::int64_t rendered = 0;        // samples handed to the output
    std::int64_t anchors = 0;         // requests placed at the nominal latency
    std::int64_t slips = 0;           // requests rendered late
    std::int64_t slipped_samples = 0; // their lateness, summed
    std::int64_t late_blocks = 0;     // render calls that held a late request
};

class Scheduler {
public:
    // `latency` samples from a request's arrival to its sample, nominally.
    explicit Scheduler(int latency, bool keep_trace = false);

    // A request as the game made it: `stamp` is its timeline sample and `lag`
    // how many samples it lay behind the game's clock when it was sent.
    void push(synth::Event::Kind kind, std::int16_t hz, std::int64_t stamp, std::int64_t lag);
    // Fades out at the next sample rendered and stays silent; queued requests
    // are dropped.
    void stop();
    // Writes the next `count` samples.
    void render(std::int16_t* out, std::size_t count);

    // True once the fade after stop() has been rendered whole.
    bool finished() const;
    // True while nothing is left to play: no request waiting, the speaker
    // silent, not stopped. Only a push ends it, so an output may be
    // paused meanwhile without losing a sample.
    bool idle() const { return queue_empty() && !synth_.sounding() && !stopping_; }
    const SchedulerStats& stats() const { return stats_; }
    // Every event as applied, at its output sample (kept when asked for), so
    // synth::render(trace(), n) reproduces the first n samples exactly.
    const std::vector<synth::Event>& trace() const { return trace_; }

private:
    struct Request {
        std::int64_t stamp;
        std::int64_t anchor;  // the output sample for this stamp, or kNoAnchor
        std::int16_t hz;
        synth::Event::Kind kind;
    };
    static constexpr std::int64_t kNoAnchor = INT64_MIN;

    void apply(synth::Event::Kind kind, std::int16_t hz);

    bool queue_empty() const { return head_ == queue_.size(); }

    synth::Synth synth_;
    // Waiting requests from head_ on; the space before it is reused.
    std::vector<Request> queue_;
    std::size_t head_ = 0;
    int latency_;
    bool keep_trace_;
    bool model_silent_ = true;  // what the requests so far leave sounding
    bool mapped_ = false;       // a request has set the offset
    std::int64_t offset_ = 0;   // output sample minus timeline sample
    bool stopping_ = false;
    std::int64_t stop_at_ = -1;
    SchedulerStats stats_;
    std::vector<synth::Event> trace_;
};

}  // namespace console::web
