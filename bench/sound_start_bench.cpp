// The terminal's first sound as a player meets it: the real programs in a
// pseudo-terminal, their sound through SDL's PulseAudio driver into a
// private server (tests/sound_server: a null sink, suspended after 1 s
// idle), the sink's monitor recorded and each read stamped on the monotonic
// clock. A figure runs from the key written to the terminal to the first
// sample of the tone it starts at the sink, in the states a desktop has:
//
//   - awake: the sink running when the game starts; Y answered 2.5 s after
//     the sound question shows;
//   - asleep: the sink suspended past its idle timeout when the game starts;
//     Y after 2.5 s;
//   - quick: the sink awake, Y answered 0.3 s after the question shows;
//   - quick and asleep: both at once;
//
// for a new game (the opening whistle, which must also be whole: sample for
// sample the offline render, but for the silence of underruns) and for
// `cardelo --resume` of a 5,000-key journal with sound on (its time to the
// screen, then the first tone: the bet's, from its ENTER typed as long after
// the screen). The instructions question is answered 0.3 s after it shows.
// Then the game and the server's CPU at a prompt, side by side, and what of
// the server a game answered N keeps.
//
// Set SOUND_START_BEFORE to a folder holding another build's voyzen and
// cardelo to measure it in the same run, turn about, beside this one;
// SOUND_START_ROUNDS sets the runs of each figure (default 4), and
// SOUND_START_ONLY=voyzen,cardelo,resume,cpu,held measures only those.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cardelo/sounds.h"
#include "console/journal.h"
#include "support/scripted.h"
#include "heard.h"
#include "long_journal.h"
#include "project/version.h"
#include "pty_harness.h"
#include "sound_server.h"
#include "support/state_home.h"
#include "verdict.h"
#include "voyzen/sound/sounds.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using sound_server::Recording;
using sound_server::Samples;
using sound_server::Server;
using sound_server::clients_of;
using sound_server::sdl_threads;
using SteadyClock = std::chrono::steady_clock;

constexpr double kToneGoalMs = 20.0;
constexpr double kScreenGoalMs = 100.0;
constexpr double kPromptCpuGoal = 0.5;  // % of a core, the game's
constexpr std::size_t kResumeKeys = 5000;
constexpr e2e::Timeout kLong = 30000ms;

struct Build {
    std::string label;
    std::string voyzen;
    std::string cardelo;
};

enum class Sink { Awake, Asleep };

struct State {
    const char* name;
    Sink sink;
    std::chrono::milliseconds answer_after;
};

const State kStates[] = {
    {"sink awake, Y after 2.5 s", Sink::Awake, 2500ms},
    {"sink asleep, Y after 2.5 s", Sink::Asleep, 2500ms},
    {"sink awake, Y after 0.3 s", Sink::Awake, 300ms},
    {"sink asleep, Y after 0.3 s", Sink::Asleep, 300ms},
};

struct Game {
    const char* name;
    std::string Build::*program;
    void (*whistle)(console::Console&);
    const char* after;  // the screen once the whistle is over
};

const Game kGames[] = {
    {"voyzen", &Build::voyzen, voyzen::sound::introsnd, "Press B when ready to blast off"},
    {"cardelo", &Build::cardelo, cardelo::sound::introsnd, "Place your bet"},
};

double ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

// The sink in the state asked for, and its monitor recorded: from now when
// awake; asleep, from the first stream that plays into it, which then wakes
// it as on a desktop.
std::unique_ptr<Recording> listen(const Server& server, Sink sink, std::string* error) {
    if (sink == Sink::Asleep) {
        if (!server.wait_for_sink_state("SUSPENDED", 15s)) {
            *error = "the sink never fell asleep";
            return nullptr;
        }
        return std::make_unique<Recording>(server, Recording::Start::WithFirstStream);
    }
    auto rec = std::make_unique<Recording>(server);
    if (!rec->wait_started(5s) || !server.wait_until_awake(5s)) {
        *error = "the sink did not wake for the recording";
        return nullptr;
    }
    return rec;
}

// Until the recording has been silent for `quiet` after something sounded.
void wait_for_quiet(const Recording& rec, std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    const auto deadline = SteadyClock::now() + timeout;
    const std::int64_t need = quiet.count() * sound_server::kRate / 1000;
    while (SteadyClock::now() < deadline) {
        const Samples s = rec.samples();
        std::int64_t last = -1;
        for (std::size_t i = s.size(); i-- > 0;) {
            if (s[i] != 0) {
                last = static_cast<std::int64_t>(i);
                break;
            }
        }
        if (last >= 0 && static_cast<std::int64_t>(s.size()) - last > need) return;
        std::this_thread::sleep_for(50ms);
    }
}

