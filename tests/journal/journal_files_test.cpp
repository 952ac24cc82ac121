// The terminal's journal files, with real files in a scratch folder: where
// they go and with which modes, one write per key, never through a symbolic
// link, locked while played, every way a journal can stop (cap, full disk,
// read-only folder, no home) without troubling the game, the newest
// unfinished journal for --resume, the --journals lines, and a journal file
// named on the command line.
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/journal.h"
#include "console/journal_recorder.h"
#include "journal_files.h"
#include "support/private_mounts.h"

namespace {

namespace fs = std::filesystem;
using console::JournalRecorder;
using console::term::JournalFile;
using console::term::JournalFolder;

// 2024-05-01 12:00:03.123456 UTC
constexpr std::int64_t kStart = 1714564803'123456;

// Binary mode hands back carriage returns and escape bytes unchanged, so results can be compared
// byte for byte. A file that cannot be opened reads as an empty string, with no failure reported
// here.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream closes on return, so the text is on its way to
// readers before the next statement of a test runs.
void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Uses lstat, so a symbolic link reports its own mode and not its target's. The mask drops the
// file type bits and keeps the permission, setuid, setgid and sticky bits.
mode_t mode_of(const std::string& path) {
    struct stat st{};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// True when another open file cannot take the lock: a game plays it.
bool locked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0) << path;
    // A flock lock belongs to the open file, not to the process, so this fresh open conflicts even
    // with a lock that the same test process holds. LOCK_NB makes the call fail at once instead of
    // waiting. If the lock was free, the close below gives it back.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

std::string header(std::uint16_t seed = 4711, const char* game = "voyzen") {
    return console::journal_header(game, "1.0.0", seed);
}

// Only for voyzen journals. The error is dereferenced only when parsing failed, because the
// streamed message is evaluated only then.
console::Journal parsed(const std::string& text) {
    const auto p = console::parse_journal(text, "voyzen");
    EXPECT_TRUE(p.ok()) << p.error->line << ": " << p.error->what;
    return p.journal;
}

// Gives each test its own scratch folder and a fixed umask and time zone, so that modes and
// printed local times do not depend on the machine. Umask and TZ belong to the whole process, not
// to one test.
class JournalFiles : public testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X's in place.
        char name[] = "/tmp/journal-files-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        root_ = name;
        old_umask_ = ::umask(022);
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        // Mounts go before the folder is removed, the latest first, so that one mounted inside
        // another is gone before its parent. MNT_DETACH detaches even a mount where a file is
        // still open.
        for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
        std::error_code ignored;
        // Gives the owner back access to the root folder, without which remove_all could not empty
        // it. The error_code overloads keep a failed cleanup from throwing.
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root_, ignored);
        ::umask(old_umask_);
    }

    std::string path(const std::string& rel) const { return root_ + "/" + rel; }
    // A journal of the folder, as a game started at `started` named it.
    std::string journal_at(const std::string& folder, std::int64_t started) const {
        // The process number is fixed, so the name depends on the starting time alone: two
        // journals put in one folder need different times or the second overwrites the first.
        return folder + "/" + console::term::journal_file_name(started, 4242);
    }
    // A small tmpfs at `rel`; false when this machine does not allow it.
    bool mount_tmpfs(const std::string& rel, const char* options, unsigned long flags = 0) {
        fs::create_directories(path(rel));
        if (!test_support::mount_tmpfs(path(rel), options, flags)) return false;
        // Recorded only once the mount has succeeded, so TearDown unmounts nothing else.
        mounts_.push_back(path(rel));
        return true;
    }

    std::string root_;
    std::vector<std::string> mounts_;
    mode_t old_umask_ = 0;
};

// ---- where journals go

