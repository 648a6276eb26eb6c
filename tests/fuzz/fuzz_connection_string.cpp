// Connection strings: parsed, and what is given back without the password parses the same way.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ado/connection_string.h"
#include "automation/com_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto parsed = ado::ConnectionProperties::parse(text);
        const auto again = ado::ConnectionProperties::parse(parsed.textWithoutPassword());
        if (again.dataSource() != parsed.dataSource() || again.initialCatalog() != parsed.initialCatalog() ||
            again.userId() != parsed.userId())
            std::abort();
    } catch (const automation::ComError&) {
    }
    return 0;
}
