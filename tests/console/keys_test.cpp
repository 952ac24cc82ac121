/*
 * Checks keys::map(), which turns one byte from the terminal into the code a game reads, or into
 * kNoKey when the byte is dropped. The table pins the result for chosen codes, among them both
 * sides of the printable range's edges. A sweep then confirms that no other byte leads to a code
 * outside the known set.
 */
#include "console/keys.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

struct KeyCase {
    const char* what;
    int code;       // one byte from the terminal
    int delivered;  // what the game sees, keys::kNoKey when dropped
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what << " (" << c.code << ")"; }

class KeyMapping : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapping, DeliversWhatTheGamesExpect) {
    EXPECT_EQ(keys::map(GetParam().code), GetParam().delivered);
}

constexpr KeyCase kCases[] = {
    {"carriage return is ENTER", 13, kEnter},
    {"line feed is ENTER", 10, kEnter},
    {"ESC", 27, kEsc},
    {"backspace control character", 8, kBackspace},
    {"DEL sent by the backspace key", 127, kBackspace},
    {"space, first printable", ' ', ' '},
    {"tilde, last printable", '~', '~'},
    {"lower-case letter", 'y', 'y'},
    {"upper-case letter", 'N', 'N'},
    {"digit", '7', '7'},
    {"minus sign for numbers", '-', '-'},
    {"tab dropped", 9, keys::kNoKey},
    {"Ctrl-A dropped", 1, keys::kNoKey},
    {"NUL dropped", 0, keys::kNoKey},
    {"unit separator dropped", 31, keys::kNoKey},
    {"byte above ASCII dropped", 128, keys::kNoKey},
    {"top byte dropped", 255, keys::kNoKey},
    {"no key stays no key", keys::kNoKey, keys::kNoKey},
};

INSTANTIATE_TEST_SUITE_P(Table, KeyMapping, testing::ValuesIn(kCases));

TEST(KeyMapping, EveryDeliveredCodeIsOneTheGamesKnow) {
    // Starts at -1, below the bytes, and ends at 255. The sweep checks the kind of result and not
    // its identity: 'y' mapped to 'N' would pass here and fail in the table.
    for (int code = -1; code < 256; ++code) {
        const int key = keys::map(code);
        const bool known = key == keys::kNoKey || key == kEnter || key == kEsc || key == kBackspace ||
                           (key >= 32 && key < 127);
        EXPECT_TRUE(known) << "code " << code << " gives " << key;
    }
}

}  // namespace
}  // namespace console
