// The speaker's scheduler: requests stamped on the game's timeline, rendered
// by the synth at their exact output samples as the output asks for samples.
// Both outputs use it: the SDL callback, which first takes what the game
// thread queued since the last callback, and the page's audio worklet, which
// pushes each request as it arrives. Everything it needs is allocated by the
// constructor; push, stop and render never allocate, lock or call the system,
// so they may run on an audio thread.
//
// Placement. A request that finds the speaker idle (silent, nothing waiting)
// is placed a fixed latency after the samples rendered so far, less however
// far its stamp lies behind the game's clock (at most the whole latency, so
// never before the next sample rendered), or more by however far it lies
// ahead (the console runs ahead of the clock in effects); later requests
// keep their distance from it on the timeline.
// An idle request keeps the mapping it would have had while that lies within
// the tolerance of where it would be placed afresh, so a silence inside an
// effect keeps its exact length; after slips or drift it is placed afresh.
// A fresh place later than its stamp asks (a paused output taking a while to
// run again) widens the tolerance by as much until the next fresh place, so
// the effect it starts keeps its lengths too.
// A request that comes too late for its sample is rendered at once and moves
// every later one by its lateness (a slip), so the later steps keep their
// lengths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "synth.h"

namespace console::synth {

struct SchedulerOptions {
    int latency = 0;  // samples from a request's arrival to its sample, nominally
    int block = 0;    // the most samples the output asks for at a time
    // Requests waiting at most; more are dropped. About 16 s of 1 ms steps:
    // far more than the latency ever holds.
    std::size_t capacity = 16384;
    // For measurements: keep the first this many events applied.
    std::size_t trace_capacity = 0;
    // Samples the output may render at once, ahead of its steady pace, as
    // it runs again after a pause (a browser's audio context refilling its
    // device's buffer): the tolerance is at least this.
    int burst = 0;
};

struct SchedulerStats {
    std::int64_t rendered = 0;        // samples handed to the output
    std::int64_t offset = 0;          // output sample minus timeline sample, now
    std::int64_t first_offset = 0;    // the same, for the first request placed
    std::int64_t anchors = 0;         // requests placed afresh (see above)
    std::int64_t slips = 0;           // requests rendered late
    std::int64_t slipped_samples = 0; // their lateness, summed
    std::int64_t late_blocks = 0;     // render calls that held a late request
    std::int64_t dropped = 0;         // requests lost to a full queue
    std::int64_t stop_at = -1;        // the sample where the stop's fade began
};

class Scheduler {
public:
    explicit Scheduler(const SchedulerOptions& options);

    // How far an idle request's mapping may lie from where it would be
    // placed afresh and still be kept: max(2 * block, latency / 2, burst).
    //
    // Half the latency: a mapping that close still leaves the request at
    // least half the latency to arrive in, and delays it by at most half
    // again, which no one hears as a change of rhythm. Two blocks: a fresh
    // place is reckoned from the samples rendered so far, which move a whole
    // block at a time, so a request may wait up to a block to be placed, and
    // the output's calls themselves come up to about a block early or late;
    // with blocks that large against the latency the window must exceed
    // both, or that jitter alone would re-place every pause. With the
    // defaults the first term decides for the SDL speaker: 960 samples (10 ms
    // latency, 480-sample buffers); the second for the page: 480 (20 ms,
    // 128-frame render quanta), were it not for the burst: its audio
    // context, resumed, renders 17 to 19 ms at once before it keeps the pace,
    // which the tolerance must absorb or the first pause of every effect
    // after a prompt would be placed afresh.
    static std::int64_t tolerance(int latency, int block, int burst = 0);

    // A request as the game made it: kind Sound or NoSound, `stamp` its
    // timeline sample and `lag` how many samples it lies behind the game's
    // clock as the output takes it (negative: ahead), reckoned as near the
    // next render as the output can. False when it is not kept: after
    // stop(), or with the queue full (counted as dropped).
    bool push(Event::Kind kind, std::int16_t hz, std::int64_t stamp, std::int64_t lag);
    // True while a push would be dropped for want of room.
    bool full() const { return size_ == capacity_; }
    // The output stopped and starts again (a device closed and opened
    // anew), so its samples no longer follow the old mapping: the next
    // request is placed afresh. Only while the output does not render.
    void restart() { mapped_ = false; }
    // Fades out at the next sample rendered and stays silent; waiting
    // requests are dropped and later ones refused.
    void stop();
    // Writes the next `count` samples.
    void render(std::int16_t* out, std::size_t count);

    // True once the fade after stop() has been rendered whole.
    bool finished() const;
    // True while nothing is left to play: no request waiting, the speaker
    // silent, not stopped. Only a push ends it, so an output may be paused
    // meanwhile without losing a sample.
    bool idle() const { return size_ == 0 && !synth_.sounding() && !stopping_; }
    const SchedulerStats& stats() const { return stats_; }
    // The first events applied (the stop included), each at its output
    // sample, up to the trace capacity: synth::render(trace(), n) reproduces
    // the first n samples exactly while the trace is not full. An entry,
    // once written, is never written again.
    std::span<const Event> trace() const { return {trace_.get(), traced_}; }

private:
    struct Request {
        std::int64_t stamp;
        std::int64_t anchor;  // the output sample for this stamp, or kNoAnchor
        std::int16_t hz;
        Event::Kind kind;
    };
    static constexpr std::int64_t kNoAnchor = INT64_MIN;

    void apply(Event::Kind kind, std::int16_t hz);
    void pop();

    Synth synth_;
    int latency_;
    std::int64_t tolerance_;
    // The waiting requests: size_ of them from head_ on, in a ring.
    std::unique_ptr<Request[]> ring_;
    std::size_t capacity_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
    std::unique_ptr<Event[]> trace_;
    std::size_t trace_capacity_;
    std::size_t traced_ = 0;
    bool model_silent_ = true;  // what the requests so far leave sounding
    bool mapped_ = false;       // a request has set the offset
    // How much later than its stamp asked the last fresh place fell (an
    // output that woke late): the tolerance grows by as much until the next.
    std::int64_t late_start_ = 0;
    bool stopping_ = false;
    SchedulerStats stats_;
};

}  // namespace console::synth
