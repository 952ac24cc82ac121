// The journal's figures: how long resuming a long journal takes, from its
// text to the screen waiting for the next key (the library's part of a
// resume: reading the journal and playing its keys through the game); what a
// key's write to a journal file costs; and how many bytes a key takes, in a
// long table session and in the recorded games of tests/recordings/ (with
// the bytes of a whole recorded trip to Mars).
//
//   journal_bench [benchmark flags]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "cardelo/table.h"
#include "console/journal.h"
#include "console/journal_playback.h"
#include "console/journal_recorder.h"
#include "journal_files.h"
#include "long_journal.h"
#include "support/scripted.h"
#include "verdict.h"

namespace {

constexpr std::size_t kKeys = 5000;
constexpr double kResumeGoalMs = 100.0;
constexpr double kWriteGoalUs = 50.0;
constexpr double kBytesPerKeyGoal = 3.0;
// A whole trip in "a few hundred bytes".
constexpr std::size_t kTripBytesGoal = 1000;
// Compared with the bare file name in the recordings folder. If no file has this name, the trip
// figures stay zero and main counts the goal as missed.
constexpr const char* kTripRecording = "voyzen_mars_landing.journal";
constexpr std::uint16_t kSeed = 4711;

std::string long_journal() { return bench::long_journal(kKeys, kSeed); }

// The benchmarks leave their results here and main prints them once they have run. Zero stands for
// a figure that was not taken.
struct Figures {
    double resume_ms = 0;
    std::size_t resumed_keys = 0;
    double write_us = 0;
    double bytes_per_key = 0;
    std::size_t journal_bytes = 0;
    std::size_t recordings = 0, recorded_keys = 0, recorded_bytes = 0;
    std::size_t trip_bytes = 0, trip_keys = 0;
};
Figures figures;

// The text is built on the first call and kept until the program ends, so both callers measure the
// same journal and may hold the reference. Callers fetch it before their loops, which keeps the
// building out of the timings.
const std::string& journal() {
    static const std::string text = long_journal();
    return text;
}

// From the journal's text to the game waiting for the next key.
void ResumeLongJournal(benchmark::State& state) {
    const std::string& text = journal();
    for (auto _ : state) {
        // The clock starts before the parsing, so reading the text, setting up the game and
        // replaying the keys all count.
        const auto start = std::chrono::steady_clock::now();
        const console::ParsedJournal parsed = console::parse_journal(text, "cardelo");
        console::ScriptedParts live;
        std::size_t waiting = 0;
        // Giving no key is what ends a run: ScriptEnded unwinds out of g.main() to the catch
        // below.
        live.frontend.on_key_needed = [&]() -> std::optional<int> {
            ++waiting;
            return std::nullopt;
        };
        // The console is built on the parts that Resume hands out, not on the live ones, so the
        // game gets the journal's keys first.
        console::Resume resume(live.frontend, live.clock, live.speaker, parsed.journal.keys);
        console::Console con(resume.frontend(), resume.clock(), resume.speaker());
        // The seed has to be in place before the game starts, or other cards would be dealt and
        // the recorded keys would answer the wrong prompts.
        con.fix_seed(parsed.journal.seed);
        try {
            cardelo::Game g(con);
            g.main();
        } catch (const console::ScriptEnded&) {
        }
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(waiting);
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        // The library wants seconds: 80 ms is passed as 0.08.
        state.SetIterationTime(ms / 1000.0);
        // Keeps the slowest run, not the mean, so a single run of 100 ms or more misses the goal.
        figures.resume_ms = std::max(figures.resume_ms, ms);
        figures.resumed_keys = parsed.journal.keys.size();
    }
    state.counters["keys"] = static_cast<double>(figures.resumed_keys);
}
BENCHMARK(ResumeLongJournal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One key appended to a journal file, as a game does after each key it reads.
void AppendKeyToJournalFile(benchmark::State& state) {
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array and not
    // a pointer to a literal.
    char folder[] = "/tmp/journal-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    {
        // The recorder holds a pointer to the file, so the file is declared first and destroyed
        // last. The block ends both before rmdir, which removes only an empty folder.
        console::term::JournalFile file(folder, 1714564803'000000);
        console::JournalRecorder recorder(console::journal_header("voyzen", "1.0.0", kSeed), &file);
        // Recorded before the clock starts, so whatever the first key costs beyond a later one
        // stays out of the mean.
        recorder.key('n');
        std::size_t n = 0;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            // One key in four is 13 and the rest are 'e': n = 0 gives 13, 1 to 3 give 'e', 4 gives
            // 13 again.
            recorder.key(n++ % 4 == 0 ? 13 : 'e');
        }
        const auto end = std::chrono::steady_clock::now();
        // The mean over the whole loop: 20,000 keys in 1 s would be 50 us each, which just misses
        // the goal, as main asks for less.
        if (n > 0) figures.write_us = std::chrono::duration<double, std::micro>(end - start).count() / static_cast<double>(n);
        // A note from the recorder is taken as a failure. It is looked at after the clock has
        // stopped, so the check costs the figure nothing.
        if (!recorder.note().empty()) state.SkipWithError(recorder.note().c_str());
        ::unlink(file.path().c_str());
    }
    ::rmdir(folder);
}
BENCHMARK(AppendKeyToJournalFile)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BytesPerKey(benchmark::State& state) {
    const std::string& text = journal();
    const auto parsed = console::parse_journal(text, "cardelo");
    for (auto _ : state) benchmark::DoNotOptimize(text.size());
    figures.journal_bytes = text.size();
    // The whole text counts, header included: 15,000 bytes for 5,000 keys would be 3.0, which
    // still meets the goal.
    figures.bytes_per_key = static_cast<double>(text.size()) / static_cast<double>(parsed.journal.keys.size());
    state.counters["bytes_per_key"] = figures.bytes_per_key;
}
BENCHMARK(BytesPerKey)->Iterations(1);

// Every recorded game: its journal's bytes against the keys it holds.
void BytesPerKeyOfTheRecordings(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the check for zero keys below reports it.
    for (const auto& e : fs::directory_iterator(RECORDINGS_DIR, ec)) {
        if (e.path().extension() != ".journal") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string t = text.str();
        // The journal's first word names its game, which the parser is given. Without a space,
        // find returns npos and the whole text is taken.
        const std::string game = t.substr(0, t.find(' '));
        const auto parsed = console::parse_journal(t, game);
        if (!parsed.ok()) {
            state.SkipWithError(("unreadable recording " + e.path().filename().string()).c_str());
            return;
        }
        ++figures.recordings;
        figures.recorded_keys += parsed.journal.keys.size();
        figures.recorded_bytes += t.size();
        if (e.path().filename() == kTripRecording) {
            figures.trip_bytes = t.size();
            figures.trip_keys = parsed.journal.keys.size();
        }
    }
    if (figures.recorded_keys == 0) {
        state.SkipWithError("no recordings in " RECORDINGS_DIR);
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(figures.recorded_bytes);
    state.counters["bytes_per_key"] =
        static_cast<double>(figures.recorded_bytes) / static_cast<double>(figures.recorded_keys);
}
BENCHMARK(BytesPerKeyOfTheRecordings)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::run_benchmarks(argc, argv)) return 1;
    std::printf("\n%-44s %12s %12s  %s\n", "figure", "measured", "goal", "");
    std::printf("%-44s %9.2f ms %9.0f ms  %s\n", ("resume a " + std::to_string(figures.resumed_keys) + "-key journal (slowest)").c_str(),
                figures.resume_ms, kResumeGoalMs, bench::verdict(figures.resume_ms < kResumeGoalMs));
    std::printf("%-44s %9.2f us %9.0f us  %s\n", "one key appended to a journal file", figures.write_us, kWriteGoalUs,
                bench::verdict(figures.write_us < kWriteGoalUs));
    std::printf("%-44s %12.2f %12.1f  %s   (%zu bytes in all)\n", "bytes per key of a long table session",
                figures.bytes_per_key, kBytesPerKeyGoal, bench::verdict(figures.bytes_per_key <= kBytesPerKeyGoal),
                figures.journal_bytes);
    const double recorded = figures.recorded_keys == 0 ? 0.0
                          : static_cast<double>(figures.recorded_bytes) / static_cast<double>(figures.recorded_keys);
    // With no keys the ratio is set to 0.0, which would pass the goal, so the verdict also asks
    // for at least one key.
    std::printf("%-44s %12.2f %12.1f  %s   (%zu games, %zu keys, %zu bytes)\n", "bytes per key of the recorded games",
                recorded, kBytesPerKeyGoal, bench::verdict(figures.recorded_keys > 0 && recorded <= kBytesPerKeyGoal),
                figures.recordings, figures.recorded_keys, figures.recorded_bytes);
    std::printf("%-44s %9zu B  %9zu B  %s   (%zu keys)\n", "a whole recorded trip to Mars", figures.trip_bytes,
                kTripBytesGoal, bench::verdict(figures.trip_bytes > 0 && figures.trip_bytes <= kTripBytesGoal), figures.trip_keys);
    // A missed goal shows only in the table; the exit status is 1 only when run_benchmarks returns
    // false.
    return 0;
}
