// The audio speaker, measured: each sequence is played through the device
// callback on SDL's disk driver (no sound card needed), as a game plays it
// (the console running ahead of the clock), and held against the offline
// render of its requests at their nominal stamps; held tones are measured
// for the power off their harmonics against a naive square; then the render
// cost. Every figure has its goal and PASS or MISS beside it. --wav=DIR also
// writes every sequence as a WAV file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "step_table.h"
#include "support/scripted.h"
#include "support/speaker_tee.h"
#include "synth.h"
#include "wav.h"

#if __has_include("voyzen/sound/sounds.h")
#include "voyzen/sound/sounds.h"
// Defined only when the header is on the include path, so a build without these tunes still
// compiles and sequences() leaves them out.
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
using test_support::as_events;
using test_support::holds;
using test_support::NoKeys;
using test_support::TeeSpeaker;

// A routine's tone requests and its full duration. The length can exceed the last stamp, since a
// routine may go on waiting after its last request, and play() waits out that remainder too.
struct Sequence {
    std::string name;
    std::vector<ToneRequest> log;  // stamps from 0
    Micros length;                 // until the routine returned
};

// Runs the routine once on a scripted console and keeps what it asked for, so the same requests
// can be replayed in real time by play() or rendered offline.
Sequence record(std::string name, const std::function<void(Console&)>& play) {
    console::ScriptedConsole con;
    const Micros t0 = con.now();
    play(con);
    std::vector<ToneRequest> log = con.tones().log();
    // Stamps become offsets from the routine's start; play() depends on this, as it measures its
    // first delay from 0.
    for (ToneRequest& r : log) r.at -= t0;
    return {std::move(name), std::move(log), con.now() - t0};
}

// User plus system time of the whole process, so work done on an audio thread is counted together
// with the console's own.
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
    int silences_moved = 0;         // silences the speaker re-timed to the clock
    double moved_ms = 0;
    std::int64_t slips = 0;
    bool exact = false;             // the device got the nominal schedule's render, bit for bit
    double pace = 0;                // the driver's samples over the clock's, while it played
    double cpu_share = 0;
};

// Tells whether the speaker is silent after a request, given whether it was silent before. The
// earlier state matters because some requests leave the timer as it was: such a request in a tone
// keeps the tone, and in a silence keeps the silence.
bool leaves_silent(const ToneRequest& r, bool before) {
    if (r.kind == ToneRequest::Kind::NoSound) return true;
    switch (console::pc_timer::classify(r.hz).effect) {
    case console::pc_timer::Effect::Unchanged: return before;
    case console::pc_timer::Effect::Tone: return false;
    case console::pc_timer::Effect::Silent: return true;
    }
    // Reached only by an effect outside the three cases, which is treated as no change.
    return before;
}

