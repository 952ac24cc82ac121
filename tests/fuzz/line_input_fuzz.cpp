// Arbitrary keys typed into the number entry of both formats: the entry must
// end at ENTER, keep the echo on its row within the screen, and never yield a
// value that no typed number could give.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "support/scripted.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    console::ScriptedConsole con;
    for (std::size_t i = 0; i < size; ++i) con.type_key(data[i]);
    con.type("\r\r");
    const int col = 1 + (size > 0 ? data[0] % 80 : 0);
    const int row = 1 + (size > 1 ? data[1] % 25 : 0);
    con.gotoxy(col, row);
    std::int16_t guess = 77;
    float bet = 5.0f;
    try {
        while (con.keys_left() > 0) {
            const int row_before = con.screen().row();
            con.scanf(guess);
            // Only ENTER moves the echo off its row, and at most by one row.
            if (con.screen().col() != 1) std::abort();
            if (row_before < 25 && con.screen().row() != row_before + 1) std::abort();
            con.scanf(bet);
            if (!std::isfinite(bet)) std::abort();
        }
    } catch (const console::ScriptEnded&) {
    }
    return 0;
}
