// The game's state folder is the player's alone, and --resume goes on with
// the game the player means: a folder of the player's with wider modes is
// narrowed, one of another user or a link is refused (the game plays on
// without a journal), a journal another user planted or others may write is
// never taken; a journal another one was taken over from is never offered
// again; --resume FILE or N; a lock held by a game that is closing is waited
// for, one held longer is named. Other users are real ones where the test
// runs as root (chown, setpriv), and the cases are skipped where it does not.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "console/journal.h"
#include "console/journal_recorder.h"
#include "journal_files.h"

namespace {

namespace fs = std::filesystem;
using console::JournalRecorder;
using console::term::JournalFolder;

// 2024-05-01 12:00:03.123456 UTC
constexpr std::int64_t kStart = 1714564803'123456;
constexpr uid_t kNobody = 65534;

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const std::string& path, const std::string& text, mode_t mode = 0600) {
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    ::chmod(path.c_str(), mode);
}

struct stat stat_of(const std::string& path) {
    struct stat st{};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

std::string header(std::uint16_t seed, const std::optional<console::JournalOrigin>& origin = std::nullopt) {
    return console::journal_header("voyzen", "1.0.0", seed, origin);
}

bool root() { return ::geteuid() == 0; }

// Runs `command` through the shell as the user nobody; false where that
// cannot be done here.
bool as_nobody(const std::string& command) {
    if (!root() || ::access("/usr/bin/setpriv", X_OK) != 0) return false;
    const std::string line = "/usr/bin/setpriv --reuid=" + std::to_string(kNobody) + " --regid=" +
                             std::to_string(kNobody) + " --clear-groups /bin/sh -c '" + command + "'";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class StateFolder : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/private-folder-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        root_ = name;
        // Others must reach the game's folder below it to plant anything.
        ::chmod(root_.c_str(), 0755);
        folder_ = root_ + "/voyzen";
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // A journal of the folder, started `minutes` after kStart.
    std::string put(int minutes, const std::string& text, mode_t mode = 0600) {
        const std::string p = at(minutes);
        write_text(p, text, mode);
        return p;
    }
    std::string at(int minutes) const {
        return folder_ + "/" + console::term::journal_file_name(kStart + std::int64_t{minutes} * 60'000'000, 4242);
    }
    static std::string stem(const std::string& path) { return fs::path(path).stem().string(); }

    std::string root_;
    std::string folder_;
};

// ---- the folder ---------------------------------------------------------

struct FolderCase {
    const char* what;
    // Sets the folder up; false when this machine cannot (a reason in `why`).
    std::function<bool(const std::string& root, const std::string& folder, std::string& why)> make;
    bool kept;                 // a journal is kept there
    std::string note_start;    // else the note, around the folder's name
    std::string note_end;
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.what; }

class Folders : public StateFolder, public testing::WithParamInterface<FolderCase> {};

TEST_P(Folders, ThePlayersAloneOrNoJournalAndTheGamePlaysOn) {
    const FolderCase& c = GetParam();
    std::string why;
    if (!c.make(root_, folder_, why)) GTEST_SKIP() << why;
    JournalFolder store(folder_, "voyzen");
    auto sink = store.create(kStart);
    JournalRecorder recorder(header(7), sink.get());
    for (const int key : {'n', 'n', 'b'}) recorder.key(key);
    const auto& file = static_cast<console::term::JournalFile&>(*sink);
    if (c.kept) {
        EXPECT_EQ(recorder.note(), "");
        EXPECT_EQ(stat_of(folder_).st_mode & 07777, 0700u) << "narrowed to the player's alone";
        EXPECT_EQ(read_text(file.path()), header(7) + "nnb");
        return;
    }
    EXPECT_EQ(recorder.note(), "no journal of this game was kept: " + c.note_start + folder_ + c.note_end);
    EXPECT_TRUE(file.path().empty());
    EXPECT_EQ(recorder.keys_kept(), 0u);
    // Nothing was written where the folder's name points.
    for (const auto& e : fs::recursive_directory_iterator(root_)) EXPECT_FALSE(e.path().extension() == ".journal") << e.path();
}

const FolderCase kFolderCases[] = {
    {"ThePlayersWithWiderModesIsNarrowed",
     [](const std::string&, const std::string& folder, std::string&) {
         fs::create_directory(folder);
         ::chmod(folder.c_str(), 0777);
         return true;
     },
     true, "", ""},
    {"ThePlayersGroupReadableIsNarrowed",
     [](const std::string&, const std::string& folder, std::string&) {
         fs::create_directory(folder);
         ::chmod(folder.c_str(), 0750);
         return true;
     },
     true, "", ""},
    {"AnotherUsersIsRefused",
     [](const std::string&, const std::string& folder, std::string& why) {
         fs::create_directory(folder);
         ::chmod(folder.c_str(), 0777);
         why = "only root can give a folder to another user";
         return root() && ::chown(folder.c_str(), kNobody, kNobody) == 0;
     },
     false, "", " belongs to another user (uid 65534)"},
    {"AnotherUsersMadeByThatUserIsRefused",
     [](const std::string& root, const std::string& folder, std::string& why) {
         why = "setpriv as root is needed to act as another user";
         ::chmod(root.c_str(), 01777);
         return as_nobody("umask 0; mkdir " + folder);
     },
     false, "", " belongs to another user (uid 65534)"},
    {"ALinkToAFolderIsRefused",
     [](const std::string& root, const std::string& folder, std::string&) {
         fs::create_directory(root + "/elsewhere");
         fs::create_directory_symlink(root + "/elsewhere", folder);
         return true;
     },
     false, "", " is a symbolic link, not a folder of its own"},
    {"AFileWhereTheFolderGoesIsRefused",
     [](const std::string&, const std::string& folder, std::string&) {
         write_text(folder, "not a folder");
         return true;
     },
     false, "cannot open ", ": Not a directory"},
};

INSTANTIATE_TEST_SUITE_P(Ways, Folders, testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.what); });

