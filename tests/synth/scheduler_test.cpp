// The speaker's scheduler, as both outputs drive it: where requests land,
// what a late one does, when a pause keeps its length, what a full queue and
// a stop do, and that the samples are exactly the synth's render of the
// events where they were applied.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler.h"
#include "synth.h"

namespace {

using console::synth::Event;
using console::synth::Scheduler;
using console::synth::SchedulerOptions;

constexpr int kLatency = 960;
constexpr std::size_t kBlock = 128;

// The page's output: 128-frame blocks, a 20 ms latency, and room to trace
// every event of these cases.
SchedulerOptions page() { return {kLatency, static_cast<int>(kBlock), 16384, 1 << 16}; }

// A request as the game sends it, and the render block before which it
// arrives.
struct Sent {
    std::size_t block;
    Event::Kind kind;
    std::int16_t hz;
    std::int64_t stamp;
    std::int64_t lag = 0;
};

struct Played {
    std::vector<std::int16_t> out;
    std::vector<Event> trace;
    console::synth::SchedulerStats stats;
};

// Renders `blocks` blocks of options.block samples, stopping before block
// `stop_at` if it is given.
Played run(const std::vector<Sent>& sent, std::size_t blocks, std::size_t stop_at = SIZE_MAX,
           const SchedulerOptions& options = page()) {
    Scheduler s(options);
    const auto size = static_cast<std::size_t>(options.block);
    Played r;
    r.out.resize(blocks * size);
    std::size_t next = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        for (; next < sent.size() && sent[next].block <= b; ++next) {
            s.push(sent[next].kind, sent[next].hz, sent[next].stamp, sent[next].lag);
        }
        if (b == stop_at) s.stop();
        s.render(r.out.data() + b * size, size);
    }
    r.trace.assign(s.trace().begin(), s.trace().end());
    r.stats = s.stats();
    return r;
}

// Where each request of a run was applied, in order.
std::vector<std::int64_t> applied(const Played& r) {
    std::vector<std::int64_t> at;
    for (const Event& e : r.trace) at.push_back(e.at);
    return at;
}

Sent tone(std::size_t block, std::int16_t hz, std::int64_t stamp, std::int64_t lag = 0) {
    return {block, Event::Kind::Sound, hz, stamp, lag};
}
Sent off(std::size_t block, std::int64_t stamp) { return {block, Event::Kind::NoSound, 0, stamp}; }

struct PlacementCase {
    std::string name;
    std::vector<Sent> sent;
    std::vector<std::int64_t> want;  // output sample of each request
    std::int64_t slips;
    std::int64_t late_blocks;
    std::int64_t anchors;  // requests placed afresh
};

class Placement : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, RequestsLandWhereTheyShould) {
    const PlacementCase& c = GetParam();
    const Played r = run(c.sent, 200);
    EXPECT_EQ(applied(r), c.want);
    EXPECT_EQ(r.stats.slips, c.slips);
    EXPECT_EQ(r.stats.late_blocks, c.late_blocks);
    EXPECT_EQ(r.stats.anchors, c.anchors);
    EXPECT_EQ(r.stats.rendered, 200 * static_cast<std::int64_t>(kBlock));
}

