// The record of play of the real programs in a terminal: --record shows the
// recorded games of known endings as their final screens end, and a game
// just played counts at once, with its date.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pty_session.h"
#include "support/file_text.h"
#include "support/state_home.h"

namespace e2e::games {
namespace {

namespace fs = std::filesystem;
using test_support::StateHome;

Options in_state(const StateHome& home) {
    Options o;
    // UTC makes the dates in the table comparable with the UTC stamps and dates the tests build.
    o.env = {home.env(), "TZ=UTC"};
    // Messages on standard error stay off the screen, so the dump holds the table alone.
    o.stderr_path = "/dev/null";
    o.rows = 60;  // the whole table, none of it scrolled away
    return o;
}

// The record as the program shows it in the terminal; the program exits 0.
std::string record_of(const std::string& program, const StateHome& home) {
    // The dump is taken only after the exit. A failed check here does not stop the function, as a
    // gtest ASSERT needs a void one; the dump is returned either way and the caller's checks still
    // run on it.
    Session s({program, "--record"}, in_state(home));
    const auto exit = s.wait_exit(kStep);
    EXPECT_TRUE(exit) << s.dump();
    // The -1 stands in when the program missed the deadline, so an empty optional is not
    // dereferenced.
    EXPECT_EQ(exit ? exit->status() : -1, 0);
    return s.dump();
}

// A row of the table: the label, blanks, the value at the end of the row.
bool shows_row(const std::string& dump, const std::string& label, const std::string& value) {
    std::istringstream rows(dump);
    std::string row;
    while (std::getline(rows, row)) {
        // A blank row gives npos and must be skipped first, since compare() throws on a position
        // past the end.
        const auto at = row.find_first_not_of(' ');
        if (at == std::string::npos || row.compare(at, label.size(), label) != 0) continue;
        const std::string rest = row.substr(at + label.size());
        // Only blanks may stand between label and value: "Quit  13" does not pass for "3", as the
        // first non-blank is at 2 and not at 3. A label with nothing after it gives npos on both
        // sides for a one-character value (0 - 1 wraps), so ends_with is needed to turn it down.
        if (rest.find_first_not_of(' ') == rest.size() - value.size() && rest.ends_with(value)) return true;
    }
    return false;
}

TEST(Record, ShowsTheRecordedTripsByTheEndingsTheirScreensShow) {
    StateHome home;
    fs::create_directories(home.folder("voyzen"));
    int trips = 0, landed = 0, quit = 0;
    // The folder is walked in no fixed order, so which recording gets which start time can vary;
    // the checks rest on the totals and the times alone.
    for (const auto& f : fs::directory_iterator(E2E_RECORDINGS)) {
        const std::string name = f.path().filename().string();
        if (!name.starts_with("voyzen_") || f.path().extension() != ".journal") continue;
        ++trips;
        // A recording without its .screen file still counts as a trip, but as neither landed nor
        // quit.
        const std::string screen = test_support::read_file(fs::path(f.path()).replace_extension(".screen")).value_or("");
        if (screen.find("YOU DID IT!  CONGRATULATIONS.") != std::string::npos) ++landed;
        if (screen.find("BYE FOR NOW SPACE CAPTAIN!") != std::string::npos) ++quit;
        char stamp[64];
        // Each copy starts a minute after the one before: the third is stamped 20270103T120300.
        // The names stay distinct, and the minute is a real one up to 59 trips.
        std::snprintf(stamp, sizeof stamp, "20270103T12%02d00.000000Z-1.journal", trips);
        fs::copy_file(f.path(), home.folder("voyzen") / stamp);
    }
    ASSERT_GE(trips, 10);
    const std::string shown = record_of(kVoyzen, home);
    EXPECT_TRUE(shows_row(shown, "Trips flown", std::to_string(trips))) << shown;
    EXPECT_TRUE(shows_row(shown, "Landed on Mars", std::to_string(landed))) << shown;
    EXPECT_TRUE(shows_row(shown, "Quit", std::to_string(quit))) << shown;
    EXPECT_TRUE(shown.find("The latest trips, newest first:") != std::string::npos) << shown;
    char newest[32];
    // The last copy has the latest start, so with 12 trips the newest is shown as 2027-01-03
    // 12:12.
    std::snprintf(newest, sizeof newest, "2027-01-03 12:%02d", trips);
    EXPECT_TRUE(shown.find(newest) != std::string::npos) << shown;
    EXPECT_TRUE(shown.find("2027-01-03 12:01") == std::string::npos) << "only the last ten\n" << shown;
}

TEST(Record, AGameJustPlayedCountsAtOnceWithItsDate) {
    StateHome home;
    // A new state folder must read as zero sessions, or the 1 expected below would prove nothing.
    const std::string before = record_of(kCardelo, home);
    EXPECT_TRUE(shows_row(before, "Sessions played", "0")) << before;
    EXPECT_TRUE(before.find("No finished sessions yet.") != std::string::npos) << before;

    const std::time_t started = std::time(nullptr);
    {
        // The block ends this session before the record is read again, so the second reading sees
        // a game that is over.
        Session g({kCardelo, "--seed", "3"}, in_state(home));
        ASSERT_TRUE(g.answer(23, 23, "Do you want instructions?  Y or N  ", "n"));
        ASSERT_TRUE(g.answer(23, 23, "Do you want sound effects?  Y or N  ", "n"));
        ASSERT_TRUE(g.wait_at(33, 20, "Place your bet  "));
        // This entry at the first bet ends the program with status 0, before any money has changed
        // hands: hence "Broke even" at $500.00 below.
        g.type("999\r");
        const auto exit = g.wait_exit(kStep);
        ASSERT_TRUE(exit);
        EXPECT_EQ(exit->status(), 0);
    }
    const std::string after = record_of(kCardelo, home);
    EXPECT_TRUE(shows_row(after, "Sessions played", "1")) << after;
    EXPECT_TRUE(shows_row(after, "Broke even", "1")) << after;
    EXPECT_TRUE(shows_row(after, "Best closing bankroll", "$500.00")) << after;
    // Broken down in UTC, as the program runs with TZ=UTC; local time could name another day.
    std::tm tm{};
    ::gmtime_r(&started, &tm);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &tm);
    EXPECT_TRUE(after.find(std::string(date) + " ") != std::string::npos) << after;
    // The newline at the end pins the last column: nothing may follow $0.00 on the row.
    EXPECT_TRUE(after.find("  Broke even      0           0   $500.00     $0.00\n") != std::string::npos) << after;
}

}  // namespace
}  // namespace e2e::games
