// The journal's text: what the writer gives for each key, that a journal
// cut after any write reads as the unfinished journal of the keys so far,
// that one goes on where it was cut as if it never was, and every error a
// journal can have, at its line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/journal.h"

namespace {

using console::JournalWriter;
using console::parse_journal;

// These are the three keys below the space character that a journal holds. The writer spells them
// as the two-character escapes \r, \b and \e, while a raw byte 13 in the text is refused.
constexpr int kEnter = 13, kBackspace = 8, kEscape = 27;

// The braces pick the vector's iterator-range constructor, which widens each char to an int key.
// Callers pass plain ASCII, because where char is signed a byte over 127 would turn negative.
std::vector<int> keys_of(std::string_view typed) { return {typed.begin(), typed.end()}; }

// A game taken over, and one that was not: every journal of either kind
// must behave alike.
const std::optional<console::JournalOrigin> kOrigins[] = {std::nullopt,
                                                          console::JournalOrigin{"20240501T120003.123456Z-42", 34}};

// The pieces a writer gives: the header, one per key, then the end.
std::vector<std::string> pieces(const std::vector<int>& keys, bool finish = true, std::uint16_t seed = 4711,
                                const std::optional<console::JournalOrigin>& origin = std::nullopt) {
    // The header is one piece, so piece 0 is the header and piece i holds key i - 1. The cut test
    // counts on these positions.
    std::vector<std::string> out{console::journal_header("voyzen", "1.0.0", seed, origin)};
    // One writer must encode all the keys in order, since where it breaks a line depends on what
    // it has already written.
    JournalWriter w;
    for (int k : keys) out.push_back(w.key(k));
    // With `finish` false the text stops after the last key, as the journal of a game still being
    // played does.
    if (finish) out.push_back(w.end());
    return out;
}

// Joins the first `count` pieces. The default npos is larger than any vector's size, so it joins
// them all, and a count of 1 gives the header alone.
std::string joined(const std::vector<std::string>& parts, std::size_t count = std::string::npos) {
    std::string s;
    for (std::size_t i = 0; i < parts.size() && i < count; ++i) s += parts[i];
    return s;
}

TEST(JournalText, IsTheHeaderTheEncodedKeysAndEnd) {
    const std::vector<int> keys{'n', 'y', 'b', kEnter, kEnter, 'E', kEnter, '\\', kBackspace, kEscape, ' ', '~'};
    // ENTER, backspace, escape and the backslash take two characters each, and the other keys
    // stand for themselves. The newline before "end" comes from `end()`, not from a key.
    EXPECT_EQ(joined(pieces(keys)),
              "voyzen journal 1\nversion 1.0.0\nseed 4711\nkeys\nnyb\\r\\rE\\r\\\\\\b\\e ~\nend\n");
    // With no keys `end()` must add no newline of its own first, because that would leave an empty
    // line among the keys, which the reader refuses.
    EXPECT_EQ(joined(pieces({})), "voyzen journal 1\nversion 1.0.0\nseed 4711\nkeys\nend\n");
}

TEST(JournalText, ATakenOverGameIsFormatTwoWithItsFromLine) {
    const std::vector<int> keys{'n', kEnter};
    // An origin alone moves the header to format 2 and puts the from line between the seed and the
    // keys.
    EXPECT_EQ(joined(pieces(keys, true, 4711, kOrigins[1])),
              "voyzen journal 2\nversion 1.0.0\nseed 4711\nfrom 20240501T120003.123456Z-42 34\nkeys\nn\\r\nend\n");
    // The from line says 34 although only two keys follow, so the reader does not hold that count
    // against the number of keys.
    const auto parsed = parse_journal(joined(pieces(keys, false, 4711, kOrigins[1])), "voyzen");
    // The streamed message is evaluated only when the assertion fails, which is just when there is
    // an error to read.
    ASSERT_TRUE(parsed.ok()) << parsed.error->what;
    EXPECT_EQ(parsed.journal.origin, kOrigins[1]);
    EXPECT_EQ(parsed.journal.keys, keys);
    EXPECT_FALSE(parsed.journal.finished);
    // Every other journal stays format 1 and reads with no origin.
    const auto plain = parse_journal(joined(pieces(keys)), "voyzen");
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.journal.origin, std::nullopt);
}

