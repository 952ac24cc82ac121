/*
 * Runs a program in a pseudo-terminal and feeds what it writes to a libvterm screen, so tests can
 * read the picture, type keys and wait for conditions. The constructor forks the child and keeps
 * both ends of the terminal open in the parent. Output reaches the emulator only through pump,
 * which wait_until calls between checks, so screen queries show the state as of the last pump.
 * Emulator callbacks keep the bell count, cursor and alternate-screen flags and the watched cell
 * up to date. type sets a goal of bytes read that the waits for a settled program compare with,
 * and running reaps the child and keeps its exit.
 */
#include "pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace e2e {

struct VtermHooks {
    static int damage(VTermRect rect, void* user) {
        auto* self = static_cast<PtySession*>(user);
        PtySession::Watch& w = self->watch_;
        const int r = w.row - 1;
        const int c = w.col - 1;
        // Positions are 1-based in the session and 0-based in the emulator, whose end row and
        // column are exclusive. Row 0 stands for no cell being watched.
        if (w.row == 0 || r < rect.start_row || r >= rect.end_row || c < rect.start_col || c >= rect.end_col) return 1;
        const char now = self->text(w.col, w.row, 1)[0];
        // Counts changes into the wanted character, not writes of it: with Y wanted, Y over Y adds
        // nothing, while Y, blank, Y adds one.
        if (now == w.want && w.last != w.want) {
            ++w.drawn;
            w.at = std::chrono::steady_clock::now();
        }
        w.last = now;
        return 1;
    }
    static int bell(void* user) {
        ++static_cast<PtySession*>(user)->bells_;
        return 1;
    }
    static int settermprop(VTermProp prop, VTermValue* val, void* user) {
        // drain waits for this flag to follow its own markers, so it must change as soon as the
        // emulator has parsed the sequence.
        if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<PtySession*>(user)->cursor_visible_ = val->boolean;
        if (prop == VTERM_PROP_ALTSCREEN) static_cast<PtySession*>(user)->alt_screen_ = val->boolean;
        return 1;
    }
    static void output(const char* s, size_t len, void* user) {
        // The emulator's answers to the program's queries go back as input.
        auto* self = static_cast<PtySession*>(user);
        if (self->master_ >= 0) [[maybe_unused]] const ssize_t n = write(self->master_, s, len);
    }
};

