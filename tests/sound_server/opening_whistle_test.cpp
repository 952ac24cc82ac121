// The opening whistle of each game as a player hears it: the real program in
// a terminal, its sound through SDL's PulseAudio driver into a real server,
// recorded at the server's sink and held against the offline render of the
// effect's requests at their nominal stamps.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "cardelo/sounds.h"
#include "heard.h"
#include "pty_session.h"
#include "sound_server.h"
#include "support/scripted.h"
#include "voyzen/sound/sounds.h"

namespace {

using namespace std::chrono_literals;
using screens::Game;
using screens::Prompt;
using sound_server::Recording;
using sound_server::Samples;
using sound_server::Server;
using sound_server::clients_of;
using sound_server::sdl_threads;

// Tolerances a real server needs. The samples: the server's path from a
// mono 16-bit stream through a stereo 16-bit sink at full volume to a mono
// recording of its monitor changes none, so the whistle must be there sample
// for sample (0), every step at its sample and every pitch exact. One thing
// the server adds on its own: when the stream runs dry (SDL gives it 10 ms,
// of which the sink takes 2.5 ms at a time), it plays a block of silence and
// goes on with the stream a few samples later or earlier, dropping what came
// too late. Those underruns are counted and reported, not failed: a loaded
// machine has them today (the benchmark measures them).
constexpr int kSampleTolerance = 0;
// How soon after the key it starts is a figure of the benchmark
// (bench/sound_server_bench), not asserted here; each test records it.

struct Case {
    const char* name;
    const char* program;
    Game game;
    Prompt after;  // the prompt the game shows once the whistle is over
    void (*whistle)(console::Console&);
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"trip", E2E_VOYZEN, Game::trip, Prompt::blastoff, voyzen::sound::introsnd},
    {"table", E2E_CARDELO, Game::table, Prompt::bet, cardelo::sound::introsnd},
};

// The whistle's requests as the game makes them, on a virtual clock, and how
// long the game is busy with it.
struct Requests {
    std::vector<console::ToneRequest> log;
    console::Micros length;
    console::Micros end;  // when the game is done with it, on the same clock
};

Requests requests_of(void (*whistle)(console::Console&)) {
    console::ScriptedConsole con;
    const console::Micros t0 = con.now();
    whistle(con);
    return {con.tones().log(), con.now() - t0, con.now()};
}

// Until the recording has been silent for `quiet` after something sounded,
// or the deadline.
void wait_for_quiet(const Recording& rec, std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const std::int64_t need = quiet.count() * sound_server::kRate / 1000;
    while (std::chrono::steady_clock::now() < deadline) {
        const Samples s = rec.samples();
        std::int64_t last = -1;
        for (std::size_t i = s.size(); i-- > 0;) {
            if (s[i] != 0) {
                last = static_cast<std::int64_t>(i);
                break;
            }
        }
        if (last >= 0 && static_cast<std::int64_t>(s.size()) - last > need) return;
        std::this_thread::sleep_for(50ms);
    }
}

// How the player answers: with the sink woken by the game's own stream from
// its title before the first answer, and how long after the sound question
// shows the Y comes.
struct Answer {
    bool wake_at_title = false;
    std::chrono::milliseconds after{0};
};

