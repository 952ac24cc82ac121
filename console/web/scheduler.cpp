#include "console/web_scheduler.h"

#include <algorithm>
#include <cstdlib>

#include "console/pc_timer.h"

namespace console::web {

using synth::Event;

Scheduler::Scheduler(int latency, bool keep_trace) : latency_(latency), keep_trace_(keep_trace) {}

void Scheduler::push(Event::Kind kind, std::int16_t hz, std::int64_t stamp, std::int64_t lag) {
    if (stopping_) return;
    Request r{stamp, kNoAnchor, hz, kind};
    if (model_silent_ && queue_empty()) {
        // Idle: where the nominal latency puts this request. Keep the mapping
        // while it is close, so a silence inside an effect keeps its exact
        // length; move it after slips or drift.
        const std::int64_t nominal = synth_.position() + latency_ - std::clamp<std::int64_t>(lag, 0, latency_ / 2);
        const std::int64_t current = stamp + offset_;
        if (!mapped_ || std::abs(current - nominal) > latency_ / 2) r.anchor = nominal;
    }
    if (r.anchor != kNoAnchor) mapped_ = true;
    if (head_ >= 256 && head_ * 2 >= queue_.size()) {
        // Reclaim the space of the requests already rendered.
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
    queue_.push_back(r);
    model_silent_ = kind == Event::Kind::NoSound || pc_timer::silent_after(hz, model_silent_);
}

void Scheduler::stop() {
    if (stopping_) return;
    stopping_ = true;
    queue_.clear();
    head_ = 0;
}

void Scheduler::apply(Event::Kind kind, std::int16_t hz) {
    synth_.apply(kind, hz);
    if (keep_trace_) trace_.push_back({synth_.position(), kind, hz});
}

void Scheduler::render(std::int16_t* out, std::size_t count) {
    if (stopping_ && stop_at_ < 0) {
        stop_at_ = synth_.position();
        apply(Event::Kind::Stop, 0);
    }
    bool late = false;
    std::size_t done = 0;
    while (done < count && !queue_empty()) {
        const std::int64_t pos = synth_.position();
        const std::int64_t end = pos + static_cast<std::int64_t>(count - done);
        Request& r = queue_[head_];
        if (r.anchor != kNoAnchor) {
            offset_ = r.anchor - r.stamp;
            ++stats_.anchors;
        }
        std::int64_t at = r.stamp + offset_;
        if (at >= end) {
            // Not due in this block; its anchor, if any, is already taken.
            r.anchor = kNoAnchor;
            break;
        }
        if (at < pos) {
            // Late: sound it now and keep the later steps' lengths.
            ++stats_.slips;
            stats_.slipped_samples += pos - at;
            offset_ += pos - at;
            at = pos;
            late = true;
        }
        synth_.render(out + done, static_cast<std::size_t>(at - pos));
        done += static_cast<std::size_t>(at - pos);
        apply(r.kind, r.hz);
        ++head_;
    }
    synth_.render(out + done, count - done);
    stats_.rendered = synth_.position();
    if (late) ++stats_.late_blocks;
}

bool Scheduler::finished() const { return stop_at_ >= 0 && synth_.position() >= stop_at_ + synth::kFadeSamples; }

}  // namespace console::web
