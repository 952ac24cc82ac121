// Outside text (an argument, a TERM value, a line of a journal) as a message
// repeats it: nothing in it can drive the terminal the message goes to.
#pragma once

#include <string>
#include <string_view>

namespace console {

// Printable ASCII as itself; ESC as \e, and every other control character
// or byte outside printable ASCII as \x and two hex digits ("\x07",
// "\xff").
std::string safe_text(std::string_view text);

}  // namespace console
