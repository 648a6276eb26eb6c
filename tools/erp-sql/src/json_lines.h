#pragma once
// Recordsets as JSON lines: the columns (name and ADO type), then one array per row.
#include <ado/recordset.h>
#include <automation/variant.h>

#include <nlohmann/json.hpp>
#include <ostream>

namespace erpsql {

// Null and Empty are null; dates are "yyyy-MM-dd hh:mm:ss"; Currency and the reals are numbers.
nlohmann::json jsonOf(const automation::Variant& value);

// {"columns":[{"name":"CODIGO","type":202},...]}
nlohmann::json columnsOf(ado::Recordset& rs);

// The columns line, then every row from the first; the cursor ends past the last row.
void writeRecordset(ado::Recordset& rs, std::ostream& out);

// A text that answers no rows ran as a command.
void writeCommandDone(std::ostream& out);

}  // namespace erpsql
