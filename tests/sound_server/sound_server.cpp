/*
 * Runs a private PulseAudio daemon for a test, records what reaches its sink and reads processes'
 * state from /proc. Server::start makes a temporary folder, writes the daemon's script there and
 * returns once pactl sees the sink; the folder also holds the logs, the cookie and the socket, and
 * goes with the Server. A Recording runs parec on the sink's monitor while a reader thread
 * collects samples and arrival times under a mutex. It keeps a reference to its Server, so it must
 * end first. Each helper program is started through spawn, and its death is tied to the thread
 * that called it.
 */
#include "sound_server.h"

#include <string>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

extern char** environ;

namespace sound_server {
namespace {

namespace fs = std::filesystem;

// A child's stdout as a pipe, its stderr to a file (or nowhere), its stdin
// from nowhere; it dies with the thread that started it, so a crashed test
// leaves no server behind.
struct Child {
    // Stays -1 when the pipe or the fork failed; callers test this before they wait or signal.
    pid_t pid = -1;
    int out = -1;  // read end of its stdout, or -1
};

// Returns at once with the child's pid and, if asked for, the read end of its stdout, which the
// caller must close. A program that can't be executed still yields a valid pid: the child ends
// with status 127.
Child spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool capture_out,
            const std::string& stderr_path = "") {
    // Built before the fork, because allocating memory in the child of a threaded process could
    // deadlock. The pointers borrow from argv and env, which outlive the exec.
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int fds[2] = {-1, -1};
    // Close-on-exec keeps the pipe out of other children, where a stray write end would hold off
    // the end of file. The dup2 onto 1 below makes a copy without the flag, so the child itself
    // keeps its stdout.
    if (capture_out && pipe2(fds, O_CLOEXEC) != 0) return {};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        if (capture_out) {
            close(fds[0]);
            close(fds[1]);
        }
        return {};
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no death signal would ever come, so the
        // child looks for a changed parent and leaves by itself.
        if (getppid() != parent) _exit(127);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(capture_out ? fds[1] : null, 1);
        const int err = stderr_path.empty() ? null : open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(err < 0 ? null : err, 2);
        // A blocked signal stays blocked across exec. With an empty mask the SIGTERM used for
        // stopping gets through even if the calling thread had it blocked.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    // The parent must drop its write end, or reads from the pipe would never see the end of file
    // after the child is gone.
    if (capture_out) close(fds[1]);
    return {pid, capture_out ? fds[0] : -1};
}

// Waits for the child to end, at most `timeout`; then kills it.
int reap(pid_t pid, std::chrono::milliseconds timeout) {
    // Holds the raw wait status, to be taken apart with WIFEXITED and the like. A return of -1
    // means that the child had to be killed or that waitpid failed.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0) return -1;
        if (std::chrono::steady_clock::now() >= deadline) break;
        usleep(2000);
    }
    // SIGKILL can't be caught or ignored, so the blocking wait that follows collects the child and
    // leaves no zombie.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Runs a command to its end (at most `timeout`): its output and status.
std::string run(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool* ok,
                std::chrono::milliseconds timeout = 5000ms) {
    Child c = spawn(argv, env, true);
    if (c.pid < 0) {
        if (ok) *ok = false;
        return "";
    }
    std::string out;
    char buf[4096];
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{c.out, POLLIN, 0};
        // A timeout or an interrupted poll both go back to the top, where the deadline decides
        // whether to go on.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = read(c.out, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    close(c.out);
    // Past the deadline the command may still be running and is killed first, so that reap only
    // has to collect it. Output read up to then is still returned, with *ok false.
    if (std::chrono::steady_clock::now() >= deadline) kill(c.pid, SIGKILL);
    const int status = reap(c.pid, 1000ms);
    // The sign is tested first because reap's -1 is no wait status and must not reach the macros.
    if (ok) *ok = status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return out;
}

// Empty PATH entries are skipped rather than taken as the current folder.
bool on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string d;
    while (std::getline(dirs, d, ':')) {
        if (!d.empty() && access((d + "/" + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// This process's environment less the entries named in `drop` (by prefix).
std::vector<std::string> environment_without(const std::vector<std::string>& drop) {
    // An entry of `drop` matches as a plain prefix: "PULSE_" removes the whole family of
    // variables, while "HOME=" with its equals sign removes HOME alone.
    std::vector<std::string> out;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        const bool dropped = std::any_of(drop.begin(), drop.end(), [&](const std::string& p) {
            return entry.compare(0, p.size(), p) == 0;
        });
        if (!dropped) out.push_back(entry);
    }
    return out;
}

// Steps back from one newline to the one before it, and returns the text from the last one found,
// that newline included: "a\nb\nc" with a count of 1 gives "\nc", ready to follow a colon. With
// too few newlines the whole text comes back.
std::string last_lines(const std::string& text, int count) {
    std::size_t pos = text.size();
    while (count-- > 0 && pos > 0) {
        const std::size_t nl = text.rfind('\n', pos - 1);
        if (nl == std::string::npos) return text;
        pos = nl;
    }
    return text.substr(pos);
}

}  // namespace

// Key presses and chunk arrivals are both stamped with this clock, so they can be subtracted;
// changes of the wall clock don't touch it. The seconds are widened to 64 bits before they are
// multiplied.
std::int64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

// On failure returns null with the reason in *why, which must not be null. The half-built Server
// is already owned by `s`, so an early return stops the daemon, if it runs, and removes the
// folder.
std::unique_ptr<Server> Server::start(const ServerOptions& options, std::string* why) {
    for (const char* tool : {"pulseaudio", "pactl", "parec"}) {
        if (!on_path(tool)) {
            *why = std::string("no sound server here: ") + tool +
                   " is not installed (./run test installs pulseaudio and pulseaudio-utils)";
            return nullptr;
        }
    }
    // /tmp rather than $TMPDIR: a socket's path must stay short.
    char tmpl[] = "/tmp/sound_server.XXXXXX";
    // Replaces the X's in tmpl with a unique name and creates that folder for the current user
    // only.
    if (!mkdtemp(tmpl)) {
        *why = std::string("no sound server here: cannot make its folder (") + std::strerror(errno) + ")";
        return nullptr;
    }
    std::unique_ptr<Server> s(new Server);
    s->dir_ = tmpl;
    s->address_ = "unix:" + s->dir_ + "/native";
    for (const char* sub : {"/run", "/config", "/state"}) mkdir((s->dir_ + sub).c_str(), 0700);
    {
        // The sink as a desktop's: stereo, 48 kHz, suspended when idle. The
        // socket takes any client, so no cookie has to be shared.
        std::ofstream script(s->dir_ + "/server.pa");
        // The block around these streams closes both files, and so flushes them, before the daemon
        // is started and reads them.
        script << "load-module module-null-sink sink_name=" << kSink
               << " rate=48000 channels=2 format=s16le\n"
               << "load-module module-native-protocol-unix socket=" << s->dir_ << "/native auth-anonymous=1\n"
               << "load-module module-suspend-on-idle timeout=" << options.suspend_after_s << "\n"
               << "set-default-sink " << kSink << "\n";
        // Clients still read a cookie; any will do on an anonymous socket.
        std::ofstream cookie(s->dir_ + "/cookie", std::ios::binary);
        cookie << std::string(256, '\0');
    }
    // -n: none of the system's default script (no hardware, no D-Bus);
    // --system=false runs it as the current user, root included;
    // --exit-idle-time=-1 keeps it up between tests.
    const std::vector<std::string> argv = {
        "pulseaudio", "-n", "-F", s->dir_ + "/server.pa", "--daemonize=no", "--system=false",
        "--exit-idle-time=-1", "--use-pid-file=false", "--log-target=stderr", "--log-level=info"};
    // The daemon gets SIGTERM when the thread that called start ends, so that thread has to live
    // as long as the Server is used.
    const Child c = spawn(argv, s->server_env(), false, s->dir_ + "/server.log");
    if (c.pid < 0) {
        *why = "no sound server here: pulseaudio could not be started";
        return nullptr;
    }
    s->pid_ = c.pid;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // Tells a daemon that gave up from one that is merely slow. Its pid is now collected and
        // may be given to another process, so pid_ is cleared to keep the destructor from
        // signalling it.
        if (waitpid(s->pid_, &status, WNOHANG) == s->pid_) {
            s->pid_ = -1;
            *why = "no sound server here: pulseaudio stopped at start:" + last_lines(s->log(), 6);
            return nullptr;
        }
        bool ok = false;
        s->pactl({"info"}, &ok);
        // An answer to "info" alone is not enough: the sink must be listed too before a test can
        // record from it.
        if (ok && !s->sink_state().empty()) return s;
        usleep(20'000);
    }
    *why = "no sound server here: pulseaudio did not answer within 30 s:" + last_lines(s->log(), 6);
    return nullptr;
}

// The daemon is stopped before its folder is removed, since its socket and log live there. It gets
// 3 s to end on SIGTERM before reap kills it. The error code keeps remove_all from throwing out of
// the destructor.
Server::~Server() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        reap(pid_, 3000ms);
    }
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
}

std::vector<std::string> Server::server_env() const {
    // Its own runtime, state and configuration folders, and no session bus,
    // so that it never meets a desktop's own server.
    std::vector<std::string> env = environment_without(
        {"PULSE_", "HOME=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=", "XDG_STATE_HOME=", "DBUS_SESSION_BUS_ADDRESS=",
         "DISPLAY=", "WAYLAND_DISPLAY="});
    env.push_back("HOME=" + dir_);
    env.push_back("XDG_RUNTIME_DIR=" + dir_ + "/run");
    env.push_back("XDG_CONFIG_HOME=" + dir_ + "/config");
    env.push_back("XDG_STATE_HOME=" + dir_ + "/state");
    env.push_back("PULSE_RUNTIME_PATH=" + dir_ + "/run");
    env.push_back("PULSE_STATE_PATH=" + dir_ + "/state");
    return env;
}

std::vector<std::string> Server::client_env() const {
    return {"SDL_AUDIODRIVER=pulse", "PULSE_SERVER=" + address_, "PULSE_COOKIE=" + dir_ + "/cookie"};
}

void Server::use_in_this_process() const {
    // setenv changes the whole process and is not safe beside other threads that read the
    // environment, so this belongs before such threads start. Existing values are overwritten.
    for (const std::string& e : client_env()) {
        const std::size_t eq = e.find('=');
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
}

std::string Server::pactl(const std::vector<std::string>& args, bool* ok) const {
    std::vector<std::string> argv = {"pactl", "--server=" + address_};
    argv.insert(argv.end(), args.begin(), args.end());
    // Inherited PULSE_ settings are dropped so that they can't influence how pactl connects.
    std::vector<std::string> env = environment_without({"PULSE_"});
    env.push_back("PULSE_COOKIE=" + dir_ + "/cookie");
    return run(argv, env, ok);
}

std::string Server::sink_state() const {
    std::stringstream lines(pactl({"list", "short", "sinks"}));
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::stringstream f(line);
        std::string field;
        while (std::getline(f, field, '\t')) fields.push_back(field);
        // Fields are split at tabs because the sample format, one of them, has spaces inside; the
        // name is the second and the state the last. A failed pactl run gives no matching line and
        // so the same empty answer as a missing sink.
        if (fields.size() >= 5 && fields[1] == kSink) return fields.back();
    }
    return "";
}

bool Server::wait_for_sink_state(const std::string& state, std::chrono::milliseconds timeout) const {
    // The state is checked at least once, even with a timeout of zero.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        if (sink_state() == state) return true;
        usleep(20'000);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

bool Server::wait_until_awake(std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        // "Latency: 770 usec, configured 2000 usec" in the sink's entry.
        const std::string text = pactl({"list", "sinks"});
        const std::size_t at = text.find("\tLatency: ");
        const std::string state = sink_state();
        if (at != std::string::npos && (state == "RUNNING" || state == "IDLE")) {
            // The 10 skips the tab and "Latency: ". A state of RUNNING or IDLE does not suffice by
            // itself: the reported latency must also be under 50 ms, so 770 usec passes and
            // 2000000 usec keeps the loop waiting.
            const long long us = std::atoll(text.c_str() + at + 10);
            if (us < 50'000) return true;
        }
        usleep(20'000);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

int Server::playback_streams() const {
    std::stringstream lines(pactl({"list", "short", "sink-inputs"}));
    std::string line;
    // A failed pactl run prints no lines and counts as zero streams.
    int n = 0;
    while (std::getline(lines, line)) n += !line.empty();
    return n;
}

std::string Server::log() const {
    std::ifstream in(dir_ + "/server.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Recording::Recording(const Server& server, Start start) : server_(server) {
    // Shared by all recordings in the process, so that two on the same server never write to one
    // log.
    static std::atomic<int> made{0};
    log_path_ = server_.folder() + "/recording." + std::to_string(++made) + ".log";
    if (start == Start::Now) {
        launch();
        return;
    }
    // Waits for a playback stream by running pactl again and again, with 3 ms between runs, then
    // starts parec from this thread. stop() ends the wait through stopping_, in which case parec
    // is never started.
    starter_ = std::thread([this] {
        int polls = 0;
        while (!stopping_.load() && server_.playback_streams() == 0) {
            ++polls;
            usleep(3000);
        }
        {
            std::lock_guard lock(mutex_);
            waited_ = "polled " + std::to_string(polls) + " times";
        }
        if (stopping_.load()) return;
        launch();
        // parec dies with the thread that started it: this one stays.
        while (!stopping_.load()) usleep(10'000);
    });
}

void Recording::launch() {
    std::vector<std::string> env = environment_without({"PULSE_"});
    env.push_back("PULSE_COOKIE=" + server_.folder() + "/cookie");
    const Child c = spawn({"parec", "--server=" + server_.socket_address(),
                           std::string("--device=") + Server::kSink + ".monitor", "--raw", "--format=s16le",
                           "--rate=48000", "--channels=1", "--latency-msec=10", "--client-name=recording",
                           "--verbose"},
                          env, true, log_path_);
    // fd_ is set before the reader thread is created, which is why read_loop may use it without
    // the lock. If spawn failed, fd_ is -1 and no reader is started.
    std::lock_guard lock(mutex_);
    pid_ = c.pid;
    fd_ = c.out;
    if (fd_ >= 0) reader_ = std::thread([this] { read_loop(); });
}

Recording::~Recording() { stop(); }

void Recording::read_loop() {
    char buf[4096];
    std::string odd;  // a byte of a sample split between two reads
    while (true) {
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Taken before the lock, so that waiting for someone who is copying the samples doesn't
        // count as a later arrival.
        const std::int64_t at = monotonic_ns();
        odd.append(buf, static_cast<std::size_t>(n));
        // An odd byte count leaves its last byte in `odd` for the next read: 4095 bytes give 2047
        // samples and one byte over. Without this, each later sample would be put together from
        // halves of two.
        const std::size_t whole = odd.size() / 2;
        std::lock_guard lock(mutex_);
        const std::size_t from = samples_.size();
        samples_.resize(from + whole);
        std::memcpy(samples_.data() + from, odd.data(), whole * 2);
        odd.erase(0, whole * 2);
        // `end` is the total number of samples so far, not the size of this read, so the chunks
        // stay sorted by it, as consumed_at_ns needs.
        chunks_.push_back({static_cast<std::int64_t>(samples_.size()), at});
    }
    done_.store(true);
}

bool Recording::wait_started(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (length() > 0) return true;
        usleep(2000);
    }
    return false;
}

std::int64_t Recording::length() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::int64_t>(samples_.size());
}

std::vector<std::int16_t> Recording::samples() const {
    // The reader may move the vector's storage as it grows, so callers get a copy made under the
    // lock.
    std::lock_guard lock(mutex_);
    return samples_;
}

std::vector<Chunk> Recording::chunks() const {
    std::lock_guard lock(mutex_);
    return chunks_;
}

std::string Recording::errors() const {
    std::ifstream in(log_path_);
    std::stringstream text;
    {
        std::lock_guard lock(mutex_);
        text << waited_ << (pid_ > 0 ? ", parec running:" : ", parec not started:");
    }
    // All but its timing lines.
    std::string line;
    while (std::getline(in, line, '\n')) {
        std::stringstream parts(line);
        std::string part;
        // One line of the log can hold several reports separated by carriage returns, so each is
        // judged by itself.
        while (std::getline(parts, part, '\r'))
            if (!part.empty() && part.rfind("Time: ", 0) != 0) text << " " << part;
    }
    return text.str();
}

double Recording::worst_delay_ms() const {
    std::ifstream in(log_path_);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // "Time: 0.808 sec; Latency: -1832 usec." (negative: ahead of the sink)
    double worst = 0;
    for (std::size_t at = text.find("Latency: "); at != std::string::npos; at = text.find("Latency: ", at + 1)) {
        // Starting from 0 means that negative latencies never count: -1832 usec leaves 0, while
        // 12000 usec gives 12 ms. The 9 is the length of "Latency: ".
        worst = std::max(worst, std::atof(text.c_str() + at + 9) / 1000.0);
    }
    return worst;
}

// The order matters. The starter is joined first, so that it can't launch parec after pid_ was
// looked at; ending parec then closes the pipe, which lets the reader finish; only after that is
// fd_ closed. Each step leaves its member spent, so the destructor can call this again after a
// test did.
std::vector<std::int16_t> Recording::stop() {
    stopping_.store(true);
    if (starter_.joinable()) starter_.join();
    pid_t pid;
    {
        std::lock_guard lock(mutex_);
        pid = pid_;
        pid_ = -1;
    }
    if (pid > 0) {
        kill(pid, SIGTERM);
        reap(pid, 2000ms);
    }
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    return samples();
}

// Estimates when sample k was taken from the sink, or returns -1 if no chunk ends between k and k
// + window.
std::int64_t consumed_at_ns(const std::vector<Chunk>& chunks, std::int64_t k, std::int64_t window) {
    auto it = std::lower_bound(chunks.begin(), chunks.end(), k,
                               [](const Chunk& c, std::int64_t v) { return c.end < v; });
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (; it != chunks.end() && it->end <= k + window; ++it) {
        // Goes back from the chunk's arrival by the play time of the samples after k: for k =
        // 48000, a chunk ending at 48480 that arrived at 2.000 s gives 1.990 s. Late delivery can
        // only push an estimate later, so the smallest is the closest.
        best = std::min(best, it->arrival_ns - (it->end - k) * 1'000'000'000 / kRate);
    }
    return best == std::numeric_limits<std::int64_t>::max() ? -1 : best;
}

double process_cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name stands in parentheses and may itself hold spaces or parentheses, so the last one
    // closes it. A process that is gone leaves the text empty and gives -1.
    const std::size_t paren = text.rfind(')');
    if (paren == std::string::npos) return -1;
    // After the name: state is field 3, utime and stime fields 14 and 15.
    std::stringstream fields(text.substr(paren + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    // Both times are in clock ticks: 150 and 50 at 100 ticks a second make 2.0 s.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int clients_of(const Server& server, pid_t pid) {
    const std::string text = server.pactl({"list", "clients"});
    // The closing quote is part of the match, so that process 12 is not found in 123.
    const std::string needle = "application.process.id = \"" + std::to_string(pid) + "\"";
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

int sdl_threads(pid_t pid) {
    int n = 0;
    std::error_code ec;
    // With the error code, a process that no longer exists gives an empty walk and a count of 0
    // instead of an exception.
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        // Threads are told apart by the start of their name alone, and the comparison adds 1 or 0.
        n += name.rfind("SDL", 0) == 0;
    }
    return n;
}

}  // namespace sound_server
