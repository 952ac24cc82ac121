// The recording's reader, on recordings made up from a render: what the
// server does to a stream that runs dry must be told apart from a step that
// moved, or the end-to-end test would pass a fault or fail a good run.
#include <gtest/gtest.h>

#include <ostream>

#include "heard.h"

namespace {

using console::synth::Event;
using sound_server::Samples;

// Half a second of 1 ms steps, as in the trip's whistle.
Samples steps() {
    std::vector<Event> ev;
    for (int i = 0; i < 500; ++i) ev.push_back({2400 + 48 * i, Event::Kind::Sound, static_cast<std::int16_t>(3000 + 3 * i)});
    ev.push_back({2400 + 48 * 500, Event::Kind::NoSound, 0});
    const Samples all = console::synth::render(ev, 2400 + 48 * 500 + 4800);
    return Samples(all.begin() + 2400 - 48, all.end());
}

struct Fault {
    const char* name;
    std::int64_t at;       // sample of the render where it happens
    std::int64_t silence;  // zeros the recording gets there
    std::int64_t skipped;  // samples of the render then left out (negative: played twice)
    int underruns;
    bool departs;
};

// The render with `silence` zeros at `at`, and `skipped` samples dropped
// after them.
Samples recorded(const Samples& want, const Fault& f, std::int64_t lead) {
    Samples rec(static_cast<std::size_t>(lead), 0);
    rec.insert(rec.end(), want.begin(), want.begin() + f.at);
    rec.insert(rec.end(), static_cast<std::size_t>(f.silence), 0);
    const std::int64_t resume = f.at + f.skipped;
    rec.insert(rec.end(), want.begin() + resume, want.end());
    return rec;
}

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class Reader : public testing::TestWithParam<Fault> {};

TEST_P(Reader, ToldApartFromTheRender) {
    const Fault& f = GetParam();
    const Samples want = steps();
    const Samples rec = recorded(want, f, 1000);
    const Samples opening(want.begin(), want.begin() + 528);
    ASSERT_EQ(sound_server::find_in(rec, opening, 0), 1000);
    const auto u = sound_server::underruns_in(rec, want, 1000);
    EXPECT_EQ(u.count, f.underruns);
    EXPECT_EQ(u.departure.has_value(), f.departs);
    if (f.underruns > 0 && !f.departs) {
        EXPECT_EQ(u.shift, f.silence - f.skipped);
        EXPECT_GE(u.silence, f.silence);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Reader,
    testing::Values(Fault{"clean", 0, 0, 0, 0, false},
                    // A block of silence that also drops most of what it covers.
                    Fault{"underrun_dropping", 9000, 120, 110, 1, false},
                    // A block of silence that delays the rest.
                    Fault{"underrun_delaying", 12000, 120, 0, 1, false},
                    // A step cut short: the next one comes early, no silence.
                    Fault{"step_early", 9024, 0, 24, 0, true},
                    // A stretch played twice: a step comes late, no silence.
                    Fault{"step_late", 9048, 0, -48, 0, true},
                    // Silence, and then the stream from before the silence:
                    // no server does that, so it parts from the render.
                    Fault{"silence_then_replay", 15000, 120, -40, 0, true}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
