// Shared helpers for the trip's tests: a fresh game on a scripted console,
// forced draws by the value a routine should get, and tone logs compared
// by their shape (requests and the time between them).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/scripted.h"
#include "support/scripted_run.h"
#include "voyzen/core/game.h"

namespace voyzen::testing {

using test_support::trimmed;

// The rand() value that makes rnd(high) give `value`.
inline int draw(int value) { return value - 1; }

struct Trip {
    console::ScriptedConsole con;
    Game g{con};

    explicit Trip(std::string_view keys = {}) : con(keys) {}

    void sound(bool on) { g.st.s = on ? 'y' : 'n'; }
    // Forces what successive rnd calls give (each value as rnd gives it).
    void draws(std::initializer_list<int> values) {
        for (int v : values) con.random().force(draw(v));
    }
    // Runs a routine until it returns or the typed keys run out; true when
    // it returned by itself.
    bool run(const std::function<void(Game&)>& f) {
        return test_support::returns([&] { f(g); });
    }
    std::string row(int r) const { return trimmed(con.row(r)); }
    // The rows that hold text, as (row, text).
    std::vector<std::pair<int, std::string>> filled_rows() const {
        std::vector<std::pair<int, std::string>> out;
        for (int r = 1; r <= console::kRows; ++r)
            if (auto t = row(r); !t.empty()) out.emplace_back(r, t);
        return out;
    }
};

// A tone request with its time relative to the first request of a log.
struct Step {
    console::ToneRequest::Kind kind;
    int hz;
    console::Micros at;
    bool operator==(const Step&) const = default;
};

inline std::vector<Step> shape(const std::vector<console::ToneRequest>& log, std::size_t from = 0) {
    std::vector<Step> out;
    if (from >= log.size()) return out;
    const console::Micros t0 = log[from].at;
    for (std::size_t i = from; i < log.size(); ++i)
        out.push_back({log[i].kind, log[i].hz, log[i].at - t0});
    return out;
}

// A log with times relative to `origin` on the console's timeline.
inline std::vector<Step> shape_from(const std::vector<console::ToneRequest>& log, console::Micros origin) {
    std::vector<Step> out;
    for (const auto& r : log) out.push_back({r.kind, r.hz, r.at - origin});
    return out;
}

// An effect's log with times from the moment it was called (some open with
// silence before their first request).
inline std::vector<Step> timed(void (*fn)(console::Console&)) {
    console::ScriptedConsole c;
    fn(c);
    return shape_from(c.tones().log(), 0);
}

// The log of effects played one after another, with `pause_ms` of silence
// between two of them (0 for none), as the situations chain them.
inline std::vector<Step> effects(std::initializer_list<void (*)(console::Console&)> fns, int pause_ms = 0) {
    console::ScriptedConsole c;
    bool first = true;
    for (auto fn : fns) {
        if (!first && pause_ms > 0) c.delay(pause_ms);
        first = false;
        fn(c);
    }
    return shape(c.tones().log());
}

// How long an effect lasts on the virtual clock.
inline console::Micros duration_of(void (*fn)(console::Console&)) {
    console::ScriptedConsole c;
    fn(c);
    return c.now();
}

// A tone request without its time, for effects whose gaps vary.
struct Tone {
    console::ToneRequest::Kind kind;
    int hz;
    bool operator==(const Tone&) const = default;
};

inline std::vector<Tone> untimed(const std::vector<console::ToneRequest>& log) {
    std::vector<Tone> out;
    for (const auto& r : log) out.push_back({r.kind, r.hz});
    return out;
}

// The requests of effects played one after another, without their times.
inline std::vector<Tone> untimed(const std::vector<void (*)(console::Console&)>& fns) {
    console::ScriptedConsole c;
    for (auto fn : fns) fn(c);
    return untimed(c.tones().log());
}

inline std::ostream& operator<<(std::ostream& os, const Tone& t) {
    return os << (t.kind == console::ToneRequest::Kind::Sound ? "sound " : "nosound ") << t.hz;
}

inline std::ostream& operator<<(std::ostream& os, const Step& s) {
    return os << (s.kind == console::ToneRequest::Kind::Sound ? "sound " : "nosound ") << s.hz << " @"
              << s.at;
}

}  // namespace voyzen::testing
