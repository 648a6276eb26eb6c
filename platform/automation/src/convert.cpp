/*
 * Converts Variants between kinds by VB's rules and reads numbers and dates from text with the
 * regional settings. The parse functions answer false on bad text, while the C... conversions
 * raise: invalid use of Null for Null, type mismatch for a kind or text that does not fit,
 * overflow for a value out of range. Most numeric conversions pass through CDbl, so its treatment
 * of Empty, Boolean and Date carries over to CInt, CLng, CSng and CCur. IsNumeric and IsDate test
 * with the same parsers but never raise for Null.
 */
#include "automation/convert.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "automation/com_error.h"
#include "automation/locale.h"
#include "automation/object.h"
#include "decimal_text.h"

namespace automation {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void nullError() { raise(errInvalidNull); }
[[noreturn]] void mismatch() { raise(errTypeMismatch); }

// Leaves out the part that is zero: serial 0.5 gives "12:00:00", a whole day gives the date alone.
// Serial 0 has neither part and still gives its date, 30 December 1899.
std::string dateText(Date d) {
    const DateParts p = toParts(d);
    const Regional& r = regional();
    char date[32], time[16];
    if (r.dateOrder == DateOrder::DayMonthYear)
        std::snprintf(date, sizeof date, "%02d%c%02d%c%04d", p.day, r.dateSeparator, p.month, r.dateSeparator,
                      p.year);
    else
        std::snprintf(date, sizeof date, "%04d%c%02d%c%02d", p.year, r.dateSeparator, p.month, r.dateSeparator,
                      p.day);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", p.hour, p.minute, p.second);
    const bool hasTime = p.hour || p.minute || p.second;
    const bool hasDate = std::trunc(d.serial) != 0;
    if (!hasDate && hasTime) return time;
    return hasTime ? std::string(date) + " " + time : std::string(date);
}

}  // namespace

double roundHalfEven(double value) {
    const double r = std::nearbyint(value);  // default rounding mode: to nearest, ties to even
    return r;
}

// Rewrites the regional text into a plain form for strtod. With ',' as decimal and '.' as
// grouping, "1.234,5" becomes "1234.5". Group sizes are not checked, so "1.2.3" reads as 123
// there.
bool parseNumber(std::string_view input, double& out) {
    const std::string text = trim(input);
    const Regional& r = regional();
    std::string plain;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    bool digits = false, decimal = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            plain += c;
            digits = true;
        } else if (c == r.decimal && !decimal) {
            plain += '.';
            decimal = true;
        } else if (r.thousands && c == r.thousands && !decimal && digits) {
            continue;  // grouping is ignored in the whole part, as VB does
        } else {
            break;
        }
    }
    // At least one digit must come before any exponent, so "", "-" and a lone decimal sign are no
    // numbers.
    if (!digits) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        const std::size_t start = j;
        while (j < text.size() && isDigit(text[j])) exponent += text[j++];
        // An "e" with no digits behind it, as in "1e" or "1e+", makes the whole text invalid.
        if (j == start) return false;
        plain += exponent;
        i = j;
    }
    if (i != text.size()) return false;
    char* end = nullptr;
    out = std::strtod(plain.c_str(), &end);
    // A number too large for a double, such as "1e999", becomes infinity and is refused. `out` has
    // been written by then, so callers must go by the result alone.
    return end && *end == '\0' && std::isfinite(out);
}

