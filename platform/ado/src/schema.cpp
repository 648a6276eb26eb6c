/*
 * Answers questions about a table description already in memory: whether a column holds text,
 * which column has a given name, and which columns form the key.
 */
#include "ado/schema.h"

#include <algorithm>

#include "ado/sql_tokenizer.h"

namespace ado {

bool ColumnInfo::isText() const {
    const auto type = sql::upperAscii(declaredType);
    return type.find("CHAR") != std::string::npos || type.find("CLOB") != std::string::npos ||
           type.find("TEXT") != std::string::npos;
}

const ColumnInfo* TableInfo::find(std::string_view column) const {
    auto it = std::find_if(columns.begin(), columns.end(),
                           [&](const ColumnInfo& c) { return sql::equalsNoCase(c.name, column); });
    return it == columns.end() ? nullptr : &*it;
}

std::vector<const ColumnInfo*> TableInfo::primaryKey() const {
    std::vector<const ColumnInfo*> key;
    for (const auto& c : columns)
        if (c.keyPosition > 0) key.push_back(&c);
    // Key order may differ from column order. The pointers stay valid while columns is left
    // unchanged.
    std::sort(key.begin(), key.end(), [](auto* a, auto* b) { return a->keyPosition < b->keyPosition; });
    return key;
}

}  // namespace ado
