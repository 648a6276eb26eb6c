#pragma once
// What a cell shows: its value through its number format, by the regional settings.
#include <string>
#include <string_view>

#include "model.h"

namespace excel {

bool isGeneralFormat(std::string_view numberFormat);
bool isTextFormat(std::string_view numberFormat);
std::string displayText(const CellValue& value, std::string_view numberFormat);
// The format a date takes when written into a cell that has none: the regional short date.
std::string defaultDateFormat(automation::Date date);

}  // namespace excel
