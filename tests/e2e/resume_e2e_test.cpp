// The real programs resume the game the player means and never lose track
// of one: --resume FILE or N, a journal from elsewhere going on in a copy, a
// journal taken over never offered again, the game in play elsewhere named,
// --journals with none naming the folder; and the state folder is the
// player's alone: another user's folder or journal is never used.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pty_session.h"
#include "support/state_home.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::StateHome;

// Three times kStep, for the waits in which a game replays its journal or takes a key and must
// then come to rest.
constexpr Timeout kSettle = 60000ms;
constexpr const char* kBet = "Place your bet  ";
constexpr const char* kSoundQuestion = "Do you want sound effects?  Y or N  ";

// Binary mode compares the journals byte for byte. A file that cannot be opened reads as empty
// text, so a lost journal shows up as a mismatch and not as an error here.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The inner block closes the stream, so the text is on its way to the file before the mode
// changes. Setting the mode afterwards gives exactly `mode`, whatever the umask; the default is
// 0600.
void write_text(const fs::path& path, const std::string& text, fs::perms mode = fs::perms::owner_read | fs::perms::owner_write) {
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    fs::permissions(path, mode);
}

// Start times shown in UTC, as the file names hold them.
Options in_state(const StateHome& home, const std::string& stderr_path = {}) {
    // With no `stderr_path`, standard error stays on the terminal and appears on the screen with
    // the rest.
    Options o;
    o.env = {home.env(), "TZ=UTC"};
    o.stderr_path = stderr_path;
    o.cols = 250;  // a --journals line each, unwrapped
    return o;
}

// The text stops right after the last key, with no newline and no "end" line, which is what makes
// the game unfinished. A key played later is simply appended: the journal for "nn" becomes the one
// for "nn2".
std::string cardelo_journal(const std::string& keys, int seed = 5) {
    return "cardelo journal 1\nversion " + std::string(E2E_VERSION) + "\nseed " + std::to_string(seed) + "\nkeys\n" + keys;
}

// Past both questions to the first bet; and at the second question.
const std::string kAtTheBet = cardelo_journal("nn");
// Another seed and one key fewer than kAtTheBet, so the two journals differ both on the screen and
// in their bytes.
const std::string kAtTheSoundQuestion = cardelo_journal("n", 6);

// The names carry the start times, 12:00:03 and 12:01:03, and so set the order. The newest is
// number 1, which makes kOlder number 2 when both are in the folder.
constexpr const char* kOlder = "20240501T120003.000000Z-1.journal";
constexpr const char* kNewer = "20240501T120103.000000Z-2.journal";

// ---- --resume FILE or N ---------------------------------------------------

struct MeantCase {
    // Becomes the end of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* what;
    // The arguments, given the folder.
    std::vector<std::string> (*args)(const fs::path& folder);
};
// gtest finds this by argument lookup and prints the case's name in a failure instead of its raw
// bytes.
void PrintTo(const MeantCase& c, std::ostream* os) { *os << c.what; }

class ResumeMeant : public testing::TestWithParam<MeantCase> {};

