#pragma once
// What an ODBC result column becomes in a recordset: its field description and how its cells
// are read, so that both databases give what the embedded driver gives.
#include <sql.h>

#include <string>
#include <string_view>

#include "record_data.h"

namespace ado::odbc {

// A column as the ODBC driver describes it (or a row of the catalog's column list).
struct ColumnInfo {
    std::string name;
    std::string typeName;  // the database's name for the type ("nvarchar", "NVARCHAR", "int identity")
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN size = 0;        // length for texts, precision for decimals
    SQLSMALLINT digits = 0;  // scale for decimals
    std::string baseTable;   // empty when the driver names none
};

enum class CellReader {
    Whole,   // SQL_C_SBIGINT
    Real,    // SQL_C_DOUBLE
    Text,    // SQL_C_CHAR, date columns parsed as they come
    Binary,  // SQL_C_BINARY, kept as bytes
    Parsed,  // SQL_C_CHAR, then a whole number, a real or a text by what it holds
    Hinted,  // as Text, but as Parsed once the first row holds Null (the driver's hint came from it)
};

struct ColumnPlan {
    ColumnDesc desc;
    CellReader reader;
};

// The type as a table would declare it: "NVARCHAR(50)", "DECIMAL(18,4)", "NVARCHAR(MAX)", "INT".
std::string declaredTypeOf(std::string_view typeName, SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits);

// SQLite keeps any value in any column, so its cells are read by what they hold; a column
// of no table there is an expression, typed afterwards by its values, as the embedded
// driver types it. SQL Server's columns are typed, and their cells are read as such.
ColumnPlan planColumn(const ColumnInfo& column, bool sqliteDatabase);

}  // namespace ado::odbc
