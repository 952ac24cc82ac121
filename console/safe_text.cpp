/*
 * Makes text fit to show by keeping printable characters and spelling out the rest: ESC becomes
 * \e, another byte \x and two hex digits, so 7 gives \x07.
 */
#include "console/safe_text.h"

#include "console/screen.h"

namespace console {

std::string safe_text(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (is_printable(u)) {
            out += c;
        } else if (u == 27) {
            out += "\\e";
        } else {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

}  // namespace console
