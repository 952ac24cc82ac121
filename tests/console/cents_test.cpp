#include "console/cents.h"

#include <gtest/gtest.h>

#include <limits>

#include "console/line_input.h"
#include "support/scripted.h"

namespace console {
namespace {

constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kBottom = std::numeric_limits<std::int64_t>::min();

struct CentsCase {
    const char* line;
    std::optional<std::int64_t> cents;
};

void PrintTo(const CentsCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class ParseCents : public ::testing::TestWithParam<CentsCase> {};

TEST_P(ParseCents, Yields) {
    const CentsCase& c = GetParam();
    EXPECT_EQ(parse_cents(c.line), c.cents) << '"' << c.line << '"';
}

INSTANTIATE_TEST_SUITE_P(Table, ParseCents, ::testing::Values(
    // Plain amounts, and the table's limits to the cent.
    CentsCase{"5", 500},
    CentsCase{"100", 10000},
    CentsCase{"999", 99900},
    CentsCase{"7.5", 750},
    CentsCase{"7.37", 737},
    CentsCase{"123.45", 12345},
    CentsCase{"4.99", 499},
    CentsCase{"100.01", 10001},
    CentsCase{"0.01", 1},
    CentsCase{"0", 0},
    CentsCase{"007.50", 750},
    // Rounded to the nearest cent, half up, from the digits as typed: no
    // binary fraction comes between (4.995 is just below 4.995 as a double).
    CentsCase{"4.995", 500},
    CentsCase{"4.9949999999", 499},
    CentsCase{"4.994", 499},
    CentsCase{"100.005", 10001},
    CentsCase{"100.0049", 10000},
    CentsCase{"0.005", 1},
    CentsCase{"0.0049", 0},
    CentsCase{"0.0005", 0},
    CentsCase{"999.004", 99900},
    CentsCase{"2.675", 268},
    CentsCase{"1.005", 101},
    CentsCase{"-4.995", -500},      // half away from zero
    CentsCase{"-0.004", 0},
    // What the float reading takes: blanks, sign, point, exponent.
    CentsCase{" 20", 2000},
    CentsCase{"\t20", 2000},
    CentsCase{"-5", -500},
    CentsCase{"+5.25", 525},
    CentsCase{".5", 50},
    CentsCase{"7.", 700},
    CentsCase{"1e2", 10000},
    CentsCase{"2.5E+1", 2500},
    CentsCase{"9.995e1", 9995},
    CentsCase{"12345e-2", 12345},
    CentsCase{"4995e-3", 500},
    CentsCase{"1e-999", 0},
    CentsCase{"0e999", 0},
    CentsCase{"5e", 500},           // an exponent without digits is not read
    CentsCase{"5e+", 500},
    CentsCase{"5e-x", 500},
    CentsCase{"12dollars", 1200},
    CentsCase{"1,000", 100},
    CentsCase{"7 8", 700},
    CentsCase{"0x10", 0},           // no hexadecimal: reads the 0
    CentsCase{"1.2.3", 120},
    // Huge amounts saturate at the 64-bit limits instead of wrapping.
    CentsCase{"92233720368547758.07", kTop},
    CentsCase{"92233720368547758.06", kTop - 1},
    CentsCase{"92233720368547758.064", kTop - 1},
    CentsCase{"92233720368547758.065", kTop},  // rounding up reaches the top
    CentsCase{"92233720368547758.075", kTop},  // rounding up past it saturates
    CentsCase{"92233720368547758.08", kTop},
    CentsCase{"184467440737095516.16", kTop},  // 2^64 cents would wrap to 0
    CentsCase{"99999999999999999999999", kTop},
    CentsCase{"-99999999999999999999999", kBottom},
    CentsCase{"1e38", kTop},
    CentsCase{"9.99e38", kTop},
    CentsCase{"1e0000000000000000000000000000000002", 10000},
    CentsCase{"0.000000000000000000000000000000000000000000001e47", 10000},
    CentsCase{"1e99999999999999999999-", std::nullopt},
    // No number at all.
    CentsCase{"1e39", std::nullopt},
    CentsCase{"1e999", std::nullopt},
    CentsCase{"-1e999", std::nullopt},
    CentsCase{"10000000000000000000000000000000000000000", std::nullopt},
    CentsCase{"", std::nullopt},
    CentsCase{"   ", std::nullopt},
    CentsCase{"abc", std::nullopt},
    CentsCase{".", std::nullopt},
    CentsCase{"-", std::nullopt},
    CentsCase{"+-1", std::nullopt},
    CentsCase{"$5", std::nullopt},
    CentsCase{"e5", std::nullopt},
    CentsCase{"nan", std::nullopt},
    CentsCase{"NAN", std::nullopt},
    CentsCase{"inf", std::nullopt},
    CentsCase{"-infinity", std::nullopt}));

// Every entry the float reading takes is a number of cents too, and the
// other way round, apart from the range between a float's top and 1e39.
TEST(ParseCents, TakesTheSameEntriesAsTheFloatReading) {
    for (const char* line : {"5", "7.5", " 20", "-5", ".5", "7.", "1e2", "5e", "12dollars", "0x10", "1e-999", "",
                             "abc", ".", "-", "nan", "inf", "1e999", "1e39", "+-1", "e5", "3e38"})
        EXPECT_EQ(parse_cents(line).has_value(), parse_float(line).has_value()) << '"' << line << '"';
}

struct CentsLineCase {
    const char* name;
    const char* typed;
    std::int64_t before;
    std::int64_t after;
};

class CentsLine : public ::testing::TestWithParam<CentsLineCase> {};

TEST_P(CentsLine, ReadsTheTypedLineIntoCents) {
    const auto& c = GetParam();
    ScriptedConsole con(c.typed);
    con.type("Z");  // the key after the line must still be there
    con.gotoxy(49, 20);
    std::int64_t amount = c.before;
    con.scanf(CentsInto{amount});
    EXPECT_EQ(amount, c.after);
    EXPECT_EQ(con.screen().col(), 1) << "ENTER ends the line";
    EXPECT_EQ(con.screen().row(), 21);
    EXPECT_EQ(con.getch(), 'Z');
}

INSTANTIATE_TEST_SUITE_P(Table, CentsLine, ::testing::Values(
    CentsLineCase{"Amount", "7.37\r", 0, 737},
    CentsLineCase{"Edited", "12.00\b2\r", 0, 1202},
    CentsLineCase{"RoundedHalfUp", "4.995\r", 0, 500},
    CentsLineCase{"EmptyLeavesTheTarget", "\r", 1234, 1234},
    CentsLineCase{"WordsLeaveTheTarget", "ten\r", 1234, 1234},
    CentsLineCase{"NotANumberLeavesTheTarget", "nan\r", 1234, 1234},
    CentsLineCase{"HugeExponentLeavesTheTarget", "1e999\r", 1234, 1234},
    CentsLineCase{"HugeSaturates", "99999999999999999999999\r", 0, kTop}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace console