e2e::Options with_server(const Server& server, const std::string& state_home = "") {
    e2e::Options o;
    o.env = server.client_env();
    if (!state_home.empty()) o.env.push_back(state_home);
    o.stderr_path = "/dev/null";
    return o;
}

// The prompt on the screen and the game waiting for its answer.
bool at_prompt(e2e::PtySession& game, const char* text) {
    return game.wait_for_text(text, kLong) && game.wait_settled(kLong);
}

struct Trial {
    double key_to_sink = -1;  // ms
    double screen = -1;       // ms, for a resume
    bool whole = true;        // the whistle as rendered
    std::string error;
};

// When the first sample of the first tone after the key reached the sink,
// in ms after the key; and whether the recording holds `want` whole from
// there.
Trial first_tone(Recording& rec, std::int64_t key_ns, const Samples* want) {
    Trial t;
    wait_for_quiet(rec, 300ms, 8s);
    const auto chunks = rec.chunks();
    const Samples heard = rec.stop();
    const std::int64_t k = sound_server::first_loud(heard, 0, 0);
    if (k < 0) {
        t.error = "nothing was heard";
        return t;
    }
    const std::int64_t at = sound_server::consumed_at_ns(chunks, k);
    if (at < 0) {
        t.error = "no read of the recording followed the tone";
        return t;
    }
    t.key_to_sink = ms(at - key_ns);
    if (want != nullptr) {
        const Samples opening(want->begin(), want->begin() + std::min<std::size_t>(want->size(), 48 + 480));
        const auto found = sound_server::find_in(heard, opening, std::max<std::int64_t>(k - 200, 0));
        t.whole = found && !sound_server::underruns_in(heard, *want, *found).departure;
    }
    return t;
}

// The opening whistle's requests as the game makes them, and its render.
Samples whistle_render(void (*whistle)(console::Console&)) {
    console::ScriptedConsole con;
    whistle(con);
    const auto& log = con.tones().log();
    const console::Micros tail = con.now() - log.back().at;
    return sound_server::nominal(log, 48, console::synth::samples_of(tail) + 4800);
}

Trial new_game(const Server& server, const std::string& program, const Game& game, const State& state) {
    Trial t;
    auto rec = listen(server, state.sink, &t.error);
    if (!rec) return t;
    e2e::PtySession g({program}, with_server(server));
    if (!at_prompt(g, "Do you want instructions?")) {
        t.error = "no instructions question";
        return t;
    }
    std::this_thread::sleep_for(300ms);
    g.type("n");
    if (!at_prompt(g, "Do you want sound effects?")) {
        t.error = "no sound question";
        return t;
    }
    std::this_thread::sleep_for(state.answer_after);
    const std::int64_t key_ns = sound_server::monotonic_ns();
    g.type("y");
    if (!g.wait_for_text(game.after, kLong)) {
        t.error = "the whistle never ended";
        return t;
    }
    static const Samples voyzen_whistle = whistle_render(voyzen::sound::introsnd);
    static const Samples cardelo_whistle = whistle_render(cardelo::sound::introsnd);
    const Samples& want = game.whistle == voyzen::sound::introsnd ? voyzen_whistle : cardelo_whistle;
    return first_tone(*rec, key_ns, &want);
}

// A 5,000-key journal of the table with sound on, its last key a stand, so
// that the game resumes at a bet prompt and a bet's ENTER sounds at once.
std::string resume_journal() {
    for (std::size_t keys = kResumeKeys;; ++keys) {
        std::string text = bench::long_journal(keys, 4711, project::version);
        const console::ParsedJournal parsed = console::parse_journal(text, "cardelo");
        if (parsed.ok() && !parsed.journal.keys.empty() && parsed.journal.keys.back() == 's') return text;
    }
}

Trial resume(const Server& server, const std::string& program, const std::string& journal, const State& state) {
    Trial t;
    auto rec = listen(server, state.sink, &t.error);
    if (!rec) return t;
    test_support::StateHome home("sound-start-bench");
    fs::create_directories(home.root() / "cardelo");
    std::ofstream(home.root() / "cardelo" / "20240501T120003.000000Z-1.journal", std::ios::binary) << journal;
    const auto start = SteadyClock::now();
    e2e::PtySession g({program, "--resume"}, with_server(server, home.env()));
    g.set_poll_step(0ms);
    const bool waiting = g.wait_until([&] { return g.waiting_for_key(); }, kLong) && g.drain(kLong);
    t.screen = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
    g.set_poll_step(20ms);
    if (!waiting || !g.contains("Place your bet")) {
        t.error = "the resumed game did not wait at a bet:\n" + g.dump();
        return t;
    }
    std::this_thread::sleep_for(state.answer_after);
    g.type("5");
    if (!g.wait_settled(kLong)) {
        t.error = "the bet's digit was not taken:\n" + g.dump();
        return t;
    }
    const std::int64_t key_ns = sound_server::monotonic_ns();
    g.type("\r");
    // The hand dealt (or settled at once), the game waits for its next key.
    if (!g.wait_settled(kLong)) {
        t.error = "no hand was dealt:\n" + g.dump();
        return t;
    }
    Trial tone = first_tone(*rec, key_ns, nullptr);
    tone.screen = t.screen;
    return tone;
}

