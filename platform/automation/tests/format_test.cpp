/*
 * Checks how Format lays out dates and numbers from a pattern, with the separators taken from the
 * regional setting each test chooses first.
 */
#include <gtest/gtest.h>

#include "automation/convert.h"
#include "automation/locale.h"

using namespace automation;

TEST(FormatTest, DatePatterns) {
    setRegional("pt-PT");
    const Date d = makeDate(2024, 3, 5, 14, 7, 9);
    struct Case {
        const char* pattern;
        const char* out;
    } cases[] = {{"dd-MM-yyyy", "05-03-2024"},
                 {"yyyy", "2024"},
                 {"dd-MM-yyyy hh:mm:ss", "05-03-2024 14:07:09"},
                 {"yyyy-MM-dd", "2024-03-05"},
                 {"hh:mm:ss", "14:07:09"},
                 {"d/M/yy", "5/3/24"}};
    for (const auto& c : cases) EXPECT_EQ(Format(d, c.pattern), c.out) << c.pattern;
    // Text that reads as a date is converted before formatting. Null gives an empty string, and
    // text that is no date comes back unchanged.
    EXPECT_EQ(Format(Variant("2024-03-05 00:00:00"), "dd-MM-yyyy"), "05-03-2024");
    EXPECT_EQ(Format(Variant::null(), "dd-MM-yyyy"), "");
    EXPECT_EQ(Format(Variant("sem data"), "dd-MM-yyyy"), "sem data");
}

// A 0 forces a digit and a # does not, so 0.5 under "#.00" style patterns starts at the comma.
// Ties go away from zero: 12.5 gives 13, where CLng would give 12. The value 1.005 is stored
// slightly low yet gives 1,01, so rounding follows its decimal digits.
TEST(FormatTest, NumberPatterns) {
    setRegional("pt-PT");
    struct Case {
        double value;
        const char* pattern;
        const char* out;
    } cases[] = {{1234567.891, "###,###,###.#0", "1.234.567,89"},
                 {1, "###,###,###.#0", "1,00"},
                 {0.5, "###,###,###.#0", ",50"},
                 {-1234.5, "###,###,###.#0", "-1.234,50"},
                 {2.5, "#.00", "2,50"},
                 {1.005, "#.00", "1,01"},
                 {0.004, "#.00", ",00"},
                 {12.5, "0", "13"},
                 {0, "0.00", "0,00"},
                 {999.999, "0.00", "1000,00"},
                 {7, "0000", "0007"}};
    for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.pattern), c.out) << c.value << " " << c.pattern;
    EXPECT_EQ(Format(Variant("12,3"), "0.00"), "12,30");
    EXPECT_EQ(Format(Variant("abc"), "0.00"), "abc");

    setRegional("C");
    // The C setting has no grouping mark, so the commas in the pattern leave no trace.
    EXPECT_EQ(Format(1234567.891, "###,###,###.#0"), "1234567.89");
    setRegional("pt-PT");
}
