// Whether the terminal type in TERM can show a full-screen game, asked of
// the terminal database before anything is written to the terminal.
#pragma once

#include <string>

namespace console::term {

// Empty when the type will do; otherwise one line saying why not, naming
// the type: unknown to the database, or without cursor addressing.
std::string terminal_type_problem();

// "cannot use the terminal (TERM=...)": the type in TERM, shown safely, is
// not one to play in.
std::string cannot_use_terminal();

// What leaves the game's screen on the terminal now in use (attributes
// off, the cursor shown, the alternate screen left), with any padding taken
// out: bytes a rescue can send without the terminal library.
std::string leave_screen_bytes();

}  // namespace console::term
