// Any stream of keys, with any seed, played at the blackjack table: the game
// never crashes or hangs, the shoe never deals a card twice between shuffles,
// and money stays within the table's limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "cardelo/table.h"
#include "support/scripted.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    console::ScriptedConsole con;
    con.set_time(data[0] | (data[1] << 8));
    for (std::size_t i = 2; i < size; ++i) con.type_key(data[i]);
    cardelo::Game game(con);
    try {
        game.main();
    } catch (const console::ScriptEnded&) {
    }
    const cardelo::Table& t = game.t;
    // Money stays within what the table's limits allow: no hand costs more
    // than four times the largest bet, insurance is half a bet at most, and
    // a stake never goes below nothing or past a doubled bet with insurance.
    if (t.bkrl < -4 * cardelo::kMaxBet) std::abort();
    if (t.insbet < 0 || t.insbet > cardelo::kMaxBet / 2) std::abort();
    if (t.bet < 0 || (t.bet > 2 * cardelo::kMaxBet + cardelo::kMaxBet / 2 && t.bet != cardelo::kLeave)) std::abort();
    if (t.crdctr < 0 || t.crdctr > cardelo::kShoeSize) std::abort();
    std::set<int> dealt;
    for (int i = 0; i < t.crdctr; ++i) {
        if (t.check[i] < 1 || t.check[i] > cardelo::kShoeSize) std::abort();
        if (!dealt.insert(t.check[i]).second) std::abort();
    }
    return 0;
}
