/*
 * Checks the conversions between variants and numbers, text, booleans, dates and currency: the
 * values they give and the error numbers they raise. The fixture sets the regional setting to
 * pt-PT before and after each test, because that shared setting decides how text is read and
 * written. Tests that need the other form switch to C in their own body. Failing conversions run
 * inside errorOf, which yields the number of the error raised.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/locale.h"
#include "testsupport/com_error.h"

using namespace automation;

namespace {

using testsupport::errorOf;

class ConvertTest : public ::testing::Test {
protected:
    void SetUp() override { setRegional("pt-PT"); }
    void TearDown() override { setRegional("pt-PT"); }
};

}  // namespace

// A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Text is parsed by the regional
// rules first and then rounded the same way: "1.234,5" is 1234.5, a tie that ends at 1234. True is
// -1 and an empty variant is 0.
TEST_F(ConvertTest, WholeNumbersRoundHalfToEvenAndOverflow) {
    struct Case {
        Variant in;
        int32_t lng;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {Variant("1.234,5"), 1234},
                 {Variant(" 7 "), 7}, {true, -1}, {Variant(), 0}, {Variant("2,5"), 2}};
    for (const auto& c : cases) EXPECT_EQ(CLng(c.in), c.lng) << CStr(c.in);

    // The range check applies to the rounded value: 32767.4 becomes 32767 and fits 16 bits, while
    // 32767.5 ties to the even 32768 and overflows.
    EXPECT_EQ(CInt(Variant(32767.4)), 32767);
    EXPECT_EQ(errorOf([] { CInt(Variant(32767.5)); }), errOverflow);
    EXPECT_EQ(errorOf([] { CLng(Variant(3e9)); }), errOverflow);
    EXPECT_EQ(errorOf([] { CSng(Variant(1e300)); }), errOverflow);
}

TEST_F(ConvertTest, NullAndMismatchRaiseTheVbErrors) {
    const Variant null = Variant::null();
    EXPECT_EQ(errorOf([&] { CStr(null); }), errInvalidNull);
    EXPECT_EQ(errorOf([&] { CLng(null); }), errInvalidNull);
    EXPECT_EQ(errorOf([&] { CBool(null); }), errInvalidNull);
    EXPECT_EQ(errorOf([&] { CDate(null); }), errInvalidNull);
    EXPECT_EQ(errorOf([] { CLng(Variant("abc")); }), errTypeMismatch);
    EXPECT_EQ(errorOf([] { CBool(Variant("talvez")); }), errTypeMismatch);
    EXPECT_EQ(errorOf([] { CDate(Variant("31/02/2024")); }), errTypeMismatch);
    // CDbl does not take the boolean word, although CBool accepts the same text.
    EXPECT_EQ(errorOf([] { CDbl(Variant("Verdadeiro")); }), errTypeMismatch);
    EXPECT_EQ(errorOf([] { CDbl(Variant::nothing()); }), errTypeMismatch);
}

TEST_F(ConvertTest, TextsFollowTheRegionalSettings) {
    EXPECT_DOUBLE_EQ(CDbl(Variant("1.234,5")), 1234.5);
    EXPECT_EQ(CStr(Variant(1234.5)), "1234,5");
    EXPECT_EQ(CStr(Variant(0.5)), "0,5");
    EXPECT_EQ(CStr(true), "True");
    EXPECT_EQ(CStr(Variant(int16_t(-12))), "-12");
    EXPECT_EQ(CStr(Variant(1e20)), "1E+20");
    // The sum is stored as 0.30000000000000004; at 15 significant digits the tail disappears and
    // 0,3 is left.
    EXPECT_EQ(CStr(Variant(0.1 + 0.2)), "0,3");
    // A date at midnight is written without its time; the next line shows the time appearing once
    // there is one.
    EXPECT_EQ(CStr(makeDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(CStr(makeDate(2024, 3, 5, 14, 7, 9)), "05/03/2024 14:07:09");
    EXPECT_TRUE(CBool(Variant("Verdadeiro")));
    EXPECT_FALSE(CBool(Variant("false")));
    EXPECT_TRUE(CBool(Variant("2")));

    setRegional("C");
    EXPECT_DOUBLE_EQ(CDbl(Variant("1234.5")), 1234.5);
    EXPECT_EQ(CStr(Variant(1234.5)), "1234.5");
    EXPECT_EQ(CStr(makeDate(2024, 3, 5)), "2024-03-05");
}

// A number's text holds its value to 15 significant digits, correctly rounded, over the whole range.
TEST_F(ConvertTest, NumberTextsKeepFifteenCorrectlyRoundedDigits) {
    setRegional("C");
    // The fixed seed makes the run repeatable, so a failing value comes up again on the next run.
    std::mt19937_64 random(20261219);
    // Edge values: 1e15 - 1 has exactly 15 digits, while 999999999999999.5 is a tie at the
    // fifteenth digit that carries over to 1e15. The list also holds values near the largest
    // double, the smallest subnormal and the smallest normal number.
    std::vector<double> values{0.5, 1.0 / 3, 2.0 / 3, 1e15 - 1, 999999999999999.5, 0.000123456789012345678,
                               1.797693134862e308, 4.9e-324, 2.2250738585072014e-308, 123456.785, 0.045};
    for (int i = 0; i < 20000; ++i) {
        // Powers of ten from -20 to 19.
        const double magnitude = std::pow(10.0, static_cast<double>(static_cast<int>(random() % 40)) - 20);
        // Gives -1000 to 1000 in steps of 0.001 before scaling. The cast comes before the
        // subtraction because random() is unsigned and a small remainder would wrap round instead
        // of going negative.
        values.push_back((static_cast<double>(random() % 2000001) - 1000000) / 1000.0 * magnitude);
        // Keeps the random sign and fraction bits and sets the exponent bits to 1 through 2040. An
        // exponent of 0 would give zeros or subnormals and 2047 infinities or NaNs, so these
        // values are all finite and normal.
        values.push_back(std::bit_cast<double>((random() & ~(0x7FFull << 52)) | (static_cast<uint64_t>(random() % 2040 + 1) << 52)));
    }
    for (const double v : values) {
        char expected[64];
        // One digit before the point and 14 after it make the 15 significant digits.
        std::snprintf(expected, sizeof expected, "%.14e", v);
        // Both texts are read back and compared as doubles, since CStr may lay out the same digits
        // differently from the exponent form.
        ASSERT_EQ(CDbl(Variant(CStr(Variant(v)))), std::strtod(expected, nullptr)) << expected;
    }
}

// Spaces around a number are accepted but not inside it, and a second decimal comma is refused. An
// empty string is not numeric although an empty variant is.
TEST_F(ConvertTest, IsNumericIsLenient) {
    struct Case {
        const char* text;
        bool numeric;
    } cases[] = {{" 12 ", true},  {"1.234.567,89", true}, {"-3", true},   {"+3,5", true}, {"1e3", true},
                 {"", false},     {"12a", false},         {"1,2,3", false}, {"-", false},  {",", false},
                 {" ", false},    {"2 3", false}};
    for (const auto& c : cases) EXPECT_EQ(IsNumeric(Variant(c.text)), c.numeric) << c.text;
    EXPECT_TRUE(IsNumeric(Variant()));
    EXPECT_FALSE(IsNumeric(Variant::null()));
    EXPECT_TRUE(IsNumeric(Variant(3.5)));
}

// Slashed and dashed dates are read day first unless they start with a four-digit year. A
// two-digit 24 means 2024, and mixing separators within one date is refused.
TEST_F(ConvertTest, DatesAcceptTheRegionalForms) {
    struct Case {
        const char* text;
        bool valid;
        int y, m, d, hh, mm, ss;
    } cases[] = {
        {"05/03/2024", true, 2024, 3, 5, 0, 0, 0},        {"05-03-2024", true, 2024, 3, 5, 0, 0, 0},
        {"2024-03-05", true, 2024, 3, 5, 0, 0, 0},        {"2024-03-05 10:20:30", true, 2024, 3, 5, 10, 20, 30},
        {"5/3/24", true, 2024, 3, 5, 0, 0, 0},            {"29/02/2023", false, 0, 0, 0, 0, 0, 0},
        {"2024-13-01", false, 0, 0, 0, 0, 0, 0},          {"abc", false, 0, 0, 0, 0, 0, 0},
        {"05/03-2024", false, 0, 0, 0, 0, 0, 0},          {"", false, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDate(Variant(c.text)), c.valid) << c.text;
        // CDate raises on these texts, so the invalid rows stop at the IsDate check.
        if (!c.valid) continue;
        const DateParts p = toParts(CDate(Variant(c.text)));
        EXPECT_EQ(p.year, c.y) << c.text;
        EXPECT_EQ(p.month, c.m) << c.text;
        EXPECT_EQ(p.day, c.d) << c.text;
        EXPECT_EQ(p.hour, c.hh) << c.text;
        EXPECT_EQ(p.minute, c.mm) << c.text;
        EXPECT_EQ(p.second, c.ss) << c.text;
    }
}

TEST_F(ConvertTest, DateSerialsMatchTheAutomationEpoch) {
    EXPECT_DOUBLE_EQ(makeDate(1899, 12, 30).serial, 0);
    EXPECT_DOUBLE_EQ(makeDate(1900, 1, 1).serial, 2);
    EXPECT_DOUBLE_EQ(makeDate(2024, 1, 1, 12).serial, 45292.5);
    // In the Automation format the time fraction counts away from zero for days before the epoch,
    // so 06:00 on the 29th is serial -1.25. Plain floor arithmetic would read that as the 28th at
    // 18:00.
    const DateParts p = toParts(makeDate(1899, 12, 29, 6));
    EXPECT_EQ(p.day, 29);
    EXPECT_EQ(p.hour, 6);
}

// The amount is held as an integer count of ten-thousandths: 1.23456 becomes 12345.6 and rounds to
// 12346, and 0.00005 is a tie at 0.5 that goes to 0.
TEST_F(ConvertTest, CurrencyKeepsFourDecimals) {
    EXPECT_EQ(CCur(Variant(1.23456)).scaled, 12346);
    EXPECT_EQ(CCur(Variant(0.00005)).scaled, 0);  // half to even
    EXPECT_EQ(CStr(CCur(Variant("12,5"))), "12,5");
}

// withSource adds the source name to an error raised without one and keeps its number and
// description. A standard exception also comes out as a ComError, with its what() text as the
// description.
TEST_F(ConvertTest, ReraiseKeepsNumberAndDescription) {
    try {
        withSource("Comandos::HlpDb_DocGcCab", [] { raise(3265, "Item not found"); });
        FAIL();
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 3265);
        EXPECT_EQ(e.description(), "Item not found");
        EXPECT_EQ(e.source(), "Comandos::HlpDb_DocGcCab");
    }
    try {
        withSource("X", [] { throw std::runtime_error("disk full"); });
        FAIL();
    } catch (const ComError& e) {
        EXPECT_EQ(e.description(), "disk full");
        EXPECT_EQ(e.source(), "X");
    }
}
