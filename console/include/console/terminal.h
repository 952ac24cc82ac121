// Running a game in the player's terminal.
#pragma once

#include <functional>

#include "console/console.h"
#include "console/options.h"

namespace console {

// Runs `game` on a full-screen terminal console and returns the exit status:
// 0 when the game ends, 1 when the input closes, 2 without a terminal,
// 128 + n after signal n (SIGINT, SIGTERM, SIGHUP, SIGQUIT). The terminal is
// restored and the speaker silenced on every way out; messages for the
// player go to stderr after that, and a game that ended by itself leaves its
// last screen in the terminal. "--help" and "--version" anywhere in argv are
// answered on stdout (status 0) before the terminal is touched; every other
// argument is ignored.
int play(int argc, char** argv, const GameInfo& info, const std::function<void(Console&)>& game);

}  // namespace console
