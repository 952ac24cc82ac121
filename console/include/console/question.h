// The single-key question both games ask: a prompt on a row of its own,
// answered by one key without echo.
#pragma once

#include <string_view>

#include "console/console.h"

namespace console {

// Clears the row from (col,row), waits 500 ms, prints `prompt` there and
// reads one key; repeats until the key is one of `accepted`, which lists
// every case it takes ("yYnN"). Returns the key as typed.
char ask_key(Console& con, int col, int row, const char* prompt, std::string_view accepted);

}  // namespace console
