// Keeping the journal as the game plays: every key is in the sink before
// the game acts on it, one append per key; a journal that grows past its
// cap or meets a failing sink stops whole, with one note, and never
// troubles the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/journal.h"
#include "console/journal_recorder.h"
#include "journal/journal_games.h"
#include "support/scripted.h"

namespace {

using console::JournalRecorder;
using journal_test::MemorySink;

// Tests here expect this text at the front of a journal: the lines for the game, the version, the
// seed and the word keys take 17 + 14 + 10 + 5 = 46 bytes. The caps in kStopCases are reckoned
// from that length, so a longer version or seed would shift them.
const std::string kHeader = console::journal_header("voyzen", "1.0.0", 4711);

// Reads the text back with the real parser, so a malformed journal fails the test with its line
// and reason. The message is built only when the check fails, so p.error is not touched for a good
// journal.
console::Journal parsed(const std::string& text) {
    const auto p = console::parse_journal(text, "voyzen");
    EXPECT_TRUE(p.ok()) << p.error->line << ": " << p.error->what << "\n" << text;
    return p.journal;
}

// A game that reads with both kinds of entry: single keys and a line.
void small_game(console::Console& con) {
    con.printf("go");
    con.getch();
    std::int16_t n = 0;
    con.scanf(n);
    con.printf("%d", n);
    con.getch();
}

TEST(JournalRecorder, EveryKeyIsInTheSinkBeforeTheGameActsOnIt) {
    console::ScriptedParts p;
    for (const char c : std::string("y4\b12\rn")) p.frontend.keys.push_back(console::key_code(c));
    MemorySink sink;
    JournalRecorder recorder(kHeader, &sink);
    console::JournalTap tap(p.frontend, recorder);
    console::Console con(tap, p.clock, p.speaker);
    std::vector<std::size_t> behind;
    p.frontend.on_present = [&](const console::Screen&) {
        // Before the first key there is not even a header, and an empty text would not parse, so
        // it counts as no keys.
        const std::size_t kept = sink.text.empty() ? 0 : parsed(sink.text).keys.size();
        behind.push_back(p.frontend.reads - kept);
    };
    small_game(con);
    recorder.finish();
    EXPECT_EQ(behind, std::vector<std::size_t>(behind.size(), 0)) << "no screen shown with a key read and not kept";
    const auto j = parsed(sink.text);
    // The journal holds the keys as typed, not the line they made: the 4 and the backspace (8)
    // after it are both there.
    EXPECT_EQ(j.keys, (std::vector<int>{'y', '4', 8, '1', '2', 13, 'n'}));
    EXPECT_TRUE(j.finished);
}

TEST(JournalRecorder, WritesNothingBeforeTheFirstKeyThenOneAppendPerKey) {
    MemorySink sink;
    JournalRecorder recorder(kHeader, &sink);
    EXPECT_TRUE(sink.appends.empty()) << "a game with no key leaves no journal";
    recorder.key('n');
    recorder.key(13);
    recorder.finish();
    // The header travels with the first key in one append. ENTER is written as an escape of two
    // characters, and the end mark opens with the line break that closes the line of keys.
    EXPECT_EQ(sink.appends, (std::vector<std::string>{kHeader + "n", "\\r", "\nend\n"}));
    EXPECT_EQ(recorder.note(), "");
    EXPECT_EQ(recorder.keys_kept(), 2u);
}

// With a cap of 49 the header and three keys make 46 + 3 = 49 and still fit; the fourth would be
// byte 50. With 56 all ten keys fit but the five bytes of the end mark do not, so it is finish
// that stops the journal.
struct StopCase {
    const char* name;
    std::size_t cap;
    // Counted from 0 and unset when the sink takes everything: 4 lets appends 0 to 3 through,
    // which carry four keys.
    std::optional<std::size_t> fail_from;  // the sink's first failing append
    std::size_t kept;                      // keys in the sink at the end
    std::string note;
};

// The header is 46 bytes; each key here is one byte.
const StopCase kStopCases[] = {
    {"CapBeforeTheFirstKey", 40, std::nullopt, 0, "no journal of this game was kept: it reached 40 bytes"},
    {"CapAfterThreeKeys", 49, std::nullopt, 3, "this game's journal stopped after 3 keys: it reached 49 bytes"},
    {"CapAfterOneKey", 47, std::nullopt, 1, "this game's journal stopped after 1 key: it reached 47 bytes"},
    {"CapLeavesNoRoomForTheEnd", 56, std::nullopt, 10, "this game's journal stopped after 10 keys: it reached 56 bytes"},
    {"SinkFailsAtOnce", 1000, 0, 0, "no journal of this game was kept: the test's sink refused it"},
    {"SinkFailsMidway", 1000, 4, 4, "this game's journal stopped after 4 keys: the test's sink refused it"},
};

class JournalStops : public testing::TestWithParam<StopCase> {};

TEST_P(JournalStops, StopsWholeWithOneNote) {
    const StopCase& c = GetParam();
    MemorySink sink;
    sink.fail_from = c.fail_from;
    JournalRecorder recorder(kHeader, &sink, c.cap);
    for (int i = 0; i < 10; ++i) recorder.key('a' + i);
    recorder.finish();
    EXPECT_EQ(recorder.note(), c.note);
    EXPECT_EQ(recorder.keys_kept(), c.kept);
    EXPECT_LE(sink.text.size(), c.cap);
    if (c.kept == 0) {
        EXPECT_EQ(sink.text, "");
        return;
    }
    const auto j = parsed(sink.text);
    EXPECT_EQ(j.keys.size(), c.kept);
    EXPECT_FALSE(j.finished) << "a journal that stopped is never marked finished";
    // Once stopped, the sink is not asked again.
    const std::size_t appends = sink.appends.size();
    recorder.key('z');
    recorder.finish();
    EXPECT_EQ(sink.appends.size(), appends);
}

INSTANTIATE_TEST_SUITE_P(Journals, JournalStops, testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The recorder goes by the size it is given, so no text of ten megabytes is needed. Two bytes are
// left: c and d fill them and e goes over. The note says 4 keys because the two already in the
// journal count too.
TEST(JournalRecorder, TheDefaultCapIsTenMegabytes) {
    const auto j = parsed(kHeader + "ab");
    MemorySink sink;
    JournalRecorder recorder(j, console::kJournalCap - 2, sink);
    recorder.key('c');
    recorder.key('d');
    EXPECT_EQ(recorder.note(), "");
    recorder.key('e');
    EXPECT_EQ(recorder.note(), "this game's journal stopped after 4 keys: it reached 10 MB");
    EXPECT_EQ(sink.text, "cd");
}

// The n could be written, but without the key before it a replay would run differently, so nothing
// after the gap is kept.
TEST(JournalRecorder, AKeyTheJournalCannotHoldStopsItRatherThanLeaveItWrong) {
    MemorySink sink;
    JournalRecorder recorder(kHeader, &sink);
    recorder.key('y');
    recorder.key(9);
    recorder.key('n');
    EXPECT_EQ(recorder.note(), "this game's journal stopped after 1 key: a key it cannot hold (code 9)");
    EXPECT_EQ(parsed(sink.text).keys, std::vector<int>{'y'});
}

// With f the line of keys has 71 characters. The two of the escape for ENTER would make 73, so it
// goes whole onto a new line, and the line break is part of that key's append.
TEST(JournalRecorder, GoesOnInTheSameJournal) {
    const std::string before = kHeader + std::string(70, 'e');
    const auto j = parsed(before);
    MemorySink sink;
    JournalRecorder recorder(j, before.size(), sink);
    recorder.key('f');
    recorder.key(13);
    recorder.finish();
    EXPECT_EQ(sink.appends, (std::vector<std::string>{"f", "\n\\r", "\nend\n"}));
    EXPECT_EQ(recorder.keys_kept(), 72u);
    const auto whole = parsed(before + sink.text);
    EXPECT_EQ(whole.keys.size(), 72u);
    EXPECT_TRUE(whole.finished);
}

// Without a sink the keys are held in memory. attach sends the header and all four in a single
// append, and from then on each key has its own again.
TEST(JournalRecorder, AHeldJournalGoesOutWholeWhenAttached) {
    MemorySink sink;
    JournalRecorder recorder(kHeader, nullptr);
    for (const char c : std::string("nyb\r")) recorder.key(console::key_code(c));
    recorder.attach(sink);
    EXPECT_EQ(sink.appends, std::vector<std::string>{kHeader + "nyb\\r"});
    recorder.key('e');
    EXPECT_EQ(sink.appends.size(), 2u);
    EXPECT_EQ(recorder.keys_kept(), 5u);
}

TEST(JournalRecorder, AttachedBeforeAnyKeyItStillWaitsForTheFirst) {
    MemorySink sink;
    JournalRecorder recorder(kHeader, nullptr);
    recorder.attach(sink);
    EXPECT_TRUE(sink.appends.empty());
    recorder.key('n');
    EXPECT_EQ(sink.appends, std::vector<std::string>{kHeader + "n"});
}

// Held keys do not count as kept, and as nothing failed there is no note.
TEST(JournalRecorder, AHeldJournalNeverAttachedWritesNothing) {
    JournalRecorder recorder(kHeader, nullptr);
    recorder.key('n');
    recorder.finish();
    EXPECT_EQ(recorder.note(), "");
    EXPECT_EQ(recorder.keys_kept(), 0u);
}

}  // namespace
