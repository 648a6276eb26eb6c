#pragma once
// The statements of a text, for drivers that take one statement per call.
#include <string_view>
#include <vector>

namespace ado::odbc {

// The statements of `sql` in order, none of them blank or only a comment. Each runs from its
// first token up to its ";" (comments and blanks before the ";" kept, as SQLite names
// expression columns by their text). A ";" inside a string, a bracketed name, a comment or a
// trigger's BEGIN ... END does not end a statement.
std::vector<std::string_view> splitStatements(std::string_view sql);

// INSERT, UPDATE, DELETE or REPLACE: a statement whose row count is the rows it changed.
bool changesRows(std::string_view statement);

}  // namespace ado::odbc
