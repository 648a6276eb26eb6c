// VB's Format for the date and number patterns the system uses.
#include <cctype>
#include <cstdio>

#include "automation/convert.h"
#include "automation/locale.h"
#include "decimal_text.h"

namespace automation {

namespace {

// A single 0 or # anywhere makes the whole pattern numeric, so "0.00" formats a number while
// "dd/mm/yyyy" is left to the date path.
bool isNumberPattern(std::string_view pattern) {
    return pattern.find_first_of("0#") != std::string_view::npos;
}

std::string twoDigits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Counts how often the character at i repeats from there on, ignoring case, so "Mm" is a run of 2.
// The index must lie inside the text; the result is then at least 1, which keeps the loop in
// formatDate moving.
std::size_t runLength(std::string_view s, std::size_t i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    std::size_t n = 0;
    while (i + n < s.size() && std::tolower(static_cast<unsigned char>(s[i + n])) == c) ++n;
    return n;
}

std::string formatDate(Date date, std::string_view pattern) {
    const DateParts p = toParts(date);
    std::string out;
    // Tells minutes from months: set by an hour and cleared by the other fields, but not by
    // separators. In "hh:mm" the colon leaves it set, so mm is minutes; in "hh:mm dd/mm" the day
    // comes between and the last mm is the month.
    bool afterHour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
        const std::size_t n = runLength(pattern, i);
        switch (c) {
            // Fewer than four letters give the last two digits: 2024 becomes "24".
            case 'y': out += n >= 4 ? std::to_string(p.year) : twoDigits(p.year % 100); afterHour = false; break;
            case 'd': out += n >= 2 ? twoDigits(p.day) : std::to_string(p.day); afterHour = false; break;
            case 'm':
                if (afterHour) out += n >= 2 ? twoDigits(p.minute) : std::to_string(p.minute);
                else out += n >= 2 ? twoDigits(p.month) : std::to_string(p.month);
                afterHour = false;
                break;
            case 'n': out += n >= 2 ? twoDigits(p.minute) : std::to_string(p.minute); afterHour = false; break;
            case 'h': out += n >= 2 ? twoDigits(p.hour) : std::to_string(p.hour); afterHour = true; break;
            case 's': out += n >= 2 ? twoDigits(p.second) : std::to_string(p.second); afterHour = false; break;
            // A slash stands for the regional date separator, so "dd/mm" comes out as "05-03"
            // under the "C" settings.
            case '/': out.append(n, regional().dateSeparator); break;
            default: out.append(pattern.substr(i, n)); break;
        }
        i += n;
    }
    return out;
}

struct NumberPattern {
    std::string prefix, suffix;
    // Number of 0 places before the point: the whole part is padded with zeros to this width.
    int minInt = 0;
    bool grouping = false;
    bool hasPoint = false;
    // Places after the point, 0 and # alike: the value is rounded to this many decimals.
    int fracTotal = 0;
    // Decimals kept even when they are zeros.
    int fracMin = 0;
};

// Needs a pattern with at least one 0 or #, which isNumberPattern ensures; otherwise first would
// be npos and substr would throw. "#,##0.0# kg" gives suffix " kg", minInt 1, grouping, fracTotal
// 2 and fracMin 1.
NumberPattern parseNumberPattern(std::string_view pattern) {
    NumberPattern np;
    const auto first = pattern.find_first_of("0#.,");
    const auto last = pattern.find_last_of("0#.,");
    np.prefix = std::string(pattern.substr(0, first));
    np.suffix = std::string(pattern.substr(last + 1));
    const std::string_view body = pattern.substr(first, last - first + 1);
    const auto point = body.find('.');
    const std::string_view whole = body.substr(0, point);
    np.hasPoint = point != std::string_view::npos;
    for (char c : whole) {
        if (c == '0') ++np.minInt;
        if (c == ',') np.grouping = true;
    }
    if (np.hasPoint) {
        const std::string_view frac = body.substr(point + 1);
        for (std::size_t i = 0; i < frac.size(); ++i) {
            if (frac[i] == '0' || frac[i] == '#') ++np.fracTotal;
            // Takes the position of the last 0 rather than a count of zeros, so "0.#0" keeps both
            // decimals.
            if (frac[i] == '0') np.fracMin = np.fracTotal;
        }
    }
    return np;
}

std::string group(const std::string& digits) {
    const char sep = regional().thousands;
    // Regional settings without a thousands separator, such as "C", leave the digits ungrouped.
    if (!sep) return digits;
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes in where a multiple of three digits remains: "1234567" gets one before
        // the 2 (six left) and one before the 5 (three left).
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

std::string formatNumber(double value, std::string_view pattern) {
    const NumberPattern np = parseNumberPattern(pattern);
    const DecimalDigits d = roundDecimals(decimalDigits(value, 15), np.fracTotal);
    std::string whole, frac;
    const int n = static_cast<int>(d.digits.size());
    // The exponent says how many digits stand before the point. Digits "12345" with exponent 4
    // split into "1234" and "5"; digits "12" with exponent 4 are filled up to "1200".
    if (d.exponent > 0) {
        whole = d.digits.substr(0, static_cast<std::size_t>(std::min(n, d.exponent)));
        if (n < d.exponent) whole.append(static_cast<std::size_t>(d.exponent - n), '0');
        if (n > d.exponent) frac = d.digits.substr(static_cast<std::size_t>(d.exponent));
    } else {
        // With no whole part, a negative exponent is the number of zeros after the point: digits
        // "5" with exponent -1 give "05", that is 0.05.
        frac = std::string(static_cast<std::size_t>(-d.exponent), '0') + d.digits;
    }
    if (static_cast<int>(whole.size()) < np.minInt)
        whole.insert(0, static_cast<std::size_t>(np.minInt) - whole.size(), '0');
    // Fills up to the full width first; the loop below then drops the zeros that only # places
    // asked for. With "0.0#", 1.5 goes from "5" to "50" and back to "5".
    if (static_cast<int>(frac.size()) < np.fracTotal) frac.append(static_cast<std::size_t>(np.fracTotal) - frac.size(), '0');
    while (static_cast<int>(frac.size()) > np.fracMin && !frac.empty() && frac.back() == '0') frac.pop_back();
    std::string out = np.prefix;
    // The sign follows the prefix, and is dropped when rounding has left no digits, so zero never
    // shows a minus.
    if (d.negative && !d.digits.empty()) out += '-';
    out += np.grouping ? group(whole) : whole;
    // The point depends on the pattern alone: 5 under "0.##" still ends in the decimal separator.
    if (np.hasPoint) out += regional().decimal + frac;
    return out + np.suffix;
}

}  // namespace

// The pattern, not the value, decides between number and date. Text that can't be read as the
// chosen kind comes back unchanged, and other unsuitable values go through CStr.
std::string Format(const Variant& v, std::string_view pattern) {
    if (v.isNull()) return "";
    if (pattern.empty()) return v.isEmpty() ? "" : CStr(v);
    if (isNumberPattern(pattern)) {
        double d;
        if (v.isString()) {
            if (!parseNumber(v.asString(), d)) return v.asString();
        } else if (v.isNumber() || v.isBoolean() || v.isEmpty() || v.isDate()) {
            d = CDbl(v);
        } else {
            return CStr(v);
        }
        return formatNumber(d, pattern);
    }
    Date date;
    if (v.isString()) {
        if (!parseDate(v.asString(), date)) return v.asString();
    } else if (v.isDate() || v.isNumber() || v.isEmpty()) {
        // A plain number is taken as a date serial here.
        date = CDate(v);
    } else {
        return CStr(v);
    }
    return formatDate(date, pattern);
}

}  // namespace automation