// Blocks are 128 samples; a request arriving before block b finds b * 128
// samples rendered.
INSTANTIATE_TEST_SUITE_P(
    Scheduler, Placement,
    testing::ValuesIn(std::vector<PlacementCase>{
        {"FirstRequestAtTheLatency", {tone(3, 1000, 5000)}, {3 * 128 + kLatency}, 0, 0, 1},
        {"LaterRequestsKeepTheirDistance",
         {tone(3, 1000, 5000), tone(4, 2000, 5048), off(5, 5096)},
         {3 * 128 + kLatency, 3 * 128 + kLatency + 48, 3 * 128 + kLatency + 96},
         0,
         0,
         1},
        {"ALagMovesTheFirstRequestEarlier", {tone(3, 1000, 5000, 500)}, {3 * 128 + kLatency - 500}, 0, 0, 1},
        // Later than the whole latency: at the next sample, no earlier.
        {"ALagCountsUpToTheWholeLatency", {tone(3, 1000, 5000, 9000)}, {3 * 128}, 0, 0, 1},
        // Ahead of the clock (the console runs ahead in effects): later by
        // as much, and the next keeps its distance.
        {"AStampAheadOfTheClockIsPlacedThatMuchLater",
         {tone(3, 1000, 5000, -1500), off(3, 5048)},
         {3 * 128 + kLatency + 1500, 3 * 128 + kLatency + 1548},
         0,
         0,
         1},
        // Stamped 48 after the first but arriving 30 blocks (3840 samples)
        // later: 1392 samples late, so it sounds at once and the next one
        // keeps its 48 from it.
        {"ALateRequestSlipsAndTheNextKeepsItsDistance",
         {tone(0, 1000, 100), tone(30, 2000, 148), off(30, 196)},
         {kLatency, 30 * 128, 30 * 128 + 48},
         1,
         1,
         1},
        // Silent and drained, close to the old mapping: a pause inside an
        // effect keeps its exact length.
        {"APauseKeepsItsLength",
         {tone(0, 1000, 0), off(0, 480), tone(30, 1000, 480 + 3840)},
         {kLatency, kLatency + 480, kLatency + 480 + 3840},
         0,
         0,
         1},
        // Idle and far from the old mapping (the game waited for a key):
        // placed at the latency again.
        {"AfterAWaitTheNextSoundIsPlacedAfresh",
         {tone(0, 1000, 0), off(0, 480), tone(100, 1000, 100000)},
         {kLatency, kLatency + 480, 100 * 128 + kLatency},
         0,
         0,
         2},
        // The first tone after a key held 1828 samples (a paused output
        // waking): at the next sample. The next tone, 5280 after it, comes
        // just in time (lag 4): where the latency alone would put it lies
        // 868 nearer, beyond the tolerance, yet the pause keeps its length.
        {"AfterALateStartThePausesKeepTheirLength",
         {tone(3, 1000, 5000, 1828), off(3, 5480), tone(30, 1000, 10280, 4)},
         {3 * 128, 3 * 128 + 480, 3 * 128 + 5280},
         0,
         0,
         1},
        // ... until the game waits again: then placed afresh at the latency.
        {"AfterALateStartAWaitIsPlacedAfresh",
         {tone(3, 1000, 5000, 1828), off(3, 5480), tone(100, 1000, 100000)},
         {3 * 128, 3 * 128 + 480, 100 * 128 + kLatency},
         0,
         0,
         2},
        // A request of 18 Hz or less changes nothing, so the tone still
        // sounds: the next request is not placed afresh.
        {"ARequestThatChangesNothingKeepsTheToneSounding",
         {tone(0, 1000, 0), tone(0, 15, 480), tone(100, 2000, 20000)},
         {kLatency, kLatency + 480, kLatency + 20000},
         0,
         0,
         1},
    }),
    [](const testing::TestParamInfo<PlacementCase>& i) { return i.param.name; });

TEST(SchedulerOutput, IsTheSynthsRenderOfTheEventsWhereTheyWereApplied) {
    // A glide of 1 ms steps, arriving in bursts of four as a worker whose
    // timers fire every 4 ms sends them, one burst 40 blocks late, a pause,
    // a retune, and the stop.
    std::vector<Sent> sent;
    for (int i = 0; i < 300; ++i) {
        const std::size_t block = static_cast<std::size_t>(48 * (i - i % 4) / 128) + (i >= 200 ? 40 : 0);
        sent.push_back(tone(block, static_cast<std::int16_t>(200 + 10 * i), 48 * i));
    }
    sent.push_back(off(150, 48 * 300));
    sent.push_back(tone(300, 523, 48 * 300 + 24000));
    sent.push_back(tone(301, 659, 48 * 300 + 24100));
    const Played r = run(sent, 1200, 600);
    ASSERT_GT(r.stats.slips, 0) << "the case should hold a late burst";
    ASSERT_EQ(r.trace.back().kind, Event::Kind::Stop);
    const std::vector<std::int16_t> offline = console::synth::render(r.trace, static_cast<std::int64_t>(r.out.size()));
    ASSERT_EQ(offline.size(), r.out.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < offline.size(); ++i) differ += offline[i] != r.out[i];
    EXPECT_EQ(differ, 0u);
    // And it did sound.
    std::int16_t peak = 0;
    for (std::int16_t v : r.out) peak = std::max<std::int16_t>(peak, v);
    EXPECT_GT(peak, 4000);
}