class OpeningWhistle : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        std::string why;
        server_ = Server::start({}, &why);
        if (!server_) GTEST_SKIP() << why;
    }

    // Plays the title of the case's game up to the whistle's end: the key
    // that turned sound on, the recording, and the game still running.
    struct Played {
        std::int64_t key_ns = 0;
        Samples heard;
        std::vector<sound_server::Chunk> chunks;
    };
    Played play(Recording::Start start, Answer answer = {}) {
        const Case& c = GetParam();
        const console::Micros length = requests_of(c.whistle).length;
        Played out;
        auto rec = std::make_unique<Recording>(*server_, start);
        if (start == Recording::Start::Now) {
            EXPECT_TRUE(rec->wait_started(30s)) << server_->log();
            // The recording woke the sink; a stream must not meet the wake.
            EXPECT_TRUE(server_->wait_until_awake(30s)) << server_->log();
        } else {
            EXPECT_TRUE(server_->wait_for_sink_state("SUSPENDED", 30s)) << "the idle sink was not suspended";
        }
        e2e::Options options;
        options.env = server_->client_env();
        options.stderr_path = e2e::stderr_file();
        e2e::Session game({c.program}, options);
        const auto* instructions = game.wait_for_prompt(c.game, [](Prompt p) { return p == Prompt::instructions; });
        EXPECT_NE(instructions, nullptr) << game.dump();
        if (answer.wake_at_title) {
            EXPECT_TRUE(server_->wait_until_awake(10s))
                << "the game at its title did not wake the sleeping sink: " << server_->sink_state();
        }
        if (instructions == nullptr || !game.answer(*instructions, "n")) return out;
        const auto* sound = game.wait_for_prompt(c.game, [](Prompt p) { return p == Prompt::sound; });
        EXPECT_NE(sound, nullptr) << game.dump();
        if (sound == nullptr) return out;
        std::this_thread::sleep_for(answer.after);
        out.key_ns = sound_server::monotonic_ns();
        game.type("y");
        const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::microseconds(length)) + 20s;
        EXPECT_NE(game.wait_for_prompt(c.game, [&](Prompt p) { return p == c.after; }, timeout), nullptr)
            << game.dump();
        // The last requests reach the sink a latency later, or as late as
        // the sink's wake made them.
        wait_for_quiet(*rec, 300ms, 30s);
        out.chunks = rec->chunks();
        if (rec->length() == 0) ADD_FAILURE() << "parec recorded nothing: " << rec->errors() << server_->log();
        out.heard = rec->stop();
        EXPECT_TRUE(game.running()) << "the game ended: " << e2e::take_file(options.stderr_path);
        const std::string errors = e2e::take_file(options.stderr_path);
        EXPECT_EQ(errors, "") << "the sound library wrote on the terminal";
        return out;
    }

    // The whistle in the recording, sample for sample but for the silence of
    // underruns; where its first step is, or nothing (after a failure).
    std::optional<std::int64_t> whistle_in(const Played& p) {
        const Requests r = requests_of(GetParam().whistle);
        // From 1 ms of silence before its first step to 100 ms past its end.
        const console::Micros tail = r.end - r.log.back().at;
        const Samples want = sound_server::nominal(r.log, 48, console::synth::samples_of(tail) + 4800);
        // Its opening 10 ms find it; from there all of it is held.
        const Samples opening(want.begin(), want.begin() + 48 + 480);
        const auto at = sound_server::find_in(p.heard, opening, 0, kSampleTolerance);
        if (!at) {
            ADD_FAILURE() << "the whistle's opening is not in the recording (" << p.heard.size()
                          << " samples, first loud at " << sound_server::first_loud(p.heard, 0, 1000)
                          << "; kept in " << keep(p.heard) << ")";
            return std::nullopt;
        }
        const auto u = sound_server::underruns_in(p.heard, want, *at, kSampleTolerance);
        RecordProperty("underruns", u.count);
        if (u.count > 0) {
            std::printf("the stream ran dry %d times: %.1f ms of silence, the rest of the whistle moved by %+.2f ms\n",
                        u.count, static_cast<double>(u.silence) / 48.0, static_cast<double>(u.shift) / 48.0);
        }
        if (u.departure) {
            ADD_FAILURE() << "the whistle parts from its render at sample " << u.departure->at << " of " << want.size()
                          << " (" << static_cast<double>(u.departure->at) / 48.0 << " ms): heard "
                          << u.departure->heard << " for " << u.departure->wanted << " (kept in " << keep(p.heard)
                          << ")";
            return std::nullopt;
        }
        return *at + 48;
    }

    // The recording as a raw file (s16le, 48 kHz, mono) for a look after a
    // failure; its name.
    static std::string keep(const Samples& heard) {
        std::string name = e2e::stderr_file();
        name.replace(name.rfind(".stderr"), 7, ".raw");
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(heard.data()), static_cast<std::streamsize>(heard.size() * 2));
        return name;
    }

    std::unique_ptr<Server> server_;
};

TEST_P(OpeningWhistle, IsAsRenderedOnAnAwakeSink) {
    const Played p = play(Recording::Start::Now);
    ASSERT_FALSE(p.heard.empty());
    const auto first = whistle_in(p);
    ASSERT_TRUE(first.has_value());
    const std::int64_t at_ns = sound_server::consumed_at_ns(p.chunks, *first);
    ASSERT_GE(at_ns, 0) << "no read of the recording followed the whistle's start";
    RecordProperty("start_ms", std::to_string(static_cast<double>(at_ns - p.key_ns) / 1e6));
}

