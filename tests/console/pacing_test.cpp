// The console's timeline running ahead of the clock while the speaker asks
// for a lead: the timeline keeps its exact durations, each screen and bell
// comes when the clock reaches its place on the timeline, every read waits
// for the clock first, and without a lead nothing of this happens.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "support/scripted.h"

namespace {

using console::Console;
using console::Micros;
using console::Screen;

// The virtual clock, counting the game's sleeps.
class CountingClock : public console::VirtualClock {
public:
    void sleep_until(Micros t) override {
        ++sleeps;
        VirtualClock::sleep_until(t);
    }
    int sleeps = 0;
};

// A speaker that asks for a lead and notes the waits for a key.
class LeadSpeaker : public console::RecordingSpeaker {
public:
    explicit LeadSpeaker(Micros lead) : lead_(lead) {}
    Micros lead() const override { return lead_; }
    void waiting_for_key() override { calls += "w"; }
    void key_answered() override { calls += "a"; }
    std::string calls;
    Micros lead_;
};

constexpr Micros kLead = 40'000;

struct Paced {
    explicit Paced(Micros lead) : speaker(lead), con(frontend, clock, speaker) {
        frontend.clock = &clock;
        frontend.on_present = [this](const Screen& s) { shown.emplace_back(clock.now(), s.line(1).substr(0, 8)); };
    }
    console::ScriptedFrontend frontend;
    CountingClock clock;
    LeadSpeaker speaker;
    Console con;
    // Each screen shown: when, and its first eight columns.
    std::vector<std::pair<Micros, std::string>> shown;
};

TEST(Pacing, TheTimelineRunsAheadByNoMoreThanTheLeadAndKeepsItsDurations) {
    Paced p(kLead);
    Micros furthest = 0;
    for (int i = 0; i < 1000; ++i) {
        p.con.sound(static_cast<std::int16_t>(1000 + i));
        p.con.delay(1);
        furthest = std::max(furthest, p.con.timeline() - p.clock.now());
        EXPECT_GE(p.con.timeline(), p.clock.now());
    }
    EXPECT_EQ(p.con.timeline(), 1'000'000) << "every step exactly as long as asked";
    EXPECT_EQ(furthest, kLead);
    // Each request stamped on the timeline, ahead of the clock or not.
    ASSERT_EQ(p.speaker.log().size(), 1000u);
    for (std::size_t i = 0; i < 1000; ++i) EXPECT_EQ(p.speaker.log()[i].at, static_cast<Micros>(i) * 1000);
    // The game sleeps once it is a lead ahead, until half of it is left:
    // about once every 20 ms, not once a step.
    EXPECT_LE(p.clock.sleeps, 1000 / 20);
    EXPECT_GE(p.clock.sleeps, 1000 / 25);
}

TEST(Pacing, EachScreenShowsWhenTheClockReachesItsPlaceOnTheTimeline) {
    Paced p(kLead);
    p.frontend.keys.push_back('k');
    p.con.puts("one");
    p.con.delay(10);
    p.con.gotoxy(1, 1);
    p.con.puts("two");
    p.con.delay(5);
    p.con.delay(5);  // the same screen again: nothing new to show
    p.con.gotoxy(1, 1);
    p.con.puts("three");
    p.con.delay(30);
    EXPECT_LT(p.clock.now(), p.con.timeline()) << "still ahead before the read";
    EXPECT_EQ(p.con.getch(), 'k');
    EXPECT_EQ(p.clock.now(), 50'000) << "the read waited for the clock";
    const std::vector<std::pair<Micros, std::string>> expected = {
        {0, "one     "}, {10'000, "two     "}, {20'000, "three   "}, {50'000, "three   "}};
    EXPECT_EQ(p.shown, expected);
}

TEST(Pacing, ABellRingsWithItsScreenAndALineReadWaitsToo) {
    Paced p(kLead);
    p.frontend.keys = {'4', '2', console::kEnter};
    p.con.delay(15);
    p.con.putch(console::kBell);
    p.con.delay(15);
    p.con.putch(console::kBell);
    EXPECT_TRUE(p.frontend.bells.empty()) << "no bell before its time";
    std::int16_t n = 0;
    p.con.scanf(n);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(p.frontend.bells, (std::vector<Micros>{15'000, 30'000}));
    // One wait for the player, answered once, around the whole line.
    EXPECT_EQ(p.speaker.calls, "wa");
}

TEST(Pacing, ManyScreensInsideTheLeadAreAllShownInOrder) {
    Paced p(kLead);
    const int count = static_cast<int>(console::Pacer::kCapacity) * 3;
    for (int i = 0; i < count; ++i) {
        p.con.gotoxy(1, 1);
        p.con.printf("%8d", i);
        p.con.delay_us(100);
    }
    p.con.settle();
    ASSERT_EQ(p.shown.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(p.shown[static_cast<std::size_t>(i)].first, i * 100);
        EXPECT_EQ(p.shown[static_cast<std::size_t>(i)].second, std::to_string(i).insert(0, 8 - std::to_string(i).size(), ' '));
    }
    EXPECT_EQ(p.clock.now(), p.con.timeline()) << "settled";
}

// What a game leaves after its last wait is its last screen, which the
// front end shows at the end; the waits before it are kept to the clock.
TEST(Pacing, AGameThatEndsAheadIsSettledBeforeItsEnd) {
    Paced p(kLead);
    p.con.puts("first");
    p.con.delay(10);
    p.con.gotoxy(1, 1);
    p.con.puts("last");  // over "first": "lastt"
    p.con.sound(440);
    p.con.delay(30);
    p.con.nosound();
    EXPECT_LT(p.clock.now(), 40'000);
    p.con.settle();
    EXPECT_EQ(p.clock.now(), 40'000);
    const std::vector<std::pair<Micros, std::string>> expected = {{0, "first   "}, {10'000, "lastt   "}};
    EXPECT_EQ(p.shown, expected);
}

// Without a lead (sound off, or no device) the console is as it always
// was: the screen shown before every wait, every wait to its deadline, the
// bell at once.
TEST(Pacing, WithoutALeadTheClockKeepsToTheTimeline) {
    Paced p(0);
    p.frontend.keys.push_back('k');
    for (int i = 0; i < 10; ++i) {
        p.con.delay(1);
        EXPECT_EQ(p.clock.now(), p.con.timeline());
    }
    p.con.putch(console::kBell);
    EXPECT_EQ(p.frontend.bells, (std::vector<Micros>{10'000}));
    EXPECT_EQ(p.clock.sleeps, 10);
    EXPECT_EQ(p.frontend.presents_, 10u) << "once before every wait";
    p.con.getch();
    EXPECT_EQ(p.speaker.calls, "wa");
}

// The lead may go (the device is lost): what was kept is still shown at
// its time, and the console keeps to the clock again.
TEST(Pacing, WhenTheLeadGoesTheConsoleKeepsToTheClockAgain) {
    Paced p(kLead);
    p.con.puts("ahead");
    p.con.delay(20);
    EXPECT_GT(p.con.timeline(), p.clock.now());
    p.speaker.lead_ = 0;
    p.con.delay(5);
    EXPECT_EQ(p.clock.now(), p.con.timeline());
    p.con.delay(5);
    EXPECT_EQ(p.clock.now(), 30'000);
    ASSERT_FALSE(p.shown.empty());
    EXPECT_EQ(p.shown.front(), (std::pair<Micros, std::string>{0, "ahead   "}));
}

}  // namespace