TEST(SchedulerStop, FadesAtOnceDropsWhatIsQueuedAndIgnoresTheRest) {
    Scheduler s(page());
    std::vector<std::int16_t> block(kBlock);
    s.push(Event::Kind::Sound, 1000, 0, 0);
    for (int b = 0; b < 30; ++b) s.render(block.data(), kBlock);  // the tone sounds
    s.push(Event::Kind::Sound, 2000, 5000, 0);                    // queued, not yet due
    s.stop();
    EXPECT_FALSE(s.push(Event::Kind::Sound, 3000, 96, 0));
    EXPECT_FALSE(s.finished());
    s.render(block.data(), kBlock);
    EXPECT_FALSE(s.finished()) << "the fade lasts longer than one block";
    for (int b = 0; b < 2; ++b) s.render(block.data(), kBlock);
    EXPECT_TRUE(s.finished());
    s.render(block.data(), kBlock);
    for (std::int16_t v : block) EXPECT_EQ(v, 0);
    // The tone and the stop only: the queued and the late request never sounded.
    ASSERT_EQ(s.trace().size(), 2u);
    EXPECT_EQ(s.trace()[1].kind, Event::Kind::Stop);
    EXPECT_EQ(s.trace()[0].at, kLatency);
    EXPECT_EQ(s.trace()[1].at, 30 * static_cast<std::int64_t>(kBlock));
    EXPECT_EQ(s.stats().stop_at, 30 * static_cast<std::int64_t>(kBlock));
    EXPECT_EQ(s.stats().dropped, 0) << "refused after the stop, not lost to a full queue";
}

TEST(SchedulerQueue, ALongRunKeepsEveryRequestInOrder) {
    // Many times more requests than the ring holds, always some waiting: at
    // most the latency's 20 and a block's 3, in a ring of 64.
    std::vector<Sent> sent;
    std::vector<std::int64_t> want;
    for (int i = 0; i < 5000; ++i) {
        sent.push_back(tone(static_cast<std::size_t>(i) * 48 / 128, static_cast<std::int16_t>(300 + i % 500), 48 * i));
        want.push_back(kLatency + 48 * i);
    }
    SchedulerOptions small = page();
    small.capacity = 64;
    const Played r = run(sent, 5000 * 48 / 128 + 40, SIZE_MAX, small);
    EXPECT_EQ(applied(r), want);
    EXPECT_EQ(r.stats.slips, 0);
    EXPECT_EQ(r.stats.dropped, 0);
}

TEST(SchedulerQueue, AFullQueueDropsTheNewestAndCountsThem) {
    SchedulerOptions small = page();
    small.capacity = 2;
    Scheduler s(small);
    EXPECT_TRUE(s.push(Event::Kind::Sound, 1000, 0, 0));
    EXPECT_TRUE(s.push(Event::Kind::NoSound, 0, 480, 0));
    EXPECT_TRUE(s.full());
    EXPECT_FALSE(s.push(Event::Kind::Sound, 2000, 960, 0));
    EXPECT_EQ(s.stats().dropped, 1);
    std::vector<std::int16_t> block(kBlock);
    for (int b = 0; b < 100; ++b) s.render(block.data(), kBlock);
    EXPECT_FALSE(s.full());
    // The lost tone left the speaker silent, as the nosound did: a request
    // long after is placed afresh, not 100,000 samples on from the first.
    EXPECT_TRUE(s.push(Event::Kind::Sound, 1500, 100000, 0));
    for (int b = 0; b < 30; ++b) s.render(block.data(), kBlock);
    ASSERT_EQ(s.trace().size(), 3u);
    EXPECT_EQ(s.trace()[0].at, kLatency);
    EXPECT_EQ(s.trace()[1].at, kLatency + 480);
    EXPECT_EQ(s.trace()[2].at, 100 * static_cast<std::int64_t>(kBlock) + kLatency);
    EXPECT_EQ(s.trace()[2].hz, 1500);
    EXPECT_EQ(s.stats().anchors, 2);
}

// One tolerance for both outputs: a pause whose old mapping lies as far as
// max(2 * block, latency / 2, burst) from where the next request would be placed
// afresh keeps that mapping (and its exact length); one sample more and it
// is placed afresh. The SDL speaker's defaults, the page's, and blocks large
// against the latency, where the blocks decide.
struct ToleranceCase {
    std::string name;
    int latency;
    int block;
    std::int64_t tolerance;
    int burst = 0;
};

class Tolerance : public testing::TestWithParam<ToleranceCase> {};

