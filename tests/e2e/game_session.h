// What the end-to-end tests of the two games share: a game started in a
// pseudo-terminal, read at the game's own positions (column 1, row 1 of its
// 80x25 screen, wherever the terminal shows it), and the player's habit of
// answering a prompt and waiting until the game has taken the answer.
#pragma once

#include <signal.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "child_files.h"
#include "pty_harness.h"

namespace e2e::games {

inline const std::string kVoyzen = E2E_VOYZEN;
inline const std::string kCardelo = E2E_CARDELO;

// The games wait in real time (half a second before every prompt, seconds
// between the steps of a spin or a hand), and the suite runs in parallel,
// under the sanitizers too: every wait for the next screen is generous.
inline constexpr Timeout kStep = 20000ms;

class Game {
public:
    Game(const std::string& program, Options options = {}) : Game(std::vector<std::string>{program}, options) {}
    // The program and its arguments.
    Game(const std::vector<std::string>& argv, Options options) {
        suppress_known_leaks(options);
        s = std::make_unique<PtySession>(argv, options);
        place();
    }

    // Where the game's screen sits in the terminal: centred when larger.
    void place() {
        left_ = (s->cols() - 80) / 2;
        top_ = s->rows() > 25 ? (s->rows() - 25) / 2 : 0;
    }
    void resize(int cols, int rows) {
        s->resize(cols, rows);
        place();
    }

    // The game's own coordinates, 1-based.
    std::string at(int col, int row, int len) const { return s->text(left_ + col, top_ + row, len); }
    std::string row(int r) const { return at(1, r, 80); }
    // From `col` to the end of the row, trailing blanks cut.
    std::string line(int col, int r) const {
        std::string text = at(col, r, 81 - col);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    bool shows(int col, int row, std::string_view text) const {
        return at(col, row, static_cast<int>(text.size())) == text;
    }
    bool wait_at(int col, int row, std::string_view text, Timeout timeout = kStep) {
        return s->wait_until([&] { return shows(col, row, text); }, timeout);
    }
    // Until `text` is no longer at its place: the game has taken the answer.
    bool wait_gone(int col, int row, std::string_view text, Timeout timeout = kStep) {
        return s->wait_until([&] { return !shows(col, row, text); }, timeout);
    }
    // Answers the prompt at its place and waits until the game has read the
    // answer (an accepted key clears or replaces the prompt).
    bool answer(int col, int row, std::string_view prompt, std::string_view keys) {
        if (!wait_at(col, row, prompt)) return false;
        s->type(keys);
        return wait_gone(col, row, prompt);
    }
    // Every row of the game's screen that is not blank, as "row: text".
    std::vector<std::string> drawn_rows() const {
        std::vector<std::string> out;
        for (int r = 1; r <= 25; ++r) {
            std::string line = row(r);
            line.erase(line.find_last_not_of(' ') + 1);
            if (!line.empty()) out.push_back(std::to_string(r) + ": " + line);
        }
        return out;
    }
    std::string dump() const { return s->dump(); }

    std::unique_ptr<PtySession> s;

private:
    int left_ = 0;
    int top_ = 0;
};

// The terminal modes a game must leave behind: the line discipline as a
// shell expects it.
inline void expect_modes_restored(const termios& t) {
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ECHO | ICANON | ISIG));
    EXPECT_NE(t.c_iflag & ICRNL, 0u);
}

inline void expect_modes_for_play(const termios& t) {
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u) << "the game reads key by key, without echo";
}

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

// ---- ways out ---------------------------------------------------------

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
    std::optional<Game> g;
    {
        // Under a wrapper that blocks hangups only the lost input itself
        // can tell the game that the terminal is gone.
        std::optional<BlockedWhileStarting> blocked;
        if (c.way == Way::closed_input) blocked.emplace(SIGHUP);
        g.emplace(program, options);
    }
    for (const Step& step : c.reach) {
        if (step.keys != nullptr) {
            ASSERT_TRUE(g->answer(step.col, step.row, step.prompt, step.keys)) << step.prompt << "\n" << g->dump();
        } else {
            ASSERT_TRUE(g->wait_at(step.col, step.row, step.prompt)) << step.prompt << "\n" << g->dump();
        }
    }
    expect_modes_for_play(g->s->modes());
    const bool lost = c.way == Way::lost_terminal || c.way == Way::closed_input;
    switch (c.way) {
        case Way::typed: g->s->type(c.typed); break;
        case Way::signal: g->s->send_signal(c.signo); break;
        case Way::lost_terminal:
        case Way::closed_input: g->s->close_terminal(); break;
    }
    const auto exit = g->s->wait_exit(lost ? 1000ms : kDefaultTimeout);
    ASSERT_TRUE(exit) << (lost ? "still running a second after the terminal closed" : "still running");
    EXPECT_TRUE(exit->exited) << "killed by signal " << exit->signal;
    EXPECT_EQ(exit->status(), c.status);
    if (!lost) expect_modes_restored(g->s->modes());
    EXPECT_EQ(take_file(options.stderr_path), c.message);
}

}  // namespace e2e::games
