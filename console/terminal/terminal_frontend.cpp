#include "terminal_frontend.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "terminal_type.h"

namespace console::term {
namespace {

// At most this many reads per look, so a flood of input cannot hold the game.
constexpr int kMaxReadsPerLook = 64;
// How long an ending waits for a terminal that takes no output.
constexpr int kEndingWaitMs = 200;

}  // namespace

TerminalFrontend::TerminalFrontend(const SignalGuard& signals)
    : signals_(signals), esc_delay_(Micros{keys::esc_delay_ms(std::getenv("ESCDELAY"))} * 1000) {
    // A terminal that cannot place the cursor would show a garbled game.
    if (const std::string problem = terminal_type_problem(); !problem.empty()) throw TerminalError(problem);
    // The size the terminal reports wins over COLUMNS and LINES, which a
    // script may have left in the environment; they count only where the
    // terminal reports none (0x0, as a serial line or some emulators do),
    // and then the terminal library must not overwrite them with that 0.
    use_env(TRUE);
    use_tioctl(reports_size() ? TRUE : FALSE);
    have_modes_ = tcgetattr(STDOUT_FILENO, &modes_before_) == 0;
    const TerminalWrite writing;
    term_ = newterm(nullptr, stdout, stdin);
    if (term_ == nullptr) throw TerminalError(cannot_use_terminal());
    set_term(term_);
    if (have_modes_) set_terminal_rescue(modes_before_, leave_screen_bytes());
    cbreak();
    noecho();
    nonl();
    flow_control_off();
    // ncurses only draws: the keys are read from stdin here, so it must
    // neither interpret them (keypad stays off) nor look at the input to
    // cut a refresh short.
    typeahead(-1);
    curs_set(1);
}

bool TerminalFrontend::reports_size() {
    winsize ws{};
    return ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0;
}

TerminalFrontend::~TerminalFrontend() { restore(); }

// With flow control on, a Ctrl-S stops the output, and every way out (a
// signal, ESC and Y) then hangs writing to the stopped terminal until
// Ctrl-Q. Off, they are two keys the game drops. ncurses keeps this as the
// program's mode (so it survives a suspend) and endwin puts back the
// terminal's own settings, which it saved when it opened.
void TerminalFrontend::flow_control_off() {
    termios modes{};
    if (tcgetattr(STDOUT_FILENO, &modes) != 0) return;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
    def_prog_mode();
}

// After a stop signal a terminal that takes no output (stopped by another
// program, say) gets its modes back without the bytes that leave the
// screen, which would wait for it forever.
void TerminalFrontend::restore() {
    model_ = nullptr;
    if (term_ == nullptr) return;
    // Looked at before the write is marked: the wait is not a held write.
    const bool stopped = signals_.stop_signal() != 0 && !writable(STDOUT_FILENO, kEndingWaitMs);
    {
        const TerminalWrite writing;
        if (stopped) {
            // The library's own way waits for the output to drain.
            if (have_modes_) tcsetattr(STDOUT_FILENO, TCSANOW, &modes_before_);
        } else {
            endwin();
        }
        delscreen(term_);
    }
    clear_terminal_rescue();
    term_ = nullptr;
}

// A lost terminal shows both as a hangup and as a dead input, in either
// order: a hangup that finds the terminal gone ends the game as the dead
// input does (status 1), so the ending never depends on which came first.
// Only a hangup sent while the terminal is still there is the signal's.
void TerminalFrontend::check_stop() const {
    const int signo = signals_.stop_signal();
    if (signo == 0) return;
    if (signo == SIGHUP && terminal_gone()) throw InputClosed();
    throw Interrupted(signo);
}

bool TerminalFrontend::terminal_gone() {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {STDOUT_FILENO, POLLOUT, 0}};
    if (poll(fds, 2, 0) < 0) return false;
    constexpr short kGone = POLLHUP | POLLERR | POLLNVAL;
    return ((fds[0].revents | fds[1].revents) & kGone) != 0;
}

void TerminalFrontend::service() {
    check_stop();
    if (signals_.take_resize()) on_resize();
}

void TerminalFrontend::present(const Screen& screen) {
    model_ = &screen;
    render_if_changed();
}

void TerminalFrontend::render_if_changed() {
    if (model_ == nullptr) return;
    if (!dirty_ && drawn_version_ == model_->version() && drawn_col_ == model_->col() &&
        drawn_row_ == model_->row()) {
        return;
    }
    render();
}

