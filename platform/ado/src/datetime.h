#pragma once
// Date texts as the database stores them ('yyyy-MM-dd hh:mm:ss') and automation date
// serials (days since 1899-12-30, the time as the fraction).
#include <optional>
#include <string>
#include <string_view>

namespace ado::dt {

// 'yyyy-MM-dd', with an optional ' hh:mm', ':ss' and '.fff' ('T' accepted for the blank).
std::optional<double> parseSerial(std::string_view text);

double serialOf(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);

// 'yyyy-MM-dd hh:mm:ss', rounded to the second.
std::string formatSerial(double serial);

}  // namespace ado::dt
