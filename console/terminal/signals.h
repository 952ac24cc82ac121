// Flag-only signal handlers for the terminal session. The handlers only note
// the signal and wake the event loop through a pipe; everything else (ending
// the game, redrawing after a resize) happens in the normal flow. Two things
// cannot wait for the normal flow, and are done from here: a fault (or a
// signal sent to leave a core) puts the terminal's modes back before the
// signal's own action, and a write that a stopped terminal holds after a stop
// signal is given up, so the game still ends within a second.
#pragma once

#include <termios.h>

#include <csignal>
#include <string_view>
#include <thread>

#include "console/game_signals.h"

namespace console::term {

class SignalGuard {
public:
    // Installs the handlers for the game's signals (kGameSignals, and the
    // faults of kFaultSignals), without SA_RESTART, so a blocked wait
    // returns. Throws std::system_error when the wake-up pipes or the
    // watchdog's thread cannot be made.
    SignalGuard();
    ~SignalGuard();  // puts the previous handlers back
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

    // The read end of the pipe that each signal writes a byte into.
    int wake_fd() const;
    // Empties the pipe.
    void drain() const;
    // The first stop signal caught (kStopSignals), or 0.
    int stop_signal() const;
    // True once per batch of window-size changes.
    bool take_resize() const;

private:
    void watch();

    struct sigaction old_[kGameSignals.size()];
    bool caught_[kGameSignals.size()] = {};
    struct sigaction old_faults_[kFaultSignals.size()];
    bool faults_caught_[kFaultSignals.size()] = {};
    int watch_read_ = -1;
    int watch_write_ = -1;
    std::thread watchdog_;
};

// What the terminal is put back to where the front end cannot do it itself
// (a fault, a write held by a stopped terminal): the modes it had before the
// game, and the bytes that leave the game's screen (sent only if the
// terminal takes them at once).
void set_terminal_rescue(const termios& modes, std::string_view leave_screen);
// The terminal is back as it was: nothing more to put back.
void clear_terminal_rescue();

// Marks a write to the terminal while it lives. After a stop signal, one
// that the terminal holds for a quarter of a second is given up: the
// terminal's modes are put back and the program exits at once with the
// signal's status (128 + n).
class TerminalWrite {
public:
    TerminalWrite();
    ~TerminalWrite();
    TerminalWrite(const TerminalWrite&) = delete;
    TerminalWrite& operator=(const TerminalWrite&) = delete;
};

// True when `fd` takes a write within `timeout_ms`: a terminal whose output
// is stopped does not.
bool writable(int fd, int timeout_ms);

// Ignores a signal while it lives: SIGPIPE while --help is written, so that
// a closed pipe is a write error the program reports, not its death; SIGXFSZ
// while the program runs, so that a file-size limit is a failed write
// (EFBIG) that the journal takes back, not the program's death.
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
