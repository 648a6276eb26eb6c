#pragma once
// What the data layer knows of a table: its columns, their declared types and its key.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ado {

struct ColumnInfo {
    std::string name;
    std::string declaredType;  // as the table declares it, e.g. "NVARCHAR(50)"
    int keyPosition = 0;       // 1-based position in the primary key, 0 outside it
    bool isText() const;       // text by the declared type (CHAR, CLOB, TEXT inside it)
};

struct TableInfo {
    std::string name;
    std::vector<ColumnInfo> columns;  // in table order

    const ColumnInfo* find(std::string_view column) const;  // without regard to ASCII case
    std::vector<const ColumnInfo*> primaryKey() const;      // in key order; empty when none
};

// Answers tables by name (without regard to case); null when the database has no such table.
class SchemaSource {
public:
    virtual ~SchemaSource() = default;
    virtual const TableInfo* table(std::string_view name) = 0;
};

}  // namespace ado
