/*
 * Feeds bytes to a KeyDecoder and compares the keys that come out, both when the bytes arrive in
 * one burst and when the ESC delay passes between them. A byte goes through feed(), which gives a
 * key or kNoKey; where a pause is played, pending() is asked first and expire() then closes what
 * was left open. One table holds sequences that must yield no key between the digits of a bet,
 * another holds chunks of input with the exact keys expected. The rest keeps a sequence open for a
 * million bytes and checks how the text of the delay setting becomes milliseconds.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace console::keys {
namespace {

// Keys as text: every key the games take is one ASCII character (ENTER
// '\r', ESC '\x1b', backspace '\b').
std::string show(const std::string& keys) {
    std::string out;
    for (const char c : keys) {
        // Where char is signed, a byte such as 0xc3 is negative; without the cast the shift below
        // would index in front of the hex digits.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 32 && u < 127) {
            out += c;
        } else {
            // The high half of the byte gives the first digit and the low half the second: '\r' is
            // 13, so 0 and 13, shown as "\x0d".
            out += "\\x" + std::string(1, "0123456789abcdef"[u >> 4]) + "0123456789abcdef"[u & 15];
        }
    }
    return out;
}

// Feeds the chunks in order, letting the ESC delay pass after each one as
// the front end does when no byte follows; returns the keys delivered.
std::string decode(KeyDecoder& d, const std::vector<std::string>& chunks) {
    std::string keys;
    for (const std::string& chunk : chunks) {
        for (const char c : chunk) {
            // The cast hands the decoder 0 to 255; where char is signed, 0xff would otherwise
            // arrive as -1.
            if (const int key = d.feed(static_cast<unsigned char>(c)); key != kNoKey) keys += static_cast<char>(key);
        }
        // A chunk that ends on a finished sequence leaves nothing open and skips the expiry. A
        // lone "\x1b" is still open and expires into Escape, while "\x1b[2" is open too but
        // expires into kNoKey.
        if (d.pending()) {
            if (const int key = d.expire(); key != kNoKey) keys += static_cast<char>(key);
        }
    }
    return keys;
}

// ---- every sequence typed between the digits of a bet -------------------

struct Sequence {
    const char* what;
    // Read as a C string, so a sequence in the table cannot hold a zero byte.
    const char* bytes;
};
// GoogleTest finds this overload by the argument's type and prints it for a failing row; show()
// keeps the row's escape bytes from acting on the terminal that displays the message.
void PrintTo(const Sequence& c, std::ostream* os) { *os << c.what << " \"" << show(c.bytes) << "\""; }

class SequenceInABet : public testing::TestWithParam<Sequence> {};

TEST_P(SequenceInABet, LeavesTheBetAsTyped) {
    // For arrow up this is "1\x1b[A5\r". A decoder that ended the sequence too early would let the
    // 'A' through as a key, and one that ended it too late would swallow the 5.
    const std::string typed = std::string("1") + GetParam().bytes + "5\r";
    KeyDecoder d;
    std::string keys;
    for (const char c : typed) {
        if (const int key = d.feed(static_cast<unsigned char>(c)); key != kNoKey) keys += static_cast<char>(key);
    }
    // All of it arrived at once: nothing may wait for the ESC delay.
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(show(keys), show("15\r"));
}

// Here no byte follows the sequence, so its own last byte has to close it. The test above cannot
// show that, because there the 5 comes right behind. expire() is not called, so the 7 arrives only
// if feed() alone finished the sequence.
TEST_P(SequenceInABet, EndsWhereItEndsSoAKeyAfterAPauseArrives) {
    KeyDecoder d;
    for (const char c : std::string(GetParam().bytes)) EXPECT_EQ(d.feed(static_cast<unsigned char>(c)), kNoKey);
    EXPECT_FALSE(d.pending()) << "the sequence is complete";
    EXPECT_EQ(d.feed('7'), '7');
}

// What terminals send for keys without a character and by themselves.
constexpr Sequence kSequences[] = {
    {"F5", "\x1b[15~"},
    {"F13, unknown to most terminal descriptions", "\x1b[25~"},
    {"F20", "\x1b[34~"},
    {"F1 as SS3", "\x1bOP"},
    {"shift-F1 as SS3 with a modifier", "\x1bO2P"},
    {"F1 on the Linux console", "\x1b[[A"},
    {"arrow up", "\x1b[A"},
    {"arrow up in cursor-key mode", "\x1bOA"},
    {"ctrl-arrow right", "\x1b[1;5C"},
    {"delete", "\x1b[3~"},
    {"keypad centre key", "\x1b[E"},
    {"keypad centre key in application mode", "\x1bOE"},
    {"keypad centre key on the Linux console", "\x1b[G"},
    {"Alt with a letter", "\x1b" "a"},
    {"Alt with a capital letter", "\x1bZ"},
    {"Alt with a digit", "\x1b" "5"},
    {"Alt with Enter", "\x1b\r"},
    {"Alt with backspace", "\x1b\x7f"},
    {"Alt with an arrow, as ESC before the arrow's sequence", "\x1b\x1b[A"},
    {"key with modifiers, extended form", "\x1b[27;5;13~"},
    {"key with modifiers, CSI u form", "\x1b[97;3u"},
    {"cursor position report", "\x1b[99;99R"},
    {"device attributes report", "\x1b[?64;1;2c"},
    {"focus in", "\x1b[I"},
    {"focus out", "\x1b[O"},
    {"mouse report with digits for its position", "\x1b[M 55"},
    {"mouse report with bytes above ASCII", "\x1b[M\xe0\xff\xff"},
    {"mouse report in the extended form", "\x1b[<0;12;5M"},
    {"mouse release in the extended form", "\x1b[<0;12;5m"},
    {"mouse report in the decimal form", "\x1b[32;12;5M"},
    {"paste start marker alone", "\x1b[200~"},
    {"paste end marker alone", "\x1b[201~"},
    {"colour report ended by BEL", "\x1b]11;rgb:0000/0000/0000\a"},
    {"colour report ended by ESC backslash", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\"},
    {"OSC holding a carriage return and digits", "\x1b]2;4\r2\a"},
    {"DCS report", "\x1bP1$r0m\x1b\\"},
    {"APC report", "\x1b_Gi=31;OK\x1b\\"},
    {"PM string", "\x1b^note 12\x1b\\"},
    {"OSC cancelled by CAN", "\x1b]0;title\x18"},
    {"CSI cancelled by SUB", "\x1b[12\x1a"},
};

INSTANTIATE_TEST_SUITE_P(Table, SequenceInABet, testing::ValuesIn(kSequences));

// ---- streams --------------------------------------------------------------

struct Stream {
    const char* what;
    std::vector<std::string> chunks;  // the ESC delay passes after each
    const char* keys;
};
void PrintTo(const Stream& c, std::ostream* os) { *os << c.what; }

class Streams : public testing::TestWithParam<Stream> {};

TEST_P(Streams, DeliverTheKeys) {
    KeyDecoder d;
    EXPECT_EQ(show(decode(d, GetParam().chunks)), show(GetParam().keys));
    // decode() plays the delay after the last chunk as well, so even a row that ends in the middle
    // of a sequence must leave nothing open.
    EXPECT_FALSE(d.pending());
}

// The chunk borders are the pauses: {"\x1b\x1b"} gives one Escape, {"\x1b", "\x1b"} gives two.
// Literals such as "\xc3" "5" are split because a hex escape takes in the hex digits that follow
// it, and the 5 would become part of the byte. In "\x1b[1\rA5" the Enter is delivered from inside
// the open CSI, the 'A' then ends that CSI, and the 5 is a key again.
const Stream kStreams[] = {
    {"everyday keys", {"ab Z~\r\n\b\x7f"}, "ab Z~\r\r\b\b"},
    {"tab and other control characters are dropped", {"\t\x01\x04\x1f"}, ""},
    {"letters beyond ASCII are dropped, the ASCII around them kept", {"1\xc3\xa9" "5"}, "15"},
    {"a letter whose second byte is an 8-bit CSI code opens no sequence", {"1\xc3\x9b" "5"}, "15"},
    {"keypad digits and signs in application mode", {"\x1bOp\x1bOq\x1bOy\x1bOn\x1bOk\x1bOm\x1bOj\x1bOo"},
     "019.+-*/"},
    {"keypad Enter in application mode", {"\x1bOM"}, "\r"},
    {"a lone ESC is Escape once the delay passes", {"\x1b"}, "\x1b"},
    {"ESC, a pause, then a key", {"\x1b", "y"}, "\x1by"},
    {"ESC twice with a pause between", {"\x1b", "\x1b"}, "\x1b\x1b"},
    {"ESC twice at once is Alt with Escape: one Escape", {"\x1b\x1b"}, "\x1b"},
    {"pasted text between the markers arrives as keys", {"1\x1b[200~0\x1b[201~\r"}, "10\r"},
    {"an unpaired start marker swallows nothing", {"\x1b[200~25\r"}, "25\r"},
    {"an unpaired end marker swallows nothing", {"\x1b[201~25\r"}, "25\r"},
    {"a CSI cut short by the delay is dropped", {"\x1b[2", "5"}, "5"},
    {"a string cut short by the delay is dropped", {"\x1b]0;ti", "5"}, "5"},
    {"a mouse report cut short by the delay is dropped", {"\x1b[M ", "5"}, "5"},
    {"a string whose closing ESC waits alone is dropped with it", {"\x1b]0;t\x1b", "5"}, "5"},
    {"ESC inside a string ends it and opens the next sequence", {"\x1b]0;t\x1b[A5"}, "5"},
    {"ESC inside a CSI opens the next sequence", {"\x1b[1\x1bOp"}, "0"},
    {"a control character inside a CSI acts at once", {"\x1b[1\rA5"}, "\r5"},
    {"a byte above ASCII ends a broken CSI", {"\x1b[1\xc3" "5"}, "5"},
    {"sequences back to back", {"\x1b[A\x1b[B\x1bOP\x1b[M !!\x1b]0;x\a7"}, "7"},
};