void TerminalFrontend::render() {
    // A game that is ending draws nothing more.
    if (term_ == nullptr || model_ == nullptr || signals_.stop_signal() != 0) return;
    const TerminalWrite writing;
    erase();
    if (COLS < kMinCols || LINES < kMinRows) {
        const std::string notice =
            "this game needs " + size_text(kMinCols, kMinRows) + ", the terminal is " + size_text(COLS, LINES);
        mvaddnstr(0, 0, notice.c_str(), static_cast<int>(notice.size()));
    } else {
        const int rows = std::min(kRows, LINES);
        const int top = (LINES - rows) / 2;
        const int left = (COLS - kCols) / 2;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                // The bottom-right cell reports ERR because the cursor cannot
                // advance past it; the character is written all the same.
                mvaddch(top + r, left + c, static_cast<unsigned char>(shown(model_->at(c + 1, r + 1))));
            }
        }
        move(top + std::min(model_->row(), rows) - 1, left + model_->col() - 1);
    }
    wnoutrefresh(stdscr);
    doupdate();
    drawn_version_ = model_->version();
    drawn_col_ = model_->col();
    drawn_row_ = model_->row();
    dirty_ = false;
}

void TerminalFrontend::on_resize() {
    if (signals_.stop_signal() != 0) return;
    const TerminalWrite writing;
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        resize_term(ws.ws_row, ws.ws_col);
    }
    // After a resize the old picture cannot be trusted: repaint it all.
    clear();
    dirty_ = true;
    render();
}

int TerminalFrontend::read_key() {
    for (;;) {
        check_stop();
        settle_escape(esc_clock_.now());
        if (const auto key = keys_.take()) return *key;
        render_if_changed();
        // An unfinished sequence is over when its ESC delay passes.
        wait_events(decoder_.pending() ? std::max<Micros>(0, escape_deadline_ - esc_clock_.now()) : -1);
    }
}

void TerminalFrontend::bell() {
    if (term_ == nullptr || signals_.stop_signal() != 0) return;
    const TerminalWrite writing;
    beep();
}

void TerminalFrontend::drop_typed_ahead() {
    wait_events(0);
    keys_.clear();
}

void TerminalFrontend::settle_escape(Micros now) {
    if (!decoder_.pending() || now < escape_deadline_) return;
    if (const int key = decoder_.expire(); key != keys::kNoKey) typed(key);
}

void TerminalFrontend::typed(int key) {
    if (keys_.type(key) == KeyBuffer::Typed::ring_bell) bell();
}

// Reads what the terminal has sent. Called only when poll reports input,
// so a read never blocks (and stdin, whose flags the shell shares, is left
// as it is). End of file or an error means the terminal is gone.
void TerminalFrontend::drain_input() {
    // What came after the ESC delay is not part of the sequence before it.
    settle_escape(esc_clock_.now());
    unsigned char buf[512];
    for (int reads = 0; reads < kMaxReadsPerLook; ++reads) {
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n == 0) throw InputClosed();
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) return;
            throw InputClosed();
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (const int key = decoder_.feed(buf[i]); key != keys::kNoKey) typed(key);
        }
        if (decoder_.pending()) escape_deadline_ = esc_clock_.now() + esc_delay_;
        pollfd more{STDIN_FILENO, POLLIN, 0};
        if (poll(&more, 1, 0) <= 0 || (more.revents & POLLIN) == 0) return;
    }
}

void TerminalFrontend::wait_events(Micros timeout) {
    service();
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_.wake_fd(), POLLIN, 0}};
    timespec ts{};
    if (timeout >= 0) {
        ts.tv_sec = static_cast<time_t>(timeout / 1'000'000);
        ts.tv_nsec = static_cast<long>(timeout % 1'000'000) * 1000;
    }
    const int n = ppoll(fds, 2, timeout >= 0 ? &ts : nullptr, nullptr);
    if (n < 0) {
        if (errno != EINTR) throw InputClosed();
    }
    if (fds[1].revents != 0) signals_.drain();
    service();
    if (n <= 0) return;
    const short in = fds[0].revents;
    if (in & (POLLERR | POLLNVAL | POLLHUP)) throw InputClosed();
    if (in & POLLIN) drain_input();
}

}  // namespace console::term
