#include "scheduler.h"

#include <algorithm>
#include <cstdlib>

#include "console/pc_timer.h"

namespace console::synth {

Scheduler::Scheduler(const SchedulerOptions& options)
    : latency_(options.latency),
      tolerance_(tolerance(options.latency, options.block, options.burst)),
      ring_(std::make_unique<Request[]>(std::max<std::size_t>(options.capacity, 1))),
      capacity_(std::max<std::size_t>(options.capacity, 1)),
      trace_(std::make_unique<Event[]>(options.trace_capacity)),
      trace_capacity_(options.trace_capacity) {}

std::int64_t Scheduler::tolerance(int latency, int block, int burst) {
    return std::max({2 * std::int64_t{block}, std::int64_t{latency / 2}, std::int64_t{burst}});
}

bool Scheduler::push(Event::Kind kind, std::int16_t hz, std::int64_t stamp, std::int64_t lag) {
    if (stopping_) return false;
    if (full()) {
        ++stats_.dropped;
        return false;
    }
    Request r{stamp, kNoAnchor, hz, kind};
    if (model_silent_ && size_ == 0) {
        // Idle: where the nominal latency puts this request. Keep the mapping
        // while it is close (see tolerance); move it after slips or drift.
        const std::int64_t nominal = synth_.position() + latency_ - std::min<std::int64_t>(lag, latency_);
        const std::int64_t current = stamp + stats_.offset;
        if (!mapped_ || std::abs(current - nominal) > tolerance_ + late_start_) {
            r.anchor = nominal;
            // Placed later than its stamp asks (the output woke late): the
            // requests after it keep their distance from it all the same.
            late_start_ = std::max<std::int64_t>(lag - latency_, 0);
        }
    }
    if (r.anchor != kNoAnchor) mapped_ = true;
    ring_[(head_ + size_) % capacity_] = r;
    ++size_;
    model_silent_ = kind == Event::Kind::NoSound || pc_timer::silent_after(hz, model_silent_);
    return true;
}

void Scheduler::stop() {
    if (stopping_) return;
    stopping_ = true;
    head_ = 0;
    size_ = 0;
}

void Scheduler::apply(Event::Kind kind, std::int16_t hz) {
    synth_.apply(kind, hz);
    if (traced_ < trace_capacity_) trace_[traced_++] = {synth_.position(), kind, hz};
}

void Scheduler::pop() {
    head_ = (head_ + 1) % capacity_;
    --size_;
}

void Scheduler::render(std::int16_t* out, std::size_t count) {
    if (stopping_ && stats_.stop_at < 0) {
        stats_.stop_at = synth_.position();
        apply(Event::Kind::Stop, 0);
    }
    std::int64_t& offset = stats_.offset;
    bool late = false;
    std::size_t done = 0;
    while (done < count && size_ > 0) {
        const std::int64_t pos = synth_.position();
        const std::int64_t end = pos + static_cast<std::int64_t>(count - done);
        const Request& r = ring_[head_];
        // An anchor takes effect with its request; until then the offset in
        // force is the one before it (what the next idle push compares with).
        const std::int64_t base = r.anchor != kNoAnchor ? r.anchor - r.stamp : offset;
        std::int64_t at = r.stamp + base;
        if (at >= end) break;  // not due in this block
        if (r.anchor != kNoAnchor) {
            if (stats_.anchors == 0) stats_.first_offset = base;
            ++stats_.anchors;
        }
        offset = base;
        if (at < pos) {
            // Late: sound it now and keep the later steps' lengths.
            ++stats_.slips;
            stats_.slipped_samples += pos - at;
            offset += pos - at;
            at = pos;
            late = true;
        }
        synth_.render(out + done, static_cast<std::size_t>(at - pos));
        done += static_cast<std::size_t>(at - pos);
        apply(r.kind, r.hz);
        pop();
    }
    synth_.render(out + done, count - done);
    stats_.rendered = synth_.position();
    if (late) ++stats_.late_blocks;
}

bool Scheduler::finished() const {
    return stats_.stop_at >= 0 && synth_.position() >= stats_.stop_at + kFadeSamples;
}

}  // namespace console::synth
