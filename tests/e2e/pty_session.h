// A program in a pseudo-terminal as the end-to-end tests start it: the
// probe of the terminal console or a real game, with the terminal library's
// known leak suppressed under the sanitizers and, when asked, its stderr in
// a file. On top of the terminal's own positions (PtySession: text, row,
// cursor), the game's: column 1, row 1 of its 80x25 screen wherever the
// terminal shows it, and the player's habit of answering a prompt and
// waiting until the game has taken the answer.
#pragma once

#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pty_harness.h"
#include "support/game_screens.h"
#include "support/screen_text.h"

namespace e2e {

inline const std::string kProbe = E2E_PROBE;
#ifdef E2E_VOYZEN
inline const std::string kVoyzen = E2E_VOYZEN;
inline const std::string kCardelo = E2E_CARDELO;
#endif

// The games wait in real time (half a second before every prompt, seconds
// between the steps of a spin or a hand), and the suite runs in parallel,
// under the sanitizers too: every wait for the next screen is generous.
inline constexpr Timeout kStep = 20000ms;

// A file for the program's stderr, named after the running test.
inline std::string stderr_file() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name() + "." +
                       std::to_string(getpid()) + ".stderr";
    for (char& ch : name) {
        if (ch == '/') ch = '_';
    }
    return testing::TempDir() + name;
}

// The file's text; the file is removed.
inline std::string take_file(const std::string& path) {
    std::stringstream text;
    {
        std::ifstream in(path);
        text << in.rdbuf();
    }
    std::remove(path.c_str());
    return text.str();
}

inline Options sized(int cols, int rows) {
    Options o;
    o.cols = cols;
    o.rows = rows;
    return o;
}

inline Options without_tty(bool stdin_null, bool stdout_null) {
    Options o;
    o.stdin_not_a_tty = stdin_null;
    o.stdout_not_a_tty = stdout_null;
    return o;
}

class Session : public PtySession {
public:
    Session(const std::vector<std::string>& argv, Options options = {})
        : PtySession(argv, suppress_known_leaks(std::move(options))) {
        place();
    }

    // A resize moves the game's screen: centred when the terminal is larger.
    void resize(int cols, int rows) {
        PtySession::resize(cols, rows);
        place();
    }

    // The game's own coordinates, 1-based.
    std::string at(int col, int row, int len) const { return text(left_ + col, top_ + row, len); }
    // From `col` to the end of the row, trailing blanks cut.
    std::string line(int col, int r) const { return test_support::trimmed(at(col, r, 81 - col)); }
    bool shows(int col, int row, std::string_view text) const {
        return at(col, row, static_cast<int>(text.size())) == text;
    }
    bool wait_at(int col, int row, std::string_view text, Timeout timeout = kStep) {
        return wait_until([&] { return shows(col, row, text); }, timeout);
    }
    // Until `text` is no longer at its place: the game has taken the answer.
    bool wait_gone(int col, int row, std::string_view text, Timeout timeout = kStep) {
        return wait_until([&] { return !shows(col, row, text); }, timeout);
    }
    // Answers the prompt at its place and waits until the game has read the
    // answer (an accepted key clears or replaces the prompt).
    bool answer(int col, int row, std::string_view prompt, std::string_view keys) {
        if (!wait_at(col, row, prompt)) return false;
        type(keys);
        return wait_gone(col, row, prompt);
    }
    // Until a prompt of `game` that `wanted` accepts stands at its place;
    // nullptr when none came by the deadline or the program ended.
    const screens::PromptAt* wait_for_prompt(screens::Game game, const std::function<bool(screens::Prompt)>& wanted,
                                             Timeout timeout = kStep) {
        const screens::PromptAt* shown = nullptr;
        wait_until([&] {
            shown = screens::prompt_shown(game, *this);
            if (shown != nullptr && !wanted(shown->id)) shown = nullptr;
            return shown != nullptr || !running();
        }, timeout);
        return shown;
    }
    // Types the answer to the prompt and waits until the game has taken it.
    bool answer(const screens::PromptAt& prompt, std::string_view keys) {
        type(keys);
        return wait_gone(prompt.col, prompt.row, prompt.text);
    }
    // Every row of the game's screen that is not blank, as "row: text".
    std::vector<std::string> drawn_rows() const {
        std::vector<std::string> out;
        for (int r = 1; r <= 25; ++r) {
            const std::string l = line(1, r);
            if (!l.empty()) out.push_back(std::to_string(r) + ": " + l);
        }
        return out;
    }
    // The same as at(), so that a prompt table reads the game's screen and
    // not the terminal's (see screens::prompt_shown).
    std::string operator()(int col, int row, int len) const { return at(col, row, len); }

private:
    // Under the sanitizers: the terminal library's own leak on a failed start.
    static Options suppress_known_leaks(Options options) {
        const char* lsan = std::getenv("LSAN_OPTIONS");
        options.env.push_back(std::string("LSAN_OPTIONS=") + (lsan ? std::string(lsan) + ":" : "") +
                              "print_suppressions=0:suppressions=" + E2E_LSAN_SUPPRESSIONS);
        return options;
    }

    void place() {
        left_ = (cols() - 80) / 2;
        top_ = rows() > 25 ? (rows() - 25) / 2 : 0;
    }

    int left_ = 0;
    int top_ = 0;
};

// The probe program of the terminal console with `args`.
inline std::unique_ptr<Session> probe(std::vector<std::string> args, Options options = {}) {
    args.insert(args.begin(), kProbe);
    return std::make_unique<Session>(args, std::move(options));
}

// The terminal modes a program must leave behind: the line discipline as a
// shell expects it.
inline void expect_modes_restored(const termios& t) {
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ECHO | ICANON | ISIG));
    EXPECT_NE(t.c_iflag & ICRNL, 0u);
    EXPECT_NE(t.c_iflag & IXON, 0u) << "the terminal's own flow control (a new terminal has it on)";
}

inline void expect_modes_for_play(const termios& t) {
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u) << "the game reads key by key, without echo";
    EXPECT_EQ(t.c_iflag & IXON, 0u) << "flow control is off, so Ctrl-S cannot stop the output";
}

}  // namespace e2e