// Replays the sequence on a console with the real clock, as the game does.
Result play(const Sequence& seq) {
    // The process id keeps two benches running at once from writing to the same file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("audio_bench_" + std::to_string(getpid()) + ".raw")).string();
    // Must come before the speaker opens, because SDL reads this variable when it starts audio.
    // The final 1 replaces a value already in the environment.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    Result res;
    console::RealClock clock;
    console::AudioOptions options;
    options.device = path;
    // One trace entry for each request: the checks further down pair the trace with the log by
    // index.
    options.trace_capacity = seq.log.size();
    console::AudioSpeaker speaker(clock, options);
    speaker.open();
    const Micros opened = clock.now();
    const std::int64_t rendered_at_open = speaker.stats().rendered;
    // The tee keeps the requests as this run issues them, and the comparison below uses that log,
    // not the recorded one.
    TeeSpeaker tee(speaker);
    NoKeys keys;
    {
        // The inner scope ends the console's life before the speaker is closed.
        Console con(keys, clock, tee);
        const double c0 = cpu_seconds();
        const Micros w0 = clock.now();
        Micros prev = 0;
        for (const ToneRequest& r : seq.log) {
            // Recreates the gap between two stamps: 0, 250 and 500 us give two delays of 250 us,
            // while requests with equal stamps follow each other at once. The cast needs gaps that
            // fit an int, about 35 minutes.
            if (r.at > prev) con.delay_us(static_cast<int>(r.at - prev));
            prev = r.at;
            if (r.kind == ToneRequest::Kind::Sound)
                con.sound(r.hz);
            else
                con.nosound();
        }
        if (seq.length > prev) con.delay_us(static_cast<int>(seq.length - prev));
        // The console may be ahead of the clock here, so the end time is read only after it has
        // settled; otherwise the wall time could come out short.
        con.settle();
        const Micros w1 = clock.now();
        // Processor seconds over wall seconds: 0.03 s of work during 2 s of play is 0.015, shown
        // as 1.50%.
        res.cpu_share = (cpu_seconds() - c0) / (static_cast<double>(w1 - w0) / 1e6);
        res.wall_over_nominal = static_cast<double>(w1 - w0) / static_cast<double>(seq.length);
    }
    // The device may run behind the clock: wait for every request to render.
    for (int i = 0; i < 400 && speaker.trace().size() < seq.log.size(); ++i) {
        // Waits 10 ms at a time, at most 400 times, so a device that stalls holds the bench for
        // about 4 s. The size check below then rejects an incomplete trace.
        clock.sleep_until(clock.now() + 10'000);
    }
    clock.sleep_until(clock.now() + 50'000);
    // Samples rendered since opening over those the clock allows: in 2,000,000 us the clock makes
    // 96,000 samples, so 93,600 rendered give a pace of 0.975.
    res.pace = static_cast<double>(speaker.stats().rendered - rendered_at_open) /
               (static_cast<double>(clock.now() - opened) * console::synth::kRate / 1e6);
    // Close first, so that the counters, the trace and the file are complete before they are read.
    speaker.close();
    const console::AudioStats st = speaker.stats();
    const std::vector<std::int64_t> at = speaker.trace();
    const std::vector<ToneRequest>& log = tee.log.log();
    std::vector<std::int16_t> file;
    {
        std::ifstream in(path, std::ios::binary);
        // Raw 16-bit samples in the machine's byte order. A last read that gets fewer than two
        // bytes fails and adds nothing.
        std::int16_t v;
        while (in.read(reinterpret_cast<char*>(&v), sizeof v)) file.push_back(v);
    }
    std::remove(path.c_str());
    res.slips = st.slips;
    // The loop below pairs entry i of both lists, and the later front() and back() calls need at
    // least one request.
    if (at.size() != log.size() || log.empty()) return res;

    bool silent = true;
    // Step i is the span between requests i-1 and i, so the state left by request i-1 decides
    // whether it counts as tone or silence. The span after the last request is not counted.
    for (std::size_t i = 1; i < log.size(); ++i) {
        silent = leaves_silent(log[i - 1], silent);
        // Each stamp is converted before subtracting, so rounding does not build up along the log.
        // Stamps of 1000 and 2000 us are samples 48 and 96, a nominal step of 48.
        const std::int64_t nominal = samples_of(log[i].at) - samples_of(log[i - 1].at);
        const std::int64_t got = at[i] - at[i - 1];
        if (!silent) {
            ++res.tones;
            if (got == nominal) ++res.tones_exact;
        } else if (got != nominal) {
            ++res.silences_moved;
            // At 48 samples per millisecond, a silence 96 samples too long adds 2 ms. The sum is
            // signed, so longer and shorter silences cancel.
            res.moved_ms += static_cast<double>(got - nominal) / 48.0;
        }
    }
    // Equals the sum of got minus nominal over all the steps. When each tone is exact, it is
    // therefore the moved silences alone, in samples.
    res.length_error = (at.back() - at.front()) - (samples_of(log.back().at) - samples_of(log.front().at));
    // The nominal schedule: every request at its stamp, from where the
    // first was placed; what a device keeping the clock's pace plays.
    std::vector<console::synth::Event> ev = as_events(log, at.front() - samples_of(log.front().at));
    // A negative stop_at means that no stop was placed. Otherwise the reference needs the same
    // stop at the same sample, or its ending would differ from the device's.
    if (st.stop_at >= 0) ev.push_back({st.stop_at, console::synth::Event::Kind::Stop, 0});
    // The reference is rendered to the speaker's own sample count, so both cover the same span.
    res.exact = holds(file, console::synth::render(ev, st.rendered));
    return res;
}

// The 1500 ms make 72,000 samples, more than the 57,600 that print_table() renders, so the
// measured stretch never reaches the nosound. Shortening the delay must keep that margin.
void held(Console& con, int hz) {
    con.sound(static_cast<std::int16_t>(hz));
    con.delay(1500);
    con.nosound();
}

std::vector<Sequence> sequences() {
    std::vector<Sequence> list;
    // The name counts the tones: 3001 rising from 3000 to 6000 Hz and 2001 falling from 2500 to
    // 500 Hz. The single silent millisecond between them is extra.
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
    // Each pass has 111 steps of 250 us, or 12 samples, far shorter than a period of the pitches
    // they carry in places: at 700 Hz one takes about 69 samples.
    list.push_back(record("glide 250 us", [](Console& con) {
        for (int rep = 0; rep < 4; ++rep) {
            for (int f = 700; f <= 1800; f += 10) {
                con.sound(static_cast<std::int16_t>(f));
                con.delay_us(250);
            }
            // No nosound comes first, so the last pitch, 1800 Hz, sounds on through these 300 ms
            // until the next pass begins.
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

const char* verdict(bool pass) { return pass ? "PASS" : "MISS"; }

// A figure and its verdict, as one cell: "+0 smp PASS".
std::string cell(const std::string& figure, bool pass) { return figure + " " + verdict(pass); }

void print_table(const char* wav_dir) {
    // play() changes only the device and the trace capacity, so the default values printed here
    // are also those of the runs.
    const console::AudioOptions defaults;
    std::printf("Audio speaker on SDL's disk driver (48000 Hz, %d-sample buffers, %d-sample latency, the console\n"
                "up to %.0f ms ahead of the clock), each sequence against the render of its requests at their\n"
                "nominal stamps. tones exact: steps of a sounding tone that kept their exact sample length;\n"
                "moved: silences re-timed to the clock. The disk driver sleeps a buffer's time after each\n"
                "write, so it renders slower than the clock (its pace, below); the speaker follows the clock\n"
                "in silences, which moves them: where that alone misses a goal, the driver's pace is the cause.\n\n",
                defaults.buffer_samples, defaults.latency_samples, static_cast<double>(defaults.lead) / 1000.0);
    std::printf("%-18s %8s %18s %16s %16s %17s %8s %11s %12s %7s\n", "sequence", "nominal", "wall/nominal",
                "length", "tones exact", "moved", "slips", "bit-exact", "cpu", "pace");
    std::printf("%-18s %8s %18s %16s %16s %17s %8s %11s %12s %7s\n", "", "s", "(<= 1.001)", "(0 smp)", "(all)", "",
                "(0)", "(yes)", "(< 3 %)", "");
    int misses = 0, paced = 0;
    for (const Sequence& seq : sequences()) {
        const Result r = play(seq);
        char number[64];
        std::snprintf(number, sizeof number, "%.6f", r.wall_over_nominal);
        const std::string wall = cell(number, r.wall_over_nominal <= 1.001);
        std::snprintf(number, sizeof number, "%+lld smp", static_cast<long long>(r.length_error));
        const std::string length = cell(number, r.length_error == 0);
        std::snprintf(number, sizeof number, "%d/%d", r.tones_exact, r.tones);
        const std::string tones = cell(number, r.tones_exact == r.tones);
        // The other figures share one buffer because cell() copies it into a string; this one goes
        // straight to printf and needs its own.
        char moved[32];
        std::snprintf(moved, sizeof moved, "%d (%+.1f ms)", r.silences_moved, r.moved_ms);
        std::snprintf(number, sizeof number, "%lld", static_cast<long long>(r.slips));
        const std::string slips = cell(number, r.slips == 0);
        const std::string exact = cell(r.exact ? "yes" : "no", r.exact);
        std::snprintf(number, sizeof number, "%.2f%%", 100.0 * r.cpu_share);
        const std::string cpu = cell(number, r.cpu_share < 0.03);
        std::printf("%-18s %8.3f %18s %16s %16s %17s %8s %11s %12s %7.4f\n", seq.name.c_str(),
                    static_cast<double>(seq.length) / 1e6, wall.c_str(), length.c_str(), tones.c_str(), moved,
                    slips.c_str(), exact.c_str(), cpu.c_str(), r.pace);
        // Only moved silences part the render from the nominal one: the
        // driver's pace.
        const bool pace_alone = r.slips == 0 && r.tones_exact == r.tones && r.silences_moved > 0;
        if ((r.length_error != 0 || !r.exact) && pace_alone) {
            ++paced;
            std::printf("%-18s   length and bit-exact miss by the driver's pace alone (%.4f of the clock's)\n", "",
                        r.pace);
        } else {
            // Each comparison adds 0 or 1. They repeat in reverse the goals tested in the cells
            // above and printed in the heading, so a changed goal must be changed in all three
            // places.
            misses += (r.wall_over_nominal > 1.001) + (r.length_error != 0) + (r.tones_exact != r.tones) +
                      (r.slips != 0) + !r.exact + (r.cpu_share >= 0.03);
        }
        // Each sequence takes its real playing time, so a finished row is shown before the next
        // one starts.
        std::fflush(stdout);
        if (wav_dir) {
            const auto ev = as_events(seq.log, 0);
            // The WAV is an offline render from the recorded stamps, free of the driver's pace,
            // with 4800 more samples, 100 ms, for the end of the sound.
            const auto samples = console::synth::render(ev, samples_of(seq.length) + 4800);
            std::string name = seq.name;
            for (char& c : name)
                if (c == ' ') c = '_';
            bench::write_wav(std::string(wav_dir) + "/" + name + ".wav", samples, console::synth::kRate);
        }
    }
    std::printf("%d figures missed for a cause of the speaker's own; %d sequences missed by the driver's pace alone\n",
                misses, paced);

    std::printf("\nHeld tones: power off the harmonics, over the tone's power, and the loudest single component\n"
                "off them (aliases of the harmonics above the band, mostly), over the tone\n\n");
    std::printf("%-10s %10s %16s %10s %18s %18s\n", "request", "pitch Hz", "ours dB", "naive dB", "ours-naive dB",
                "worst spur dBc");
    std::printf("%-10s %10s %16s %10s %18s %18s\n", "", "", "(<= -70)", "", "(< 0)", "(<= -80)");
    for (int hz : {440, 2000, 5000, 9000}) {
        const auto h = static_cast<std::int16_t>(hz);
        // The harmonics are looked for at the timer's real pitch, since a whole divisor seldom
        // gives the request exactly: near 9000 Hz, divisors 132 and 133 give about 9039 and 8971
        // Hz. The dereference needs each listed request to have a pitch.
        const double f0 = *console::pc_timer::pitch(h);
        // Skips the first 200 ms, so the tone's onset stays out, and measures one full second.
        // That count also fits the 65,536-point spectrum uncut.
        const std::size_t from = 9600, count = 48000;
        const auto ours = console::synth::render(as_events(record("", [&](Console& c) { held(c, hz); }).log, 0),
                                                 static_cast<std::int64_t>(from + count));
        const auto naive = bench::naive_square(h, from + count);
        const double a = bench::non_harmonic_db(ours, from, count, f0);
        const double b = bench::non_harmonic_db(naive, from, count, f0);
        const double spur = bench::worst_spur_dbc(ours, from, count, f0);
        char x[32], y[32], z[32];
        std::snprintf(x, sizeof x, "%.1f", a);
        // Both figures are in dB, so the difference is a ratio: -80 against -20 shows -60.0, and a
        // negative value means less power off the harmonics than the naive square. The verdict
        // uses the unrounded figures.
        std::snprintf(y, sizeof y, "%.1f", a - b);
        std::snprintf(z, sizeof z, "%.1f", spur);
        std::printf("%-10d %10.2f %16s %10.1f %18s %18s\n", hz, f0, cell(x, a <= -70).c_str(), b,
                    cell(y, a < b).c_str(), cell(z, spur <= -80).c_str());
    }
    std::printf("\n");
    std::fflush(stdout);
}

// The render cost alone: one second of the 1 ms sweep.
void BM_RenderSweepSecond(benchmark::State& state) {
    // A thousand tones 48 samples apart, from 3000 to 5997 Hz; the last starts at sample 47,952
    // and fills the second. The list is built outside the timed loop, so only rendering is
    // measured.
    std::vector<console::synth::Event> ev;
    for (int i = 0; i < 1000; ++i)
        ev.push_back({i * 48, console::synth::Event::Kind::Sound, static_cast<std::int16_t>(3000 + 3 * i)});
    for (auto _ : state) benchmark::DoNotOptimize(console::synth::render(ev, 48000));
    // Items are samples, so the reported rate is samples rendered per second.
    state.SetItemsProcessed(state.iterations() * 48000);
}
BENCHMARK(BM_RenderSweepSecond)->Unit(benchmark::kMicrosecond);

// The synth's cost per second of audio, of a core: negligible is under 0.1 %.
constexpr double kRenderShareGoal = 0.001;

// Google Benchmark's own lines, each followed by its share of a core and
// the verdict.
class VerdictReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Tests for a prefix, because the reported name can carry a suffix. Renaming the
            // benchmark without this text would drop the verdict line. Runs with no iterations are
            // passed over before the division.
            if (run.benchmark_name().rfind("BM_RenderSweepSecond", 0) != 0 || run.iterations == 0) continue;
            // One iteration renders one second of audio, so the seconds it takes are directly the
            // share of a core: 0.0005 s is 0.050 % and passes.
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            std::printf("the synth: %.3f %% of a core per second of audio   goal < %.1f %%   %s\n", 100.0 * seconds,
                        100.0 * kRenderShareGoal, verdict(seconds < kRenderShareGoal));
        }
    }
};

// The step table is built on the synth's first use, once per process (on
// the page: when its audio worklet starts).
void print_table_build() {
    const auto t0 = std::chrono::steady_clock::now();
    // Constructing this object is what the timing covers; it is not used afterwards.
    const console::synth::Synth first;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("the step table (%d phases of %d taps) built in %.1f ms, once per process   goal < 50 ms   %s\n\n",
                console::synth::kStepPhases, console::synth::kStepTaps, ms, verdict(ms < 50));
}

}  // namespace

int main(int argc, char** argv) {
    const char* wav_dir = nullptr;
    std::vector<char*> rest;
    // Starts at 0 so the program name stays first, where the benchmark library expects it. The
    // --wav= option is taken out because the library would report it as unrecognized.
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--wav=", 6) == 0)
            wav_dir = argv[i] + 6;
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    // Must run before anything else that uses the synth, or the table would already exist and the
    // time shown would not include building it.
    print_table_build();
    print_table(wav_dir);
    benchmark::Initialize(&n, rest.data());
    // Flags are parsed after the tables, so a mistyped one is reported only once all the sequences
    // have played.
    if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 1;
    VerdictReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A MISS does not change the exit status; the verdicts are only printed.
    return 0;
}
