// Resume and replay on small routines, where one behaviour shows alone: the
// journal's part is neither seen nor heard nor waited for, and what it left
// (sound turned on, a tone still sounding) is there when play goes live; a
// replay's pacing, and the keys typed meanwhile that never reach the game.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "console/journal_playback.h"
#include "support/scripted.h"

namespace {

using console::Micros;
using console::ToneRequest;

std::deque<int> typed(std::string_view keys) {
    std::deque<int> out;
    for (char c : keys) out.push_back(console::key_code(c));
    return out;
}

std::vector<int> keys_of(std::string_view typed) {
    std::vector<int> out;
    for (char c : typed) out.push_back(console::key_code(c));
    return out;
}

struct Live : console::ScriptedParts {
    Live() { frontend.clock = &clock; }
};

// A bell and a key, then sound on and a tone left sounding through the
// wait for the next key.
void tone_through_a_key(console::Console& con) {
    con.putch(7);
    con.getch();
    con.enable_sound();
    con.sound(440);
    con.delay(100);
    con.getch();
    con.delay(50);
    con.nosound();
    con.sound(10);  // changes nothing: the tone that sounds is what counts
    con.getch();
}

TEST(Resume, TheJournalsPartIsUnseenUnheardAndNotWaitedFor) {
    Live live;
    live.frontend.keys = typed("bc");
    console::Resume resume(live.frontend, live.clock, live.speaker, keys_of("a"));
    console::Console con(resume.frontend(), resume.clock(), resume.speaker());
    tone_through_a_key(con);
    EXPECT_TRUE(resume.live());
    EXPECT_TRUE(live.frontend.bells.empty());
    EXPECT_TRUE(live.speaker.opened());
    EXPECT_EQ(live.clock.now(), 50'000) << "only the live part's own wait";
    EXPECT_EQ(con.timeline(), 150'000) << "the timeline goes on from the journal's";
    // The tone sounding when the game went live goes on, at once.
    EXPECT_EQ(live.speaker.log(), (std::vector<ToneRequest>{{ToneRequest::Kind::Sound, 440, 0},
                                                            {ToneRequest::Kind::NoSound, 0, 50'000},
                                                            {ToneRequest::Kind::Sound, 10, 50'000}}));
}

TEST(Resume, ATonePutOutBeforeTheCutIsNotHeard) {
    Live live;
    live.frontend.keys = typed("c");
    console::Resume resume(live.frontend, live.clock, live.speaker, keys_of("ab"));
    console::Console con(resume.frontend(), resume.clock(), resume.speaker());
    EXPECT_THROW(
        {
            tone_through_a_key(con);
            con.getch();
        },
        console::ScriptEnded);
    EXPECT_TRUE(live.speaker.log().empty()) << "nothing sounds at the second key";
    EXPECT_TRUE(live.speaker.opened());
    EXPECT_EQ(live.frontend.presents_, 2u) << "where the game went live, and at its next read";
}

// The resumed screen is never held up by the device: it is shown first, and
// the device the journal turned on is opened with the next key, before the
// tones after it; nothing left sounding asks for it sooner.
TEST(Resume, ShowsTheScreenBeforeItOpensTheDevice) {
    Live live;
    std::size_t presents_at_key = 0;
    bool opened_at_key = true;
    live.frontend.on_key_needed = [&]() -> std::optional<int> {
        if (presents_at_key > 0) return std::nullopt;
        presents_at_key = live.frontend.presents_;
        opened_at_key = live.speaker.opened();
        return console::key_code('d');
    };
    console::Resume resume(live.frontend, live.clock, live.speaker, keys_of("abc"));
    console::Console con(resume.frontend(), resume.clock(), resume.speaker());
    tone_through_a_key(con);
    con.getch();  // the first live key
    EXPECT_EQ(presents_at_key, 1u);
    EXPECT_FALSE(opened_at_key) << "the device was opened before the screen could be seen";
    EXPECT_TRUE(live.speaker.opened()) << "the key opens the device the journal turned on";
    con.sound(880);
    ASSERT_EQ(live.speaker.log().size(), 1u);
    EXPECT_TRUE(resume.live());
}

// An answer N inside the journal lets the live device go at once, as a live
// one would; an answer Y does not.
TEST(Resume, ADeclineInsideTheJournalReachesTheLiveSpeaker) {
    struct Counting : console::RecordingSpeaker {
        int prepared = 0, declined = 0;
        void prepare() override { ++prepared; }
        void decline() override { ++declined; }
    };
    for (const bool sound : {false, true}) {
        Live live;
        Counting speaker;
        console::Resume resume(live.frontend, live.clock, speaker, keys_of("a"));
        console::Console con(resume.frontend(), resume.clock(), resume.speaker());
        resume.speaker().prepare();
        con.getch();
        if (sound) con.enable_sound(); else con.decline_sound();
        EXPECT_EQ(speaker.prepared, 1);
        EXPECT_EQ(speaker.declined, sound ? 0 : 1) << (sound ? "Y" : "N");
        EXPECT_FALSE(speaker.opened()) << "not live yet";
    }
}

TEST(Resume, SoundStaysClosedWhenTheGameNeverTurnedItOn) {
    Live live;
    console::Resume resume(live.frontend, live.clock, live.speaker, keys_of("a"));
    console::Console con(resume.frontend(), resume.clock(), resume.speaker());
    con.sound(440);
    con.getch();
    EXPECT_THROW(con.getch(), console::ScriptEnded);
    EXPECT_FALSE(live.speaker.opened());
}

TEST(Resume, ALineCutHalfwayGoesOnLive) {
    Live live;
    live.frontend.keys = typed("5\r");
    console::Resume resume(live.frontend, live.clock, live.speaker, keys_of("1\b2"));
    console::Console con(resume.frontend(), resume.clock(), resume.speaker());
    std::int16_t n = 0;
    con.scanf(n);
    EXPECT_EQ(n, 25);
    EXPECT_EQ(resume.keys_left(), 0u);
}

// What the game asked, and when each key came.
struct Paced : console::Frontend {
    Paced(console::Frontend& inner, const console::Clock& clock) : inner(inner), clock(clock) {}
    void present(const console::Screen& s) override { inner.present(s); }
    int read_key() override { return note(inner.read_key()); }
    int read_line_key() override { return note(inner.read_line_key()); }
    void bell() override { inner.bell(); }
    int note(int key) {
        given.push_back({key, clock.now()});
        return key;
    }
    console::Frontend& inner;
    const console::Clock& clock;
    std::vector<std::pair<int, Micros>> given;
};

TEST(Replay, TypesAnswersAfterAQuarterSecondAndALinesKeysATenthApart) {
    Live live;
    console::Replay replay(live.frontend, live.clock, keys_of("a12\rb"));
    Paced paced(replay, live.clock);
    console::Console con(paced, live.clock, live.speaker);
    con.getch();
    con.delay(1000);
    std::int16_t n = 0;
    con.scanf(n);
    con.getch();
    EXPECT_EQ(n, 12);
    EXPECT_EQ(paced.given, (std::vector<std::pair<int, Micros>>{
                               {'a', 250'000}, {'1', 1'500'000}, {'2', 1'600'000}, {13, 1'700'000}, {'b', 1'950'000}}));
}

TEST(Replay, KeysTypedWhileWatchingNeverReachTheGame) {
    Live live;
    live.frontend.keys = typed("xyz");  // pressed during the replay
    std::vector<int> later = keys_of("q");
    live.frontend.on_key_needed = [&]() -> std::optional<int> {
        if (later.empty()) return std::nullopt;
        const int k = later.front();
        later.erase(later.begin());
        return k;
    };
    int went_live = 0;
    std::size_t waiting_then = 99;
    console::Replay replay(live.frontend, live.clock, keys_of("ab"), [&] {
        ++went_live;
        waiting_then = live.frontend.keys.size();
    });
    console::Console con(replay, live.clock, live.speaker);
    std::string read;
    EXPECT_THROW(
        for (;;) read += static_cast<char>(con.getch()), console::ScriptEnded);
    EXPECT_EQ(read, "abq");
    EXPECT_EQ(went_live, 1);
    EXPECT_EQ(waiting_then, 0u) << "the keys typed meanwhile are dropped before play goes live";
    EXPECT_EQ(live.clock.now(), 500'000) << "live keys come at once";
}

}  // namespace
