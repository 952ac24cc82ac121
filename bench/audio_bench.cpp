// The audio speaker, measured: each sequence is played through the device
// callback on SDL's disk driver (no sound card needed) and checked against
// the offline render; held tones are measured for the power off their
// harmonics against a naive square. Prints a table of ratios, then the
// render cost. --wav=DIR also writes every sequence as a WAV file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "audio_analysis.h"
#include "audio_speaker.h"
#include "console/pc_timer.h"
#include "console/scripted.h"
#include "synth.h"
#include "wav.h"

#if __has_include("voyzen/sound/sounds.h")
#include "voyzen/sound/sounds.h"
#define BENCH_HAS_VOYZEN 1
#endif
#if __has_include("cardelo/sounds.h")
#include "cardelo/sounds.h"
#define BENCH_HAS_CARDELO 1
#endif

namespace {

using console::Console;
using console::Micros;
using console::ToneRequest;
using console::synth::samples_of;

struct Sequence {
    std::string name;
    std::vector<ToneRequest> log;  // stamps from 0
    Micros length;                 // until the routine returned
};

Sequence record(std::string name, const std::function<void(Console&)>& play) {
    console::ScriptedConsole con;
    const Micros t0 = con.now();
    play(con);
    std::vector<ToneRequest> log = con.tones().log();
    for (ToneRequest& r : log) r.at -= t0;
    return {std::move(name), std::move(log), con.now() - t0};
}

std::vector<console::synth::Event> events_of(const std::vector<ToneRequest>& log, std::int64_t offset) {
    std::vector<console::synth::Event> out;
    for (const ToneRequest& r : log)
        out.push_back({samples_of(r.at) + offset,
                       r.kind == ToneRequest::Kind::Sound ? console::synth::Event::Kind::Sound
                                                          : console::synth::Event::Kind::NoSound,
                       r.hz});
    return out;
}

class NoKeys : public console::Frontend {
public:
    void present(const console::Screen&) override {}
    int read_key() override { throw console::InputClosed(); }
    void bell() override {}
};

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Result {
    double wall_over_nominal = 0;
    std::int64_t length_error = 0;  // rendered span minus nominal, in samples
    int tones = 0, tones_exact = 0; // steps while a tone sounded, and how many kept their samples
    int silences_moved = 0;         // silences the speaker re-timed to its nominal latency
    double moved_ms = 0;
    std::int64_t slips = 0;
    bool exact = false;             // the device got the offline render, bit for bit
    double cpu_share = 0;
};

// Keeps the stamps as the console made them, on their way to the speaker.
class Tee : public console::Speaker {
public:
    explicit Tee(console::Speaker& real) : real_(real) {}
    void sound(std::int16_t hz, Micros at) override { real_.sound(hz, at); log.sound(hz, at); }
    void nosound(Micros at) override { real_.nosound(at); log.nosound(at); }
    console::RecordingSpeaker log;

private:
    console::Speaker& real_;
};

bool leaves_silent(const ToneRequest& r, bool before) {
    if (r.kind == ToneRequest::Kind::NoSound) return true;
    switch (console::pc_timer::classify(r.hz).effect) {
    case console::pc_timer::Effect::Unchanged: return before;
    case console::pc_timer::Effect::Tone: return false;
    case console::pc_timer::Effect::Silent: return true;
    }
    return before;
}

// Replays the sequence on a console with the real clock, as the game does.
Result play(const Sequence& seq) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("audio_bench_" + std::to_string(getpid()) + ".raw")).string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    Result res;
    console::RealClock clock;
    console::AudioOptions options;
    options.device = path;
    options.trace_capacity = seq.log.size();
    console::AudioSpeaker speaker(clock, options);
    speaker.open();
    Tee tee(speaker);
    NoKeys keys;
    {
        Console con(keys, clock, tee);
        const double c0 = cpu_seconds();
        const Micros w0 = clock.now();
        Micros prev = 0;
        for (const ToneRequest& r : seq.log) {
            if (r.at > prev) con.delay_us(static_cast<int>(r.at - prev));
            prev = r.at;
            if (r.kind == ToneRequest::Kind::Sound)
                con.sound(r.hz);
            else
                con.nosound();
        }
        if (seq.length > prev) con.delay_us(static_cast<int>(seq.length - prev));
        const Micros w1 = clock.now();
        res.cpu_share = (cpu_seconds() - c0) / (static_cast<double>(w1 - w0) / 1e6);
        res.wall_over_nominal = static_cast<double>(w1 - w0) / static_cast<double>(seq.length);
    }
    // The device may run behind the clock: wait for every request to render.
    for (int i = 0; i < 400 && speaker.trace().size() < seq.log.size(); ++i) {
        clock.sleep_until(clock.now() + 10'000);
    }
    clock.sleep_until(clock.now() + 50'000);
    speaker.close();
    const console::AudioStats st = speaker.stats();
    const std::vector<std::int64_t> at = speaker.trace();
    const std::vector<ToneRequest>& log = tee.log.log();
    std::vector<std::int16_t> file;
    {
        std::ifstream in(path, std::ios::binary);
        std::int16_t v;
        while (in.read(reinterpret_cast<char*>(&v), sizeof v)) file.push_back(v);
    }
    std::remove(path.c_str());
    res.slips = st.slips;
    if (at.size() != log.size() || log.empty()) return res;

    std::vector<console::synth::Event> ev = events_of(log, 0);
    bool silent = true;
    for (std::size_t i = 0; i < ev.size(); ++i) {
        ev[i].at = at[i];
        if (i > 0) {
            const std::int64_t nominal = samples_of(log[i].at) - samples_of(log[i - 1].at);
            const std::int64_t got = at[i] - at[i - 1];
            if (!silent) {
                ++res.tones;
                if (got == nominal) ++res.tones_exact;
            } else if (got != nominal) {
                ++res.silences_moved;
                res.moved_ms += static_cast<double>(got - nominal) / 48.0;
            }
        }
        silent = leaves_silent(log[i], silent);
    }
    res.length_error = (at.back() - at.front()) - (samples_of(log.back().at) - samples_of(log.front().at));
    if (st.stop_at >= 0) ev.push_back({st.stop_at, console::synth::Event::Kind::Stop, 0});
    // The driver may write a buffer or two of silence before the device
    // starts; after that, and silence after the render.
    const auto want = console::synth::render(ev, st.rendered);
    for (std::size_t lead = 0; !res.exact && lead + want.size() <= file.size(); lead += 480) {
        res.exact = std::all_of(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(lead), [](auto v) { return v == 0; }) &&
                    std::equal(want.begin(), want.end(), file.begin() + static_cast<std::ptrdiff_t>(lead)) &&
                    std::all_of(file.begin() + static_cast<std::ptrdiff_t>(lead + want.size()), file.end(),
                                [](auto v) { return v == 0; });
    }
    return res;
}

void held(Console& con, int hz) {
    con.sound(static_cast<std::int16_t>(hz));
    con.delay(1500);
    con.nosound();
}

std::vector<Sequence> sequences() {
    std::vector<Sequence> list;
    list.push_back(record("5002 x 1 ms", [](Console& con) {
        for (int f = 3000; f <= 6000; ++f) {
            con.sound(static_cast<std::int16_t>(f));
            con.delay(1);
        }
        con.nosound();
        con.delay(1);
        for (int f = 2500; f >= 500; --f) {
            con.sound(static_cast<std::int16_t>(f));
            con.delay(1);
        }
        con.nosound();
    }));
    list.push_back(record("glide 250 us", [](Console& con) {
        for (int rep = 0; rep < 4; ++rep) {
            for (int f = 700; f <= 1800; f += 10) {
                con.sound(static_cast<std::int16_t>(f));
                con.delay_us(250);
            }
            con.delay(300);
        }
        con.nosound();
    }));
#ifdef BENCH_HAS_VOYZEN
    list.push_back(record("trip blastoffsnd", voyzen::sound::blastoffsnd));
    list.push_back(record("trip shotdownsnd", voyzen::sound::shotdownsnd));
    list.push_back(record("trip anthemsnd", voyzen::sound::anthemsnd));
#endif
#ifdef BENCH_HAS_CARDELO
    list.push_back(record("table winfinsnd", cardelo::sound::winfinsnd));
    list.push_back(record("table brokesnd", cardelo::sound::brokesnd));
#endif
    return list;
}

void print_table(const char* wav_dir) {
    std::printf("Audio speaker on SDL's disk driver (48000 Hz, 480-sample buffers, 40 ms latency)\n");
    std::printf("tones exact: steps of a sounding tone that kept their exact sample length;\n"
                "moved: silences re-timed to the nominal latency (the disk driver's pacing\n"
                "runs behind the clock, and the speaker follows it only in silences)\n\n");
    std::printf("%-18s %8s %12s %10s %13s %16s %6s %9s %7s\n", "sequence", "nominal", "wall/nominal",
                "length", "tones exact", "moved", "slips", "bit-exact", "cpu");
    std::printf("%-18s %8s %12s %10s %13s %16s %6s %9s %7s\n", "", "s", "(<=1.001)", "(0 smp)", "(all)", "",
                "(0)", "", "(<3 %)");
    for (const Sequence& seq : sequences()) {
        const Result r = play(seq);
        char length[32], tones[32], moved[32];
        std::snprintf(length, sizeof length, "%+lld smp", static_cast<long long>(r.length_error));
        std::snprintf(tones, sizeof tones, "%d/%d", r.tones_exact, r.tones);
        std::snprintf(moved, sizeof moved, "%d (%+.1f ms)", r.silences_moved, r.moved_ms);
        std::printf("%-18s %8.3f %12.6f %10s %13s %16s %6lld %9s %6.2f%%\n", seq.name.c_str(),
                    static_cast<double>(seq.length) / 1e6, r.wall_over_nominal, length, tones, moved,
                    static_cast<long long>(r.slips), r.exact ? "yes" : "NO", 100.0 * r.cpu_share);
        std::fflush(stdout);
        if (wav_dir) {
            const auto ev = events_of(seq.log, 0);
            const auto samples = console::synth::render(ev, samples_of(seq.length) + 4800);
            std::string name = seq.name;
            for (char& c : name)
                if (c == ' ') c = '_';
            bench::write_wav(std::string(wav_dir) + "/" + name + ".wav", samples, console::synth::kRate);
        }
    }

    std::printf("\nHeld tones: power off the harmonics, over the tone's power\n\n");
    std::printf("%-10s %10s %12s %12s %14s\n", "request", "pitch Hz", "ours dB", "naive dB", "ours-naive dB");
    for (int hz : {440, 2000, 5000, 9000}) {
        const auto h = static_cast<std::int16_t>(hz);
        const double f0 = *console::pc_timer::pitch(h);
        const std::size_t from = 9600, count = 48000;
        const auto ours = console::synth::render(events_of(record("", [&](Console& c) { held(c, hz); }).log, 0),
                                                 static_cast<std::int64_t>(from + count));
        const auto naive = bench::naive_square(h, from + count);
        const double a = bench::non_harmonic_db(ours, from, count, f0);
        const double b = bench::non_harmonic_db(naive, from, count, f0);
        std::printf("%-10d %10.2f %12.1f %12.1f %14.1f\n", hz, f0, a, b, a - b);
    }
    std::printf("\n");
    std::fflush(stdout);
}

// The render cost alone: one second of the 1 ms sweep.
void BM_RenderSweepSecond(benchmark::State& state) {
    std::vector<console::synth::Event> ev;
    for (int i = 0; i < 1000; ++i)
        ev.push_back({i * 48, console::synth::Event::Kind::Sound, static_cast<std::int16_t>(3000 + 3 * i)});
    for (auto _ : state) benchmark::DoNotOptimize(console::synth::render(ev, 48000));
    state.SetItemsProcessed(state.iterations() * 48000);
}
BENCHMARK(BM_RenderSweepSecond)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const char* wav_dir = nullptr;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--wav=", 6) == 0)
            wav_dir = argv[i] + 6;
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    print_table(wav_dir);
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
