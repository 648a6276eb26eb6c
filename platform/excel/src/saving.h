#pragma once
// SaveAs: the book written in the asked format to the asked file, or an error; never half a file.
#include <automation/variant.h>

#include <string_view>

#include "model.h"

namespace excel {

enum class SaveFormat { Xlsx, Xls };

// SaveAs's FileFormat: omitted is the default workbook format (51); 56 is Excel 97-2003.
SaveFormat saveFormatFor(const automation::Variant& fileFormat);
void saveBook(const Book& book, std::string_view fileName, SaveFormat format);

}  // namespace excel
