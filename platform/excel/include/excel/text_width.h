#pragma once
// How wide a text shows in the sheet's default font, for fitting columns to their contents (and
// for a writer that must fit them the same way).
#include <string_view>

namespace excel {

inline constexpr double maxColumnWidth = 255;

// In digit widths, the unit of column widths; of a text on several lines the widest line counts.
double textWidth(std::string_view utf8, bool bold);

}  // namespace excel
