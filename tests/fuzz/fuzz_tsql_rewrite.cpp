// The T-SQL rewrite for SQLite over any text, with a schema that knows a few text columns.
#include <cstdint>
#include <string_view>

#include "ado/schema.h"
#include "ado/sqlite_dialect.h"
#include "automation/com_error.h"

namespace {

class Schema : public ado::SchemaSource {
public:
    Schema() {
        table_.name = "T";
        table_.columns = {{"A", "NVARCHAR(10)", 0}, {"B", "INT", 0}, {"C", "DATETIME", 0}};
    }
    const ado::TableInfo* table(std::string_view) override { return &table_; }

private:
    ado::TableInfo table_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Schema schema;
    try {
        ado::rewriteForSqlite(std::string_view(reinterpret_cast<const char*>(data), size), schema);
    } catch (const automation::ComError&) {
        // A refusal is an answer.
    }
    return 0;
}
