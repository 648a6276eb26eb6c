#pragma once
// VB's conversion functions, by the regional settings of locale.h.
#include <cstdint>
#include <string>
#include <string_view>

#include "automation/variant.h"

namespace automation {

std::string CStr(const Variant& v);
bool CBool(const Variant& v);
int16_t CInt(const Variant& v);
int32_t CLng(const Variant& v);
float CSng(const Variant& v);
double CDbl(const Variant& v);
Currency CCur(const Variant& v);
Date CDate(const Variant& v);

// The lenient test: blanks around, a sign, thousands separators and the regional decimal pass.
bool IsNumeric(const Variant& v);
bool IsDate(const Variant& v);
inline bool IsNull(const Variant& v) { return v.isNull(); }
inline bool IsEmpty(const Variant& v) { return v.isEmpty(); }
inline bool IsMissing(const Variant& v) { return v.isMissing(); }
inline bool IsObject(const Variant& v) { return v.isObject(); }

// VB's Format for the date patterns (d, dd, M, MM, yy, yyyy, h, hh, n, nn, mm after hours, s, ss) and
// the number patterns built from 0 # , . (a "," between digits groups thousands).
std::string Format(const Variant& v, std::string_view pattern);

// A text read as a number or a date by the regional settings; false when it is neither.
bool parseNumber(std::string_view text, double& out);
bool parseDate(std::string_view text, Date& out);

// Round half to even, as CInt and CLng do.
double roundHalfEven(double value);

int Year(Date d);
int Month(Date d);
int Day(Date d);

// Text comparison without regard to letter case (ASCII and Latin-1 letters in UTF-8).
int compareText(std::string_view a, std::string_view b);
bool equalsText(std::string_view a, std::string_view b);
std::string toLowerText(std::string_view text);
std::string toUpperText(std::string_view text);
std::string trim(std::string_view text);

}  // namespace automation
