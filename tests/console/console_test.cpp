/*
 * Drives the console layer through scripted keys and a virtual clock, then checks what ends up on
 * the screen, in the tone log and in the variables being read into. Each test builds its own
 * console, so cursor, time and leftover keys do not carry over between tests. Line input is tested
 * from tables of typed text, with an extra Z queued behind the line to show that reading stops at
 * ENTER. The last tests join a Console directly to a hand-moved clock and a minimal front end, so
 * that late wake-ups and a slow player can be set exactly. Times are in microseconds.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "support/scripted.h"

namespace console {
namespace {

using Kind = ToneRequest::Kind;

TEST(Console, PrintfFormatsTheConversionsTheGamesUse) {
    ScriptedConsole con;
    const std::int16_t spin = 7;
    con.gotoxy(17, 22);
    con.printf("You spun a %d", spin);
    con.gotoxy(33, 22);
    con.printf("Bankroll is $%.2f", 512.5f);
    con.gotoxy(1, 3);
    con.printf("%s|%d", "KING OF SPADES", std::int16_t{-32768});
    EXPECT_EQ(con.text(17, 22, 12), "You spun a 7");
    // The text is 19 characters long; reading 20 also checks that the cell after the second
    // decimal stays blank.
    EXPECT_EQ(con.text(33, 22, 20), "Bankroll is $512.50 ");
    EXPECT_EQ(con.text(1, 3, 21), "KING OF SPADES|-32768");
}

// The newline inside "first\n" moves from row 5 to row 6 and the one puts adds moves on to row 7,
// so row 6 stays blank and "second" lands on row 7.
TEST(Console, PutsAddsANewlineSoATextEndingInOneLeavesAnEmptyRow) {
    ScriptedConsole con;
    con.gotoxy(1, 5);
    con.puts("first\n");
    con.puts("second");
    con.puts("third");
    EXPECT_EQ(con.text(1, 5, 5), "first");
    EXPECT_EQ(con.row(6), std::string(80, ' '));
    EXPECT_EQ(con.text(1, 7, 6), "second");
    EXPECT_EQ(con.text(1, 8, 5), "third");
    EXPECT_EQ(con.screen().row(), 9);
}

TEST(Console, TheBellIsAnEventAtItsTime) {
    ScriptedConsole con;
    con.putch(kBell);
    con.delay(250);
    con.printf("%c", kBell);
    EXPECT_EQ(con.bells(), (std::vector<Micros>{0, 250'000}));
    // Neither way of sending the bell may leave a character on the screen.
    EXPECT_EQ(con.row(1), std::string(80, ' '));
}

TEST(Console, GetchReturnsKeysInTheOrderTypedAndThrowsWhenTheyRunOut) {
    ScriptedConsole con("y\r\x1bN");
    EXPECT_EQ(con.getch(), 'y');
    EXPECT_EQ(con.getch(), kEnter);
    EXPECT_EQ(con.getch(), kEsc);
    EXPECT_EQ(con.getch(), 'N');
    EXPECT_THROW(con.getch(), ScriptEnded);
}

TEST(Console, KeysCanBeSuppliedOneAtATime) {
    ScriptedConsole con;
    int calls = 0;
    con.on_key_needed([&]() -> std::optional<int> {
        // The count goes up before it is used, so the keys are 'b' and 'c'; the empty optional on
        // the third call is what ends the script.
        if (++calls > 2) return std::nullopt;
        return 'a' + calls;
    });
    EXPECT_EQ(con.getch(), 'b');
    EXPECT_EQ(con.getch(), 'c');
    EXPECT_THROW(con.getch(), ScriptEnded);
}

// Line input: what is typed, what the target holds after, what is echoed.
struct LineCase {
    const char* name;
    const char* typed;
    std::int16_t before;
    std::int16_t after;
    const char* echo;
};

class IntLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(IntLine, ReadsEchoesAndConsumesTheWholeLine) {
    const LineCase& c = GetParam();
    ScriptedConsole con(c.typed);
    con.type("Z");  // the key after the line must still be there
    con.gotoxy(44, 21);
    std::int16_t target = c.before;
    con.scanf(target);
    EXPECT_EQ(target, c.after);
    // The echo is padded to 12 cells so that characters left behind by a backspace would show up.
    // An expected echo longer than 12 would make the unsigned subtraction wrap, so table entries
    // must stay within that.
    EXPECT_EQ(con.text(44, 21, 12), std::string(c.echo).append(12 - std::string(c.echo).size(), ' '));
    EXPECT_EQ(con.screen().col(), 1) << "ENTER ends the line";
    EXPECT_EQ(con.screen().row(), 22);
    EXPECT_EQ(con.getch(), 'Z');
}

// Out-of-range numbers clamp: 65541 gives 32767, where keeping the low 16 bits would give 5. In
// the last case the literal is split after \x01 because a hex escape would otherwise take in the
// digit 2 that follows.
INSTANTIATE_TEST_SUITE_P(Table, IntLine, ::testing::Values(
    LineCase{"plain", "7\r", 0, 7, "7"},
    LineCase{"backspace edits", "12\b5\r", 0, 15, "15"},
    LineCase{"backspace on an empty line", "\b\b3\r", 0, 3, "3"},
    LineCase{"no number leaves the target", "abc\r", 4, 4, "abc"},
    LineCase{"empty line leaves the target", "\r", 9, 9, ""},
    LineCase{"rest of the line dropped", "8x9\r", 0, 8, "8x9"},
    LineCase{"saturates high", "65541\r", 0, 32767, "65541"},
    LineCase{"saturates low", "-40000\r", 0, -32768, "-40000"},
    LineCase{"keys without a character ignored", "\x01" "2\x1b\r", 0, 2, "2"}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in parameter names, so
        // "backspace edits" becomes backspace_edits. Names must still differ after this
        // replacement. The cast keeps isalnum defined for negative char values.
        for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(Console, FloatLineRejectsWhatIsNotAFiniteNumber) {
    const struct { const char* typed; float after; } cases[] = {
        {"7.5\r", 7.5f}, {"nan\r", 3.0f}, {"inf\r", 3.0f}, {"1e999\r", 3.0f}, {"\r", 3.0f}, {"999\r", 999.0f}};
    for (const auto& c : cases) {
        ScriptedConsole con(c.typed);
        float bet = 3.0f;
        con.scanf(bet);
        // Exact comparison is fine here because 7.5, 3 and 999 have exact float representations.
        EXPECT_EQ(bet, c.after) << c.typed;
    }
}

// A line typed near the right edge: the echo stops short of column 80 and
// never wraps, but the number is read from everything typed.
struct EdgeCase {
    const char* name;
    int col;             // where the line starts, on row 20
    std::string typed;   // ENTER included
    bool as_float;       // scanf into a float, else into a 16-bit integer
    // A double holds any 16-bit integer or float exactly, so one field serves both kinds of target
    // and the cast back loses nothing.
    double after;        // the target after, from 3 before
    const char* echo;    // from `col` to column 79
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class LineAtTheEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(LineAtTheEdge, EchoStopsTheNumberDoesNot) {
    const EdgeCase& c = GetParam();
    ScriptedConsole con(c.typed);
    con.type("Z");
    con.gotoxy(c.col, 20);
    if (c.as_float) {
        float target = 3.0f;
        con.scanf(target);
        EXPECT_EQ(target, static_cast<float>(c.after));
    } else {
        std::int16_t target = 3;
        con.scanf(target);
        EXPECT_EQ(target, static_cast<std::int16_t>(c.after));
    }
    const int width = 80 - c.col;
    // One cell more than the echo can use is read, so column 80 is checked to be blank. From
    // column 78 the echo has two cells, 78 and 79, and three are read; from column 80 it has none
    // and one is read.
    EXPECT_EQ(con.text(c.col, 20, width + 1), std::string(c.echo).append(width + 1 - std::string(c.echo).size(), ' '));
    EXPECT_EQ(con.row(21), std::string(80, ' ')) << "the echo never wraps";
    EXPECT_EQ(con.screen().row(), 21);
    EXPECT_EQ(con.getch(), 'Z') << "the line is consumed whole, up to ENTER";
}

// The length limit is 255 characters: "5" with 254 blanks reads as 5, while one more blank leaves
// the target at 3 unless a backspace takes it away again. Backspaces remove unseen characters
// first: "129" from column 78 shows "12", the first backspace drops the hidden 9, the second
// erases the 2, and typing 5 gives 15.
INSTANTIATE_TEST_SUITE_P(Table, LineAtTheEdge, ::testing::Values(
    EdgeCase{"digits after the edge count", 78, "12345\r", false, 12345, "12"},
    EdgeCase{"a fraction after the edge counts", 76, "123.45\r", true, 123.45f, "123."},
    EdgeCase{"no room at all", 80, "42\r", false, 42, ""},
    EdgeCase{"a long line from column 70", 70, "1234567890.5\r", true, 1234567890.5f, "1234567890"},
    EdgeCase{"backspace beyond the echo", 78, "129\b\b5\r", false, 15, "15"},
    EdgeCase{"backspace of unseen keys only", 78, "1234\b\b\r", false, 12, "12"},
    EdgeCase{"at the length limit", 10, "5" + std::string(254, ' ') + "\r", true, 5, "5"},
    EdgeCase{"past the limit no number", 10, "5" + std::string(255, ' ') + "\r", true, 3, "5"},
    EdgeCase{"digits past the limit not cut", 1, std::string(256, '1') + "\r", false, 3,
             "1111111111111111111111111111111111111111111111111111111111111111111111111111111"},
    EdgeCase{"back under the limit", 10, "5" + std::string(255, ' ') + "\b\r", true, 5, "5"},
    EdgeCase{"far past the limit and back", 10, "7" + std::string(2000, 'x') + std::string(2000, '\b') + "\r", false,
             7, "7"}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(Console, DelaysAndSleepsAdvanceTheVirtualClockExactly) {
    ScriptedConsole con;
    for (int i = 0; i < 5002; ++i) con.delay(1);
    EXPECT_EQ(con.now(), 5'002'000);
    con.sleep(3);
    EXPECT_EQ(con.now(), 8'002'000);
    // Four waits of 250 us add up to exactly 1 ms, so waits shorter than a millisecond must not be
    // rounded away.
    for (int i = 0; i < 4; ++i) con.delay_us(250);
    EXPECT_EQ(con.now(), 8'003'000);
    con.delay(0);
    con.delay(-5);
    EXPECT_EQ(con.now(), 8'003'000) << "no wait for a zero or negative delay";
}

TEST(Console, ToneRequestsAreStampedOnTheTimeline) {
    ScriptedConsole con;
    con.sound(440);
    con.delay(10);
    con.sound(10);
    con.delay(5);
    // A negative frequency is logged as requested, neither clamped nor dropped.
    con.sound(-200);
    con.delay_us(500);
    con.nosound();
    const std::vector<ToneRequest> expected = {
        {Kind::Sound, 440, 0}, {Kind::Sound, 10, 10'000}, {Kind::Sound, -200, 15'000}, {Kind::NoSound, 0, 15'500}};
    EXPECT_EQ(con.tones().log(), expected);
}

TEST(Console, EnableSoundOpensTheSpeaker) {
    ScriptedConsole con;
    EXPECT_FALSE(con.tones().opened());
    con.enable_sound();
    EXPECT_TRUE(con.tones().opened());
}

// What the tests watch the games by: the screen as it stands when a wait
// or a key read begins, at that moment of the virtual clock.
TEST(Console, TheScriptedFrontEndHandsOverEachScreenItIsShown) {
    ScriptedConsole con("k");
    std::vector<std::pair<Micros, std::string>> shown;
    // The callback records the clock with the first five cells, so the test sees both when a
    // screen was handed over and what it held. The first comes as the delay begins, at 0, and the
    // second at the key read, 10 ms later; printing alone hands over nothing.
    con.on_present([&](const Screen& s) { shown.emplace_back(con.now(), s.text(1, 1, 5)); });
    con.puts("one");
    con.delay(10);
    con.gotoxy(1, 1);
    con.puts("two");
    EXPECT_EQ(con.getch(), 'k');
    const std::vector<std::pair<Micros, std::string>> expected = {{0, "one  "}, {10'000, "two  "}};
    EXPECT_EQ(shown, expected);
}

TEST(Console, TimeAndSeedComeFromTheFrontEnd) {
    ScriptedConsole a, b;
    a.set_time(0x12345678);
    EXPECT_EQ(a.time(), 0x12345678);
    // The cast keeps the low 16 bits, 0x5678, which is the seed given to b, so both generators
    // must give the same first number.
    a.srand(static_cast<std::uint16_t>(a.time()));
    b.srand(0x5678);
    EXPECT_EQ(a.rand(), b.rand());
}

// A clock that the test moves by hand, to see the timeline re-anchor.
class ManualClock : public Clock {
public:
    Micros now() const override { return now_; }
    // Time never runs backwards: a deadline already past leaves the clock where it is, apart from
    // the lateness, which is added on each call.
    void sleep_until(Micros t) override { now_ = std::max(now_, t) + lateness; }
    Micros now_ = 0;
    Micros lateness = 0;
};

class NoFrontend : public Frontend {
public:
    // Keeps a reference to the test's clock, so the clock must outlive the front end; read_key
    // moves that same clock on.
    explicit NoFrontend(ManualClock& c) : clock(c) {}
    void present(const Screen&) override {}
    int read_key() override {
        clock.now_ += think;  // the player takes this long
        return 'x';
    }
    void bell() override {}
    ManualClock& clock;
    Micros think = 0;
};

TEST(Console, DeadlinesAreAbsoluteSoLateWakeUpsDoNotAddUp) {
    ManualClock clock;
    clock.lateness = 70;  // every wake-up 70 us late
    NoFrontend fe(clock);
    SilentSpeaker sp;
    Console con(fe, clock, sp);
    // The first wake-up comes at 1070, but the next deadline is still 2000, so the second comes at
    // 2070. Had each wait been counted from the previous wake-up, the 70 us would have grown to
    // 70,000 over the loop.
    for (int i = 0; i < 1000; ++i) con.delay(1);
    EXPECT_EQ(con.timeline(), 1'000'000);
    EXPECT_EQ(clock.now(), 1'000'070) << "only the last wake-up's lateness remains";
}

TEST(Console, TheTimelineReanchorsAfterWaitingForThePlayer) {
    ManualClock clock;
    NoFrontend fe(clock);
    RecordingSpeaker sp;
    Console con(fe, clock, sp);
    con.delay(100);
    fe.think = 2'500'000;
    // The clock stands at 100,000 after the delay and at 2,600,000 once the key arrives. The
    // timeline has to catch up with it here, or the tone would be stamped 100,000 and the 50 ms
    // wait after it would already be over.
    con.getch();
    con.sound(500);
    con.delay(50);
    con.nosound();
    ASSERT_EQ(sp.log().size(), 2u);
    EXPECT_EQ(sp.log()[0].at, 2'600'000);
    EXPECT_EQ(sp.log()[1].at, 2'650'000);
}

}  // namespace
}  // namespace console
