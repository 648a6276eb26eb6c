#pragma once
// Regional settings in one place: a hand-written pt-PT table, or C for tests (LUMARCK_LOCALE=C).
#include <string>

namespace automation {

enum class DateOrder { DayMonthYear, YearMonthDay };

struct Regional {
    std::string name;
    char decimal;
    char thousands;  // '\0' when numbers have no grouping
    char dateSeparator;
    DateOrder dateOrder;
    std::string trueWord;
    std::string falseWord;
};

// Read once from LUMARCK_LOCALE ("pt-PT" unless "C").
const Regional& regional();
// For tests: switch the settings of the running process.
void setRegional(const std::string& name);

}  // namespace automation
