#pragma once
// The system speaks T-SQL; a SQLite database gets each text rewritten into SQLite's own
// built-in SQL, so nothing has to be registered on the database.
#include <string>
#include <string_view>

#include "ado/schema.h"

namespace ado {

// Rewrites one T-SQL text (one or more statements) for SQLite. `schema` answers which
// columns are text, which decides whether a "+" joins strings or adds numbers.
std::string rewriteForSqlite(std::string_view tsql, SchemaSource& schema);

}  // namespace ado
