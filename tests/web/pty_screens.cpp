// Plays a terminal game in a pseudo-terminal one key at a time and prints
// the 80x25 screen each time the game has settled, so that a test can put
// the same keys to another front end and compare screens.
//
//     pty_screens PROGRAM [ARG...]
//
// The program's state (its journals) goes to $PTY_SCREENS_STATE when that
// is set, else to a scratch folder of its own.
//
// Reads commands on stdin, one a line:
//     key HEX    type these bytes (hex: "0d" is Enter, "1b5b41" an arrow)
//     quit       end the program and exit
// and answers each (and the start) with one JSON line:
//     {"state":"waiting"|"ended"|"stuck","status":N,"cursor":[col,row],
//      "bells":N,"screen":"25 rows of 80 characters joined by \n"}
//
// Settled means: every byte typed has been read by the game (its read
// count in /proc/PID/io has grown by that much), its main thread is blocked
// in ppoll without a timeout (the terminal front end's wait for a key; its
// timed waits pass a timeout), and everything the game wrote before that
// has reached the emulated screen (a marker written to the terminal after
// it has come through), or the program has ended and all it wrote is in.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pty_harness.h"

namespace {

using namespace std::chrono_literals;

// The longest a game may take between two waits for a key: the longest
// sound effect lasts about 26 s.
constexpr e2e::Timeout kSettle = 60000ms;

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Bytes the process has read so far, from any file.
std::optional<long long> bytes_read(pid_t pid) {
    std::istringstream io(read_file("/proc/" + std::to_string(pid) + "/io"));
    for (std::string name; io >> name;) {
        long long value = 0;
        if (!(io >> value)) break;
        if (name == "rchar:") return value;
    }
    return std::nullopt;
}

// True while the main thread sleeps in ppoll with no timeout.
bool waiting_for_key(pid_t pid) {
    std::istringstream call(read_file("/proc/" + std::to_string(pid) + "/syscall"));
    long number = -1;
    std::string fds, nfds, timeout;
    if (!(call >> number >> fds >> nfds >> timeout)) return false;  // "running", or gone
    return number == SYS_ppoll && timeout == "0x0";
}

std::vector<char> from_hex(const std::string& hex) {
    std::vector<char> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        default:
            if (static_cast<unsigned char>(c) < 32) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

class Player {
public:
    explicit Player(const std::vector<std::string>& argv) : game_(argv, options()) {}

    // Types `bytes` and waits until the game has settled again.
    std::string step(const std::vector<char>& bytes) {
        if (!game_.running()) return report("ended");
        const long long before = bytes_read(game_.pid()).value_or(0);
        game_.type(std::string_view(bytes.data(), bytes.size()));
        const auto wanted = before + static_cast<long long>(bytes.size());
        // A key that stops the game (Ctrl-C, say) is never read.
        const bool taken = game_.wait_until([&] {
            return !game_.running() || bytes_read(game_.pid()).value_or(0) >= wanted;
        }, kSettle);
        if (!taken) return report("stuck");
        return settle();
    }

    std::string settle() {
        const bool settled = game_.wait_until([&] { return !game_.running() || waiting_for_key(game_.pid()); },
                                              kSettle);
        if (!settled) return report("stuck");
        if (!game_.running()) {
            exit_ = game_.wait_exit(kSettle);
            if (!exit_) return report("stuck");
        }
        if (!flush()) return report("stuck");
        return report(exit_ ? "ended" : "waiting");
    }

private:
    static e2e::Options options() {
        e2e::Options o;
        o.cols = 80;
        o.rows = 25;
        // The notes a game leaves on stderr are not part of its screen.
        o.stderr_path = "/dev/null";
        // Sound on plays through a device that needs no sound card.
        o.env = {"SDL_AUDIODRIVER=dummy"};
        if (const char* state = std::getenv("PTY_SCREENS_STATE")) o.env.push_back(std::string("XDG_STATE_HOME=") + state);
        return o;
    }

    // Writes a marker into the terminal behind everything the game wrote
    // (hide the cursor, then show it again) and reads until it has come
    // through: the screen is then complete.
    bool flush() {
        if (terminal_ < 0) {
            // The harness keeps the terminal open; ours is its twin.
            char path[64] = {};
            const std::string fd0 = "/proc/" + std::to_string(game_.pid()) + "/fd/0";
            if (exit_ || readlink(fd0.c_str(), path, sizeof path - 1) <= 0) {
                // The program is gone: find the terminal by the harness's own descriptor.
                if (!find_own_terminal(path, sizeof path)) return false;
            }
            terminal_ = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (terminal_ < 0) return false;
        }
        for (const bool visible : {false, true}) {
            const char* marker = visible ? "\033[?25h" : "\033[?25l";
            if (write(terminal_, marker, 6) != 6) return false;
            if (!game_.wait_until([&] { return game_.cursor_visible() == visible; }, kSettle)) return false;
        }
        return true;
    }

    static bool find_own_terminal(char* path, std::size_t size) {
        for (int fd = 3; fd < 1024; ++fd) {
            const std::string link = "/proc/self/fd/" + std::to_string(fd);
            const ssize_t n = readlink(link.c_str(), path, size - 1);
            if (n > 0) {
                path[n] = '\0';
                if (std::string_view(path).rfind("/dev/pts/", 0) == 0) return true;
            }
        }
        return false;
    }

    std::string report(const char* state) {
        std::string screen;
        for (int r = 1; r <= 25; ++r) {
            if (r > 1) screen += '\n';
            screen += game_.row(r);
        }
        std::ostringstream out;
        out << "{\"state\":\"" << state << "\",\"status\":" << (exit_ ? exit_->status() : -1) << ",\"cursor\":["
            << game_.cursor_col() << "," << game_.cursor_row() << "],\"bells\":" << game_.bells()
            << ",\"screen\":" << json_string(screen) << "}";
        return out.str();
    }

    e2e::PtySession game_;
    std::optional<e2e::Exit> exit_;
    int terminal_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARG...]  (commands on stdin: key HEX | quit)\n", argv[0]);
        return 2;
    }
    Player player(std::vector<std::string>(argv + 1, argv + argc));
    std::cout << player.settle() << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        if (line.rfind("key ", 0) == 0) {
            std::cout << player.step(from_hex(line.substr(4))) << std::endl;
        } else if (line == "quit") {
            break;
        } else {
            std::cout << "{\"state\":\"error\",\"message\":" << json_string("unknown command: " + line) << "}"
                      << std::endl;
        }
    }
    return 0;
}
