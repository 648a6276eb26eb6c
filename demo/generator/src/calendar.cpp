/*
 * Converts between calendar dates and day counts by arithmetic alone, without the time zone or the
 * C library's clock, and formats the results as text.
 */
#include "calendar.h"

#include <cstdio>

namespace demo::gen {
namespace {

struct Civil {
    int year, month, day;
};

// The proleptic Gregorian calendar, eras of 400 years.
Civil civilFromDays(int days) {
    // Moves day 0 to 1 March of year 0, so that a leap day falls at the end of a counted year. Day
    // 0 gives era 4, yoe 369, doy 306 and mp 10: 1 January 1970.
    const int z = days + 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int day = doy - (153 * mp + 2) / 5 + 1;
    const int month = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

}  // namespace

int daysFromCivil(int year, int month, int day) {
    // January and February belong to the counted year before, as civilFromDays assumes when it
    // adds the 1 back.
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yoe = year - era * 400;
    const int doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int yearOfDay(int days) { return civilFromDays(days).year; }

std::string timestampOf(int days) {
    const Civil c = civilFromDays(days);
    char text[24];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d 00:00:00", c.year, c.month, c.day);
    return text;
}

std::string shortDateOf(int days) {
    const Civil c = civilFromDays(days);
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", c.day, c.month, c.year);
    return text;
}

}  // namespace demo::gen