namespace {

using Clock = std::chrono::steady_clock;

// The entries are matched by position, so their order must stay that of the libvterm struct; a
// null entry is an event the session does not follow.
const VTermScreenCallbacks kScreenCallbacks = {
    VtermHooks::damage, nullptr, nullptr, VtermHooks::settermprop, VtermHooks::bell, nullptr, nullptr, nullptr,
};

bool names(const std::vector<std::string>& env, std::string_view name) {
    return std::any_of(env.begin(), env.end(), [&](const std::string& e) {
        // The '=' must come right after the name, so XDG_STATE_HOME does not match a longer
        // variable that begins the same way. The size check keeps the index in range.
        return e.size() > name.size() && e.compare(0, name.size(), name) == 0 && e[name.size()] == '=';
    });
}

// A new empty folder for a program's state (its journals), so that a test
// never writes into the real home.
std::string scratch_state_home() {
    const char* tmp = std::getenv("TMPDIR");
    // A relative or unset TMPDIR falls back to /tmp. mkdtemp replaces the X's in place, which is
    // why the path is a mutable string.
    std::string path = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/pty-state-XXXXXX";
    if (mkdtemp(path.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    return path;
}

// The environment of the program: ours, with a known terminal type, no
// size or delay overrides, and the caller's additions.
std::vector<std::string> child_environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    // Compares whole names up to the '=': TERM is dropped, but TERMINFO is inherited unless the
    // caller gives it. Leaving out inherited entries that the caller sets avoids two values for
    // one name.
    auto overridden = [&](std::string_view entry) {
        const std::string_view name = entry.substr(0, entry.find('='));
        for (const char* drop : {"TERM", "LINES", "COLUMNS", "ESCDELAY"}) {
            if (name == drop) return true;
        }
        for (const auto& e : extra) {
            if (std::string_view(e).substr(0, e.find('=')) == name) return true;
        }
        return false;
    };
    for (char** e = environ; *e != nullptr; ++e) {
        if (!overridden(*e)) env.emplace_back(*e);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    const bool term_given =
        std::any_of(extra.begin(), extra.end(), [](const std::string& e) { return e.rfind("TERM=", 0) == 0; });
    if (!term_given) env.emplace_back("TERM=xterm-256color");
    return env;
}

// The pointers borrow the strings' own buffers, so the vector must outlive them and stay
// unchanged. The closing null is what execve needs to find the end.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

PtySession::PtySession(const std::vector<std::string>& argv, const Options& options)
    : cols_(options.cols), rows_(options.rows) {
    if (argv.empty()) throw std::invalid_argument("no program to run");
    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, VtermHooks::output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);

    // Everything the child needs is prepared before the fork.
    std::vector<std::string> args = argv;
    std::vector<std::string> extra = options.env;
    // A caller's own state folder is used as given and never removed; only a folder made here is
    // remembered in scratch_state_ for the destructor to delete.
    if (!names(extra, "XDG_STATE_HOME")) {
        scratch_state_ = scratch_state_home();
        extra.push_back("XDG_STATE_HOME=" + scratch_state_);
    }
    std::vector<std::string> env = child_environment(extra);
    std::vector<char*> arg_ptrs = pointers(args);
    std::vector<char*> env_ptrs = pointers(env);

    winsize ws{};
    // With reports_no_size the program is told 0 by 0, while the emulator still has its real size
    // to draw on.
    ws.ws_row = static_cast<unsigned short>(options.reports_no_size ? 0 : rows_);
    ws.ws_col = static_cast<unsigned short>(options.reports_no_size ? 0 : cols_);
    const auto limits = options.limits;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "forkpty");
    if (pid_ == 0) {
        if (options.stdin_not_a_tty || options.stdout_not_a_tty) {
            // dup2 does not copy the close-on-exec flag, so the standard descriptors survive
            // execve while null_fd itself is closed by it.
            const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
            if (options.stdin_not_a_tty) dup2(null_fd, STDIN_FILENO);
            if (options.stdout_not_a_tty) dup2(null_fd, STDOUT_FILENO);
        }
        if (!options.stderr_path.empty()) {
            const int fd = open(options.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd >= 0) dup2(fd, STDERR_FILENO);
        }
        for (const auto& [resource, value] : limits) {
            const rlimit limit{value, value};
            // Soft and hard limits are set alike, so an unprivileged program cannot raise them
            // again. Status 126 marks a failure to set a limit, 127 a failed execve; _exit skips
            // the parent's exit handlers and buffered output.
            if (setrlimit(static_cast<decltype(RLIMIT_FSIZE)>(resource), &limit) != 0) _exit(126);
        }
        execve(arg_ptrs[0], arg_ptrs.data(), env_ptrs.data());
        _exit(127);
    }
    // Close-on-exec keeps a program started later from inheriting this terminal and holding it
    // open. Non-blocking mode lets pump read until EAGAIN instead of hanging once the output is
    // used up.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Holding the program's side open keeps the terminal alive after the program exits, so its
    // modes can still be read. O_NOCTTY keeps it from becoming the test's controlling terminal.
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
}

PtySession::~PtySession() {
    // A child already reaped is skipped, as its pid may belong to another process by now.
    // Otherwise SIGKILL makes sure that the blocking waitpid ends.
    if (pid_ > 0 && !exit_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    vterm_free(vt_);
    if (!scratch_state_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch_state_, ignored);
    }
}

namespace {

// Bytes the process has read so far, from any file.
long long bytes_read(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string name; io >> name;) {
        long long value = 0;
        if (!(io >> value)) break;
        // rchar counts the bytes returned by read calls, whatever the source, so files the program
        // reads count as well as keys. An unreadable or missing entry gives 0.
        if (name == "rchar:") return value;
    }
    return 0;
}

}  // namespace