// A sink that has gone idle is woken by the game's own stream, as on a
// desktop; however late that makes it, the whistle is still whole.
TEST_P(OpeningWhistle, IsWholeWhenItWakesASuspendedSink) {
    const Played p = play(Recording::Start::WithFirstStream);
    ASSERT_FALSE(p.heard.empty()) << "nothing recorded after the game's stream came";
    const auto first = whistle_in(p);
    ASSERT_TRUE(first.has_value());
    const std::int64_t at_ns = sound_server::consumed_at_ns(p.chunks, *first);
    if (at_ns >= 0) RecordProperty("start_ms", std::to_string(static_cast<double>(at_ns - p.key_ns) / 1e6));
}

// The game brings the sound up from its title, so a player who answers Y
// quickly (0.3 s after the question) on a sink that slept when the game
// started meets no wait for its wake: the whistle is whole and starts as
// from an awake sink. The bound is a guard far above the benchmark's goal
// and far below the wake (seconds on this server) that an answer would
// wait for if the device opened only then.
TEST_P(OpeningWhistle, StartsWithoutTheWakeAfterAQuickYesOnASleepingSink) {
    const Played p = play(Recording::Start::WithFirstStream, {true, 300ms});
    ASSERT_FALSE(p.heard.empty()) << "nothing recorded after the game's stream came";
    const auto first = whistle_in(p);
    ASSERT_TRUE(first.has_value());
    const std::int64_t at_ns = sound_server::consumed_at_ns(p.chunks, *first);
    ASSERT_GE(at_ns, 0) << "no read of the recording followed the whistle's start";
    const double ms = static_cast<double>(at_ns - p.key_ns) / 1e6;
    RecordProperty("start_ms", std::to_string(ms));
    EXPECT_LT(ms, 1000.0) << "the whistle waited for the sink to wake after the answer";
}

INSTANTIATE_TEST_SUITE_P(Games, OpeningWhistle, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class SoundAnswer : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        std::string why;
        server_ = Server::start({}, &why);
        if (!server_) GTEST_SKIP() << why;
    }
    std::unique_ptr<Server> server_;
};

// Brought up from the title in case the answer is Y, the sound is let go
// whole when it is N: the game is no client of the server any more and no
// audio thread of SDL's is left, for the rest of the game.
TEST_P(SoundAnswer, NoLeavesNothingOfTheServerOpen) {
    const Case& c = GetParam();
    e2e::Options options;
    options.env = server_->client_env();
    options.stderr_path = e2e::stderr_file();
    e2e::Session game({c.program}, options);
    const auto* instructions = game.wait_for_prompt(c.game, [](Prompt p) { return p == Prompt::instructions; });
    ASSERT_NE(instructions, nullptr) << game.dump();
    // What the check below looks for is there to be seen while the answer may
    // still be Y.
    EXPECT_TRUE(eventually([&] { return clients_of(*server_, game.pid()) > 0; }, 10s))
        << "the game at its title is no client of the server:\n" << server_->pactl({"list", "clients"});
    ASSERT_TRUE(game.answer(*instructions, "n"));
    const auto* sound = game.wait_for_prompt(c.game, [](Prompt p) { return p == Prompt::sound; });
    ASSERT_NE(sound, nullptr) << game.dump();
    ASSERT_TRUE(game.answer(*sound, "n"));
    ASSERT_NE(game.wait_for_prompt(c.game, [&](Prompt p) { return p == c.after; }, e2e::kStep), nullptr)
        << game.dump();
    EXPECT_TRUE(eventually([&] { return clients_of(*server_, game.pid()) == 0; }, 5s))
        << "after N the game is still a client of the server:\n" << server_->pactl({"list", "clients"});
    EXPECT_EQ(sdl_threads(game.pid()), 0) << "after N SDL's threads still run";
    EXPECT_EQ(server_->playback_streams(), 0);
    EXPECT_TRUE(game.running());
    EXPECT_EQ(e2e::take_file(options.stderr_path), "");
}

INSTANTIATE_TEST_SUITE_P(Games, SoundAnswer, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
