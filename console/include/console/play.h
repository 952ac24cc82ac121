// What a game's main() calls. Each front end library (the terminal's, the
// page's) defines play() over the core's start_game() (start.h), so the
// same main.cpp makes the game of every edition.
#pragma once

#include <functional>

#include "console/console.h"
#include "console/options.h"
#include "console/record.h"

namespace console {

// Reads the command line, runs `game` on the front end's console (or shows
// its record of play, from the finished journals) and returns the exit
// status: 0 when the game ends, 1 when its input closes or
// it stops on an error, 2 for a command line or a place it cannot play in,
// 128 + n after signal n.
int play(int argc, char** argv, const GameInfo& info, const GameEntry& game);

}  // namespace console