// Each way of naming the older journal must lead to the same bet prompt, the same parting line and
// the same untouched files. The newer journal stops at the sound question, so taking the wrong one
// would never show the bet.
TEST_P(ResumeMeant, GoesOnWithThatJournalAndSaysHowToGoOnAgain) {
    StateHome home;
    const fs::path folder = home.folder("cardelo");
    fs::create_directories(folder);
    write_text(folder / kOlder, kAtTheBet);
    write_text(folder / kNewer, kAtTheSoundQuestion);
    // In a file the parting line can be compared whole, apart from what the game draws.
    const std::string err = stderr_file();
    std::vector<std::string> argv{kCardelo};
    for (const std::string& a : GetParam().args(folder)) argv.push_back(a);
    Session g(argv, in_state(home, err));
    ASSERT_TRUE(g.wait_at(33, 20, kBet)) << "the older game, past both questions\n" << g.dump();
    // The prompt may be on the screen before the game is ready for a key. Waiting for rest makes
    // the signal arrive at the bet and not during the replay.
    ASSERT_TRUE(g.wait_settled(kSettle));
    g.send_signal(SIGTERM);
    const auto exit = g.wait_exit(kStep);
    ASSERT_TRUE(exit);
    // Killed by the signal or exiting with that code both give 143 through status().
    EXPECT_EQ(exit->status(), 128 + SIGTERM);
    // Not the newest unfinished one: a bare --resume would take the other.
    EXPECT_EQ(take_file(err), "cardelo: the game is kept: cardelo --resume " + (folder / kOlder).string() +
                                  " goes on with it\n");
    // Going on without a key adds nothing, and an end by SIGTERM writes no "end" line, so the game
    // can be resumed again.
    EXPECT_EQ(read_text(folder / kOlder), kAtTheBet);
    EXPECT_EQ(read_text(folder / kNewer), kAtTheSoundQuestion);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ResumeMeant,
    testing::Values(MeantCase{"ByItsNumber",
                              [](const fs::path&) { return std::vector<std::string>{"--resume", "2"}; }},
                    MeantCase{"ByItsFile",
                              [](const fs::path& folder) {
                                  return std::vector<std::string>{"--resume", (folder / kOlder).string()};
                              }},
                    MeantCase{"ByItsFileJoined", [](const fs::path& folder) {
                                  return std::vector<std::string>{"--resume=" + (folder / kOlder).string()};
                              }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ResumeFromElsewhere, GoesOnInACopyInTheFolderAndLeavesTheFileAsItWas) {
    StateHome home;
    // Beside the program's own journal folder, not in it, so the game has to go on in a copy.
    const fs::path given = home.root() / "saved.journal";
    write_text(given, kAtTheBet);
    const std::string err = stderr_file();
    Session g({kCardelo, "--resume", given.string()}, in_state(home, err));
    ASSERT_TRUE(g.wait_at(33, 20, kBet)) << g.dump();
    ASSERT_TRUE(g.wait_settled(kSettle));
    // One key without Enter: enough to tell the copy from the file given. The wait after it makes
    // sure the game has read the key before the signal comes.
    g.type("2");
    ASSERT_TRUE(g.wait_settled(kSettle));
    g.send_signal(SIGTERM);
    ASSERT_TRUE(g.wait_exit(kStep));
    const auto files = home.journals("cardelo");
    ASSERT_EQ(files.size(), 1u);
    // The copy holds the old keys and the new one, "nn2", in a single journal.
    EXPECT_EQ(read_text(files[0]), kAtTheBet + "2");
    EXPECT_EQ(read_text(given), kAtTheBet);
    // No path is named here, unlike in ResumeMeant: the copy is the only journal in the folder, so
    // a bare --resume finds it.
    EXPECT_EQ(take_file(err), "cardelo: the game is kept: cardelo --resume goes on with it\n");
}

// ---- what --resume refuses ---------------------------------------------------

struct RefusedCase {
    const char* what;
    // Puts the folder's journals (and a game in play, when it needs one).
    void (*make)(const fs::path& folder);
    std::vector<std::string> args;
    const char* line;  // after "cardelo: ", FOLDER standing for the folder
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

class ResumeRefused : public testing::TestWithParam<RefusedCase> {};

// The journals must be in place before the program starts, as it decides at once. Status 2 and the
// exact line show which refusal it was.
TEST_P(ResumeRefused, WithOneLineAndStatus2BeforeTheTerminalIsTouched) {
    const RefusedCase& c = GetParam();
    StateHome home;
    const fs::path folder = home.folder("cardelo");
    fs::create_directories(folder);
    c.make(folder);
    const std::string err = stderr_file();
    std::vector<std::string> argv{kCardelo};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Session g(argv, in_state(home, err));
    const auto exit = g.wait_exit(kStep);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 2);
    std::string line = c.line;
    // The search starts over after each replacement, so a line naming the folder twice is filled
    // in fully. It ends only because the folder's own path does not contain "FOLDER".
    for (auto at = line.find("FOLDER"); at != std::string::npos; at = line.find("FOLDER")) line.replace(at, 6, folder.string());
    EXPECT_EQ(take_file(err), "cardelo: " + line + "\n");
    // Standard error goes to a file, so even the refusal is not counted here: a single byte would
    // mean that the program had begun to draw.
    EXPECT_EQ(g.received(), 0u) << g.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResumeRefused,
    testing::Values(
        // Played on from its second key in a copy that has finished since.
        RefusedCase{"ATakenOverJournal",
                    [](const fs::path& folder) {
                        write_text(folder / kOlder, kAtTheBet);
                        // The "from" line names the older journal by its stem: only ".journal" is
                        // cut, leaving 20240501T120003.000000Z-1. With this finished copy present,
                        // the older one no longer counts as unfinished, though it has no "end"
                        // line itself.
                        write_text(folder / kNewer, "cardelo journal 2\nversion 1.0.0\nseed 5\nfrom " +
                                                        fs::path(kOlder).stem().string() + " 2\nkeys\nnnn\nend\n");
                    },
                    {"--resume"}, "no unfinished game to resume"},
        RefusedCase{"AFinishedOneByNumber",
                    [](const fs::path& folder) { write_text(folder / kOlder, kAtTheBet + "\nend\n"); },
                    {"--resume", "1"},
                    "FOLDER/20240501T120003.000000Z-1.journal: this game is finished; --replay "
                    "FOLDER/20240501T120003.000000Z-1.journal watches it"},
        RefusedCase{"ANumberPastTheList", [](const fs::path& folder) { write_text(folder / kOlder, kAtTheBet); },
                    {"--resume", "2"}, "no journal 2: --journals numbers them 1 to 1"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ResumeRefused, WhenTheOnlyUnfinishedGameIsInPlayItIsNamed) {
    StateHome home;
    // This game must stay alive to the end of the test, since the second program has to find its
    // journal in use. Both share one state folder.
    Session playing({kCardelo}, in_state(home, "/dev/null"));
    // Once the first answer is taken the journal exists, so its name can be read and the second
    // program has something to find.
    ASSERT_TRUE(playing.answer(23, 23, "Do you want instructions?  Y or N  ", "n")) << playing.dump();
    const auto files = home.journals("cardelo");
    ASSERT_EQ(files.size(), 1u);
    // 20240501T120003.123456Z-...: the start, in UTC, as it is shown.
    const std::string n = files[0].filename().string();
    // Cuts the digits by position and skips the T at index 8: 20240501T120003 becomes 2024-05-01
    // 12:00:03.
    const std::string started = n.substr(0, 4) + "-" + n.substr(4, 2) + "-" + n.substr(6, 2) + " " + n.substr(9, 2) +
                                ":" + n.substr(11, 2) + ":" + n.substr(13, 2);
    const std::string err = stderr_file();
    Session g({kCardelo, "--resume"}, in_state(home, err));
    const auto exit = g.wait_exit(kStep);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 2);
    EXPECT_EQ(take_file(err), "cardelo: the game of " + started + " is being played in another terminal\n");
    // The refused start must leave the first game undisturbed.
    EXPECT_TRUE(playing.running());
}

// ---- --journals with none ---------------------------------------------------------

TEST(JournalsNone, SaysSoAndNamesTheFolder) {
    StateHome home;
    Session list({kVoyzen, "--journals"}, in_state(home));
    const auto exit = list.wait_exit(kStep);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 0);
    // The program may have ended with output still unread; this wait reads it into the screen
    // before it decides.
    EXPECT_TRUE(list.wait_for_text("no journals yet; they are kept in " + home.folder("voyzen").string())) << list.dump();
}

// ---- the state folder is the player's alone ------------------------------------------

TEST(PrivateState, AFolderOfAnotherUserIsNotUsedAndTheGamePlaysOn) {
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "playing as another user needs root and setpriv";
    StateHome home;
    // The player is nobody; the folder where the journals go is root's.
    fs::permissions(home.root(), fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write));
    // The test runs as root, so the folder it makes here belongs to root and not to the player.
    fs::create_directories(home.folder("voyzen"));
    // 0777 without the write bits for group and others is 0755: the player can enter and read the
    // folder but cannot create a file in it.
    fs::permissions(home.folder("voyzen"), fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write));
    const std::string err = stderr_file();
    // setpriv changes the user and group and then becomes the game in the same process, so the
    // session's waits and exit status are the game's own.
    Session g({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", kVoyzen, "--seed", "1"},
              in_state(home, err));
    ASSERT_TRUE(g.answer(23, 21, "Do you want instructions?  Y or N  ", "n")) << g.dump();
    ASSERT_TRUE(g.answer(23, 21, kSoundQuestion, "n")) << g.dump();
    ASSERT_TRUE(g.answer(28, 21, "Press B when ready to blast off  ", "b")) << g.dump();
    // ESC brings up the question whether to quit, which the next line answers: the game has been
    // playable all along, although no journal is kept.
    ASSERT_TRUE(g.answer(17, 21, "Press ENTER to spin cosmic wheel", "\x1b")) << g.dump();
    ASSERT_TRUE(g.answer(17, 21, "Do you want to quit this game?  Y or N  ", "y")) << g.dump();
    const auto exit = g.wait_exit(kStep);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 0);
    expect_modes_restored(g.modes());
    // The message is read only after the exit, and its exact text shows that nothing else was
    // reported.
    EXPECT_EQ(take_file(err), "voyzen: no journal of this game was kept: " + home.folder("voyzen").string() +
                                  " belongs to another user (uid 0)\n");
    EXPECT_TRUE(home.journals("voyzen").empty());
}

