#pragma once
// Cell addresses as texts: column letters and "A1" references.
#include <optional>
#include <string_view>

#include "model.h"

namespace excel {

// "A" is 1, "AB" 28, without regard to case; nullopt for anything else or past the last column.
std::optional<int> columnNumber(std::string_view letters);
// "B3" or "$B$3"; nullopt when the text is no single cell of the sheet.
std::optional<CellRef> parseCellAddress(std::string_view address);

}  // namespace excel
