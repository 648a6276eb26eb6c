/*
 * Looks up table descriptions by upper-case name, asking the session at the first request and
 * remembering the answer, found or not.
 */
#include "schema_cache.h"

#include "ado/sql_tokenizer.h"

namespace ado {

const TableInfo* SchemaCache::table(std::string_view name) {
    const std::string key = sql::upperAscii(name);
    auto it = tables_.find(key);
    if (it == tables_.end()) it = tables_.emplace(key, session_.describeTable(name)).first;
    return it->second ? &*it->second : nullptr;
}

}  // namespace ado