TEST(PrivateState, AJournalPlantedByAnotherUserIsNeverResumedNorChanged) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a journal to another user";
    StateHome home;
    const fs::path folder = home.folder("cardelo");
    fs::create_directories(folder);
    // Open to everyone on purpose: the check for 0700 below shows that the program itself closes
    // the folder.
    fs::permissions(folder, fs::perms::all);
    const fs::path planted = folder / kOlder;
    // Mode 0666 leaves the owner as the only ground for refusing the file; its text is an
    // unfinished game that would otherwise be resumed.
    write_text(planted, kAtTheBet, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                       fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
    const std::string err = stderr_file();
    Session g({kCardelo, "--resume"}, in_state(home, err));
    const auto exit = g.wait_exit(kStep);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status(), 2);
    // The same answer as for a folder with no unfinished game: the planted journal is passed over,
    // not reported as an error of its own.
    EXPECT_EQ(take_file(err), "cardelo: no unfinished game to resume\n");
    EXPECT_EQ(read_text(planted), kAtTheBet);
    struct stat st{};
    ASSERT_EQ(::stat(planted.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits. Mode and owner as they were set
    // show that the program did not take the file over.
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(st.st_uid, 65534u);
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u) << "the player's folder narrowed to the player's alone";

    Session list({kCardelo, "--journals"}, in_state(home));
    ASSERT_TRUE(list.wait_exit(kStep));
    // The listing, unlike --resume, does name the file and says why it is refused, so the player
    // can find it.
    EXPECT_TRUE(list.wait_for_text("unreadable (refused: it belongs to another user (uid 65534))  " + planted.string()))
        << list.dump();
}

}  // namespace
}  // namespace e2e