void PtySession::type(std::string_view bytes) {
    // What the program must have read once it has read these too (typed
    // bytes reach its terminal's input a moment after they are written).
    read_goal_ = std::max(read_goal_, bytes_read(pid_) + static_cast<long long>(bytes.size()));
    while (!bytes.empty() && master_ >= 0) {
        const ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            return;
        } else {
            // The terminal's input queue is full. Reading the output meanwhile matters: a program
            // blocked on writing would never get to read its input, and both sides would wait
            // forever.
            pump(1ms);
        }
    }
}

// Returns false once the terminal is closed; true means only that it is still open, even if
// nothing arrived within the wait.
bool PtySession::pump(Timeout wait) {
    if (master_ < 0) return false;
    pollfd pfd{master_, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(wait.count())) <= 0) return true;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) {
            received_ += static_cast<size_t>(n);
            vterm_input_write(vt_, buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        return false;  // end of file or EIO: nobody has the terminal open any more
    }
}

bool PtySession::wait_until(const std::function<bool()>& done, Timeout timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // The condition is checked before the deadline, so one that already holds succeeds even
        // with a zero timeout.
        if (done()) return true;
        const auto now = Clock::now();
        if (now >= deadline) return false;
        const auto left = std::chrono::duration_cast<Timeout>(deadline - now);
        // The cast cuts off fractions: with 0.4 ms left it gives 0, and the added millisecond
        // keeps the loop from spinning. poll_step_ bounds the wait for conditions that no output
        // announces.
        const Timeout step = std::min<Timeout>(left + 1ms, poll_step_);
        if (!pump(step)) {
            // The terminal is closed: nothing to read, but the condition
            // (the program's exit, say) may still come.
            poll(nullptr, 0, static_cast<int>(step.count()));
        }
    }
}

bool PtySession::wait_for_text(std::string_view text, Timeout timeout) {
    return wait_until([&] { return contains(text); }, timeout);
}

bool PtySession::wait_for_text_at(int col, int r, std::string_view text, Timeout timeout) {
    return wait_until([&] { return this->text(col, r, static_cast<int>(text.size())) == text; }, timeout);
}

std::string PtySession::row(int r) const { return text(1, r, cols_); }

std::string PtySession::text(int col, int r, int len) const {
    std::string out;
    for (int c = col; c < col + len; ++c) {
        VTermScreenCell cell{};
        // Each position gives exactly one character, so the result is always len long: blanks
        // outside the screen or for empty cells, '?' for anything beyond ASCII.
        if (r < 1 || r > rows_ || c < 1 || c > cols_) {
            out += ' ';
            continue;
        }
        vterm_screen_get_cell(screen_, VTermPos{r - 1, c - 1}, &cell);
        const uint32_t ch = cell.chars[0];
        out += ch == 0 ? ' ' : ch < 128 ? static_cast<char>(ch) : '?';
    }
    return out;
}

std::string PtySession::dump() const {
    std::string out;
    for (int r = 1; r <= rows_; ++r) {
        std::string line = row(r);
        // For a blank row find_last_not_of returns npos, and adding 1 wraps to 0, so the whole row
        // is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + '\n';
    }
    return out;
}

bool PtySession::contains(std::string_view text) const {
    for (int r = 1; r <= rows_; ++r) {
        // Rows are searched one at a time, so text that wraps onto the next row is not found.
        if (row(r).find(text) != std::string::npos) return true;
    }
    return false;
}

int PtySession::cursor_col() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col + 1;
}

int PtySession::cursor_row() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row + 1;
}

bool PtySession::wait_until_read(Timeout timeout) {
    return wait_until([&] {
        int unread = 0;
        // FIONREAD on the program's side tells how much input still waits there. Once that side is
        // closed the condition cannot hold, and the wait runs to its timeout.
        return slave_ >= 0 && ioctl(slave_, FIONREAD, &unread) == 0 && unread == 0;
    }, timeout);
}

namespace {

// True while the main thread of `pid` sleeps in ppoll with no timeout.
bool waits_in_ppoll(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    std::string fds, nfds, timeout;
    // The entry holds the call number and then its arguments in hex, the third being ppoll's
    // timeout pointer; null means no time limit. A running process shows a word instead, which
    // fails to parse as a number.
    if (!(in >> number >> fds >> nfds >> timeout)) return false;  // "running", or gone
    return number == SYS_ppoll && timeout == "0x0";
}

}  // namespace

