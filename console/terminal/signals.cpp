#include "signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <system_error>

namespace console::term {
namespace {

volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_resized = 0;
int g_wake_read = -1;
int g_wake_write = -1;
int g_watch_write = -1;

// How long a write may be held after a stop signal before it is given up,
// and how often the watchdog looks meanwhile.
constexpr long kHeldMs = 250;
constexpr int kLookMs = 20;

// The terminal as it was before the game, for the rescue.
termios g_modes{};
char g_leave[256];
std::size_t g_leave_length = 0;
std::atomic<bool> g_rescue{false};

// The write to the terminal under way, and since when (ms, monotonic).
std::atomic<int> g_writing{0};
std::atomic<long long> g_writing_since{0};

long long now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// Writes what the descriptor takes at once, never waiting; only
// async-signal-safe calls.
void write_now(int fd, const char* bytes, std::size_t length) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return;
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    while (length > 0) {
        const ssize_t n = write(fd, bytes, length);
        if (n <= 0) break;
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    fcntl(fd, F_SETFL, flags);
}

// The terminal's modes back at once (TCSANOW waits for no output), and the
// game's screen left if the terminal takes the bytes now.
void rescue_terminal() {
    if (!g_rescue.exchange(false)) return;
    tcsetattr(STDOUT_FILENO, TCSANOW, &g_modes);
    write_now(STDOUT_FILENO, g_leave, g_leave_length);
}

extern "C" void on_signal(int signo) {
    const int saved = errno;
    if (signo == SIGWINCH) {
        g_resized = 1;
    } else if (g_stop == 0) {
        g_stop = signo;
        if (g_watch_write >= 0) [[maybe_unused]] const ssize_t n = write(g_watch_write, "s", 1);
    }
    if (g_wake_write >= 0) {
        const char byte = 1;
        // A full pipe already holds a wake-up; nothing is lost.
        [[maybe_unused]] const ssize_t n = write(g_wake_write, &byte, 1);
    }
    errno = saved;
}

// Nothing can go on after a fault: the terminal now, then the signal's own
// action (a core, the status 128 + n), which comes as soon as this returns.
extern "C" void on_fault(int signo) {
    rescue_terminal();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(signo, &dfl, nullptr);
    raise(signo);
}

bool is_default(int signo) {
    struct sigaction now {};
    return sigaction(signo, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_DFL;
}

}  // namespace

SignalGuard::SignalGuard() {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe");
    }
    int dog[2];
    if (pipe2(dog, O_CLOEXEC) != 0) {
        const int error = errno;
        close(fds[0]);
        close(fds[1]);
        throw std::system_error(error, std::generic_category(), "pipe");
    }
    g_wake_read = fds[0];
    g_wake_write = fds[1];
    watch_read_ = dog[0];
    watch_write_ = dog[1];
    // The handler's end must never block it.
    fcntl(watch_write_, F_SETFL, O_NONBLOCK);
    g_stop = 0;
    g_resized = 0;
    {
        // The watchdog takes no signal: they are the game's thread's.
        sigset_t all, old;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &old);
        try {
            watchdog_ = std::thread([this] { watch(); });
        } catch (...) {
            pthread_sigmask(SIG_SETMASK, &old, nullptr);
            for (const int fd : {fds[0], fds[1], dog[0], dog[1]}) close(fd);
            g_wake_read = g_wake_write = -1;
            throw;
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    g_watch_write = watch_write_;

    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked read or wait must return
    for (std::size_t i = 0; i < kGameSignals.size(); ++i) {
        const int signo = kGameSignals[i];
        // A signal the program was started with ignored (or that a
        // sanitizer handles) stays so, but for the usual ways to stop.
        const bool always = i < kAlwaysCaught || signo == SIGWINCH;
        if (!always && !is_default(signo)) continue;
        caught_[i] = sigaction(signo, &sa, &old_[i]) == 0;
    }
    struct sigaction fault {};
    fault.sa_handler = on_fault;
    sigemptyset(&fault.sa_mask);
    fault.sa_flags = SA_ONSTACK;
    for (std::size_t i = 0; i < kFaultSignals.size(); ++i) {
        if (is_default(kFaultSignals[i])) faults_caught_[i] = sigaction(kFaultSignals[i], &fault, &old_faults_[i]) == 0;
    }
}

SignalGuard::~SignalGuard() {
    for (std::size_t i = 0; i < kFaultSignals.size(); ++i) {
        if (faults_caught_[i]) sigaction(kFaultSignals[i], &old_faults_[i], nullptr);
    }
    for (std::size_t i = 0; i < kGameSignals.size(); ++i) {
        if (caught_[i]) sigaction(kGameSignals[i], &old_[i], nullptr);
    }
    g_watch_write = -1;
    // The watchdog's blocking end: this byte always fits.
    fcntl(watch_write_, F_SETFL, 0);
    [[maybe_unused]] const ssize_t n = write(watch_write_, "q", 1);
    watchdog_.join();
    close(watch_read_);
    close(watch_write_);
    const int r = g_wake_read;
    const int w = g_wake_write;
    g_wake_write = -1;
    g_wake_read = -1;
    close(r);
    close(w);
}

// Sleeps until the first stop signal, then looks every few milliseconds for
// a write that the terminal holds, and ends the program if one is.
void SignalGuard::watch() {
    bool stopping = false;
    for (;;) {
        pollfd p{watch_read_, POLLIN, 0};
        const int n = poll(&p, 1, stopping ? kLookMs : -1);
        if (n > 0) {
            char c = 0;
            if (read(watch_read_, &c, 1) <= 0 || c == 'q') return;
            stopping = true;
        }
        if (!stopping || g_writing.load() == 0) continue;
        if (now_ms() - g_writing_since.load() < kHeldMs) continue;
        rescue_terminal();
        _exit(128 + g_stop);
    }
}

void set_terminal_rescue(const termios& modes, std::string_view leave_screen) {
    g_rescue = false;
    g_modes = modes;
    g_leave_length = std::min(leave_screen.size(), sizeof g_leave);
    std::memcpy(g_leave, leave_screen.data(), g_leave_length);
    g_rescue = true;
}

void clear_terminal_rescue() { g_rescue = false; }

TerminalWrite::TerminalWrite() {
    if (g_writing.fetch_add(1) == 0) g_writing_since = now_ms();
}

TerminalWrite::~TerminalWrite() { g_writing.fetch_sub(1); }

bool writable(int fd, int timeout_ms) {
    pollfd p{fd, POLLOUT, 0};
    for (;;) {
        const int n = poll(&p, 1, timeout_ms);
        if (n < 0 && errno == EINTR) continue;
        return n > 0 && (p.revents & POLLOUT) != 0;
    }
}

SignalIgnored::SignalIgnored(int signo) : signo_(signo) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(signo_, &ignore, &old_);
}

SignalIgnored::~SignalIgnored() { sigaction(signo_, &old_, nullptr); }

int SignalGuard::wake_fd() const { return g_wake_read; }

void SignalGuard::drain() const {
    char buf[64];
    while (read(g_wake_read, buf, sizeof buf) > 0) {
    }
}

int SignalGuard::stop_signal() const { return g_stop; }

bool SignalGuard::take_resize() const {
    if (g_resized == 0) return false;
    // Cleared before the caller reads the size, so a resize during the redraw counts again.
    g_resized = 0;
    return true;
}

}  // namespace console::term
