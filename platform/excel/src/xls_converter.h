#pragma once
// The Excel 97-2003 (.xls) copy of an .xlsx file, made by LibreOffice.
#include <filesystem>

namespace excel {

// Writes <outDir>/<stem>.xls and answers its path; 1004 where LibreOffice is absent or fails.
std::filesystem::path convertToXls(const std::filesystem::path& xlsx, const std::filesystem::path& outDir);

}  // namespace excel
