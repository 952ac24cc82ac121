// Effects played on a fresh console to get the log, the sound or the length
// they must have, and tone logs compared by their shape: the requests and
// the time between them, or the requests alone.
#pragma once

#include <ostream>
#include <vector>

#include "support/scripted.h"

namespace test_support {

using EffectFn = void (*)(console::Console&);

inline constexpr console::Micros ms(long long v) { return v * 1000; }

// One effect played on a fresh console: what the speaker was asked, what a
// listener hears up to its end, and how long it took on the virtual clock.
struct Played {
    std::vector<console::ToneRequest> log;
    std::vector<console::Audible> audible;
    console::Micros length = 0;
    bool ends_silent = false;
};

inline Played play(EffectFn effect) {
    console::ScriptedConsole con;
    effect(con);
    Played p;
    p.log = con.tones().log();
    p.length = con.now();
    p.audible = con.tones().audible(con.now());
    p.ends_silent = con.tones().ends_silent();
    return p;
}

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
    for (std::size_t i = from; i < log.size(); ++i) out.push_back({log[i].kind, log[i].hz, log[i].at - t0});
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
inline std::vector<Step> timed(EffectFn fn) { return shape_from(play(fn).log, 0); }

// Plays effects one after another on `c`, with `pause_ms` of silence
// between two of them (0 for none), as the situations chain them.
inline void play_effects(console::Console& c, const std::vector<EffectFn>& fns, int pause_ms) {
    for (std::size_t i = 0; i < fns.size(); ++i) {
        if (i > 0 && pause_ms > 0) c.delay(pause_ms);
        fns[i](c);
    }
}

// The log of effects played so.
inline std::vector<Step> effects(const std::vector<EffectFn>& fns, int pause_ms = 0) {
    console::ScriptedConsole c;
    play_effects(c, fns, pause_ms);
    return shape(c.tones().log());
}

// How long effects played so last on the virtual clock.
inline console::Micros effects_length(const std::vector<EffectFn>& fns, int pause_ms = 0) {
    console::ScriptedConsole c;
    play_effects(c, fns, pause_ms);
    return c.now();
}

// How long an effect lasts on the virtual clock.
inline console::Micros duration_of(EffectFn fn) { return play(fn).length; }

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
inline std::vector<Tone> untimed(const std::vector<EffectFn>& fns) {
    console::ScriptedConsole c;
    for (auto fn : fns) fn(c);
    return untimed(c.tones().log());
}

inline std::ostream& operator<<(std::ostream& os, const Tone& t) {
    return os << (t.kind == console::ToneRequest::Kind::Sound ? "sound " : "nosound ") << t.hz;
}

inline std::ostream& operator<<(std::ostream& os, const Step& s) {
    return os << (s.kind == console::ToneRequest::Kind::Sound ? "sound " : "nosound ") << s.hz << " @" << s.at;
}

}  // namespace test_support
