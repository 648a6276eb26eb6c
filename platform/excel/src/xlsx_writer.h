#pragma once
// A book written as an .xlsx file.
#include <filesystem>

#include "model.h"

namespace excel {

// libxlsxwriter keeps its own temporary files in tmpDir while it writes.
void writeXlsx(const Book& book, const std::filesystem::path& file, const std::filesystem::path& tmpDir);

}  // namespace excel