INSTANTIATE_TEST_SUITE_P(Table, Streams, testing::ValuesIn(kStreams));

// ---- endless sequences ------------------------------------------------------

TEST(EndlessSequences, SwallowEverythingUntilTheyEndThenKeysArriveAgain) {
    struct Endless {
        const char* opening;
        // A byte that is a key when it stands alone, so one that leaks out of the open sequence is
        // counted.
        char filler;
        const char* ending;
    };
    const Endless cases[] = {
        {"\x1b]0;", 'a', "\a"},     // a string
        {"\x1bP", '\r', "\x1b\\"},  // a string of carriage returns
        {"\x1b[", '1', "m"},        // CSI parameters
    };
    for (const Endless& c : cases) {
        KeyDecoder d;
        for (const char b : std::string(c.opening)) d.feed(static_cast<unsigned char>(b));
        int delivered = 0;
        // The comparison binds tighter than +=, so a delivered key adds 1. A decoder that gave up
        // on a sequence at some length below a million would turn the remaining fillers into keys
        // and fail here.
        for (int i = 0; i < 1'000'000; ++i) delivered += d.feed(static_cast<unsigned char>(c.filler)) != kNoKey;
        EXPECT_EQ(delivered, 0) << show(c.opening);
        EXPECT_TRUE(d.pending());
        // The endings differ by kind: BEL for the first string, ESC and backslash for the second,
        // a letter for the CSI.
        for (const char b : std::string(c.ending)) d.feed(static_cast<unsigned char>(b));
        EXPECT_FALSE(d.pending()) << show(c.opening);
        EXPECT_EQ(d.feed('5'), '5') << show(c.opening);
    }
}

