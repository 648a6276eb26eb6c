#pragma once
// Result sets of an ODBC statement into the rows of a recordset.
#include <string>
#include <vector>

#include "odbc_columns.h"
#include "odbc_handles.h"
#include "record_data.h"

namespace ado::odbc {

// The current result set's columns as the driver describes them. The base table is asked
// only where it tells expressions apart (SQLite); FreeTDS names none.
std::vector<ColumnInfo> describeColumns(const Statement& statement, bool withBaseTables,
                                        const ErrorContext& context);

// Columns, every row, then finishFill, as the embedded driver fills them.
void fillRows(const Statement& statement, bool sqliteDatabase, RecordData& rows, const ErrorContext& context);

// Every row of the current result set with each value as text ("" for Null), for the
// catalog and table descriptions.
std::vector<std::vector<std::string>> readAllAsText(const Statement& statement, const ErrorContext& context);

}  // namespace ado::odbc
