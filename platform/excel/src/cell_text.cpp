/*
 * Works out the text a cell shows from its typed value and number format. displayText picks the
 * Shown overload for the value's type; numbers and dates then share formatted, which falls back to
 * the General form.
 */
#include "cell_text.h"

#include <automation/com_error.h>
#include <automation/convert.h>
#include <automation/locale.h>

#include <cmath>

namespace excel {

namespace {

std::string general(double number) { return automation::CStr(automation::Variant(number)); }

// A number under a format with no digits of its own to show shows as General does.
std::string formatted(const automation::Variant& value, double number, std::string_view format) {
    if (isGeneralFormat(format) || isTextFormat(format)) return general(number);
    try {
        return automation::Format(value, format);
    } catch (const automation::ComError&) {
        // A format that cannot be applied must not make the cell unreadable, so the plain number
        // is shown.
        return general(number);
    }
}

// One overload per alternative of CellValue; a new alternative needs one here too, or std::visit
// does not compile. Texts and booleans ignore the format.
struct Shown {
    std::string_view format;
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(bool b) const {
        return automation::toUpperText(b ? automation::regional().trueWord
                                         : automation::regional().falseWord);
    }
    std::string operator()(double d) const { return formatted(automation::Variant(d), d, format); }
    std::string operator()(automation::Date d) const {
        // When the format fails, the date shows as its serial number.
        return formatted(automation::Variant(d), d.serial, format);
    }
};

}  // namespace

bool isGeneralFormat(std::string_view numberFormat) {
    return numberFormat.empty() || automation::equalsText(numberFormat, "General");
}

bool isTextFormat(std::string_view numberFormat) { return numberFormat == "@"; }

std::string displayText(const CellValue& value, std::string_view numberFormat) {
    return std::visit(Shown{numberFormat}, value);
}

std::string defaultDateFormat(automation::Date date) {
    const bool dayFirst = automation::regional().dateOrder == automation::DateOrder::DayMonthYear;
    std::string format = dayFirst ? "dd/mm/yyyy" : "yyyy-mm-dd";
    // A fractional serial carries a time of day: 45000.5 gets " hh:mm" appended, 45000 does not.
    if (date.serial != std::floor(date.serial)) format += " hh:mm";
    return format;
}

}  // namespace excel