// ---- journals that are not the player's alone ------------------------------

struct PlantedCase {
    const char* what;
    // Puts the planted journal at `path`; false when this machine cannot.
    std::function<bool(const std::string& path, const std::string& text, std::string& why)> plant;
    std::string listed;  // what --journals says of it
};
void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.what; }

class Planted : public StateFolder, public testing::WithParamInterface<PlantedCase> {};

TEST_P(Planted, IsNeverTakenNorChangedAndIsListedAsRefused) {
    const PlantedCase& c = GetParam();
    fs::create_directory(folder_);
    ::chmod(folder_.c_str(), 0777);
    const std::string own = put(0, header(10) + "nn");
    const std::string planted = at(1);
    const std::string text = header(11) + "nnb";
    std::string why;
    if (!c.plant(planted, text, why)) GTEST_SKIP() << why;
    const struct stat before = stat_of(planted);

    JournalFolder store(folder_, "voyzen");
    auto search = store.newest_unfinished();
    ASSERT_TRUE(search.found);
    EXPECT_EQ(search.found->file->path(), own) << "the player's own, passing over the planted one";
    EXPECT_EQ(search.newer_in_play, 0);
    EXPECT_EQ(stat_of(folder_).st_mode & 07777, 0700u);
    const auto named = store.take(planted);
    EXPECT_FALSE(named.found);
    EXPECT_EQ(named.error, planted + ": refused: " + c.listed);

    search.found.reset();  // let go of it, as a game that ended would
    const auto list = store.list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(console::term::journal_list_line(list[0]), "1  2024-05-01 12:01:03  unreadable (refused: " + c.listed + ")  " + planted);
    EXPECT_TRUE(list[1].resume_takes);

    const struct stat after = stat_of(planted);
    EXPECT_EQ(read_text(planted), text);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
}

const PlantedCase kPlantedCases[] = {
    {"ByAnotherUser",
     [](const std::string& path, const std::string& text, std::string& why) {
         write_text(path, text, 0666);
         why = "only root can give a file to another user";
         return root() && ::chown(path.c_str(), kNobody, kNobody) == 0;
     },
     "it belongs to another user (uid 65534)"},
    {"WrittenByAnotherUser",
     [](const std::string& path, const std::string& text, std::string& why) {
         why = "setpriv as root is needed to act as another user";
         write_text(path + ".text", text);
         ::chmod((path + ".text").c_str(), 0644);
         return as_nobody("umask 0; cat " + path + ".text > " + path) && ::unlink((path + ".text").c_str()) == 0;
     },
     "it belongs to another user (uid 65534)"},
    {"ThePlayersThatOthersMayWrite",
     [](const std::string& path, const std::string& text, std::string&) {
         write_text(path, text, 0666);
         return true;
     },
     "others may write it (mode 0666)"},
    {"ThePlayersThatItsGroupMayWrite",
     [](const std::string& path, const std::string& text, std::string&) {
         write_text(path, text, 0620);
         return true;
     },
     "others may write it (mode 0620)"},
};

