// Any stream of keys, with any seed, played through a whole trip: the trip
// never crashes or hangs, its counters stay in their ranges, and it always
// ends either by itself or when the keys run out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "support/scripted.h"
#include "voyzen/core/game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    console::ScriptedConsole con;
    con.set_time(data[0] | (data[1] << 8));
    for (std::size_t i = 2; i < size; ++i) con.type_key(data[i]);
    voyzen::Game game(con);
    try {
        game.main();
    } catch (const console::ScriptEnded&) {
    }
    const voyzen::TripState& st = game.st;
    if (st.dmgctr < 0 || st.dmgctr > 6 || st.wrnctr < 0 || st.wrnctr > 4) std::abort();
    if (st.fuel > 400 || st.fuel < -20 || st.fuel % 10 != 0) std::abort();
    if (st.crashsw < 0 || st.crashsw > 1 || st.shotdownsw < 0 || st.shotdownsw > 1) std::abort();
    if (st.dist > 350 || st.dist < -20) std::abort();
    return 0;
}
