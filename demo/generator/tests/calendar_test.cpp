// Day numbers and the texts the company stores dates as.
#include "calendar.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversions between civil dates, day counts from 1970-01-01 and date texts. A table
// pins known days, including negative counts before 1970 and a leap day; a second test then walks
// through two whole years and turns each timestamp back into its day count.
TEST(GeneratorCalendar, DaysAndTheirTexts) {
    const struct {
        int year, month, day, days;
        const char *timestamp, *shortDate;
    } cases[] = {
        {1970, 1, 1, 0, "1970-01-01 00:00:00", "01-01-1970"},
        {1969, 12, 31, -1, "1969-12-31 00:00:00", "31-12-1969"},
        {2000, 2, 29, 11016, "2000-02-29 00:00:00", "29-02-2000"},
        {2024, 12, 31, 20088, "2024-12-31 00:00:00", "31-12-2024"},
        {1899, 12, 30, -25569, "1899-12-30 00:00:00", "30-12-1899"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(demo::gen::daysFromCivil(c.year, c.month, c.day), c.days) << c.timestamp;
        EXPECT_EQ(demo::gen::timestampOf(c.days), c.timestamp);
        EXPECT_EQ(demo::gen::shortDateOf(c.days), c.shortDate);
        EXPECT_EQ(demo::gen::yearOfDay(c.days), c.year);
    }
}

TEST(GeneratorCalendar, EveryDayOfTwoYearsFollowsTheLast) {
    // The end is exclusive: 365 + 366 = 731 days, with 29 February 2024 among them.
    for (int days = demo::gen::daysFromCivil(2023, 1, 1); days < demo::gen::daysFromCivil(2025, 1, 1);
         ++days) {
        const std::string today = demo::gen::timestampOf(days), tomorrow = demo::gen::timestampOf(days + 1);
        // Zero-padded texts with the year first sort like the dates, so comparing strings is
        // enough.
        ASSERT_LT(today, tomorrow);
        const int year = std::stoi(today.substr(0, 4)), month = std::stoi(today.substr(5, 2)),
                  day = std::stoi(today.substr(8, 2));
        ASSERT_EQ(demo::gen::daysFromCivil(year, month, day), days) << today;
    }
}

}  // namespace
