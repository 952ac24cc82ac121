// A tiny program on the terminal console that the end-to-end tests drive:
// each mode shows known text at known places and reacts to keys, numbers,
// waits and signals in a way a test can read off the screen.
//
//   probe layout            text in the corners (row 24 to its last column), the bell, the cursor at 26,15
//   probe keys              echoes the code of every key; q ends
//   probe prompt            reads a number with echo, shows it, waits for a key
//   probe noisy             writes to stderr behind the game's back, then as layout
//   probe sound             turns sound on, starts a tone and waits 30 s
//   probe wait SECONDS      waits, then echoes keys typed meanwhile; q ends
//   probe steps SECONDS     the same wait as delays of 1 ms each
//   probe ... --block-hup   as above with SIGHUP blocked, so only the lost
//                           input itself can end it
//
// Every other argument that starts with '-' goes to the console's own
// command line, as a game's arguments do.
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/frontend.h"

namespace {

void layout(console::Console& con) {
    con.putch(console::kBell);
    con.gotoxy(1, 1);
    con.printf("TOP LEFT");
    con.gotoxy(35, 12);
    con.printf("MIDDLE");
    con.gotoxy(73, 24);
    con.printf("BOTTOM24");
    con.gotoxy(1, 25);
    con.printf("ROW 25");
    // Writing the bottom-right cell would scroll the text screen; stop short.
    con.gotoxy(74, 25);
    con.printf("LAST25");
    con.gotoxy(20, 15);
    con.printf("ready>");
    con.getch();
}

void echo_keys(console::Console& con, int row) {
    std::string codes;
    for (int count = 1;; ++count) {
        const int key = con.getch();
        if (key == 'q') return;
        codes += std::to_string(key) + " ";
        con.gotoxy(1, row);
        con.clreol();
        con.printf("count %d last %d", count, key);
        con.gotoxy(1, row + 1);
        con.printf("%s", codes.c_str());
    }
}

void prompt(console::Console& con) {
    con.gotoxy(1, 1);
    con.printf("number? ");
    std::int16_t n = -1;
    con.scanf(n);
    con.gotoxy(1, 3);
    con.printf("got %d", n);
    con.getch();
}

void wait_then_echo(console::Console& con, int seconds, bool in_steps) {
    con.gotoxy(1, 1);
    con.printf("waiting");
    if (in_steps) {
        for (int i = 0; i < seconds * 1000; ++i) con.delay(1);
    } else {
        con.sleep(seconds);
    }
    con.gotoxy(1, 1);
    con.printf("waited ");
    echo_keys(con, 3);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "layout";
    int seconds = 2;
    std::vector<char*> console_args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.size() > 1 && arg[0] == '-' && arg != "--block-hup") {
            console_args.push_back(argv[i]);
        } else if (i == 1) {
            continue;  // the mode
        } else if (arg == "--block-hup") {
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, SIGHUP);
            sigprocmask(SIG_BLOCK, &set, nullptr);
        } else if (!arg.empty() && arg[0] != '-') {
            seconds = std::atoi(argv[i]);
        }
    }
    const console::GameInfo info{"probe", "1.0.0", "A probe of the terminal console."};
    console_args.push_back(nullptr);
    static constexpr console::RecordLayout kNoRecord{"probes", "Probes run", {}, {}, {}};
    const auto probe = [&](console::Console& con) {
        if (mode == "keys") {
            con.gotoxy(1, 1);
            con.printf("keys:");
            echo_keys(con, 2);
        } else if (mode == "prompt") {
            prompt(con);
        } else if (mode == "noisy") {
            // What an audio library might print while the screen is up:
            // after a first picture, so a refresh would not wipe it.
            con.gotoxy(1, 3);
            con.printf("first");
            con.delay(50);
            constexpr char noise[] = "LIBRARY NOISE\n";
            [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, noise, sizeof noise - 1);
            layout(con);
        } else if (mode == "sound") {
            con.enable_sound();
            con.sound(440);
            con.gotoxy(1, 1);
            con.printf("sounding");
            con.sleep(30);
            con.nosound();
        } else if (mode == "wait" || mode == "steps") {
            wait_then_echo(con, seconds, mode == "steps");
        } else {
            layout(con);
        }
        return console::Outcome{};
    };
    return console::play(static_cast<int>(console_args.size()) - 1, console_args.data(), info,
                         console::GameEntry{probe, kNoRecord});
}
