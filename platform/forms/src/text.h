#pragma once
// Text helpers of the forms library, beside the Qt conversions every library shares.
#include <string>
#include <string_view>

#include "forms/qt_text.h"

namespace forms {

// The system's texts break lines with CR LF; Qt shows a bare LF.
std::string withLineFeeds(std::string_view text);

bool equalsAscii(std::string_view a, std::string_view b);

}  // namespace forms
