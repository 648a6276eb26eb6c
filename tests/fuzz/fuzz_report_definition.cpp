// The report definition reader over any text: a definition or the bad-definition error, nothing else.
#include <cstdint>
#include <string_view>

#include "automation/com_error.h"
#include "reports/definition_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        reports::parseDefinition(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.rpt");
    } catch (const automation::ComError&) {
    }
    return 0;
}
