#pragma once
// Table descriptions from the ODBC catalog (SQLColumns, SQLPrimaryKeys), for SQL Server.
#include <string_view>

#include "ado/schema.h"
#include "odbc_handles.h"

namespace ado::odbc {

// The columns of the first schema holding the table (dbo before the others), in table order,
// with their key positions; no columns when there is no such table.
TableInfo describeByCatalog(const Link& link, std::string_view name, const ErrorContext& context);

}  // namespace ado::odbc
