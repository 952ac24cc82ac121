#include "journal_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <utility>

#include "console/safe_text.h"

namespace console::term {
namespace {

constexpr std::string_view kSuffix = ".journal";
// "20240501T120003.123456Z": when the game started, in UTC, so that names
// sort by it whatever the time zone or its changes.
constexpr std::size_t kStampLength = 23;
// How long a new journal waits for its lock at most: 100 tries 10 ms apart.
constexpr int kLockTries = 100;
constexpr long kLockPauseNs = 10'000'000;
// How long --resume waits for a game elsewhere to let go of its journal (a
// game closing keeps it while its sound closes): a second.
constexpr int kResumeLockTries = 100;

// An error of 0 means that no errno came with the failure.
std::string error_text(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

// An open descriptor, closed on every way out.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = other.release();
        }
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Creates the folder and those above it that are missing, each mode 0700
// whatever the umask (set through the folder just made, never its name
// again). False with errno set when one cannot be made.
bool make_folder(const std::string& folder) {
    for (std::size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        if (::mkdir(part.c_str(), 0700) == 0) {
            Fd made(::open(part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (made.get() < 0 || ::fchmod(made.get(), 0700) != 0) return false;
        } else if (errno != EEXIST) {
            return false;
        }
    }
    return true;
}

// What is wrong with a journal of the folder that makes it no one's to
// trust: empty when it is the player's own and no one else may write it.
std::string not_the_players(const struct stat& st) {
    if (st.st_uid != ::geteuid()) return "it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    if ((st.st_mode & 022) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return std::string("others may write it (mode ") + mode + ")";
    }
    return {};
}

// With an error or too_long set, text holds only what was read before, so callers look at both
// before using it.
struct ReadText {
    std::string text;
    int error = 0;           // errno of a failed read
    bool too_long = false;
};

// Reads a descriptor from its start, at most `cap` bytes.
ReadText read_all(int fd, std::size_t cap) {
    ReadText out;
    ::lseek(fd, 0, SEEK_SET);
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.error = errno;
            return out;
        }
        if (n == 0) return out;
        if (out.text.size() + static_cast<std::size_t>(n) > cap) {
            out.too_long = true;
            return out;
        }
        out.text.append(buf, static_cast<std::size_t>(n));
    }
}

bool read_named_file(const std::string& path, std::size_t cap, std::string& text, std::string& error);

// Shown in the user's own time zone, unlike the UTC stamp in the file name; a time that
// localtime_r cannot convert becomes "?".
std::string local_time(std::int64_t started_us) {
    const std::time_t seconds = static_cast<std::time_t>(started_us / 1'000'000);
    std::tm tm{};
    if (::localtime_r(&seconds, &tm) == nullptr) return "?";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// The journal files of a folder, newest first.
struct Named {
    std::string name;
    std::int64_t started_us;
};

std::vector<Named> journal_names(int dir) {
    std::vector<Named> out;
    // closedir also closes the descriptor the stream was made from, so the stream gets a duplicate
    // and the caller's `dir` stays open for the openat calls that follow.
    const int copy = ::dup(dir);
    if (copy < 0) return out;
    DIR* d = ::fdopendir(copy);
    if (d == nullptr) {
        ::close(copy);
        return out;
    }
    while (const dirent* e = ::readdir(d)) {
        if (auto started = journal_started(e->d_name)) out.push_back({e->d_name, *started});
    }
    ::closedir(d);
    // Equal start times fall back to the name, so the order does not depend on how readdir happens
    // to return the entries.
    std::sort(out.begin(), out.end(), [](const Named& a, const Named& b) {
        return a.started_us != b.started_us ? a.started_us > b.started_us : a.name > b.name;
    });
    return out;
}

// A journal of the folder opened with `flags`; only regular files count,
// and no file is reached through a symbolic link. `refused` says why one
// that is not the player's alone cannot be trusted (and it is then closed).
int open_journal(int dir, const std::string& name, int flags, std::string* refused = nullptr) {
    const int fd = ::openat(dir, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    if (std::string why = not_the_players(st); !why.empty()) {
        ::close(fd);
        if (refused != nullptr) *refused = std::move(why);
        return -1;
    }
    return fd;
}

}  // namespace

PrivateFolder open_private_folder(const std::string& folder) {
    PrivateFolder out;
    if (folder.empty()) return out;
    const std::string shown = safe_text(folder);
    out.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (out.fd < 0) {
        const int error = errno;
        struct stat st{};
        if (error == ENOENT) {
            out.missing = true;
        } else if ((error == ELOOP || error == ENOTDIR) && ::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            out.problem = shown + " is a symbolic link, not a folder of its own";
        } else {
            out.problem = "cannot open " + shown + ": " + error_text(error);
        }
        return out;
    }
    struct stat st{};
    std::string problem;
    if (::fstat(out.fd, &st) != 0) {
        problem = "cannot open " + shown + ": " + error_text(errno);
    } else if (st.st_uid != ::geteuid()) {
        problem = shown + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    } else if ((st.st_mode & 077) != 0 && ::fchmod(out.fd, 0700) != 0) {
        // Others could plant or change journals in a wider one.
        problem = "cannot make " + shown + " private: " + error_text(errno);
    }
    if (!problem.empty()) {
        ::close(out.fd);
        out.fd = -1;
        out.problem = std::move(problem);
    }
    return out;
}

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : fd(std::exchange(other.fd, -1)), problem(std::move(other.problem)), missing(other.missing) {}

PrivateFolder::~PrivateFolder() {
    if (fd >= 0) ::close(fd);
}

// With game "g", a home of "/home/u/" gives "/home/u/.local/state/g" and a home of "/" gives
// "/.local/state/g". The state folder wins over home when both are absolute; a null, empty or
// relative value counts as unset. With neither, the result is empty, which open_new reports as a
// failure and the folder's searches take as having no journals.
std::string journal_folder(std::string_view game, const char* xdg_state_home, const char* home) {
    const auto absolute = [](const char* p) { return p != nullptr && p[0] == '/'; };
    std::string base;
    if (absolute(xdg_state_home)) {
        base = xdg_state_home;
    } else if (absolute(home)) {
        base = home;
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        base += base == "/" ? ".local/state" : "/.local/state";
    } else {
        return {};
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + (base == "/" ? "" : "/") + std::string(game);
}

std::string journal_folder(std::string_view game) {
    return journal_folder(game, std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

// Start 1714564803123456 with pid 42 gives "20240501T120003.123456Z-42.journal", and attempt 1
// gives "20240501T120003.123456Z-42-2.journal". journal_started reads the stamp back at fixed
// positions, so the two must change together.
std::string journal_file_name(std::int64_t started_us, long pid, int attempt) {
    const std::time_t seconds = static_cast<std::time_t>(started_us / 1'000'000);
    std::tm tm{};
    ::gmtime_r(&seconds, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &tm);
    char name[96];
    std::snprintf(name, sizeof name, "%s.%06lldZ-%ld", stamp, static_cast<long long>(started_us % 1'000'000), pid);
    std::string out = name;
    if (attempt > 0) out += "-" + std::to_string(attempt + 1);
    return out + std::string(kSuffix);
}

std::optional<std::int64_t> journal_started(std::string_view name) {
    // The least length is 23 + 2 + 8 = 33: the stamp, a dash, one more character and the suffix.
    // It also keeps every fixed index used below inside the name.
    if (name.size() < kStampLength + 2 + kSuffix.size() || !name.ends_with(kSuffix)) return std::nullopt;
    const auto digits = [&](std::size_t from, std::size_t count) -> std::optional<int> {
        int v = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (name[i] < '0' || name[i] > '9') return std::nullopt;
            v = v * 10 + (name[i] - '0');
        }
        return v;
    };
    const auto year = digits(0, 4), month = digits(4, 2), day = digits(6, 2);
    const auto hour = digits(9, 2), minute = digits(11, 2), second = digits(13, 2), micros = digits(16, 6);
    if (!year || !month || !day || !hour || !minute || !second || !micros || name[8] != 'T' || name[15] != '.' ||
        name[22] != 'Z' || name[23] != '-')
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = *year - 1900;
    tm.tm_mon = *month - 1;
    tm.tm_mday = *day;
    tm.tm_hour = *hour;
    tm.tm_min = *minute;
    tm.tm_sec = *second;
    // timegm takes the fields as UTC, the reverse of the gmtime_r in journal_file_name, so the
    // local time zone plays no part.
    const std::time_t t = ::timegm(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return std::int64_t{t} * 1'000'000 + *micros;
}

// ---- JournalFile

JournalFile::JournalFile(std::string folder, std::int64_t started_us)
    : folder_(std::move(folder)), started_us_(started_us) {}

// Takes over a descriptor that is already open; `bytes` is the length the file has now, the point
// a failed append cuts back to.
JournalFile::JournalFile(int fd, std::string path, std::size_t bytes)
    : fd_(fd), path_(std::move(path)), bytes_(bytes) {}

JournalFile::~JournalFile() { close(); }

// Closing the descriptor also gives up its flock, so the game stops counting as in play. A second
// call does nothing.
void JournalFile::close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// A journal this game made that holds nothing (the disk or a size limit
// took not even its first key) would only be listed as unreadable: it goes,
// if its name in the folder still is this file.
void JournalFile::remove_empty() noexcept {
    if (!created_ || fd_ < 0) return;
    try {
        const PrivateFolder dir = open_private_folder(folder_);
        const std::string name = path_.substr(path_.rfind('/') + 1);
        struct stat mine{}, named{};
        if (dir.fd >= 0 && ::fstat(fd_, &mine) == 0 && ::fstatat(dir.fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            mine.st_dev == named.st_dev && mine.st_ino == named.st_ino && mine.st_size == 0) {
            ::unlinkat(dir.fd, name.c_str(), 0);
        }
    } catch (...) {
    }
}

// The flag is set and the file closed before the text is built, so running out of memory here
// costs only the message. The result is false so that callers can return it directly.
bool JournalFile::fail(const std::string& what, int error) noexcept {
    failed_ = true;
    close();
    try {
        failure_ = safe_text(what) + (error != 0 ? ": " + error_text(error) : "");
    } catch (...) {
    }
    return false;
}

bool JournalFile::open_new() noexcept {
    try {
        if (folder_.empty()) return fail("neither XDG_STATE_HOME nor HOME names a folder for it", 0);
        if (!make_folder(folder_)) return fail("cannot create " + folder_, errno);
        const PrivateFolder dir = open_private_folder(folder_);
        if (dir.fd < 0) return fail(dir.problem.empty() ? "cannot open " + folder_ : dir.problem, 0);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = journal_file_name(started_us_, static_cast<long>(::getpid()), attempt);
            const std::string path = folder_ + "/" + name;
            const int fd = ::openat(dir.fd, name.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                return fail("cannot create " + path, errno);
            }
            fd_ = fd;
            path_ = path;
            bytes_ = 0;
            created_ = true;
            // The mode exactly, whatever the umask; the lock before any key,
            // so no --resume elsewhere takes the game while it plays.
            if (::fchmod(fd_, 0600) != 0) return fail("cannot set the mode of " + path_, errno);
            // A --resume elsewhere may hold it for the moment it takes to
            // see that the new file is empty; nothing holds it longer.
            for (int tries = 0; ::flock(fd_, LOCK_EX | LOCK_NB) != 0; ++tries) {
                if (errno != EWOULDBLOCK && errno != EINTR) return fail("cannot lock " + path_, errno);
                if (tries == kLockTries) return fail("cannot lock " + path_, EWOULDBLOCK);
                const timespec pause{0, kLockPauseNs};
                ::nanosleep(&pause, nullptr);
            }
            return true;
        }
        return fail("cannot find a free name in " + folder_, EEXIST);
    } catch (...) {
        return fail("out of memory", 0);
    }
}

bool JournalFile::append(std::string_view bytes) noexcept {
    if (failed_) return false;
    if (fd_ < 0 && !open_new()) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            // Half a key would leave a journal that cannot be read: take it
            // back, so what is kept stays a whole journal.
            [[maybe_unused]] const bool taken_back = done == 0 || ::ftruncate(fd_, static_cast<off_t>(bytes_)) == 0;
            if (bytes_ == 0) remove_empty();
            return fail("cannot write " + path_, error);
        }
        done += static_cast<std::size_t>(n);
    }
    bytes_ += bytes.size();
    return true;
}

// ---- JournalFolder

JournalFolder::JournalFolder(std::string folder, std::string game, std::size_t read_cap)
    : folder_(std::move(folder)), game_(std::move(game)), read_cap_(read_cap) {}

// Touches no file yet; a folder that cannot be used shows up at the first append.
std::unique_ptr<JournalSink> JournalFolder::create(std::int64_t started_us) {
    return std::make_unique<JournalFile>(folder_, started_us);
}

namespace {

// A journal's id, as a from line names it: its file name without ".journal".
std::string stem_of(std::string_view name) { return std::string(name.substr(0, name.size() - kSuffix.size())); }

// The ids of the folder's journals that others were taken over from: those
// go on in their copies and are never offered again.
std::set<std::string> taken_over(int dir, const std::vector<Named>& names, std::string_view game, std::size_t cap) {
    std::set<std::string> ids;
    for (const Named& n : names) {
        Fd fd(open_journal(dir, n.name, O_RDONLY));
        if (fd.get() < 0) continue;
        const ReadText read = read_all(fd.get(), cap);
        if (read.error != 0 || read.too_long) continue;
        const ParsedJournal parsed = parse_journal(read.text, game);
        if (parsed.ok() && parsed.journal.origin) ids.insert(parsed.journal.origin->id);
    }
    return ids;
}

// A journal of the folder opened for going on with, locked, read and
// parsed. `lock_wait_ms`: how long a lock held elsewhere (a game closing)
// is waited for.
struct Opened {
    Fd fd;
    ReadText read;
    std::optional<ParsedJournal> parsed;
    bool locked = false;
    std::string refused;  // not the player's alone
};

void open_for_resume(Opened& o, int dir, const std::string& name, std::string_view game, std::size_t cap) {
    o.fd = Fd(open_journal(dir, name, O_RDWR | O_APPEND, &o.refused));
    if (o.fd.get() < 0) return;
    o.locked = ::flock(o.fd.get(), LOCK_EX | LOCK_NB) == 0;
    o.read = read_all(o.fd.get(), cap);
    if (o.read.error == 0 && !o.read.too_long) o.parsed = parse_journal(o.read.text, game);
}

bool try_lock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

void pause_for_lock() {
    const timespec pause{0, kLockPauseNs};
    ::nanosleep(&pause, nullptr);
}

// Whether a game elsewhere lets go of the lock of `fd` within the wait.
bool wait_for_lock(int fd) {
    for (int i = 0; i < kResumeLockTries; ++i) {
        if (try_lock(fd)) return true;
        pause_for_lock();
    }
    return try_lock(fd);
}

}  // namespace

std::string JournalFolder::problem() const {
    if (folder_.empty()) return "neither XDG_STATE_HOME nor HOME names a folder for them";
    return open_private_folder(folder_).problem;
}

std::vector<JournalEntry> JournalFolder::list() const {
    std::vector<JournalEntry> out;
    const PrivateFolder dir = open_private_folder(folder_);
    if (dir.fd < 0) return out;
    const std::vector<Named> names = journal_names(dir.fd);
    const std::set<std::string> taken = taken_over(dir.fd, names, game_, read_cap_);
    bool marked = false;
    for (const Named& n : names) {
        JournalEntry e;
        e.number = static_cast<int>(out.size()) + 1;
        e.path = folder_ + "/" + n.name;
        e.started_us = n.started_us;
        e.taken_over = taken.count(stem_of(n.name)) != 0;
        Fd fd(open_journal(dir.fd, n.name, O_RDONLY, &e.problem));
        if (fd.get() < 0) {
            // One that cannot be trusted is shown, so the player can see it.
            if (!e.problem.empty()) {
                e.problem = "refused: " + e.problem;
                out.push_back(std::move(e));
            }
            continue;
        }
        if (::flock(fd.get(), LOCK_SH | LOCK_NB) == 0) {
            ::flock(fd.get(), LOCK_UN);
        } else {
            e.in_play = errno == EWOULDBLOCK;
        }
        const ReadText read = read_all(fd.get(), read_cap_);
        if (read.error != 0) {
            e.problem = error_text(read.error);
        } else if (read.too_long) {
            e.problem = journal_too_long(read_cap_);
        } else {
            ParsedJournal parsed = parse_journal(read.text, game_);
            if (parsed.ok())
                e.journal = std::move(parsed.journal);
            else
                e.problem = "line " + std::to_string(parsed.error->line) + ": " + parsed.error->what;
        }
        if (!marked && e.journal && !e.journal->finished && !e.in_play && !e.taken_over) e.resume_takes = marked = true;
        out.push_back(std::move(e));
    }
    return out;
}

ResumeSearch JournalFolder::newest_unfinished() const {
    ResumeSearch out;
    const PrivateFolder dir = open_private_folder(folder_);
    if (dir.fd < 0) return out;
    const std::vector<Named> names = journal_names(dir.fd);
    const std::set<std::string> taken = taken_over(dir.fd, names, game_, read_cap_);
    // Newer unfinished games that another game holds: one may be closing
    // (its sound takes a moment) and is the one the player means.
    struct Held {
        Fd fd;
        const Named* named;
    };
    std::vector<Held> held;
    const auto take = [&](Fd& fd, const Named& n, std::size_t bytes, Journal journal) {
        const std::string path = folder_ + "/" + n.name;
        out.found = ResumableJournal{std::move(journal), bytes, std::make_unique<JournalFile>(fd.release(), path, bytes),
                                     n.started_us};
    };
    for (const Named& n : names) {
        if (taken.count(stem_of(n.name)) != 0) continue;
        Opened o;
        open_for_resume(o, dir.fd, n.name, game_, read_cap_);
        if (!o.parsed || !o.parsed->ok() || o.parsed->journal.finished) continue;
        if (!o.locked) {
            held.push_back({std::move(o.fd), &n});
            continue;
        }
        take(o.fd, n, o.read.text.size(), std::move(o.parsed->journal));
        break;
    }
    if (held.empty()) return out;
    // Up to a second for the newest of them to be let go of; one that is
    // is read again (it may have finished meanwhile).
    for (int i = 0; i <= kResumeLockTries; ++i) {
        for (Held& h : held) {
            if (h.fd.get() < 0 || !try_lock(h.fd.get())) continue;
            const ReadText read = read_all(h.fd.get(), read_cap_);
            ParsedJournal parsed = parse_journal(read.text, game_);
            if (read.error != 0 || read.too_long || !parsed.ok() || parsed.journal.finished) {
                h.fd = Fd();
                continue;
            }
            out.found.reset();
            take(h.fd, *h.named, read.text.size(), std::move(parsed.journal));
            h.fd = Fd();
            break;
        }
        const bool newest_free = held.front().fd.get() < 0;
        if (newest_free || (out.found && held.front().named->started_us < out.found->started_us)) break;
        if (i < kResumeLockTries) pause_for_lock();
    }
    for (const Held& h : held) {
        if (h.fd.get() < 0) continue;
        if (out.found && h.named->started_us < out.found->started_us) continue;
        ++out.newer_in_play;
        if (!out.in_play_started) out.in_play_started = h.named->started_us;
    }
    return out;
}

NamedResume JournalFolder::take(const std::string& meant) const {
    NamedResume out;
    const PrivateFolder dir = open_private_folder(folder_);
    std::string path = meant;
    const bool number = !meant.empty() && meant.size() <= 9 &&
                        std::all_of(meant.begin(), meant.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (number) {
        const std::vector<JournalEntry> all = list();
        const unsigned long n = std::stoul(meant);
        if (n == 0 || n > all.size()) {
            out.error = all.empty() ? "no journal " + meant + ": there are none yet"
                                    : "no journal " + meant + ": --journals numbers them 1 to " + std::to_string(all.size());
            return out;
        }
        path = all[n - 1].path;
    }
    const std::string shown = safe_text(path);
    // Is it one of the folder's own? Then it goes on in its own file.
    std::string name;
    struct stat given{};
    if (dir.fd >= 0 && ::stat(path.c_str(), &given) == 0) {
        for (const Named& n : journal_names(dir.fd)) {
            struct stat st{};
            if (::fstatat(dir.fd, n.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == given.st_dev &&
                st.st_ino == given.st_ino) {
                name = n.name;
                break;
            }
        }
    }
    if (name.empty()) {
        // From elsewhere (a file saved from the page, say): read as --replay
        // reads it, and gone on with in a new journal of the folder.
        if (!read_named_file(path, read_cap_, out.text, out.error)) return out;
        JournalRead read = read_journal_text(path, out.text, game_, read_cap_);
        if (!read.journal) {
            out.error = read.error;
        } else if (read.journal->finished) {
            out.error = finished_line(shown);
        } else {
            out.found = ResumableJournal{std::move(*read.journal), read.bytes, nullptr, 0};
            out.copy = true;
        }
        return out;
    }
    Opened o;
    open_for_resume(o, dir.fd, name, game_, read_cap_);
    if (o.fd.get() < 0) {
        out.error = shown + ": " + (o.refused.empty() ? "cannot be opened" : "refused: " + o.refused);
        return out;
    }
    if (o.read.error != 0) {
        out.error = shown + ": " + error_text(o.read.error);
        return out;
    }
    if (o.read.too_long) {
        out.error = shown + ": " + journal_too_long(read_cap_);
        return out;
    }
    if (!o.parsed->ok()) {
        out.error = journal_error_line(path, *o.parsed->error);
        return out;
    }
    if (o.parsed->journal.finished) {
        out.error = finished_line(shown);
        return out;
    }
    const std::int64_t started = journal_started(name).value_or(0);
    if (!o.locked) {
        if (!wait_for_lock(o.fd.get())) {
            out.error = in_play_line(started);
            return out;
        }
        // Read again: the game that let go may have gone on or finished.
        o.read = read_all(o.fd.get(), read_cap_);
        o.parsed.reset();
        if (o.read.error == 0 && !o.read.too_long) o.parsed = parse_journal(o.read.text, game_);
        if (!o.parsed || !o.parsed->ok()) {
            out.error = o.parsed ? journal_error_line(path, *o.parsed->error) : shown + ": cannot be read";
            return out;
        }
        if (o.parsed->journal.finished) {
            out.error = finished_line(shown);
            return out;
        }
    }
    const std::size_t bytes = o.read.text.size();
    out.found = ResumableJournal{std::move(o.parsed->journal), bytes,
                                 std::make_unique<JournalFile>(o.fd.release(), folder_ + "/" + name, bytes), started};
    return out;
}

bool JournalFolder::newest_for_resume(const std::string& path) const {
    const PrivateFolder dir = open_private_folder(folder_);
    if (dir.fd < 0) return false;
    const std::vector<Named> names = journal_names(dir.fd);
    const std::set<std::string> taken = taken_over(dir.fd, names, game_, read_cap_);
    for (const Named& n : names) {
        if (folder_ + "/" + n.name == path) return true;
        if (taken.count(stem_of(n.name)) != 0) continue;
        Fd fd(open_journal(dir.fd, n.name, O_RDONLY));
        if (fd.get() < 0) continue;
        const ReadText read = read_all(fd.get(), read_cap_);
        if (read.error != 0 || read.too_long) continue;
        const ParsedJournal parsed = parse_journal(read.text, game_);
        if (parsed.ok() && !parsed.journal.finished) return false;
    }
    return false;
}

std::string in_play_line(std::int64_t started_us) {
    return "the game of " + local_time(started_us) + " is being played in another terminal";
}

std::string finished_line(const std::string& shown_path) {
    return shown_path + ": this game is finished; --replay " + shown_path + " watches it";
}

std::string journal_list_line(const JournalEntry& e) {
    std::string line = std::to_string(e.number) + "  " + local_time(e.started_us) + "  ";
    if (e.journal) {
        const std::size_t keys = e.journal->keys.size();
        line += "seed " + std::to_string(e.journal->seed) + "  " + std::to_string(keys) + (keys == 1 ? " key  " : " keys  ");
        if (e.journal->finished) {
            line += "finished";
        } else {
            line += e.in_play ? "unfinished, in play" : e.taken_over ? "unfinished, played on in another journal"
                                                      : "unfinished";
            if (e.resume_takes) line += ", next for --resume";
        }
    } else {
        line += "unreadable (" + e.problem + ")";
    }
    return line + "  " + safe_text(e.path);
}

// Empty unless a game was found and newer ones were passed over; with two of those it begins "2
// newer unfinished games are in play elsewhere".
std::string resume_note(const ResumeSearch& search) {
    if (search.newer_in_play == 0 || !search.found) return {};
    const bool one = search.newer_in_play == 1;
    return (one ? std::string("a newer unfinished game is") : std::to_string(search.newer_in_play) + " newer unfinished games are") +
           " in play elsewhere; resuming the one started " + local_time(search.found->started_us);
}

namespace {

// The text of a file named on the command line, at most `cap` bytes; false
// with the line that says why not.
bool read_named_file(const std::string& path, std::size_t cap, std::string& text, std::string& error) {
    // A FIFO with no writer or a terminal would wait forever: anything but a
    // regular file is refused before it is read, and opened without
    // waiting, to look at what it is.
    const auto not_a_file = [&](const struct stat& st) {
        if (S_ISREG(st.st_mode)) return false;
        error = safe_text(path) + ": " + (S_ISDIR(st.st_mode) ? error_text(EISDIR) : "not a regular file");
        return true;
    };
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        error = safe_text(path) + ": " + error_text(errno);
        return false;
    }
    if (not_a_file(st)) return false;
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
        error = safe_text(path) + ": " + error_text(errno);
        return false;
    }
    if (not_a_file(st)) return false;
    ReadText read = read_all(fd.get(), cap);
    if (read.error != 0) {
        error = safe_text(path) + ": " + error_text(read.error);
        return false;
    }
    if (read.too_long) {
        error = safe_text(path) + ": " + journal_too_long(cap);
        return false;
    }
    text = std::move(read.text);
    return true;
}

}  // namespace

JournalRead read_journal_file(const std::string& path, std::string_view game, std::size_t cap) {
    JournalRead out;
    std::string text;
    if (!read_named_file(path, cap, text, out.error)) return out;
    return read_journal_text(path, text, game, cap);
}

}  // namespace console::term
