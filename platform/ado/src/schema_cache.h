#pragma once
// Table descriptions of one connection, read once each (misses too).
#include <optional>
#include <string>
#include <unordered_map>

#include "ado/schema.h"
#include "driver.h"

namespace ado {

class SchemaCache final : public SchemaSource {
public:
    explicit SchemaCache(driver::Session& session) : session_(session) {}

    const TableInfo* table(std::string_view name) override;
    void clear() { tables_.clear(); }

private:
    driver::Session& session_;
    std::unordered_map<std::string, std::optional<TableInfo>> tables_;  // by upper-case name
};

}  // namespace ado
