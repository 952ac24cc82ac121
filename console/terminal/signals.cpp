/*
 * Turns signals into flags plus a byte in a pipe, so a poll wakes even for a signal that came just
 * before it. The state is global, as a handler gets no object, so only one SignalGuard may live at
 * a time. Drain the pipe before reading the flags, or a wake-up can be lost.
 */
#include "signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <system_error>

namespace console::term {
namespace {

volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_resized = 0;
int g_wake_read = -1;
int g_wake_write = -1;

extern "C" void on_signal(int signo) {
    // The write below may change errno under the interrupted code.
    const int saved = errno;
    if (signo == SIGWINCH) {
        g_resized = 1;
    } else if (g_stop == 0) {
        g_stop = signo;
    }
    if (g_wake_write >= 0) {
        const char byte = 1;
        // A full pipe already holds a wake-up; nothing is lost.
        [[maybe_unused]] const ssize_t n = write(g_wake_write, &byte, 1);
    }
    errno = saved;
}

}  // namespace

SignalGuard::SignalGuard() {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe");
    }
    g_wake_read = fds[0];
    g_wake_write = fds[1];
    // Cleared before the handlers go in, or a signal caught early would be wiped.
    g_stop = 0;
    g_resized = 0;
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked read or wait must return
    for (std::size_t i = 0; i < kGameSignals.size(); ++i) sigaction(kGameSignals[i], &sa, &old_[i]);
}

SignalGuard::~SignalGuard() {
    // Handlers go back first, so none writes to a closed or reused descriptor.
    for (std::size_t i = 0; i < kGameSignals.size(); ++i) sigaction(kGameSignals[i], &old_[i], nullptr);
    const int r = g_wake_read;
    const int w = g_wake_write;
    g_wake_write = -1;
    g_wake_read = -1;
    close(r);
    close(w);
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
