// The signals a game handles itself. The terminal front end catches them (a
// stop, a resize); any thread the program starts besides keeps them blocked,
// so that they always reach the game's thread.
#pragma once

#include <array>
#include <csignal>
#include <cstddef>

namespace console {

// Signals that end the game as Ctrl-C does: the terminal put back, status
// 128 + n. The first four are always caught; the others only where the
// program was not started with them ignored (or handled, as a sanitizer
// handles some).
inline constexpr std::array<int, 14> kStopSignals = {
    SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1,
    SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR,  SIGSTKFLT,
};
inline constexpr std::size_t kAlwaysCaught = 4;

// Faults, and signals sent to leave a core: nothing can go on after one, so
// the terminal's modes are put back on the spot and the signal's own action
// follows.
inline constexpr std::array<int, 7> kFaultSignals = {SIGABRT, SIGTRAP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGSYS};

// The stop signals and the resize: what the game's thread alone receives.
constexpr std::array<int, kStopSignals.size() + 1> stops_and_resize() {
    std::array<int, kStopSignals.size() + 1> all{};
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) all[i] = kStopSignals[i];
    all[kStopSignals.size()] = SIGWINCH;
    return all;
}
inline constexpr std::array<int, kStopSignals.size() + 1> kGameSignals = stops_and_resize();

}  // namespace console
