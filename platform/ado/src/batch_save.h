#pragma once
// Writes a recordset's added, changed and deleted rows to the table named in the FROM of
// its single-table SELECT, in one transaction.
#include <string_view>

#include "record_data.h"

namespace ado {

class Connection;

// The base table of a single-table SELECT; "" when the text names no single table.
std::string baseTableOf(std::string_view selectSql);

// Rows are found by the table's primary key, else by all their original values. A row the
// database no longer has as it was read fails the whole save. Raises with the driver's
// message; the database is then left as it was. The rows' states are not touched.
void saveBatch(Connection& connection, std::string_view selectSql, const RecordData& data);

}  // namespace ado
