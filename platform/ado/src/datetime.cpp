/*
 * Converts between calendar dates and serial day numbers, where day 0 is 1899-12-30 and the
 * fraction is the time of day. Text is checked strictly by parseSerial and handed to serialOf,
 * while formatSerial goes the other way and writes whole seconds. Both directions count days from
 * 1970-01-01 internally and shift by kSerialEpoch.
 */
#include "datetime.h"

#include <cmath>
#include <cstdio>

namespace ado::dt {
namespace {

constexpr long long kSerialEpoch = -25569;  // 1899-12-30 counted from 1970-01-01

// Howard Hinnant's days-from-civil and civil-from-days, proleptic Gregorian.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the end: January and February
    // belong to the year before.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the year becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
    // 135080 - 719468 is 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days counted in doe, so that dividing by 365 gives the year within the
    // era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Reads exactly n digits. Text that is too short fails before any character is read, and `out` is
// meaningful only on success.
bool digits(std::string_view s, std::size_t at, std::size_t n, int& out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

int daysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month must already be within 1 to 12, as it indexes the array.
    return m == 2 && leap ? 29 : days[m - 1];
}

}  // namespace

double serialOf(int year, int month, int day, int hour, int minute, double second) {
    // Subtracting the negative epoch adds 25569 days: 1900-01-01 is day -25567 from 1970, which
    // gives serial 2.
    const long long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kSerialEpoch;
    const double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before the epoch the fraction still counts forward from midnight: -1.25 is 29/12/1899 06:00.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

std::optional<double> parseSerial(std::string_view s) {
    int y, mo, d, h = 0, mi = 0, sec = 0;
    // The length test comes before s[4] and s[7] are read, and must stay there.
    if (!digits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !digits(s, 5, 2, mo) || s[7] != '-' ||
        !digits(s, 8, 2, d))
        return std::nullopt;
    // The month is checked first because daysInMonth relies on it. 2023-02-29 is refused here.
    if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo)) return std::nullopt;
    double fraction = 0;
    std::size_t at = 10;
    // The time is optional, and so are its seconds and their fraction, but text that ends halfway
    // through a part is refused, as is a "." without digits.
    if (at < s.size()) {
        if ((s[at] != ' ' && s[at] != 'T') || !digits(s, at + 1, 2, h) || at + 3 >= s.size() || s[at + 3] != ':' ||
            !digits(s, at + 4, 2, mi))
            return std::nullopt;
        at += 6;
        if (at < s.size()) {
            if (s[at] != ':' || !digits(s, at + 1, 2, sec)) return std::nullopt;
            at += 3;
            if (at < s.size()) {
                if (s[at] != '.' || at + 1 >= s.size()) return std::nullopt;
                double scale = 0.1;
                for (++at; at < s.size(); ++at, scale /= 10) {
                    if (s[at] < '0' || s[at] > '9') return std::nullopt;
                    // Each digit weighs a tenth of the one before: ".25" adds 0.2 and 0.05.
                    fraction += (s[at] - '0') * scale;
                }
            }
        }
        if (h > 23 || mi > 59 || sec > 59) return std::nullopt;
    }
    return serialOf(y, mo, d, h, mi, sec + fraction);
}

std::string formatSerial(double serial) {
    double days = std::trunc(serial);
    // Truncation goes towards zero and the time is taken without its sign, matching serialOf:
    // -1.25 splits into day -1 and 21600 seconds, which is 06:00.
    long long seconds = std::llround(std::fabs(serial - days) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += serial >= 0 ? 1 : -1;
    }
    int y, m, d;
    civilFromDays(static_cast<long long>(days) + kSerialEpoch, y, m, d);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return buffer;
}

}  // namespace ado::dt