TEST(JournalFolderPlace, FromXdgStateHomeOrHome) {
    // An absolute XDG folder wins; an empty, relative or unset one falls back to .local/state
    // under the home. A trailing slash is not doubled, and with no absolute path at all the result
    // is the empty string.
    const struct {
        const char* xdg;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/x/state", "/home/u", "/x/state/voyzen"},
        {"/x/state/", "/home/u", "/x/state/voyzen"},
        {"relative/state", "/home/u", "/home/u/.local/state/voyzen"},
        {"", "/home/u/", "/home/u/.local/state/voyzen"},
        {nullptr, "/home/u", "/home/u/.local/state/voyzen"},
        {nullptr, "/", "/.local/state/voyzen"},
        {"/", nullptr, "/voyzen"},
        {nullptr, "relative", ""},
        {nullptr, nullptr, ""},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(console::term::journal_folder("voyzen", c.xdg, c.home), c.folder)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(JournalFileNames, SortByStartingTimeAndTellIt) {
    const std::int64_t starts[] = {
        946684799'999999,   // 1999-12-31 23:59:59.999999
        946684800'000000,   // 2000-01-01
        946684800'000001,
        kStart,
        kStart + 1'000'000,
        4102444800'000000,  // 2100-01-01
    };
    std::string before;
    for (const std::int64_t t : starts) {
        const std::string name = console::term::journal_file_name(t, 99999);
        // The process number is the same for all the names, so the order comes from the time part.
        // The starts ascend, and the first name is compared with the empty string, which sorts
        // before it.
        EXPECT_LT(before, name);
        EXPECT_EQ(console::term::journal_started(name), t) << name;
        before = name;
    }
    EXPECT_EQ(console::term::journal_file_name(kStart, 7), "20240501T120003.123456Z-7.journal");
    // The third argument tells apart names with the same time and process: 1 gives the suffix -2,
    // and leaving it out gives none.
    EXPECT_EQ(console::term::journal_file_name(kStart, 7, 1), "20240501T120003.123456Z-7-2.journal");
    // Each name breaks the pattern in one place: no time, another extension, a letter in the
    // fraction, a dash for the T, nothing before the extension.
    for (const char* foreign : {"notes.journal", "20240501T120003.123456Z-7.txt", "20240501T120003.12345xZ-7.journal",
                                "20240501-120003.123456Z-7.journal", ".journal"})
        EXPECT_EQ(console::term::journal_started(foreign), std::nullopt) << foreign;
}

// ---- writing

TEST_F(JournalFiles, CreatesTheFolderAndTheFileAtTheFirstKeyWithTheirModes) {
    // The modes are exact whatever the umask; this one would leave the
    // owner unable to write the file or enter the folder.
    ::umask(0277);
    const std::string folder = path("home/.local/state/voyzen");
    JournalFolder store(folder, "voyzen");
    auto sink = store.create(kStart);
    JournalRecorder recorder(header(), sink.get());
    EXPECT_FALSE(fs::exists(path("home"))) << "nothing before the first key";
    recorder.key('n');
    // Under the umask 0277 a folder created with 0700 would come out as 0500 and a file created
    // with 0600 as 0400, so these exact modes show that the umask did not decide them.
    for (const char* dir : {"home", "home/.local", "home/.local/state", "home/.local/state/voyzen"})
        EXPECT_EQ(mode_of(path(dir)), 0700u) << dir;
    const std::string file = folder + "/" + console::term::journal_file_name(kStart, ::getpid());
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_EQ(static_cast<JournalFile&>(*sink).path(), file);
    EXPECT_EQ(read_text(file), header() + "n");
    EXPECT_TRUE(locked(file)) << "locked while the game plays it";
    recorder.finish();
    static_cast<JournalFile&>(*sink).close();
    EXPECT_FALSE(locked(file));
    EXPECT_TRUE(parsed(read_text(file)).finished);
}

TEST_F(JournalFiles, EveryKeyIsInTheFileAsSoonAsItIsRead) {
    JournalFolder store(path("state"), "voyzen");
    auto sink = store.create(kStart);
    JournalRecorder recorder(header(), sink.get());
    const std::string keys = "nyb\r\rE\r1\b0\r\x1b";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        recorder.key(keys[i] == '\r' ? 13 : static_cast<unsigned char>(keys[i]));
        // Read back while the sink is still open, with no close or finish to push out anything
        // buffered. Parsing after each key also shows that a key written as several characters,
        // such as \r, is never left half written.
        const auto j = parsed(read_text(static_cast<JournalFile&>(*sink).path()));
        ASSERT_EQ(j.keys.size(), i + 1) << "a game killed now loses no key it read";
        EXPECT_FALSE(j.finished);
    }
}

// Same time and same process give both games the same first choice of name, so the second must
// notice that it is taken. The keys alternate, so a shared file would mix a's and b's.
TEST_F(JournalFiles, TwoGamesStartedAtOnceNeverShareAFile) {
    JournalFolder store(path("state"), "voyzen");
    auto a = store.create(kStart);
    auto b = store.create(kStart);
    JournalRecorder ra(header(1), a.get());
    JournalRecorder rb(header(2), b.get());
    for (int i = 0; i < 100; ++i) {
        ra.key('a');
        rb.key('b');
    }
    ra.finish();
    rb.finish();
    const std::string pa = static_cast<JournalFile&>(*a).path(), pb = static_cast<JournalFile&>(*b).path();
    EXPECT_NE(pa, pb);
    EXPECT_EQ(parsed(read_text(pa)).keys, std::vector<int>(100, 'a'));
    EXPECT_EQ(parsed(read_text(pb)).keys, std::vector<int>(100, 'b'));
    EXPECT_EQ(parsed(read_text(pa)).seed, 1);
}

TEST_F(JournalFiles, NeverWritesThroughASymbolicLink) {
    const std::string folder = path("state");
    fs::create_directories(folder);
    write_text(path("target"), "keep me");
    // The very name the store would pick first, made from this process's number; with any other
    // name the link would not be in the way.
    const std::string planted = folder + "/" + console::term::journal_file_name(kStart, ::getpid());
    fs::create_symlink(path("target"), planted);
    JournalFolder store(folder, "voyzen");
    auto sink = store.create(kStart);
    JournalRecorder recorder(header(), sink.get());
    recorder.key('n');
    EXPECT_EQ(recorder.note(), "");
    EXPECT_EQ(read_text(path("target")), "keep me");
    const std::string used = static_cast<JournalFile&>(*sink).path();
    EXPECT_NE(used, planted);
    EXPECT_FALSE(fs::is_symlink(used));
    EXPECT_EQ(read_text(used), header() + "n");
}

// ---- every way a journal stops

struct StopCase {
    const char* name;
    // The journal file of the case; nullptr when this machine cannot set
    // the case up.
    std::function<std::unique_ptr<JournalFile>(JournalFiles&)> make;
    // The most bytes the recorder may keep, header included; the cases that fail for another
    // reason use the normal cap.
    std::size_t cap;
    std::string note_start;  // the note, up to where the case's own words begin
    std::string note_end;
};

// Makes the protected helpers public, since the lambdas in the case table are not members of the
// fixture and could not call them otherwise.
class JournalFileStops : public JournalFiles, public testing::WithParamInterface<StopCase> {
public:
    using JournalFiles::mount_tmpfs;
    using JournalFiles::path;
};

TEST_P(JournalFileStops, TheGamePlaysOnAndOneNoteSaysSo) {
    const StopCase& c = GetParam();
    auto file = c.make(*this);
    if (!file) GTEST_SKIP() << "this machine lets the test mount no tmpfs";
    // The run must outgrow the 8k disk: of 5000 keys, 1667 are 'n' at one byte and 3333 are 13,
    // written as the two characters \r, so the keys alone take 8333 bytes against 8192.
    JournalRecorder recorder(header(), file.get(), c.cap);
    // A run of keys whose escapes meet the edge of the disk at every phase.
    for (int i = 0; i < 5000; ++i) recorder.key(i % 3 == 0 ? 'n' : 13);
    // Called although the journal has already stopped; it must not add an end mark, or a cut
    // journal would pass for a finished game.
    recorder.finish();
    const std::string& note = recorder.note();
    EXPECT_TRUE(note.starts_with(c.note_start)) << note;
    EXPECT_TRUE(note.ends_with(c.note_end)) << note;
    // With no keys kept there is nothing to parse, and /dev/full must not be read at all: it
    // yields zero bytes without end.
    if (recorder.keys_kept() == 0) return;
    // What was kept is a whole unfinished journal of the keys kept.
    const auto j = parsed(read_text(file->path()));
    EXPECT_FALSE(j.finished);
    EXPECT_EQ(j.keys.size(), recorder.keys_kept());
}

const StopCase kStopCases[] = {
    {"TheCap",
     [](JournalFiles& t) { return std::make_unique<JournalFile>(static_cast<JournalFileStops&>(t).path("state"), kStart); },
     1000, "this game's journal stopped after ", " keys: it reached 1000 bytes"},
    {"DevFull",
     [](JournalFiles&) {
         // This device opens normally and fails each write with "No space left on device", so the
         // failure comes at the write and not at the opening.
         return std::make_unique<JournalFile>(::open("/dev/full", O_WRONLY | O_APPEND | O_CLOEXEC), "/dev/full", 0);
     },
     console::kJournalCap, "no journal of this game was kept: cannot write /dev/full: No space left on device", ""},
    {"ATinyFullDisk",
     [](JournalFiles& t) -> std::unique_ptr<JournalFile> {
         // The downcast holds because the test passes itself to make, and it is a
         // JournalFileStops.
         auto& s = static_cast<JournalFileStops&>(t);
         if (!s.mount_tmpfs("small", "size=8k,mode=0700")) return nullptr;
         return std::make_unique<JournalFile>(s.path("small/voyzen"), kStart);
     },
     console::kJournalCap, "this game's journal stopped after ", ": No space left on device"},
    {"AReadOnlyFolder",
     [](JournalFiles& t) -> std::unique_ptr<JournalFile> {
         auto& s = static_cast<JournalFileStops&>(t);
         // The mount point is created on the writable parent first; only what lies below it is
         // read-only, so creating the folder "state" is what fails. The expected note is split
         // around the random name of the scratch folder.
         if (!s.mount_tmpfs("ro", "size=8k", MS_RDONLY)) return nullptr;
         return std::make_unique<JournalFile>(s.path("ro/state/voyzen"), kStart);
     },
     console::kJournalCap, "no journal of this game was kept: cannot create /", "/ro/state/voyzen: Read-only file system"},
    {"NoHome", [](JournalFiles&) { return std::make_unique<JournalFile>("", kStart); }, console::kJournalCap,
     "no journal of this game was kept: neither XDG_STATE_HOME nor HOME names a folder for it", ""},
};

INSTANTIATE_TEST_SUITE_P(Ways, JournalFileStops, testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- resuming and listing

class JournalShelf : public JournalFiles {
protected:
    void SetUp() override {
        // Must come first, because path() builds on the root folder set there.
        JournalFiles::SetUp();
        folder_ = path("state/voyzen");
        fs::create_directories(folder_);
    }
    // A journal of the folder, started `minutes` after kStart.
    std::string put(int minutes, const std::string& text) {
        // Minutes become microseconds in 64 bits; in a 32-bit int the product would overflow from
        // 36 minutes on. put(1, ...) starts at 12:01:03.
        const std::string p = journal_at(folder_, kStart + std::int64_t{minutes} * 60'000'000);
        write_text(p, text);
        ::chmod(p.c_str(), 0600);
        return p;
    }
    std::string folder_;
};

TEST_F(JournalShelf, ResumeTakesTheNewestUnfinishedJournalNoGamePlays) {
    put(0, header(10) + "old");
    const std::string wanted = put(1, header(11) + "nyb\\r");
    const std::string playing = put(2, header(12) + "ny");
    put(3, header(13) + "nyb\nend\n");              // finished
    put(4, header(14, "cardelo") + "ny");           // the other game's
    put(5, header(15) + "n\\q");                    // unreadable
    fs::create_symlink(wanted, journal_at(folder_, kStart + 6 * 60'000'000));  // not ours to follow
    // Stands in for another game: a separate open file holding the lock that the search will run
    // into.
    const int holder = ::open(playing.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    JournalFolder store(folder_, "voyzen");
    auto search = store.newest_unfinished();
    ASSERT_TRUE(search.found);
    EXPECT_EQ(search.found->journal.seed, 11);
    EXPECT_EQ(search.found->journal.keys, (std::vector<int>{'n', 'y', 'b', 13}));
    EXPECT_EQ(search.found->file->path(), wanted);
    // Only the locked journal of minute 2 counts; the newer ones that are finished, unreadable,
    // linked or of the other game are passed over without being counted.
    EXPECT_EQ(search.newer_in_play, 1);
    EXPECT_EQ(console::term::resume_note(search),
              "a newer unfinished game is in play elsewhere; resuming the one started 2024-05-01 12:01:03");
    EXPECT_TRUE(locked(wanted)) << "taken: no other --resume gets it";
    // The first search is still alive and keeps its lock, so minutes 1 and 2 both count as in play
    // now and minute 0 is found.
    const auto again = store.newest_unfinished();
    ASSERT_TRUE(again.found);
    EXPECT_EQ(again.found->journal.seed, 10) << "the next one down";
    EXPECT_EQ(again.newer_in_play, 2);

    // It goes on in the same file.
    JournalRecorder recorder(search.found->journal, search.found->bytes, *search.found->file);
    // The key lands directly after the old ones, with no second header, as the comparison of the
    // whole file below shows.
    recorder.key('e');
    recorder.finish();
    EXPECT_EQ(read_text(wanted), header(11) + "nyb\\re\nend\n");
    ::close(holder);
}

TEST_F(JournalShelf, NothingToResume) {
    put(0, header() + "ny\nend\n");
    JournalFolder store(folder_, "voyzen");
    EXPECT_FALSE(store.newest_unfinished().found);
    EXPECT_FALSE(JournalFolder(path("missing"), "voyzen").newest_unfinished().found);
    // The empty name is what journal_folder returns when there is no home.
    EXPECT_FALSE(JournalFolder("", "voyzen").newest_unfinished().found);
    EXPECT_EQ(console::kNoGameToResume, std::string("no unfinished game to resume"));
}

TEST_F(JournalShelf, ListsTheJournalsNewestFirst) {
    const std::string a = put(0, header(7) + "n");
    const std::string b = put(1, header(4711) + "nyb\\r\\r\nend\n");
    const std::string c = put(2, "voyzen journal 1\nversion 1.0.0\nseed x\nkeys\n");
    const std::string d = put(3, header(9) + "ny");
    write_text(folder_ + "/notes.txt", "not a journal");
    const int holder = ::open(d.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    std::vector<std::string> lines;
    for (const auto& e : JournalFolder(folder_, "voyzen").list()) lines.push_back(console::term::journal_list_line(e));
    // The resume mark falls to the oldest entry because the three above it are in play, unreadable
    // and finished. Unreadable and locked journals are still listed, while notes.txt gets no line
    // and no number.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "1  2024-05-01 12:03:03  seed 9  2 keys  unfinished, in play  " + d,
                         "2  2024-05-01 12:02:03  unreadable (line 3: not a seed: 'x')  " + c,
                         "3  2024-05-01 12:01:03  seed 4711  5 keys  finished  " + b,
                         "4  2024-05-01 12:00:03  seed 7  1 key  unfinished, next for --resume  " + a,
                     }));
    ::close(holder);
}

// ---- a journal named on the command line

TEST_F(JournalFiles, ReadsAJournalNamedOnTheCommandLine) {
    write_text(path("good.journal"), header(5) + "ny\nend\n");
    write_text(path("bad.journal"), "voyzen journal 1\nversion 1.0.0\nseed x\nkeys\n");
    write_text(path("big.journal"), header(5) + std::string(200, 'n'));
    // The name holds an escape sequence that would clear a terminal; the expected error spells the
    // escape byte as \e, so printing it does nothing to the screen.
    write_text(path("odd\x1b[2J.journal"), "cardelo journal 1\n");

    const auto good = console::term::read_journal_file(path("good.journal"), "voyzen");
    ASSERT_TRUE(good.journal) << good.error;
    EXPECT_EQ(good.journal->seed, 5);
    EXPECT_TRUE(good.journal->finished);
    EXPECT_EQ(good.error, "");

    // Errors about the file as a whole follow its name directly, while errors in its text add the
    // line number, as in ":3:". The 200 keys of big.journal exceed its cap of 100 bytes even
    // without the header.
    const struct {
        std::string file;
        std::size_t cap;
        std::string error;
    } bad[] = {
        {path("missing.journal"), console::kJournalCap, path("missing.journal") + ": No such file or directory"},
        {root_, console::kJournalCap, root_ + ": Is a directory"},
        {path("bad.journal"), console::kJournalCap, path("bad.journal") + ":3: not a seed: 'x'"},
        {path("big.journal"), 100, path("big.journal") + ": longer than any journal (over 100 bytes)"},
        {path("odd\x1b[2J.journal"), console::kJournalCap, path("odd\\e[2J.journal") + ":1: a journal of cardelo, not of voyzen"},
    };
    for (const auto& c : bad) {
        const auto r = console::term::read_journal_file(c.file, "voyzen", c.cap);
        EXPECT_FALSE(r.journal) << c.file;
        EXPECT_EQ(r.error, c.error);
    }
}

}  // namespace
