// A long journal for the benchmarks: a table session of `keys` keys played
// on the scripted console (the smallest bet, typed long, and a stand after
// a refused key every hand, so the bankroll lasts and the keys are many),
// unfinished, as a game lost after its last key leaves it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "cardelo/table.h"
#include "console/journal.h"
#include "console/journal_recorder.h"
#include "support/scripted.h"
#include "support/text_sink.h"

namespace bench {

inline std::string long_journal(std::size_t keys, std::uint16_t seed, const char* version = "1.0.0") {
    console::ScriptedParts p;
    test_support::TextSink sink;
    console::JournalRecorder recorder(console::journal_header("cardelo", version, seed), &sink);
    console::JournalTap tap(p.frontend, recorder);
    console::Console con(tap, p.clock, p.speaker);
    con.fix_seed(seed);
    std::string pending;
    std::size_t typed = 0;
    p.frontend.on_key_needed = [&]() -> std::optional<int> {
        if (typed >= keys) return std::nullopt;
        if (pending.empty()) {
            const std::string s = con.screen().dump();
            const auto has = [&](const char* t) { return s.find(t) != std::string::npos; };
            if (has("instructions?") || has("split this pair") || has("insurance?")) pending = "n";
            else if (has("sound effects?")) pending = "y";
            else if (has("Place your bet") || has("Try again")) pending = "005.00\r";
            else if (has("Stand")) pending = "xs";  // a refused key, then stand
            else return std::nullopt;
        }
        ++typed;
        const int key = console::key_code(pending.front());
        pending.erase(0, 1);
        return key;
    };
    try {
        cardelo::Game g(con);
        g.main();
    } catch (const console::ScriptEnded&) {
    }
    return sink.text;
}

}  // namespace bench