TEST_P(Tolerance, APauseKeepsItsMappingUpToItAndNoFurther) {
    const ToleranceCase& c = GetParam();
    const auto block = static_cast<std::size_t>(c.block);
    EXPECT_EQ(Scheduler::tolerance(c.latency, c.block, c.burst), c.tolerance);
    // A tone and its end, then, once both have sounded, a request arriving
    // before block b: afresh it would go to b * block + latency, and on the
    // old mapping to its stamp + latency.
    const std::size_t b = static_cast<std::size_t>(c.latency + 480) / block + 2;
    const std::int64_t fresh = static_cast<std::int64_t>(b * block) + c.latency;
    for (const std::int64_t beyond : {0, 1}) {
        const std::int64_t stamp = static_cast<std::int64_t>(b * block) + c.tolerance + beyond;
        const Played r = run({tone(0, 1000, 0), off(0, 480), tone(b, 2000, stamp)}, b + 200, SIZE_MAX,
                             {c.latency, c.block, 16, 16, c.burst});
        const std::int64_t kept = stamp + c.latency;
        EXPECT_EQ(applied(r), (std::vector<std::int64_t>{c.latency, c.latency + 480, beyond ? fresh : kept}))
            << "the mapping lay " << c.tolerance + beyond << " samples from a fresh place";
        EXPECT_EQ(r.stats.anchors, beyond ? 2 : 1);
        EXPECT_EQ(r.stats.slips, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Scheduler, Tolerance,
                         testing::Values(ToleranceCase{"SdlSpeaker", 480, 672, 1344},
                                         ToleranceCase{"PageWithoutBurst", 960, 128, 480},
                                         ToleranceCase{"Page", 960, 128, 1440, 1440},
                                         ToleranceCase{"LargeBlocks", 1920, 1024, 2048}),
                         [](const testing::TestParamInfo<ToleranceCase>& i) { return i.param.name; });

TEST(SchedulerTrace, KeepsTheFirstEventsUpToItsCapacityAndRendersTheSame) {
    std::vector<Sent> sent;
    for (int i = 0; i < 20; ++i) sent.push_back(tone(0, static_cast<std::int16_t>(400 + 50 * i), 48 * i));
    sent.push_back(off(0, 48 * 20));
    SchedulerOptions short_trace = page();
    short_trace.trace_capacity = 5;
    const Played full = run(sent, 60);
    const Played cut = run(sent, 60, SIZE_MAX, short_trace);
    ASSERT_EQ(full.trace.size(), 21u);
    EXPECT_EQ(cut.trace.size(), 5u);
    EXPECT_TRUE(std::equal(cut.trace.begin(), cut.trace.end(), full.trace.begin(), [](const Event& a, const Event& b) {
        return a.at == b.at && a.kind == b.kind && a.hz == b.hz;
    }));
    EXPECT_EQ(cut.out, full.out) << "what is traced changes nothing that sounds";
}

// Whether anything is left to play after the requests sent and `blocks`
// blocks rendered: what lets the page pause its audio at a prompt.
struct IdleCase {
    std::string name;
    std::vector<Sent> sent;
    std::size_t blocks;
    bool idle;
};

class Idle : public testing::TestWithParam<IdleCase> {};

TEST_P(Idle, OnlyWhenNothingIsWaitingOrSounding) {
    const IdleCase& c = GetParam();
    Scheduler s(page());
    std::vector<std::int16_t> block(kBlock);
    std::size_t next = 0;
    for (std::size_t b = 0; b < c.blocks; ++b) {
        for (; next < c.sent.size() && c.sent[next].block <= b; ++next) {
            s.push(c.sent[next].kind, c.sent[next].hz, c.sent[next].stamp, c.sent[next].lag);
        }
        s.render(block.data(), kBlock);
    }
    for (; next < c.sent.size(); ++next) s.push(c.sent[next].kind, c.sent[next].hz, c.sent[next].stamp, c.sent[next].lag);
    EXPECT_EQ(s.idle(), c.idle);
}

// The latency is 2400 samples, under 19 blocks.
INSTANTIATE_TEST_SUITE_P(
    Scheduler, Idle,
    testing::ValuesIn(std::vector<IdleCase>{
        {"NothingEverSent", {}, 10, true},
        {"AToneNotYetDue", {tone(0, 1000, 0)}, 10, false},
        {"AToneSounding", {tone(0, 1000, 0)}, 40, false},
        {"AToneAndItsEndBothPlayed", {tone(0, 1000, 0), off(0, 480)}, 40, true},
        {"TheEndPlayedButAnotherToneQueued", {tone(0, 1000, 0), off(0, 480), tone(39, 500, 4800)}, 40, false},
        {"AnUltrasonicRequestSilences", {tone(0, 1000, 0), tone(0, 30000, 480)}, 40, true},
        {"ARequestThatChangesNothingLeavesTheToneOn", {tone(0, 1000, 0), tone(0, 15, 480)}, 40, false},
        {"SentAfterTheLastBlock", {tone(0, 1000, 0), off(0, 480), tone(99, 500, 9600)}, 40, false},
    }),
    [](const testing::TestParamInfo<IdleCase>& i) { return i.param.name; });

TEST(SchedulerIdle, NotWhileAStopFades) {
    Scheduler s(page());
    std::vector<std::int16_t> block(kBlock);
    s.render(block.data(), kBlock);
    ASSERT_TRUE(s.idle());
    s.stop();
    EXPECT_FALSE(s.idle());
}

}  // namespace
