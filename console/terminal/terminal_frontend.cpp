#include "terminal_frontend.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "console/keys.h"
#include "terminal_type.h"

namespace console::term {
namespace {

static_assert(keys::kTermEnter == KEY_ENTER);
static_assert(keys::kTermBackspace == KEY_BACKSPACE);
static_assert(keys::kTermResize == KEY_RESIZE);
static_assert(keys::kNoKey == ERR);

constexpr int kMinRows = kRows - 1;  // no fixed position of either game is on row 25
// A read that reports data but yields none, this many times in a row, means
// the input is gone (a hung-up terminal reads as end of file forever).
constexpr int kEmptyReadsForClosed = 3;

chtype shown(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 32 && u < 127 ? u : ' ';
}

}  // namespace

TerminalFrontend::TerminalFrontend(const SignalGuard& signals) : signals_(signals) {
    // A terminal that cannot place the cursor would show a garbled game.
    if (const std::string problem = terminal_type_problem(); !problem.empty()) throw TerminalError(problem);
    term_ = newterm(nullptr, stdout, stdin);
    if (term_ == nullptr) {
        const char* name = std::getenv("TERM");
        throw TerminalError(std::string("cannot use the terminal (TERM=") + (name ? name : "") + ")");
    }
    set_term(term_);
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);  // reads never block; waiting is done with ppoll
    // Some terminals send the keypad's Enter as ESC O M whatever terminfo says.
    define_key("\033OM", KEY_ENTER);
    // Arrows, Home and End as sent outside keypad mode: known keys, so they
    // are dropped whole instead of reaching the game as ESC and two letters.
    const std::pair<const char*, int> plain_keys[] = {
        {"\033[A", KEY_UP}, {"\033[B", KEY_DOWN}, {"\033[C", KEY_RIGHT},
        {"\033[D", KEY_LEFT}, {"\033[H", KEY_HOME}, {"\033[F", KEY_END},
    };
    for (const auto& [seq, code] : plain_keys) define_key(seq, code);
    // The numeric keypad in application mode: its digits and signs are the
    // characters printed on it, so a number can be typed there too.
    static const char keypad_chars[] = "0123456789.+-*/";
    static const char keypad_finals[] = "pqrstuvwxynkmjo";
    for (int i = 0; keypad_chars[i] != '\0'; ++i) {
        const char seq[] = {'\033', 'O', keypad_finals[i], '\0'};
        define_key(seq, keypad_chars[i]);
    }
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
    curs_set(1);
}

TerminalFrontend::~TerminalFrontend() { restore(); }

void TerminalFrontend::restore() {
    model_ = nullptr;
    if (term_ == nullptr) return;
    endwin();
    delscreen(term_);
    term_ = nullptr;
}

void TerminalFrontend::check_stop() const {
    if (const int signo = signals_.stop_signal()) throw Interrupted(signo);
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
    if (term_ == nullptr || model_ == nullptr) return;
    erase();
    if (COLS < kCols || LINES < kMinRows) {
        const std::string notice = "this game needs 80x24, the terminal is " + std::to_string(COLS) + "x" +
                                   std::to_string(LINES);
        mvaddnstr(0, 0, notice.c_str(), static_cast<int>(notice.size()));
    } else {
        const int rows = std::min(kRows, LINES);
        const int top = (LINES - rows) / 2;
        const int left = (COLS - kCols) / 2;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                // The bottom-right cell reports ERR because the cursor cannot
                // advance past it; the character is written all the same.
                mvaddch(top + r, left + c, shown(model_->at(c + 1, r + 1)));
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
        if (!queue_.empty()) {
            const int key = queue_.front();
            queue_.pop_front();
            return key;
        }
        render_if_changed();
        wait_events(-1);
    }
}

void TerminalFrontend::bell() {
    if (term_ != nullptr) beep();
}

void TerminalFrontend::drain_input(bool readable) {
    bool got = false;
    for (int c = getch(); c != ERR; c = getch()) {
        got = true;
        if (c == KEY_RESIZE) {
            on_resize();
            continue;
        }
        if (const int key = keys::map(c); key != keys::kNoKey) queue_.push_back(key);
    }
    if (got) {
        empty_reads_ = 0;
    } else if (readable && ++empty_reads_ >= kEmptyReadsForClosed) {
        throw InputClosed();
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
    if (in & POLLIN) drain_input(true);
}

}  // namespace console::term
