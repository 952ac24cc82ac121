// The signals a game handles itself. The terminal front end catches them (a
// stop, a resize); any thread the program starts besides keeps them blocked,
// so that they always reach the game's thread.
#pragma once

#include <array>
#include <csignal>

namespace console {

inline constexpr std::array<int, 5> kGameSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH};

}  // namespace console
