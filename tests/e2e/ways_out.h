// The ways a player leaves a game, checked the same for both games: play up
// to a prompt, leave by a key, a signal, a lost terminal or closed input,
// and the game ends promptly, by exit, with the terminal put back.
#pragma once

#include <signal.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pty_session.h"

namespace e2e {

// Blocks a signal in this process while a program is started, so that the
// program starts with it blocked too (as it would under a wrapper that
// blocks hangups).
class BlockedWhileStarting {
public:
    explicit BlockedWhileStarting(int signo) {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signo);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~BlockedWhileStarting() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    BlockedWhileStarting(const BlockedWhileStarting&) = delete;
    BlockedWhileStarting& operator=(const BlockedWhileStarting&) = delete;

private:
    sigset_t old_;
};

// One prompt on the way: wait for it at its place, then type `keys` (none:
// this is where the test acts).
struct Step {
    int col, row;
    const char* prompt;
    const char* keys;
};

enum class Way { typed, signal, lost_terminal, closed_input };

struct WayOut {
    const char* what;
    std::vector<Step> reach;
    Way way;
    const char* typed;    // for Way::typed
    int signo;            // for Way::signal
    int status;           // what a shell would report
    const char* message;  // all that is left on stderr
};
inline void PrintTo(const WayOut& c, std::ostream* os) { *os << c.what; }

// Plays up to the prompt, leaves the game the case's way, and checks that
// it ended promptly, by exit, with the terminal put back.
inline void leave_by(const std::string& program, const WayOut& c) {
    Options options;
    options.stderr_path = stderr_file();
    std::optional<Session> g;
    {
        // Under a wrapper that blocks hangups only the lost input itself
        // can tell the game that the terminal is gone.
        std::optional<BlockedWhileStarting> blocked;
        if (c.way == Way::closed_input) blocked.emplace(SIGHUP);
        g.emplace(std::vector<std::string>{program}, options);
    }
    for (const Step& step : c.reach) {
        if (step.keys != nullptr) {
            ASSERT_TRUE(g->answer(step.col, step.row, step.prompt, step.keys)) << step.prompt << "\n" << g->dump();
        } else {
            ASSERT_TRUE(g->wait_at(step.col, step.row, step.prompt)) << step.prompt << "\n" << g->dump();
        }
    }
    expect_modes_for_play(g->modes());
    const bool lost = c.way == Way::lost_terminal || c.way == Way::closed_input;
    switch (c.way) {
        case Way::typed: g->type(c.typed); break;
        case Way::signal: g->send_signal(c.signo); break;
        case Way::lost_terminal:
        case Way::closed_input: g->close_terminal(); break;
    }
    // Each way out is taken at a prompt, where the game would wait forever.
    const auto exit = g->wait_exit(kDefaultTimeout);
    ASSERT_TRUE(exit) << (lost ? "still running with the terminal closed" : "still running");
    EXPECT_TRUE(exit->exited) << "killed by signal " << exit->signal;
    EXPECT_EQ(exit->status(), c.status);
    if (!lost) expect_modes_restored(g->modes());
    EXPECT_EQ(take_file(options.stderr_path), c.message);
}

}  // namespace e2e
