#pragma once
// The debug log: one line per call appended to DEBUG_PELTA.TXT, for the support people.
#include <filesystem>
#include <string>
#include <string_view>

#include "automation/variant.h"

namespace lumarck {

// The log file of a log folder (a Windows path text as the settings file holds it): the folder's
// DEBUG_PELTA.TXT, or the fixed "C:\DEBUG_PELTA.TXT" when the folder is empty.
std::filesystem::path debugLogFile(std::string_view pasta);

// "dd-MM-yyyy hh:mm:ss", a blank, the text, CR LF.
std::string debugLogLine(automation::Date quando, std::string_view texto);

// Appends one line stamped with the local time. A line that cannot be written is lost quietly:
// the log must never disturb the user. Callers never hand it a secret.
void EscreveLog(std::string_view pasta, std::string_view texto) noexcept;

}  // namespace lumarck
