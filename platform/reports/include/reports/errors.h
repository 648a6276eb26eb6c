#pragma once
// The runtime's error numbers; every failure reaches callers as an automation::ComError.
#include <cstdint>
#include <string>

#include "automation/com_error.h"

namespace reports {

inline constexpr int32_t errReportFileNotFound = automation::errFileNotFound;
inline constexpr int32_t errBadDefinition = 20501;
inline constexpr int32_t errFieldNotFound = 20502;
inline constexpr int32_t errNoData = 20503;
inline constexpr int32_t errLogOnFailed = 20504;
inline constexpr int32_t errExportFailed = 20505;
inline constexpr int32_t errPrintFailed = 20506;
inline constexpr int32_t errBadRows = 20507;
// A parameter value that does not convert to its field's type is VB's type mismatch.
inline constexpr int32_t errParameterValue = automation::errTypeMismatch;

inline constexpr const char* errorSource = "reports";

[[noreturn]] inline void fail(int32_t number, std::string description) {
    automation::raise(number, std::move(description), errorSource);
}

}  // namespace reports