TEST(JournalText, AnyNameBecomesAnIdAFromLineHolds) {
    // Each byte an id cannot hold becomes one underscore, so the escape, the tab and 0xff in the
    // fourth name give three. An empty name becomes "journal", and a long one is cut to 64
    // characters.
    const struct {
        std::string name, id;
    } cases[] = {
        {"20240501T120003.123456Z-4242", "20240501T120003.123456Z-4242"},
        {"1714564803000-k3x9zq", "1714564803000-k3x9zq"},
        {"my trip", "my_trip"},
        {"a\x1b[2J\tb\xff", "a_[2J_b_"},
        {"", "journal"},
        {std::string(100, 'x'), std::string(64, 'x')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(console::journal_origin_id(c.name), c.id) << c.name;
        EXPECT_TRUE(console::is_journal_origin_id(c.id)) << c.id;
        // The raw name goes in here, not the id, so this also shows that the header does the
        // conversion itself.
        const std::string header = console::journal_header("voyzen", "1.0.0", 1, console::JournalOrigin{c.name, 3});
        // A header with nothing after its keys line already reads as an unfinished journal without
        // keys.
        const auto parsed = parse_journal(header, "voyzen");
        ASSERT_TRUE(parsed.ok()) << header;
        EXPECT_EQ(parsed.journal.origin->id, c.id);
    }
    // A space has to be refused because it separates the words of the from line.
    for (std::string_view bad : {"", "a b", "a\tb", "\x7f"}) EXPECT_FALSE(console::is_journal_origin_id(bad)) << bad;
    // One past the limit: 64 characters pass in the cases above, 65 do not.
    EXPECT_FALSE(console::is_journal_origin_id(std::string(65, 'x')));
}

TEST(JournalText, HoldsOnlyKeysAGameCanRead) {
    JournalWriter w;
    for (int k : {0, 7, 9, 10, 31, 127, 128, 255, -1, 300}) {
        EXPECT_FALSE(console::is_journal_key(k)) << k;
        // A refused key yields an empty piece instead of an error, so a caller can append the
        // result without looking and the text stays readable.
        EXPECT_EQ(w.key(k), "") << k;
    }
    for (int k = 32; k < 127; ++k) EXPECT_TRUE(console::is_journal_key(k)) << k;
    for (int k : {kEnter, kBackspace, kEscape}) EXPECT_TRUE(console::is_journal_key(k)) << k;
}

// `name` becomes the end of the test's name, so it must be unique in the table and hold only
// letters and digits.
struct KeysCase {
    const char* name;
    std::vector<int> keys;
};

// Counts are in keys, not characters: 36 ENTERs are written as 72 characters. A single letter put
// in front shifts every escape after it by one column, so that a line's end meets the other half
// of the pair.
std::vector<int> repeated(std::vector<int> unit, std::size_t times) {
    std::vector<int> out;
    for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

// Long runs that meet the line's end on every phase of an escape, and "end"
// typed as keys where a line begins.
const KeysCase kKeysCases[] = {
    {"Letters", repeated(keys_of("efrn"), 60)},
    {"Escapes", repeated({kEnter}, 100)},
    {"OneLetterThenEscapes", [] { auto v = repeated({kEnter}, 80); v.insert(v.begin(), 'a'); return v; }()},
    {"MixedOddRun", repeated({'1', '0', kBackspace, '\\', kEscape, 'y', ' '}, 41)},
    {"EndAsKeysAtALineStart", [] { auto v = repeated({kEnter}, 36); for (char c : std::string("end")) v.push_back(c); return v; }()},
    {"EndAsKeysAfterABreakOnEveryPhase", repeated(keys_of("endend\\"), 40)},
    {"None", {}},
};

class JournalKeys : public testing::TestWithParam<KeysCase> {};

// Measures every line of the whole text, header included. The loop needs text that ends in a
// newline, as a finished journal does: without one, `find` gives npos, `nl + 1` wraps to 0 and the
// scan starts over without end.
TEST_P(JournalKeys, LinesStayWithinTheWidthAndNeverSplitAnEscape) {
    const std::string text = joined(pieces(GetParam().keys));
    std::size_t start = 0, line = 0;
    while (start < text.size()) {
        const std::size_t nl = text.find('\n', start);
        const std::string l = text.substr(start, nl - start);
        ++line;
        EXPECT_LE(l.size(), console::kJournalLineWidth) << "line " << line;
        // An escaped backslash is itself two backslashes, so the last character alone does not
        // tell. An even run at the end is whole pairs, while an odd one leaves a backslash whose
        // partner went to the next line.
        std::size_t backslashes = 0;
        while (backslashes < l.size() && l[l.size() - 1 - backslashes] == '\\') ++backslashes;
        EXPECT_EQ(backslashes % 2, 0u) << "line " << line << " ends inside an escape: " << l;
        start = nl + 1;
    }
}

TEST_P(JournalKeys, ReadsBackAsWritten) {
    // Both formats are tried, as the from line must change neither the keys nor how they are read.
    for (const auto& origin : kOrigins) {
        const auto parsed = parse_journal(joined(pieces(GetParam().keys, true, 4711, origin)), "voyzen");
        ASSERT_TRUE(parsed.ok()) << parsed.error->line << ": " << parsed.error->what;
        EXPECT_EQ(parsed.journal.keys, GetParam().keys);
        EXPECT_TRUE(parsed.journal.finished);
        EXPECT_EQ(parsed.journal.seed, 4711);
        EXPECT_EQ(parsed.journal.version, "1.0.0");
        EXPECT_EQ(parsed.journal.game, "voyzen");
        EXPECT_EQ(parsed.journal.origin, origin);
    }
}

// A write is a key: cut after any of them, the text is an unfinished
// journal of the keys before the cut, and a writer that goes on from there
// writes what the uncut one wrote.
TEST_P(JournalKeys, ACutAfterAnyWriteIsAnUnfinishedJournalThatGoesOnAsIfUncut) {
    const auto& keys = GetParam().keys;
    for (const auto& origin : kOrigins) {
        const auto parts = pieces(keys, true, 4711, origin);
        // Starts at 1 because the header is a single write and is never cut itself. The last cut
        // leaves out only the end, so it holds every key and must still read as unfinished.
        for (std::size_t cut = 1; cut < parts.size(); ++cut) {
            const std::string text = joined(parts, cut);
            const auto parsed = parse_journal(text, "voyzen");
            ASSERT_TRUE(parsed.ok()) << "cut " << cut << ": " << parsed.error->what;
            EXPECT_FALSE(parsed.journal.finished) << "cut " << cut;
            // One piece of the cut is the header, so a cut of 3 holds the first two keys.
            ASSERT_EQ(parsed.journal.keys, std::vector<int>(keys.begin(), keys.begin() + static_cast<long>(cut - 1)));
            // The tail the reader hands back is all the new writer knows about the text before it,
            // and it has to be enough to place the next line break.
            JournalWriter going_on(parsed.journal.tail);
            std::string rest;
            // Key `cut - 1` is the first one missing from the text. Starting one off would repeat
            // or drop a key.
            for (std::size_t i = cut - 1; i < keys.size(); ++i) rest += going_on.key(keys[i]);
            rest += going_on.end();
            // Compares the bytes, not just the keys, so the line breaks must also fall where the
            // uncut writer put them.
            ASSERT_EQ(text + rest, joined(parts)) << "cut " << cut;
            EXPECT_EQ(parsed.journal.origin, origin);
        }
    }
}

// The function names each test after its case instead of its index, so a failure tells which run
// of keys broke.
INSTANTIATE_TEST_SUITE_P(Runs, JournalKeys, testing::ValuesIn(kKeysCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts no writer of ours makes but a journal may be cut or edited to: each
// goes on into a journal that reads back whole.
TEST(JournalText, GoesOnFromAnyTail) {
    // The tails differ in what the writer must do first: supply the newline missing after "keys",
    // carry on at the start of a fresh line, or carry on in the middle of one.
    const struct {
        const char* text;
        std::vector<int> keys;
    } cases[] = {
        {"voyzen journal 1\nversion 1.0.0\nseed 1\nkeys", {}},     // the header's newline lost
        {"voyzen journal 1\nversion 1.0.0\nseed 1\nkeys\nab\n", keys_of("ab")},  // a line ended early
        {"voyzen journal 1\nversion 1.0.0\nseed 1\nkeys\nen", keys_of("en")},
        {"voyzen journal 2\nversion 1.0.0\nseed 1\nfrom x 0\nkeys", {}},
        {"voyzen journal 2\nversion 1.0.0\nseed 1\nfrom x 2\nkeys\nen", keys_of("en")},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_journal(c.text, "voyzen");
        ASSERT_TRUE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.journal.keys, c.keys) << c.text;
        JournalWriter w(parsed.journal.tail);
        std::string text = c.text;
        // After the tail "en" the first key completes the word "end" at the start of a line, which
        // must still read as three keys. The backslash shows that escapes work after going on.
        for (int k : keys_of("d\\x")) text += w.key(k);
        text += w.end();
        const auto again = parse_journal(text, "voyzen");
        ASSERT_TRUE(again.ok()) << text << "\n" << again.error->what;
        auto expected = c.keys;
        for (int k : keys_of("d\\x")) expected.push_back(k);
        EXPECT_EQ(again.journal.keys, expected) << text;
        EXPECT_TRUE(again.journal.finished) << text;
    }
}

TEST(JournalText, AnotherVersionReadsAndIsToldApart) {
    const auto parsed = parse_journal("voyzen journal 1\nversion 0.9.0\nseed 0\nkeys\nn\nend\n", "voyzen");
    ASSERT_TRUE(parsed.ok());
    // Another version does not stop the reading. The difference comes only as a warning, and an
    // equal version gives an empty string.
    EXPECT_EQ(console::version_warning(parsed.journal, "1.0.0"),
              "this journal was written by version 0.9.0; the rules may have changed since");
    EXPECT_EQ(console::version_warning(parsed.journal, "0.9.0"), "");
}

TEST(JournalText, TheCardeloGameReadsItsOwn) {
    // 65535 is the largest seed, as it must fit 16 bits; the bad cases below refuse 65536.
    const auto parsed = parse_journal("cardelo journal 1\nversion 1.0.0\nseed 65535\nkeys\nny25\\r\nend\n", "cardelo");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.journal.seed, 65535);
    EXPECT_EQ(parsed.journal.keys, (std::vector<int>{'n', 'y', '2', '5', kEnter}));
}

// `line` counts from 1. A line that is missing is reported at the place where it should have
// stood, one past the last line there is.
struct BadCase {
    const char* name;
    std::string text;
    int line;
    std::string what;
};

const std::string kHead = "voyzen journal 1\nversion 1.0.0\nseed 4711\nkeys\n";

// Quoted text is cut to 40 characters and then marked with dots: "from " and 35 of the 65 x's make
// 40. Control bytes are spelled out in the quote, though the \x form used there is no escape the
// reader accepts. The game's name is judged before the format, so a cardelo journal of format 7 is
// reported as the wrong game.
const BadCase kBadCases[] = {
    {"Empty", "", 1, "an empty file, not a journal"},
    {"NotAJournal", "hello\n", 1, "not a journal: 'hello'"},
    {"NotAJournalControls", "\x1b]0;pwned\x07\n", 1, "not a journal: '\\e]0;pwned\\x07'"},
    {"NotAJournalLong", std::string(100, 'A') + "\n", 1, "not a journal: '" + std::string(40, 'A') + "'..."},
    {"OtherGame", "cardelo journal 1\nversion 1.0.0\nseed 1\nkeys\nend\n", 1, "a journal of cardelo, not of voyzen"},
    {"OtherGameOtherFormat", "cardelo journal 7\n", 1, "a journal of cardelo, not of voyzen"},
    {"UnknownFormat", "voyzen journal 3\nversion 1.0.0\n", 1, "unknown journal format: '3'"},
    {"FromLineMissing", "voyzen journal 2\nversion 1.0.0\nseed 1\n", 4, "the from line is missing"},
    {"FromLineWhereKeysAre", "voyzen journal 2\nversion 1.0.0\nseed 1\nkeys\nend\n", 4, "not a from line: 'keys'"},
    {"FromWithoutCount", "voyzen journal 2\nversion 1.0.0\nseed 1\nfrom abc\nkeys\n", 4, "not a from line: 'from abc'"},
    {"FromCountNotANumber", "voyzen journal 2\nversion 1.0.0\nseed 1\nfrom abc -3\nkeys\n", 4,
     "not a from line: 'from abc -3'"},
    {"FromCountTooLong", "voyzen journal 2\nversion 1.0.0\nseed 1\nfrom abc 99999999999999999999\nkeys\n", 4,
     "not a from line: 'from abc 99999999999999999999'"},
    {"FromTwoSpaces", "voyzen journal 2\nversion 1.0.0\nseed 1\nfrom  abc 3\nkeys\n", 4, "not a from line: 'from  abc 3'"},
    {"FromMoreWords", "voyzen journal 2\nversion 1.0.0\nseed 1\nfrom a b 3\nkeys\n", 4, "not a from line: 'from a b 3'"},
    {"FromIdTooLong", "voyzen journal 2\nversion 1.0.0\nseed 1\nfrom " + std::string(65, 'x') + " 3\nkeys\n", 4,
     "not a from line: 'from " + std::string(35, 'x') + "'..."},
    {"FromIdControls", "voyzen journal 2\nversion 1.0.0\nseed 1\nfrom a\x1b[2J 3\nkeys\n", 4,
     "not a from line: 'from a\\e[2J 3'"},
    {"FromInFormatOne", "voyzen journal 1\nversion 1.0.0\nseed 1\nfrom abc 3\nkeys\n", 4,
     "a from line in a journal of format 1"},
    {"KeysMissingAfterFrom", "voyzen journal 2\nversion 1.0.0\nseed 1\nfrom abc 3\n", 5, "the keys line is missing"},
    {"KeysLineBadAfterFrom", "voyzen journal 2\nversion 1.0.0\nseed 1\nfrom abc 3\nab\n", 5, "not the keys line: 'ab'"},
    {"FormatNotANumber", "voyzen journal one\n", 1, "not a journal: 'voyzen journal one'"},
    {"VersionMissing", "voyzen journal 1\n", 2, "the version line is missing"},
    {"VersionBad", "voyzen journal 1\nversion\n", 2, "not a version line: 'version'"},
    {"VersionWithSpace", "voyzen journal 1\nversion 1.0 beta\n", 2, "not a version line: 'version 1.0 beta'"},
    {"SeedMissing", "voyzen journal 1\nversion 1.0.0\n", 3, "the seed line is missing"},
    {"SeedNotANumber", "voyzen journal 1\nversion 1.0.0\nseed x\nkeys\n", 3, "not a seed: 'x'"},
    {"SeedTooBig", "voyzen journal 1\nversion 1.0.0\nseed 65536\nkeys\n", 3, "not a seed: '65536'"},
    {"SeedNegative", "voyzen journal 1\nversion 1.0.0\nseed -1\nkeys\n", 3, "not a seed: '-1'"},
    {"SeedHex", "voyzen journal 1\nversion 1.0.0\nseed 0x10\nkeys\n", 3, "not a seed: '0x10'"},
    {"SeedLineBad", "voyzen journal 1\nversion 1.0.0\nsed 1\nkeys\n", 3, "not a seed line: 'sed 1'"},
    {"KeysMissing", "voyzen journal 1\nversion 1.0.0\nseed 1\n", 4, "the keys line is missing"},
    {"KeysLineBad", "voyzen journal 1\nversion 1.0.0\nseed 1\nkey\n", 4, "not the keys line: 'key'"},
    {"UnknownEscape", kHead + "ab\\q\n", 5, "unknown escape: '\\q'"},
    {"HexEscapeIsNotOne", kHead + "ab\\x41\n", 5, "unknown escape: '\\x'"},
    {"UnreadableKey", kHead + "ab\tc\n", 5, "not a key a game can read: '\\x09'"},
    {"UnreadableByte", kHead + "nyb\n\xff\n", 6, "not a key a game can read: '\\xff'"},
    {"CarriageReturnLines", kHead + "ab\r\nend\r\n", 5, "not a key a game can read: '\\x0d'"},
    {"TextAfterEnd", kHead + "ab\nend\nmore\n", 7, "text after end: 'more'"},
    {"SecondEnd", kHead + "end\nend\n", 6, "text after end: 'end'"},
    {"EmptyLineAfterEnd", kHead + "end\n\n", 6, "text after end: ''"},
    {"CutInsideAnEscape", kHead + "nyb\\r\\", 5, "the file ends inside an escape"},
    {"LineEndsInsideAnEscape", kHead + "nyb\\\nr\n", 5, "a line ends inside an escape"},
    {"EmptyKeysLine", kHead + "ab\n\ncd\n", 6, "an empty line among the keys"},
};

class JournalErrors : public testing::TestWithParam<BadCase> {};

TEST_P(JournalErrors, GivesTheLineAndWhatIsWrong) {
    const BadCase& c = GetParam();
    const auto parsed = parse_journal(c.text, "voyzen");
    // Has to stop the test here, since the next lines read an error that a journal without faults
    // does not have.
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error->line, c.line);
    EXPECT_EQ(parsed.error->what, c.what);
}

INSTANTIATE_TEST_SUITE_P(Journals, JournalErrors, testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST beside the parameterised ones: it runs once and has no `GetParam()`. The file name
// gets the same spelling as quoted text, so an escape byte in it reaches the terminal as the
// characters \e.
TEST(JournalErrors, LineForTheTerminalNamesTheFileSafely) {
    EXPECT_EQ(console::journal_error_line("trip.journal", {3, "not a seed: 'x'"}), "trip.journal:3: not a seed: 'x'");
    EXPECT_EQ(console::journal_error_line("a\x1b[2Jb", {1, "an empty file, not a journal"}),
              "a\\e[2Jb:1: an empty file, not a journal");
}

// The version later goes into the text of `version_warning`, so one with a control byte is refused
// while reading, and the message itself shows the byte spelled out.
TEST(JournalErrors, AVersionThatCouldDriveTheTerminalIsNotTaken) {
    const auto parsed = parse_journal("voyzen journal 1\nversion 1\x1b[2J\nseed 1\nkeys\n", "voyzen");
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error->what, "not a version line: 'version 1\\e[2J'");
}

}  // namespace