INSTANTIATE_TEST_SUITE_P(Ways, Planted, testing::ValuesIn(kPlantedCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(StateFolder, AJournalOthersMayOnlyReadIsThePlayersStill) {
    fs::create_directory(folder_);
    const std::string own = put(0, header(10) + "nn", 0644);
    const auto search = JournalFolder(folder_, "voyzen").newest_unfinished();
    ASSERT_TRUE(search.found);
    EXPECT_EQ(search.found->file->path(), own);
}

// ---- taken over -------------------------------------------------------------

TEST_F(StateFolder, AJournalAnotherWasTakenOverFromIsNeverOfferedAgain) {
    fs::create_directory(folder_);
    const std::string older = put(0, header(9) + "n");
    const std::string original = put(1, header(10) + "nnbe");
    // Played on from its third key in a copy, which has finished since.
    const std::string copy = put(2, header(10, console::JournalOrigin{stem(original), 3}) + "nnbf\nend\n");
    JournalFolder store(folder_, "voyzen");
    auto search = store.newest_unfinished();
    ASSERT_TRUE(search.found);
    EXPECT_EQ(search.found->file->path(), older);
    search.found.reset();
    const auto list = store.list();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(console::term::journal_list_line(list[1]),
              "2  2024-05-01 12:01:03  seed 10  4 keys  unfinished, played on in another journal  " + original);
    EXPECT_TRUE(list[2].resume_takes);
    // Named, it is the player's choice.
    const auto named = store.take(original);
    ASSERT_TRUE(named.found) << named.error;
    EXPECT_EQ(named.found->file->path(), original);
}

TEST_F(StateFolder, WithOnlyATakenOverOneThereIsNothingToResume) {
    fs::create_directory(folder_);
    const std::string original = put(0, header(10) + "nnbe");
    put(1, header(10, console::JournalOrigin{stem(original), 4}) + "nnbe\nend\n");
    const auto search = JournalFolder(folder_, "voyzen").newest_unfinished();
    EXPECT_FALSE(search.found);
    EXPECT_FALSE(search.in_play_started);
}

// ---- --resume FILE or N ---------------------------------------------------------

TEST_F(StateFolder, ResumeNamedByPathOrNumberOrFromElsewhere) {
    fs::create_directory(folder_);
    const std::string older = put(0, header(9) + "n");
    const std::string newer = put(1, header(10) + "nnb");
    const std::string done = put(2, header(11) + "nn\nend\n");
    const std::string outside = root_ + "/saved.journal";
    write_text(outside, header(12) + "ny");
    JournalFolder store(folder_, "voyzen");

    // By number: 1 is the newest, as --journals shows them.
    auto by_number = store.take("3");
    ASSERT_TRUE(by_number.found) << by_number.error;
    EXPECT_EQ(by_number.found->file->path(), older);
    EXPECT_FALSE(by_number.copy);
    by_number.found.reset();
    // By its path, even one that is not written as the folder writes it.
    auto by_path = store.take(root_ + "/./voyzen/" + fs::path(newer).filename().string());
    ASSERT_TRUE(by_path.found) << by_path.error;
    EXPECT_EQ(by_path.found->file->path(), newer);
    EXPECT_EQ(by_path.found->journal.seed, 10);
    // It goes on in its own file.
    JournalRecorder recorder(by_path.found->journal, by_path.found->bytes, *by_path.found->file);
    recorder.key('e');
    EXPECT_EQ(read_text(newer), header(10) + "nnbe");
    by_path.found.reset();

    // From elsewhere: read, to go on in a copy; the file itself is left.
    const auto copied = store.take(outside);
    ASSERT_TRUE(copied.found) << copied.error;
    EXPECT_TRUE(copied.copy);
    EXPECT_EQ(copied.text, header(12) + "ny");
    EXPECT_EQ(copied.found->journal.seed, 12);
    EXPECT_EQ(copied.found->file, nullptr);

    const struct {
        std::string meant;
        std::string error;
    } refused[] = {
        {"1", done + ": this game is finished; --replay " + done + " watches it"},
        {"0", "no journal 0: --journals numbers them 1 to 3"},
        {"4", "no journal 4: --journals numbers them 1 to 3"},
        {root_ + "/missing.journal", root_ + "/missing.journal: No such file or directory"},
        {root_, root_ + ": Is a directory"},
    };
    for (const auto& c : refused) {
        const auto r = store.take(c.meant);
        EXPECT_FALSE(r.found) << c.meant;
        EXPECT_EQ(r.error, c.error);
    }
    EXPECT_EQ(JournalFolder(root_ + "/none", "voyzen").take("1").error, "no journal 1: there are none yet");
}

// ---- a lock held elsewhere --------------------------------------------------------

// Holds a journal's lock as a game that plays it does.
class Holder {
public:
    explicit Holder(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) { EXPECT_EQ(::flock(fd_, LOCK_EX), 0); }
    ~Holder() { let_go(); }
    void let_go() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Runs `search` on a thread of its own, and lets the holder go once that
// thread waits for the lock (asleep between its tries): a game that closes
// while --resume looks.
template <typename Search>
auto let_go_while_waiting(Holder& holder, Search search) {
    std::atomic<pid_t> tid{0};
    decltype(search()) result;
    std::thread looking([&] {
        tid = static_cast<pid_t>(::syscall(SYS_gettid));
        result = search();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        long number = -1;
        if (tid != 0) {
            std::ifstream in("/proc/self/task/" + std::to_string(tid.load()) + "/syscall");
            in >> number;
        }
        if (number == SYS_clock_nanosleep || number == SYS_nanosleep) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the search never waited";
            break;
        }
        std::this_thread::yield();
    }
    holder.let_go();
    looking.join();
    return result;
}

TEST_F(StateFolder, ResumeWaitsForTheNewestGameThatIsClosingRatherThanTakeAnOlderOne) {
    fs::create_directory(folder_);
    put(0, header(9) + "n");
    const std::string closing = put(1, header(10) + "nnb");
    JournalFolder store(folder_, "voyzen");
    Holder holder(closing);
    auto search = let_go_while_waiting(holder, [&] { return store.newest_unfinished(); });
    ASSERT_TRUE(search.found);
    EXPECT_EQ(search.found->file->path(), closing);
    EXPECT_EQ(search.newer_in_play, 0);
    EXPECT_EQ(console::term::resume_note(search), "");
}

TEST_F(StateFolder, ResumeOfANamedGameWaitsForItToClose) {
    fs::create_directory(folder_);
    const std::string closing = put(1, header(10) + "nnb");
    JournalFolder store(folder_, "voyzen");
    Holder holder(closing);
    auto named = let_go_while_waiting(holder, [&] { return store.take("1"); });
    ASSERT_TRUE(named.found) << named.error;
    EXPECT_EQ(named.found->file->path(), closing);
}

TEST_F(StateFolder, AGameStillInPlayAfterTheWaitIsNamed) {
    fs::create_directory(folder_);
    const std::string playing = put(1, header(10) + "nnb");
    JournalFolder store(folder_, "voyzen");
    Holder holder(playing);
    const auto search = store.newest_unfinished();
    EXPECT_FALSE(search.found);
    ASSERT_TRUE(search.in_play_started);
    EXPECT_EQ(console::term::in_play_line(*search.in_play_started),
              "the game of 2024-05-01 12:01:03 is being played in another terminal");
    EXPECT_EQ(store.take(playing).error, "the game of 2024-05-01 12:01:03 is being played in another terminal");
}

TEST_F(StateFolder, TheNewestForResumeIsTheNewestUnfinishedNotTakenOver) {
    fs::create_directory(folder_);
    const std::string older = put(0, header(9) + "n");
    const std::string newer = put(1, header(10) + "nnb");
    put(2, header(11) + "n\nend\n");
    JournalFolder store(folder_, "voyzen");
    EXPECT_TRUE(store.newest_for_resume(newer));
    EXPECT_FALSE(store.newest_for_resume(older));
    put(3, header(10, console::JournalOrigin{stem(newer), 3}) + "nnb");
    EXPECT_FALSE(store.newest_for_resume(newer)) << "its copy goes on with it";
}

}  // namespace
