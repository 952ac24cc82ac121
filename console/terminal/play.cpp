// The whole life of a game in the player's terminal.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "console/audio.h"
#include "console/terminal.h"
#include "quiet_stderr.h"
#include "signals.h"
#include "terminal_clock.h"
#include "terminal_frontend.h"

namespace console {
namespace {

// Prints an answer to --help or --version. A failed write (a full disk, a
// closed pipe) is an error, as the shell must learn.
int answer(const GameInfo& info, const std::string& text) {
    errno = 0;
    std::fwrite(text.data(), 1, text.size(), stdout);
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
    if (!failed) return 0;
    const int error = errno;
    std::fprintf(stderr, "%s: write error%s%s\n", info.name, error ? ": " : "", error ? std::strerror(error) : "");
    return 1;
}

// What a game that ended by itself leaves in the terminal: its last screen,
// as a text-mode program leaves it on the console.
void leave_last_screen(const Screen& screen) {
    std::string text = screen.dump();
    while (text.size() >= 2 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n') {
        text.pop_back();
    }
    if (text == "\n") return;
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void say(const GameInfo& info, const std::string& line) {
    if (!line.empty()) std::fprintf(stderr, "%s: %s\n", info.name, line.c_str());
}

}  // namespace

int play(int argc, char** argv, const GameInfo& info, const std::function<void(Console&)>& game) {
    const ParsedOptions parsed = parse_options(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s: %s\n%s", info.name, parsed.error.c_str(), try_help_text(info).c_str());
        return 2;
    }
    if (parsed.options.help) return answer(info, help_text(info));
    if (parsed.options.version) return answer(info, version_text(info));
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        say(info, "needs a terminal: standard input and output must both be one");
        return 2;
    }

    std::unique_ptr<term::SignalGuard> signals;
    try {
        signals = std::make_unique<term::SignalGuard>();
    } catch (const std::exception& e) {
        say(info, std::string("cannot start: ") + e.what());
        return 1;
    }

    int status = 0;
    std::string message;
    std::string note;
    std::unique_ptr<Screen> last;
    term::QuietStderr quiet;
    try {
        term::TerminalFrontend frontend(*signals);
        term::TerminalClock clock(frontend);
        std::unique_ptr<Speaker> speaker = make_audio_speaker(clock);
        try {
            Console con(frontend, clock, *speaker);
            if (parsed.options.seed) con.fix_seed(*parsed.options.seed);
            try {
                game(con);
                last = std::make_unique<Screen>(con.screen());
            } catch (const Interrupted& e) {
                status = 128 + e.signo;
            } catch (const InputClosed&) {
                status = 1;
                message = "the input was closed; the game ended";
            }
        } catch (const std::exception& e) {
            status = 1;
            message = std::string("stopped by an error: ") + e.what();
        } catch (...) {
            status = 1;
            message = "stopped by an unknown error";
        }
        speaker->silence_now();
        note = speaker->status_note();
        frontend.restore();
        // Closing the audio device may talk; stderr is still quiet here.
        speaker.reset();
    } catch (const term::TerminalError& e) {
        status = 2;
        message = e.what();
    }
    quiet.restore();
    signals.reset();

    if (last) leave_last_screen(*last);
    say(info, message);
    say(info, note);
    return status;
}

}  // namespace console
