// Flag-only signal handlers for the terminal session. The handlers only note
// the signal and wake the event loop through a pipe; everything else (ending
// the game, redrawing after a resize) happens in the normal flow.
#pragma once

#include <csignal>

#include "console/game_signals.h"

namespace console::term {

class SignalGuard {
public:
    // Installs the handlers for the game's signals (kGameSignals), without
    // SA_RESTART, so a blocked wait returns. Throws std::system_error when
    // the wake-up pipe cannot be made.
    SignalGuard();
    ~SignalGuard();  // puts the previous handlers back
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

    // The read end of the pipe that each signal writes a byte into.
    int wake_fd() const;
    // Empties the pipe.
    void drain() const;
    // The first stop signal caught (INT, TERM, HUP, QUIT), or 0.
    int stop_signal() const;
    // True once per batch of window-size changes.
    bool take_resize() const;

private:
    struct sigaction old_[kGameSignals.size()];
};

// Ignores a signal while it lives: SIGPIPE while --help is written, so that
// a closed pipe is a write error the program reports, not its death.
class SignalIgnored {
public:
    explicit SignalIgnored(int signo);
    ~SignalIgnored();  // puts the previous handling back
    SignalIgnored(const SignalIgnored&) = delete;
    SignalIgnored& operator=(const SignalIgnored&) = delete;

private:
    int signo_;
    struct sigaction old_ {};
};

}  // namespace console::term
