// Kept apart from the front end: <term.h> defines capability names such as
// `bell` and `lines` as macros.
#include "terminal_type.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/safe_text.h"

namespace console::term {

std::string cannot_use_terminal() {
    const char* name = std::getenv("TERM");
    return "cannot use the terminal (TERM=" + safe_text(name ? name : "") + ")";
}

std::string terminal_type_problem() {
    std::string cannot = cannot_use_terminal();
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

std::string leave_screen_bytes() {
    std::string out;
    for (const char* name : {"sgr0", "cnorm", "rmcup"}) {
        const char* cap = tigetstr(const_cast<char*>(name));
        if (cap == nullptr || reinterpret_cast<std::intptr_t>(cap) == -1) continue;
        for (const char* p = cap; *p != '\0'; ++p) {
            // "$<5>" asks for a pause, which only the library can give.
            if (p[0] == '$' && p[1] == '<') {
                const char* end = std::strchr(p, '>');
                if (end != nullptr) {
                    p = end;
                    continue;
                }
            }
            out += *p;
        }
    }
    return out;
}

}  // namespace console::term
