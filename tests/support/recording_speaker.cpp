/*
 * Logs tone requests and replays the log, starting from silence, to tell which pitch is heard
 * when. The replays share after(), which carries the pitch from one request to the next; audible
 * and audible_at stop at the first request too late for them, so requests must be logged in time
 * order.
 */
#include "support/recording_speaker.h"

#include <algorithm>

#include "console/pc_timer.h"

namespace console {

void RecordingSpeaker::sound(std::int16_t hz, Micros at) {
    log_.push_back({ToneRequest::Kind::Sound, hz, at});
}

void RecordingSpeaker::nosound(Micros at) { log_.push_back({ToneRequest::Kind::NoSound, 0, at}); }

std::size_t RecordingSpeaker::sound_count() const {
    return static_cast<std::size_t>(std::count_if(log_.begin(), log_.end(), [](const ToneRequest& r) {
        return r.kind == ToneRequest::Kind::Sound;
    }));
}

namespace {

// The pitch the speaker holds after a request, given the one before.
int after(const ToneRequest& r, int before) {
    if (r.kind == ToneRequest::Kind::NoSound) return 0;
    switch (pc_timer::classify(r.hz).effect) {
    case pc_timer::Effect::Unchanged: return before;
    case pc_timer::Effect::Silent: return 0;
    case pc_timer::Effect::Tone: return r.hz;
    }
    return before;
}

}  // namespace

std::vector<Audible> RecordingSpeaker::audible(Micros until) const {
    std::vector<Audible> out;
    if (log_.empty()) return out;
    // By default the last request only ends the run before it; its own pitch gets none.
    if (until < 0) until = log_.back().at;
    int hz = 0;
    Micros from = log_.front().at;
    // Ends the current run at `to`. A run of no length is dropped, and one that resumes the
    // previous pitch extends it: 440 Hz at 0, then silence and 440 Hz both at 100, stay one run.
    auto close = [&](Micros to) {
        if (to <= from) return;
        if (!out.empty() && out.back().hz == hz && out.back().to == from)
            out.back().to = to;
        else
            out.push_back({from, to, hz});
    };
    for (const ToneRequest& r : log_) {
        if (r.at >= until) break;
        const int next = after(r, hz);
        if (next != hz) {
            close(r.at);
            from = r.at;
            hz = next;
        }
    }
    close(until);
    return out;
}

int RecordingSpeaker::audible_at(Micros t) const {
    int hz = 0;
    for (const ToneRequest& r : log_) {
        if (r.at > t) break;
        hz = after(r, hz);
    }
    return hz;
}

bool RecordingSpeaker::ends_silent() const {
    int hz = 0;
    for (const ToneRequest& r : log_) hz = after(r, hz);
    return hz == 0;
}

}  // namespace console
