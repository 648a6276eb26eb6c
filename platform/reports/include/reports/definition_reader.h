#pragma once
// Reading report definition files (JSON under *.rpt names; docs/report-format.md).
#include <filesystem>
#include <memory>
#include <string_view>

#include "reports/definition.h"

namespace reports {

// Raises errReportFileNotFound for a missing file and errBadDefinition, naming the file and
// the place inside it, for a malformed one.
std::shared_ptr<const Definition> loadDefinition(const std::filesystem::path& file);
std::shared_ptr<const Definition> parseDefinition(std::string_view json, std::string_view origin);

}  // namespace reports
