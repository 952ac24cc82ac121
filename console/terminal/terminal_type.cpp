// Kept apart from the front end: <term.h> defines capability names such as
// `bell` and `lines` as macros.
#include "terminal_type.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace console::term {

std::string terminal_type_problem() {
    const char* env = std::getenv("TERM");
    const std::string name = env ? env : "";
    std::string cannot = "cannot use the terminal (TERM=" + name + ")";
    int status = 0;
    // Reads the database entry only; nothing goes to the terminal.
    if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return cannot;
    char* const cup = tigetstr(const_cast<char*>("cup"));
    // tigetstr answers -1 for a name that is not a string capability.
    const bool places_cursor = cup != nullptr && reinterpret_cast<std::intptr_t>(cup) != -1;
    del_curterm(cur_term);
    if (!places_cursor) return cannot + ": it cannot place the cursor";
    return {};
}

}  // namespace console::term