struct Spread {
    std::vector<double> values;
    int wanted = 0;
    bool whole = true;
    std::string error;
    void add(double v) {
        if (v >= 0) values.push_back(v);
    }
    double min() const { return values.empty() ? -1 : *std::min_element(values.begin(), values.end()); }
    double max() const { return values.empty() ? -1 : *std::max_element(values.begin(), values.end()); }
    double median() const {
        if (values.empty()) return -1;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    bool complete() const { return static_cast<int>(values.size()) == wanted; }
};

void print_row(const std::string& label, const Spread& s, double goal, bool need_whole = false) {
    const bool pass = s.complete() && s.max() <= goal && (!need_whole || s.whole);
    std::printf("  %-44s %8.1f ms median (%.1f to %.1f, %zu of %d)%s   goal <= %.0f ms   %s\n", label.c_str(),
                s.median(), s.min(), s.max(), s.values.size(), s.wanted,
                need_whole ? (s.whole ? ", whole" : ", NOT whole") : "", goal, bench::verdict(pass));
    if (!s.error.empty()) std::printf("  %-44s (%s)\n", "", s.error.c_str());
}

// The game's and the server's CPU over `seconds` at the launching pad's
// prompt, in % of a core, sound on or off.
struct PromptCpu {
    double game = -1;
    double server = -1;
};

PromptCpu prompt_cpu(const Server& server, const std::string& program, bool sound, int seconds) {
    PromptCpu out;
    e2e::PtySession g({program}, with_server(server));
    if (!at_prompt(g, "Do you want instructions?")) return out;
    g.type("n");
    if (!at_prompt(g, "Do you want sound effects?")) return out;
    g.type(sound ? "y" : "n");
    if (!g.wait_for_text("Press B when ready to blast off", kLong)) return out;
    std::this_thread::sleep_for(1s);
    const double g0 = sound_server::process_cpu_seconds(g.pid());
    const double s0 = sound_server::process_cpu_seconds(server.pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    out.game = (sound_server::process_cpu_seconds(g.pid()) - g0) / seconds * 100;
    out.server = (sound_server::process_cpu_seconds(server.pid()) - s0) / seconds * 100;
    return out;
}

// What of the server the trip holds at its title (before any answer) and
// once the player answered N.
struct Held {
    int at_title_clients = -1;
    int after_no_clients = -1;
    int after_no_threads = -1;
};

Held held_after_no(const Server& server, const std::string& program) {
    Held out;
    e2e::PtySession g({program}, with_server(server));
    if (!at_prompt(g, "Do you want instructions?")) return out;
    // The head start's stream, given a moment to connect.
    const auto deadline = SteadyClock::now() + 3s;
    do {
        out.at_title_clients = clients_of(server, g.pid());
    } while (out.at_title_clients == 0 && SteadyClock::now() < deadline);
    g.type("n");
    if (!at_prompt(g, "Do you want sound effects?")) return out;
    g.type("n");
    if (!at_prompt(g, "Press B when ready to blast off")) return out;
    out.after_no_clients = clients_of(server, g.pid());
    out.after_no_threads = sdl_threads(g.pid());
    return out;
}

// SOUND_START_ONLY=voyzen,cardelo,resume,cpu,held measures only those.
bool only(const char* what) {
    const char* e = std::getenv("SOUND_START_ONLY");
    return !e || std::string(e).find(what) != std::string::npos;
}

int rounds() {
    const char* e = std::getenv("SOUND_START_ROUNDS");
    const int n = e ? std::atoi(e) : 4;
    return n > 0 ? n : 4;
}

}  // namespace

int main() {
    std::string why;
    const auto server = Server::start({}, &why);
    if (!server) {
        std::printf("sound_start_bench: not run: %s\n", why.c_str());
        return 0;
    }
    std::vector<Build> builds;
    if (const char* before = std::getenv("SOUND_START_BEFORE"); before && *before) {
        const std::string dir = before;
        builds.push_back({"before (" + dir + ")", dir + "/voyzen", dir + "/cardelo"});
    }
    builds.push_back({"this build", BENCH_VOYZEN, BENCH_CARDELO});
    const int n = rounds();
    std::printf("The first sound as a player meets it: from the key written to the terminal to the first sample\n"
                "of its tone at a private PulseAudio null sink (s16le stereo 48 kHz, suspended after 1 s idle);\n"
                "%d runs of each figure, %zu build%s by turns. %u cores.\n\n",
                n, builds.size(), builds.size() > 1 ? "s" : "", std::thread::hardware_concurrency());
    std::fflush(stdout);

    const std::string journal = resume_journal();
    // [build][game or resume][state]
    const std::size_t kinds = std::size(kGames) + 1;
    std::vector<std::vector<std::vector<Spread>>> tone(
        builds.size(), std::vector<std::vector<Spread>>(kinds, std::vector<Spread>(std::size(kStates))));
    std::vector<std::vector<Spread>> screen(builds.size(), std::vector<Spread>(std::size(kStates)));
    for (int round = 0; round < n; ++round) {
        for (std::size_t si = 0; si < std::size(kStates); ++si) {
            for (std::size_t b = 0; b < builds.size(); ++b) {
                for (std::size_t gi = 0; gi < kinds; ++gi) {
                    if (!only(gi < std::size(kGames) ? kGames[gi].name : "resume")) continue;
                    const State& st = kStates[si];
                    Trial t = gi < std::size(kGames) ? new_game(*server, builds[b].*(kGames[gi].program), kGames[gi], st)
                                                     : resume(*server, builds[b].cardelo, journal, st);
                    Spread& s = tone[b][gi][si];
                    ++s.wanted;
                    s.add(t.key_to_sink);
                    s.whole = s.whole && t.whole;
                    if (!t.error.empty()) s.error = t.error;
                    if (gi == std::size(kGames)) {
                        Spread& sc = screen[b][si];
                        ++sc.wanted;
                        sc.add(t.screen);
                        if (!t.error.empty()) sc.error = t.error;
                    }
                }
            }
        }
        std::printf("round %d of %d done\n", round + 1, n);
        std::fflush(stdout);
    }

    for (std::size_t b = 0; b < builds.size(); ++b) {
        std::printf("\n%s:\n", builds[b].label.c_str());
        for (std::size_t gi = 0; gi < std::size(kGames); ++gi) {
            if (!only(kGames[gi].name)) continue;
            for (std::size_t si = 0; si < std::size(kStates); ++si) {
                print_row(std::string(kGames[gi].name) + ", Y to its first tone, " + kStates[si].name + ":",
                          tone[b][gi][si], kToneGoalMs, true);
            }
        }
        for (std::size_t si = 0; si < std::size(kStates) && only("resume"); ++si) {
            const std::string state = std::string(kStates[si].sink == Sink::Awake ? "sink awake" : "sink asleep");
            if (kStates[si].answer_after == 2500ms) {
                print_row("--resume " + std::to_string(kResumeKeys) + " keys to the screen, " + state + ":",
                          screen[b][si], kScreenGoalMs);
            }
            print_row(std::string("--resume, the bet's ENTER to its tone, ") +
                          (kStates[si].sink == Sink::Awake ? "awake" : "asleep") +
                          (kStates[si].answer_after == 2500ms ? ", after 2.5 s:" : ", after 0.3 s:"),
                      tone[b][std::size(kGames)][si], kToneGoalMs);
        }
        std::fflush(stdout);
    }

    if (only("cpu")) std::printf("\nAt the launching pad's prompt, 10 s, %% of a core:       game   the server\n");
    for (const Build& build : builds) {
        if (!only("cpu")) break;
        for (const bool sound : {true, false}) {
            const PromptCpu c = prompt_cpu(*server, build.voyzen, sound, 10);
            std::printf("  %-44s %6.2f   %6.2f      goal (the game's) < %.1f %%   %s\n",
                        (build.label + (sound ? ", sound on:" : ", sound off:")).c_str(), c.game, c.server,
                        kPromptCpuGoal, bench::verdict(c.game >= 0 && c.game < kPromptCpuGoal));
        }
    }
    if (only("held")) std::printf("\nWhat of the sound server the trip holds:\n");
    for (const Build& build : builds) {
        if (!only("held")) break;
        const Held h = held_after_no(*server, build.voyzen);
        std::printf("  %-44s at its title %d client%s of the server; after N %d, and %d SDL threads   "
                    "goal none after N   %s\n",
                    (build.label + ":").c_str(), h.at_title_clients, h.at_title_clients == 1 ? "" : "s",
                    h.after_no_clients, h.after_no_threads,
                    bench::verdict(h.after_no_clients == 0 && h.after_no_threads == 0));
    }
    return 0;
}