bool PtySession::wait_read_typed(Timeout timeout) {
    // An exit also ends the wait, so true does not prove that the keys were read.
    return wait_until([&] { return !running() || bytes_read(pid_) >= read_goal_; }, timeout);
}

bool PtySession::waiting_for_key() {
    // The byte goal is needed besides the ppoll check: just after typing, the program may still be
    // asleep in the call it entered before the keys arrived.
    return running() && bytes_read(pid_) >= read_goal_ && waits_in_ppoll(pid_);
}

bool PtySession::wait_settled(Timeout timeout) {
    const auto deadline = Clock::now() + timeout;
    // All three stages share one deadline, and the clamp keeps a late stage from getting a
    // negative wait.
    const auto left = [&] { return std::max(std::chrono::duration_cast<Timeout>(deadline - Clock::now()), 0ms); };
    if (!wait_until([&] { return !running() || waiting_for_key(); }, left())) return false;
    // The order matters: once the program sleeps with its input used up, it has written its
    // reaction, and drain can then bring that output to the emulator.
    return wait_until_read(left()) && running() && drain(left());
}

bool PtySession::drain(Timeout timeout) {
    // The markers are written behind the program's own output, so when the emulator obeys them it
    // has handled everything before. Hiding and then showing forces a change whatever the state
    // was; the emulator's cursor ends up visible.
    for (const bool visible : {false, true}) {
        const char* marker = visible ? "\033[?25h" : "\033[?25l";
        if (slave_ < 0 || write(slave_, marker, 6) != 6) return false;
        if (!wait_until([&] { return cursor_visible_ == visible; }, timeout)) return false;
    }
    return true;
}

void PtySession::resize(int cols, int rows) {
    cols_ = cols;
    rows_ = rows;
    // The emulator is resized before the program is told, so a redraw set off by SIGWINCH lands on
    // a screen of the new size.
    vterm_set_size(vt_, rows, cols);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
}

void PtySession::send_signal(int signo) { kill(pid_, signo); }

void PtySession::stop_output() {
    // Suspends output as Ctrl-S would: the program's writes pile up and then block until
    // start_output.
    if (slave_ >= 0) tcflow(slave_, TCOOFF);
}

void PtySession::start_output() {
    if (slave_ >= 0) tcflow(slave_, TCOON);
}

void PtySession::watch_cell(int col, int row, char c) {
    // The present character becomes the last one seen, so a prompt already on the screen does not
    // count as drawn. Any earlier count starts again at 0.
    watch_ = Watch{col, row, c, text(col, row, 1)[0], 0, {}};
}

void PtySession::close_terminal() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
    // The -1 marks make later pumps, typing and the destructor skip descriptors whose numbers may
    // have been reused.
    slave_ = -1;
    master_ = -1;
}

bool PtySession::running() {
    // The kept exit must be checked first: a second waitpid on a reaped child returns -1, which
    // the comparison below would take for still running.
    if (exit_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    Exit e;
    e.exited = WIFEXITED(status);
    e.code = e.exited ? WEXITSTATUS(status) : -1;
    e.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    exit_ = e;
    return false;
}

std::optional<Exit> PtySession::wait_exit(Timeout timeout) {
    wait_until([&] { return !running(); }, timeout);
    // Asks again instead of using the wait's result, so an exit right at the deadline still
    // counts.
    if (running()) return std::nullopt;
    pump(0ms);  // what it wrote last
    return exit_;
}

termios PtySession::modes() const {
    termios t{};
    if (slave_ < 0 || tcgetattr(slave_, &t) != 0) throw std::runtime_error("the terminal is closed");
    return t;
}

std::string printable(std::string_view s) {
    std::string out;
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        // Only printable ASCII passes unchanged: an escape byte becomes \x1b. A backslash is not
        // doubled, so the result is for reading, not for converting back.
        if (u >= 32 && u < 127) {
            out += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        }
    }
    return out;
}

}  // namespace e2e