// ---- the ESC delay ----------------------------------------------------------

struct DelayCase {
    const char* what;
    const char* escdelay;  // nullptr: not set
    int ms;
};
void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.what; }

class EscDelay : public testing::TestWithParam<DelayCase> {};

TEST_P(EscDelay, ComesFromTheEnvironmentWhenItIsAWholeNumber) {
    EXPECT_EQ(esc_delay_ms(GetParam().escdelay), GetParam().ms);
}

// 25 is the fallback, returned for text that is missing, empty, not purely digits or beyond int.
// "0" is a value of its own and not a missing one, and 2147483648 falls back to 25 instead of
// saturating at INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Table, EscDelay,
    testing::Values(DelayCase{"unset", nullptr, 25}, DelayCase{"empty", "", 25}, DelayCase{"zero", "0", 0},
                    DelayCase{"ten", "10", 10}, DelayCase{"long", "1000", 1000},
                    DelayCase{"largest", "2147483647", INT_MAX}, DelayCase{"too large", "2147483648", 25},
                    DelayCase{"far too large", "99999999999999999999999", 25}, DelayCase{"word", "abc", 25},
                    DelayCase{"negative", "-5", 25}, DelayCase{"plus sign", "+5", 25},
                    DelayCase{"leading blank", " 5", 25}, DelayCase{"unit after it", "5ms", 25}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in a test name, so "too large"
        // becomes "too_large". Names must also stay distinct after the change.
        std::string name = info.param.what;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

}  // namespace
}  // namespace console::keys
