/*
 * Hands a game its scripted keys one at a time, asking on_key_needed once the queue is empty and
 * throwing ScriptEnded when that yields none.
 */
#include "support/scripted.h"

namespace console {

void ScriptedFrontend::present(const Screen& screen) {
    ++presents_;
    if (on_present) on_present(screen);
}

int ScriptedFrontend::read_key() {
    if (keys.empty() && on_key_needed) {
        if (auto k = on_key_needed()) keys.push_back(*k);
    }
    if (keys.empty()) throw ScriptEnded();
    const int k = keys.front();
    keys.pop_front();
    ++reads;
    return k;
}

void ScriptedFrontend::bell() { bells.push_back(clock ? clock->now() : 0); }

// ScriptedParts is the first base, so the parts exist before Console is given them.
ScriptedConsole::ScriptedConsole(std::string_view typed) : ScriptedParts(), Console(frontend, clock, speaker, &chance) {
    frontend.clock = &clock;
    type(typed);
}

void ScriptedConsole::type(std::string_view keys) {
    for (char c : keys) frontend.keys.push_back(key_code(c));
}

}  // namespace console
