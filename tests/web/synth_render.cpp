// Renders the games' own effects through the synth and prints a fingerprint
// of each: the event list as the scripted console recorded it and the
// samples rendered from it. Built natively and as WebAssembly, the two
// programs must print the same lines; a per-second hash shows where two
// renders part.
//
//     synth_render                  one line per effect
//     synth_render NAME             the samples of one effect, one per line
//     synth_render --events NAME    its events: sample, kind (0 sound,
//                                   1 off, 2 stop) and hz, then the length
//     synth_render --render LENGTH  renders the events read from stdin
//                                   (as --events writes them) to LENGTH
//                                   samples, one per line
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cardelo/sounds.h"
#include "support/scripted.h"
#include "synth.h"
#include "voyzen/sound/sounds.h"

namespace {

using console::Console;
using console::ToneRequest;
using console::synth::Event;

struct Effect {
    const char* name;
    std::function<void(Console&)> play;
};

// Requests at the timer's edges, retunes inside a half-cycle, microsecond
// steps and a stop, which the games' effects may not all reach.
void edges(Console& con) {
    for (const int hz : {37, 18, 0, 1000, -1, 23800, 23900, 32767, -32768, 19, 15000}) {
        con.sound(static_cast<std::int16_t>(hz));
        con.delay_us(10'437);
    }
    for (int hz = 700; hz <= 1800; hz += 10) {
        con.sound(static_cast<std::int16_t>(hz));
        con.delay_us(250);
    }
    con.nosound();
    con.delay(3);
}

const std::vector<Effect>& effects() {
    static const std::vector<Effect> list = {
        {"edges", edges},
        {"voyzen.introsnd", voyzen::sound::introsnd},
        {"voyzen.blastoffsnd", voyzen::sound::blastoffsnd},
        {"voyzen.timewarpsnd", voyzen::sound::timewarpsnd},
        {"voyzen.shotdownsnd", voyzen::sound::shotdownsnd},
        {"voyzen.spinsweep", voyzen::sound::spinsweep},
        {"cardelo.introsnd", cardelo::sound::introsnd},
        {"cardelo.bjsnd", cardelo::sound::bjsnd},
        {"cardelo.shufflesnd", cardelo::sound::shufflesnd},
        {"cardelo.brokesnd", cardelo::sound::brokesnd},
    };
    return list;
}

struct Rendered {
    std::vector<ToneRequest> log;
    std::vector<Event> events;
    std::int64_t length = 0;
    std::vector<std::int16_t> samples;
};

// A tail after the last request: the steps and the DC blocker settle.
constexpr std::int64_t kTail = 4800;

Rendered render(const Effect& effect) {
    console::ScriptedConsole con;
    effect.play(con);
    Rendered r;
    r.log = con.tones().log();
    std::vector<Event>& events = r.events;
    for (const ToneRequest& t : r.log) {
        events.push_back({console::synth::samples_of(t.at),
                          t.kind == ToneRequest::Kind::Sound ? Event::Kind::Sound : Event::Kind::NoSound, t.hz});
    }
    const std::int64_t end = console::synth::samples_of(con.now());
    events.push_back({end, Event::Kind::Stop, 0});
    r.length = end + kTail;
    r.samples = console::synth::render(events, r.length);
    return r;
}

// 64-bit FNV-1a.
class Hash {
public:
    void add(std::int64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            h_ ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xff;
            h_ *= 0x100000001b3ULL;
        }
    }
    std::string hex() const {
        char buf[20];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
        return buf;
    }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

void fingerprint(const Effect& effect) {
    const Rendered r = render(effect);
    Hash events;
    for (const ToneRequest& t : r.log) {
        events.add(static_cast<int>(t.kind), 1);
        events.add(t.hz, 2);
        events.add(t.at, 8);
    }
    Hash all;
    std::string seconds;
    std::size_t nonzero = 0;
    for (std::size_t i = 0; i < r.samples.size(); i += console::synth::kRate) {
        Hash second;
        for (std::size_t j = i; j < r.samples.size() && j < i + console::synth::kRate; ++j) {
            second.add(r.samples[j], 2);
            all.add(r.samples[j], 2);
            if (r.samples[j] != 0) ++nonzero;
        }
        seconds += (i == 0 ? "" : ",") + second.hex().substr(0, 8);
    }
    std::printf("%s requests=%zu events=%s samples=%zu nonzero=%zu audio=%s seconds=%s\n", effect.name,
                r.log.size(), events.hex().c_str(), r.samples.size(), nonzero, all.hex().c_str(), seconds.c_str());
}

}  // namespace

// Events as --events prints them, from stdin, rendered from a fresh synth.
int render_stdin(long long length) {
    std::vector<Event> events;
    long long at = 0;
    int kind = 0, hz = 0;
    while (std::scanf("%lld %d %d", &at, &kind, &hz) == 3) {
        if (kind < 0 || kind > 2 || hz < -32768 || hz > 32767) return 2;
        events.push_back({at, static_cast<Event::Kind>(kind), static_cast<std::int16_t>(hz)});
    }
    for (const std::int16_t v : console::synth::render(events, length)) std::printf("%d\n", v);
    return 0;
}

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--render") == 0) return render_stdin(std::atoll(argv[2]));
    const bool events = argc > 2 && std::strcmp(argv[1], "--events") == 0;
    if (argc > 1) {
        const char* name = argv[events ? 2 : 1];
        for (const Effect& e : effects()) {
            if (std::strcmp(e.name, name) != 0) continue;
            const Rendered r = render(e);
            if (events) {
                for (const Event& ev : r.events) {
                    std::printf("%lld %d %d\n", static_cast<long long>(ev.at), static_cast<int>(ev.kind), ev.hz);
                }
                std::printf("%lld\n", static_cast<long long>(r.length));
            } else {
                for (const std::int16_t v : r.samples) std::printf("%d\n", v);
            }
            return 0;
        }
        std::fprintf(stderr, "synth_render: no effect named %s\n", name);
        return 2;
    }
    for (const Effect& e : effects()) fingerprint(e);
    return 0;
}
