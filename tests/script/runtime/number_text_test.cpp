/*
 * Checks the runtime's conversions between numbers and text. It covers general-format printing and
 * strict parsing of reals, 64-bit integer parsing, currency printing, and date-time printing and
 * parsing. Each test runs a free function over a table of inputs and expected outputs, or over a
 * list of inputs that must be refused. The input text is streamed into each failure message so a
 * broken row can be found, and the date test parses every formatted text back to check the round
 * trip.
 */
#include "script/runtime/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "script/runtime/host_exception.h"

namespace tarn::script::runtime {
namespace {

// Fifteen significant digits decide the form. 1e14 has fifteen digits and prints plainly, while
// 999999999999999.9 rounds to sixteen digits and switches to exponent form. Values whose exponent
// is below -4, such as 0.00001, also use exponent form while 0.0001 does not. Trailing zeros are
// dropped, 2/3 shows its fifteenth digit rounded up, and negative zero prints without a sign.
TEST(NumberText, FormatFloatUsesTheGeneralFormatWithFifteenDigits) {
    const long double infinity = std::numeric_limits<long double>::infinity();
    const struct {
        long double value;
        const char* text;
    } cases[] = {
        {0.0L, "0"},
        {-0.0L, "0"},
        {1.0L, "1"},
        {-1.5L, "-1.5"},
        {100.0L, "100"},
        {123.456L, "123.456"},
        {0.1, "0.1"},  // the Double nearest to 0.1
        {0.1L, "0.1"},
        {1.0L / 3, "0.333333333333333"},
        {2.0L / 3, "0.666666666666667"},
        {123456789012345678.0L, "1.23456789012346E17"},
        {1e14L, "100000000000000"},
        {999999999999999.0L, "999999999999999"},
        {999999999999999.9L, "1E15"},  // rounding carries into a new digit
        {1e15L, "1E15"},
        {1e20L, "1E20"},
        {-2.5e100L, "-2.5E100"},
        {1.5e-5L, "1.5E-5"},
        {0.0001L, "0.0001"},
        {0.00012345L, "0.00012345"},
        {0.00001L, "1E-5"},
        {0.000099999L, "9.9999E-5"},
        {1e4000L, "1E4000"},
        {1e-10L, "1E-10"},
        {0.5L, "0.5"},  // a shorter exponent right after a longer one
        {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
        {infinity, "INF"},
        {-infinity, "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFloat(c.value), c.text) << c.text;
}

// Spaces around the number are skipped but a tab is not. A sign, a leading or trailing point,
// leading zeros and a signed exponent are allowed. Hexadecimal, infinities, NaN, commas, inner
// spaces, a bare point or sign and an exponent without digits are refused. Underflow gives zero,
// while overflow such as 1E5000 is refused.
TEST(NumberText, ParseFloatAcceptsOnlyPlainDecimalText) {
    const struct {
        const char* text;
        long double value;
    } accepted[] = {
        {"1.5", 1.5L},     {" 3.5 ", 3.5L},
        {"-2", -2.0L},     {"+4", 4.0L},
        {".5", 0.5L},      {"5.", 5.0L},
        {"1e3", 1000.0L},  {"1E-3", 0.001L},
        {"1e+3", 1000.0L}, {"  -0.25e2  ", -25.0L},
        {"00012", 12.0L},  {"0.1", 0.1L},
        {"1E-6000", 0.0L},  // below the smallest value: zero
    };
    for (const auto& c : accepted) {
        // Starting from -99 makes a parser that reports success without writing the result fail
        // the value check.
        long double value = -99;
        EXPECT_TRUE(parseFloat(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    const char* rejected[] = {"",     " ",   "abc", "1,5", "0x10", "inf",   "nan",
                              "1e",   "1e+", ".",   "+",   "-",    "1.5x",  "1 0",
                              "1..2", "e5",  "--1", "+-1", "\t1",  "1E5000"};
    for (const char* text : rejected) {
        long double value = 0;
        EXPECT_FALSE(parseFloat(text, value)) << text;
    }
}

TEST(NumberText, ParseFloatToDoubleRoundsOnceAndRejectsWhatADoubleCannotHold) {
    double value = 0;
    // Halfway between two Doubles, just above: read through Extended it would round down twice.
    ASSERT_TRUE(parseFloat("9007199254740993.0000000001", value));
    // The Doubles on either side are 9007199254740992 and 9007199254740994, and the text lies a
    // hair above the midpoint, so one correct rounding picks the upper one.
    EXPECT_EQ(value, 9007199254740994.0);
    // 1E400 exceeds the Double range, so this overload returns false, while the underflowing
    // 1E-400 still succeeds as zero.
    EXPECT_FALSE(parseFloat("1E400", value));
    ASSERT_TRUE(parseFloat("1E-400", value));
    EXPECT_EQ(value, 0.0);
}

TEST(NumberText, TextToFloatRaisesTheClassicMessage) {
    EXPECT_EQ(textToFloat(" 2.5"), 2.5L);
    try {
        textToFloat("1,5");
        FAIL() << "no exception";
    } catch (const HostException& e) {
        EXPECT_STREQ(e.what(), "'1,5' is not a valid floating point value");
    }
}

// The int64 minimum is accepted even though its magnitude is one more than the maximum, and one
// past the maximum is refused rather than wrapped. Points and exponents are refused.
TEST(NumberText, ParseIntegerReadsSixtyFourBitDecimals) {
    const struct {
        const char* text;
        std::int64_t value;
    } accepted[] = {
        {"12", 12},
        {" -7 ", -7},
        {"+9", 9},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : accepted) {
        std::int64_t value = 0;
        EXPECT_TRUE(parseInteger(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    for (const char* text : {"", "+", "-", "+-1", "1.5", "1e3", "12a", "9223372036854775808"}) {
        std::int64_t value = 0;
        EXPECT_FALSE(parseInteger(text, value)) << text;
    }
}

// The argument counts ten-thousandths, so 15000 is 1.5 and -1 is -0.0001. Trailing zeros and the
// point are trimmed, and both int64 limits print their full magnitude.
TEST(NumberText, FormatCurrencyWritesUpToFourDecimals) {
    const struct {
        std::int64_t count;
        const char* text;
    } cases[] = {
        {0, "0"},
        {15000, "1.5"},
        {30000, "3"},
        {-1, "-0.0001"},
        {-10000, "-1"},
        {100, "0.01"},
        {12345678, "1234.5678"},
        {std::numeric_limits<std::int64_t>::max(), "922337203685477.5807"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatCurrency(c.count), c.text) << c.text;
}

// Days count from day zero of the first row, and the fractional part is the time of day, shown
// only when nonzero. For -1.25 the whole part -1 gives the previous day and 0.25 × 24 gives 06:00.
TEST(NumberText, DatesAreWrittenAsDayAndTimeAndReadBack) {
    const struct {
        double days;
        const char* text;
    } cases[] = {
        {0, "1899-12-30"},
        {2, "1900-01-01"},
        {45000, "2023-03-15"},
        {45000.5, "2023-03-15 12:00:00"},
        {0.75, "1899-12-30 18:00:00"},
        {-1.25, "1899-12-29 06:00:00"},  // before the epoch the time still counts forward
        {-693593, "0001-01-01"},
        {2958465 + 86399.0 / 86400, "9999-12-31 23:59:59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDateTime(c.days), c.text) << c.text;
        double days = 0;
        ASSERT_TRUE(parseDateTime(c.text, days)) << c.text;
        EXPECT_NEAR(days, c.days, 1e-9) << c.text;
    }
    // The last millisecond of a day rounds into the next day.
    EXPECT_EQ(formatDateTime(1 - 1e-10), "1899-12-31");
    // One day past either end of the table's range, NaN and infinity each make formatDateTime
    // return a value that tests false.
    for (double days : {-693594.0, 2958466.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(formatDateTime(days)) << days;
    // Parsing demands a real calendar day, a year of at least one, hours below 24, two-digit
    // months and a space before the time. A time alone or empty text is refused.
    for (const char* text : {"2023-02-29", "2023-13-01", "0000-01-01", "2023-03-15 24:00:00",
                             "2023-3-15", "2023-03-15T12:00:00", "12:00:00", ""}) {
        double days = 0;
        EXPECT_FALSE(parseDateTime(text, days)) << text;
    }
}

}  // namespace
}  // namespace tarn::script::runtime
