#pragma once
// Days counted from 1970-01-01 and the texts the company stores them as.
#include <string>

namespace demo::gen {

int daysFromCivil(int year, int month, int day);
int yearOfDay(int days);
// 'yyyy-MM-dd 00:00:00', as the company stores datetimes.
std::string timestampOf(int days);
// 'dd-MM-yyyy', as documents quote dates in their texts.
std::string shortDateOf(int days);

}  // namespace demo::gen
