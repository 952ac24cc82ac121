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
// last screen in the terminal. The command line is read first, before the
// terminal is touched (see options.h): "--help" and "--version" are answered
// on stdout (status 0, or 1 when the answer cannot be written); "--seed N"
// fixes the seed of the game; anything else is refused on stderr with
// status 2. A terminal type that cannot place the cursor is refused with
// status 2 before anything is written to the terminal.
int play(int argc, char** argv, const GameInfo& info, const std::function<void(Console&)>& game);

}  // namespace console
