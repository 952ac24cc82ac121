// Runs a program in a pseudo-terminal with an emulated screen, for tests
// that must see what a player sees: text at its position, the cursor, the
// bell, resizes, signals, a closed terminal, the exit status and the
// terminal modes the program left behind. Every wait has a deadline and
// returns as soon as its condition holds.
//
//     e2e::Options size;
//     size.cols = 100;
//     size.rows = 40;
//     e2e::PtySession game({"/path/to/voyzen"}, size);
//     ASSERT_TRUE(game.wait_for_text("Do you want instructions?"));
//     game.type("n");
//     game.send_signal(SIGTERM);
//     auto exit = game.wait_exit();          // exit->status() == 143
//     bool echo = game.modes().c_lflag & ECHO;
//
// A screen is drawn in pieces: wait for the last thing drawn (or for the
// cursor to arrive) before reading the rest.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

using namespace std::chrono_literals;
using Timeout = std::chrono::milliseconds;
// A guard against a hang, not a measure: a wait returns as soon as its
// condition holds, and a loaded two-core machine running the sanitized
// programs must never meet it.
inline constexpr Timeout kDefaultTimeout = 20000ms;

struct Options {
    int cols = 80;
    int rows = 25;
    // NAME=value entries added to (or replacing in) the environment.
    // Without XDG_STATE_HOME among them, the program's state (its
    // journals) goes to a new scratch folder, removed with the session.
    std::vector<std::string> env;
    // Replace the program's standard input or output with /dev/null, to
    // start it without a terminal on that side (stderr stays the terminal).
    bool stdin_not_a_tty = false;
    bool stdout_not_a_tty = false;
    // When set, standard error goes to this file instead of the terminal.
    std::string stderr_path;
    // Resource limits (RLIMIT_FSIZE, ...) set in the program before it starts.
    std::vector<std::pair<int, unsigned long>> limits;
    // The terminal reports a size of 0x0 (as a serial line does) while the
    // screen is still cols x rows.
    bool reports_no_size = false;
};

// How the program ended.
struct Exit {
    bool exited = false;  // by exit(); otherwise killed by `signal`
    int code = -1;
    int signal = 0;
    // The status a shell would report: code, or 128 + signal.
    int status() const { return exited ? code : 128 + signal; }
};

class PtySession {
public:
    PtySession(const std::vector<std::string>& argv, const Options& options = {});
    ~PtySession();  // kills the program if it still runs
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Sends bytes as if typed ("\r" is the Enter key, "\x1b" ESC, "\x03" Ctrl-C).
    void type(std::string_view bytes);

    // Screen, 1-based like the games' positions. Blank cells read as ' '.
    std::string row(int r) const;
    std::string text(int col, int r, int len) const;
    std::string dump() const;            // all rows, trailing blanks cut
    bool contains(std::string_view text) const;
    int cursor_col() const;
    int cursor_row() const;
    bool cursor_visible() const { return cursor_visible_; }
    // The program has the terminal's alternate screen up.
    bool alternate_screen() const { return alt_screen_; }
    int bells() const { return bells_; }
    // How many bytes the program has written to the terminal so far.
    std::size_t received() const { return received_; }

    // Counts every time the character at (col, row) becomes `c` as the
    // program draws, however its output is cut into reads: how often a
    // prompt was drawn again, say. Watching again starts a new count.
    void watch_cell(int col, int row, char c);
    int cell_drawn() const { return watch_.drawn; }
    // When it was drawn last (the clock's epoch before it ever was).
    std::chrono::steady_clock::time_point cell_drawn_at() const { return watch_.at; }
    int cols() const { return cols_; }
    int rows() const { return rows_; }

    // Reads the program's output into the screen until `done` holds or the
    // deadline passes; returns whether it held.
    bool wait_until(const std::function<bool()>& done, Timeout timeout = kDefaultTimeout);
    bool wait_for_text(std::string_view text, Timeout timeout = kDefaultTimeout);
    bool wait_for_text_at(int col, int r, std::string_view text, Timeout timeout = kDefaultTimeout);

    // Until the program has read everything typed so far (bytes still on
    // their way into the terminal's input are not seen: wait for them first).
    bool wait_until_read(Timeout timeout = kDefaultTimeout);

    // Until the program itself has read every byte typed so far, as the
    // count of bytes it read from any file shows (true too once it ended).
    bool wait_read_typed(Timeout timeout = kDefaultTimeout);
    // The program has read every byte typed so far and waits for a key (its
    // main thread blocked in ppoll without a timeout, as the terminal front
    // end waits for one; its timed waits pass a timeout).
    bool waiting_for_key();
    // Until the program has read everything typed so far and waits for a
    // key (its main thread blocked in ppoll without a timeout, as the
    // terminal front end waits for one; its timed waits pass a timeout),
    // with everything it wrote by then on the screen. False at the
    // deadline or when it has ended.
    bool wait_settled(Timeout timeout = kDefaultTimeout);
    // Everything the program wrote so far is on the screen: a marker sent
    // into the terminal after it (the cursor hidden, then shown) has come
    // through.
    bool drain(Timeout timeout = kDefaultTimeout);

    // How long a wait sleeps at most between two looks at its condition
    // when nothing comes from the program (20 ms); 0 spins, for
    // measurements.
    void set_poll_step(Timeout step) { poll_step_ = step; }

    // Changes the window size (the program gets SIGWINCH).
    void resize(int cols, int rows);
    void send_signal(int signo);
    // Stops the terminal's output (tcflow TCOOFF), as another program or a
    // multiplexer can: the program's writes wait until it starts again.
    void stop_output();
    void start_output();
    // Closes the terminal as a terminal window does when it is closed.
    void close_terminal();

    // Waits for the program to end; nullopt when it still runs at the deadline.
    std::optional<Exit> wait_exit(Timeout timeout = kDefaultTimeout);
    bool running();

    // The terminal modes now (after the program ended: what it left behind).
    termios modes() const;
    pid_t pid() const { return pid_; }
    // The scratch folder of the program's state; empty when the caller
    // named one.
    const std::string& scratch_state() const { return scratch_state_; }

private:
    // Reads what is there, waiting at most `wait`; false when nothing more can come.
    bool pump(Timeout wait);
    friend struct VtermHooks;

    int master_ = -1;
    int slave_ = -1;  // kept open so the modes can be read after the exit
    pid_t pid_ = -1;
    std::optional<Exit> exit_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    int cols_;
    int rows_;
    int bells_ = 0;
    std::size_t received_ = 0;
    struct Watch {
        int col = 0, row = 0;  // 0: nothing watched
        char want = 0;
        char last = 0;
        int drawn = 0;
        std::chrono::steady_clock::time_point at{};
    } watch_;
    bool cursor_visible_ = true;
    bool alt_screen_ = false;
    std::string scratch_state_;
    long long read_goal_ = 0;  // bytes the program has read once it has read all typed
    Timeout poll_step_ = std::chrono::milliseconds(20);
};

// Text with control bytes shown readably, for failure messages.
std::string printable(std::string_view s);

}  // namespace e2e
