// Reading a recording of the sound server against the offline render: where
// an effect lies in it, whether it is there sample for sample, and where the
// recording parts from it (a step moved, or silence the server put in).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "console/speaker.h"
#include "synth.h"

namespace sound_server {

using Samples = std::vector<std::int16_t>;

// The synth's events for requests stamped on the console's timeline, with
// the first at sample `lead`.
inline std::vector<console::synth::Event> events_from(const std::vector<console::ToneRequest>& log,
                                                      std::int64_t lead) {
    std::vector<console::synth::Event> out;
    if (log.empty()) return out;
    const std::int64_t t0 = console::synth::samples_of(log.front().at);
    for (const auto& r : log) {
        out.push_back({console::synth::samples_of(r.at) - t0 + lead,
                       r.kind == console::ToneRequest::Kind::Sound ? console::synth::Event::Kind::Sound
                                                                   : console::synth::Event::Kind::NoSound,
                       r.hz});
    }
    return out;
}

// What a device that opened in silence plays for the requests at their
// nominal stamps: from `before` samples ahead of the first step to `after`
// samples past the last request. Rendered past the device's opening fade, as
// a device that has been open for a while plays them.
inline Samples nominal(const std::vector<console::ToneRequest>& log, std::int64_t before, std::int64_t after) {
    const std::int64_t lead = console::synth::kFadeSamples + before;
    const auto ev = events_from(log, lead);
    if (ev.empty()) return {};
    const Samples all = console::synth::render(ev, ev.back().at + after);
    return Samples(all.begin() + (lead - before), all.end());
}

// Where `want` lies in `rec` at or after `from`, every sample within
// `tolerance`; nothing when it does not.
inline std::optional<std::int64_t> find_in(const Samples& rec, const Samples& want, std::int64_t from,
                                           int tolerance = 0) {
    if (want.empty() || rec.size() < want.size()) return std::nullopt;
    // Test the loudest sample first: it rules out nearly every position.
    std::size_t key = 0;
    for (std::size_t i = 0; i < want.size(); ++i)
        if (std::abs(int{want[i]}) > std::abs(int{want[key]})) key = i;
    const auto last = static_cast<std::int64_t>(rec.size() - want.size());
    for (std::int64_t p = std::max<std::int64_t>(from, 0); p <= last; ++p) {
        const auto at = static_cast<std::size_t>(p);
        if (std::abs(rec[at + key] - want[key]) > tolerance) continue;
        bool same = true;
        for (std::size_t i = 0; same && i < want.size(); ++i) same = std::abs(rec[at + i] - want[i]) <= tolerance;
        if (same) return p;
    }
    return std::nullopt;
}

// A sample of `want` that the recording does not hold as it should.
struct Departure {
    std::int64_t at;  // sample of `want`
    int heard;
    int wanted;
};

// The first sample louder than `level` at or after `from`, or -1.
inline std::int64_t first_loud(const Samples& s, std::int64_t from, int level) {
    for (std::size_t i = static_cast<std::size_t>(std::max<std::int64_t>(from, 0)); i < s.size(); ++i)
        if (std::abs(int{s[i]}) > level) return static_cast<std::int64_t>(i);
    return -1;
}

// Holds `want` against `rec` from `offset`, allowing one kind of departure:
// a run of exact silence the server played because the stream ran dry (an
// underrun), after which `want` goes on a little later or earlier than
// before (the server drops the part of the stream that came too late, and
// may play a few samples of silence more than it dropped). Counts those,
// the silence and the net shift; anything else that parts from `want` is
// the first departure.
struct Underruns {
    int count = 0;
    std::int64_t silence = 0;              // samples of silence played
    std::int64_t shift = 0;                // net samples `want` moved by
    std::optional<Departure> departure;    // at a sample of `want`
};

inline Underruns underruns_in(const Samples& rec, const Samples& want, std::int64_t offset, int tolerance = 0,
                              std::int64_t max_gap = console::synth::kRate) {
    Underruns out;
    const auto size = static_cast<std::int64_t>(rec.size());
    const auto wsize = static_cast<std::int64_t>(want.size());
    auto heard = [&](std::int64_t r) { return r >= 0 && r < size ? int{rec[static_cast<std::size_t>(r)]} : 0; };
    // Whether `want` from `j` matches the recording from `r`, for `len`.
    auto same = [&](std::int64_t j, std::int64_t r, std::int64_t len) {
        for (std::int64_t n = 0; n < len; ++n)
            if (std::abs(heard(r + n) - want[static_cast<std::size_t>(j + n)]) > tolerance) return false;
        return true;
    };
    // 10 ms that must match again after the silence: long enough that only
    // the right place does, but where a tone repeats a period further on.
    constexpr std::int64_t kResume = 480;
    std::int64_t i = 0;
    while (i < wsize) {
        while (i < wsize && std::abs(heard(offset + i) - want[static_cast<std::size_t>(i)]) <= tolerance) ++i;
        if (i >= wsize) break;
        const std::int64_t r = offset + i;
        if (heard(r) != 0) {
            out.departure = Departure{i, heard(r), want[static_cast<std::size_t>(i)]};
            break;
        }
        // The silence: from where the recording went quiet (possibly where
        // `want` was quiet too) to where it sounds again.
        std::int64_t z0 = r, z1 = r;
        while (z0 > offset && heard(z0 - 1) == 0) --z0;
        while (z1 < r + max_gap && z1 < size && heard(z1) == 0) ++z1;
        // Where `want` goes on at z1: nearest to as much of it as the
        // silence lasted, either way.
        const std::int64_t expected = z1 - offset;
        std::optional<std::int64_t> resume;
        for (std::int64_t d = 0; d <= max_gap && !resume; ++d) {
            for (const std::int64_t j : {expected + d, expected - d}) {
                if (j < z0 - offset || j >= wsize) continue;
                const std::int64_t len = std::min(kResume, wsize - j);
                if (same(j, z1, len)) {
                    resume = j;
                    break;
                }
            }
        }
        if (!resume) {
            out.departure = Departure{i, heard(r), want[static_cast<std::size_t>(i)]};
            break;
        }
        ++out.count;
        out.silence += z1 - z0;
        out.shift += (z1 - *resume) - offset;
        offset = z1 - *resume;
        i = *resume;
    }
    return out;
}

}  // namespace sound_server