namespace {

// Reads up to three numbers separated by one of the accepted date separators.
bool readDateNumbers(std::string_view text, int n[3], int& firstWidth) {
    std::size_t i = 0;
    char separator = 0;
    for (int k = 0; k < 3; ++k) {
        const std::size_t start = i;
        int value = 0;
        while (i < text.size() && isDigit(text[i]) && i - start < 4) value = value * 10 + (text[i++] - '0');
        if (i == start) return false;
        if (k == 0) firstWidth = static_cast<int>(i - start);
        n[k] = value;
        if (k < 2) {
            if (i >= text.size()) return false;
            const char c = text[i];
            if (c != '/' && c != '-' && c != '.') return false;
            if (separator && c != separator) return false;
            separator = c;
            ++i;
        }
    }
    return i == text.size();
}

// Hours and minutes are required and seconds default to 0: "9:05" gives 9, 5, 0, while "9" alone
// fails. The outputs are set before the range check, so they mean nothing when the result is
// false.
bool readTime(std::string_view text, int& h, int& m, int& s) {
    int parts[3] = {0, 0, 0};
    int count = 0;
    std::size_t i = 0;
    while (count < 3) {
        const std::size_t start = i;
        int value = 0;
        while (i < text.size() && isDigit(text[i]) && i - start < 2) value = value * 10 + (text[i++] - '0');
        if (i == start) return false;
        parts[count++] = value;
        if (i == text.size()) break;
        if (text[i] != ':') return false;
        ++i;
    }
    if (i != text.size() || count < 2) return false;
    h = parts[0], m = parts[1], s = parts[2];
    return h < 24 && m < 60 && s < 60;
}

// Only one- and two-digit years get a century: 29 becomes 2029, 30 becomes 1930. Longer ones stay
// as written.
int fullYear(int year, int width) {
    if (width > 2) return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

}  // namespace

// Text splits at the first blank into date and time. Without a blank, a ':' marks a time alone,
// which is stored as a fraction of day 0: "12:00" gives serial 0.5.
bool parseDate(std::string_view input, Date& out) {
    const std::string text = trim(input);
    if (text.empty()) return false;
    std::string datePart = text, timePart;
    const auto blank = text.find(' ');
    if (blank != std::string::npos) {
        datePart = text.substr(0, blank);
        timePart = trim(text.substr(blank + 1));
    } else if (text.find(':') != std::string::npos) {
        int h, m, s;
        if (!readTime(text, h, m, s)) return false;
        out = Date{(h * 3600.0 + m * 60.0 + s) / 86400.0};
        return true;
    }
    int n[3], width = 0;
    if (!readDateNumbers(datePart, n, width)) return false;
    int y, mo, d;
    // Four digits in front mean year-month-day; anything shorter means day-month-year, whatever
    // the regional date order. "5/3/24" is 5 March 2024: two characters follow the last separator,
    // so fullYear adds the century.
    if (width == 4) {
        y = n[0], mo = n[1], d = n[2];
    } else {
        d = n[0], mo = n[1], y = fullYear(n[2], datePart.size() - datePart.find_last_of("/-.") - 1 > 2 ? 4 : 2);
    }
    // Checked here because makeDate raises error 5 on an invalid date, whereas this function has
    // to answer false.
    if (!isValidDate(y, mo, d)) return false;
    int h = 0, m = 0, s = 0;
    if (!timePart.empty() && !readTime(timePart, h, m, s)) return false;
    out = makeDate(y, mo, d, h, m, s);
    return true;
}

std::string CStr(const Variant& v) {
    switch (v.type()) {
        case VarType::Empty: return "";
        // No break is needed after nullError() or mismatch(): both always throw, so control cannot
        // fall into the next case.
        case VarType::Null: nullError();
        case VarType::Boolean: return v.asBoolean() ? "True" : "False";
        case VarType::Integer: return std::to_string(*v.get_if<int16_t>());
        case VarType::Long: return std::to_string(*v.get_if<int32_t>());
        case VarType::Single: return decimalText(*v.get_if<float>(), 7, regional().decimal);
        case VarType::Double: return decimalText(*v.get_if<double>(), 15, regional().decimal);
        case VarType::Currency: return decimalText(v.get_if<Currency>()->toDouble(), 19, regional().decimal);
        case VarType::Date: return dateText(*v.get_if<Date>());
        case VarType::String: return v.asString();
        default: mismatch();
    }
}

// True counts as -1, Empty as 0, and a Date as its day serial.
double CDbl(const Variant& v) {
    switch (v.type()) {
        case VarType::Empty: return 0;
        case VarType::Null: nullError();
        case VarType::Boolean: return v.asBoolean() ? -1 : 0;
        case VarType::Integer: return *v.get_if<int16_t>();
        case VarType::Long: return *v.get_if<int32_t>();
        case VarType::Single: return *v.get_if<float>();
        case VarType::Double: return *v.get_if<double>();
        case VarType::Currency: return v.get_if<Currency>()->toDouble();
        case VarType::Date: return v.get_if<Date>()->serial;
        case VarType::String: {
            // Only numbers: a Boolean word is no number ("Verdadeiro" into a number field fails).
            double d;
            if (parseNumber(v.asString(), d)) return d;
            mismatch();
        }
        default: mismatch();
    }
}

// The English words are accepted beside the regional ones, without regard to the regional setting.
// Other text must be a number, so "0" is False, "2" is True and "maybe" raises a type mismatch.
bool CBool(const Variant& v) {
    if (v.isBoolean()) return v.asBoolean();
    if (v.isNull()) nullError();
    if (v.isString()) {
        const std::string s = trim(v.asString());
        if (equalsText(s, "True") || equalsText(s, regional().trueWord)) return true;
        if (equalsText(s, "False") || equalsText(s, regional().falseWord)) return false;
        double d;
        if (parseNumber(s, d)) return d != 0;
        mismatch();
    }
    return CDbl(v) != 0;
}

namespace {

template <class T>
T roundedInteger(const Variant& v) {
    // A value already of the target kind is returned as it is, without the trip through double.
    if (auto p = v.get_if<T>()) return *p;
    const double r = roundHalfEven(CDbl(v));
    // The range is tested after rounding: for int16_t, 32767.5 rounds to the even 32768 and
    // overflows, while 32767.4 fits. Written as a negated "inside" test, it also catches NaN,
    // which must not reach the cast.
    if (!(r >= std::numeric_limits<T>::min() && r <= std::numeric_limits<T>::max())) raise(errOverflow);
    return static_cast<T>(r);
}

}  // namespace

int16_t CInt(const Variant& v) { return roundedInteger<int16_t>(v); }
int32_t CLng(const Variant& v) { return roundedInteger<int32_t>(v); }

float CSng(const Variant& v) {
    const double d = CDbl(v);
    if (std::fabs(d) > std::numeric_limits<float>::max()) raise(errOverflow);
    return static_cast<float>(d);
}

Currency CCur(const Variant& v) {
    if (auto p = v.get_if<Currency>()) return *p;
    return Currency::fromDouble(CDbl(v));
}

Date CDate(const Variant& v) {
    if (auto p = v.get_if<Date>()) return *p;
    if (v.isNull()) nullError();
    if (v.isString()) {
        Date d;
        if (parseDate(v.asString(), d)) return d;
        mismatch();
    }
    // Numbers are taken as day serials and Empty as serial 0. A Boolean falls through to the
    // mismatch, although CDbl would accept it.
    if (v.isEmpty() || v.isNumber()) return Date{CDbl(v)};
    mismatch();
}

// Empty and Boolean count as numeric. A Date does not, even though CDbl converts it.
bool IsNumeric(const Variant& v) {
    if (v.isEmpty() || v.isNumber() || v.isBoolean()) return true;
    if (!v.isString()) return false;
    double d;
    return parseNumber(v.asString(), d);
}

// Numbers answer false here, although CDate would turn them into dates.
bool IsDate(const Variant& v) {
    if (v.isDate()) return true;
    if (!v.isString()) return false;
    Date d;
    return parseDate(v.asString(), d);
}

int Year(Date d) { return toParts(d).year; }
int Month(Date d) { return toParts(d).month; }
int Day(Date d) { return toParts(d).day; }

}  // namespace automation
