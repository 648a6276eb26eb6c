// ODBC column descriptions to field types and cell readers, for both kinds of database.
#include "odbc_columns.h"

#include <gtest/gtest.h>
#include <sqlext.h>

namespace {

using ado::odbc::CellReader;
using ado::odbc::ColumnInfo;

// One column as an ODBC driver would describe it, with what planColumn must make of it. The column
// values are, in order, name, type name, SQL type, size, decimal digits and base table.
struct ColumnCase {
    const char* what;
    // Selects the SQLite rules. There an empty base table marks an expression, while the SQL
    // Server rows leave it empty for ordinary columns too.
    bool sqlite;
    ColumnInfo column;
    // Empty for an expression; the type and definedSize beside it are then not checked and hold
    // only adEmpty and 0.
    const char* declared;
    ado::DataTypeEnum type;
    long definedSize;
    // Numbers are Parsed in the SQLite rows, and Whole or Real in the SQL Server ones. Hinted
    // appears only for a SQLite text expression.
    CellReader reader;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case shows its label
// instead of the raw bytes of the struct.
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.what; }

class OdbcColumnPlan : public testing::TestWithParam<ColumnCase> {};

TEST_P(OdbcColumnPlan, GivesTheDeclaredTypeAndTheReader) {
    const auto& c = GetParam();
    const auto plan = ado::odbc::planColumn(c.column, c.sqlite);
    EXPECT_EQ(plan.desc.name, c.column.name);
    EXPECT_EQ(plan.desc.declaredType, c.declared);
    EXPECT_EQ(plan.reader, c.reader);
    if (*c.declared) {
        // The rebuilt declaration goes on to the function that reads declarations, so a column
        // reported as NVARCHAR with size 80 becomes NVARCHAR(80) and then adVarWChar with size 80.
        // A wrong spelling in the plan would change the field type.
        const auto type = ado::fieldTypeFromDeclared(plan.desc.declaredType);
        EXPECT_EQ(type.type, c.type);
        EXPECT_EQ(type.definedSize, c.definedSize);
    }
}

// As the SQLite ODBC driver describes columns: the declared name without its length, the
// length apart, VARCHAR for what it does not know, lower-case names for expressions.
const ColumnCase kSqliteColumns[] = {
    {"text column",
     true,
     {"NOME", "NVARCHAR", SQL_VARCHAR, 80, 0, "CLIENTES"},
     "NVARCHAR(80)",
     ado::adVarWChar,
     80,
     CellReader::Text},
    {"lower-case declaration",
     true,
     {"N", "nvarchar", SQL_VARCHAR, 5, 0, "T"},
     "NVARCHAR(5)",
     ado::adVarWChar,
     5,
     CellReader::Text},
    {"money reported as text",
     true,
     {"TOTDOC", "MONEY", SQL_VARCHAR, 255, 0, "DOCGCCAB"},
     "MONEY",
     ado::adCurrency,
     8,
     CellReader::Parsed},
    {"decimal",
     true,
     {"IVA", "DECIMAL", SQL_VARCHAR, 5, 0, "ARTIGOS"},
     "DECIMAL(5,0)",
     ado::adNumeric,
     19,
     CellReader::Parsed},
    {"datetime",
     true,
     {"DATA", "DATETIME", SQL_TYPE_TIMESTAMP, 32, 0, "DOCGCCAB"},
     "DATETIME",
     ado::adDBTimeStamp,
     16,
     CellReader::Text},
    {"long text",
     true,
     {"T", "TEXT", SQL_LONGVARCHAR, 65536, 0, "T"},
     "TEXT",
     ado::adLongVarChar,
     2147483647,
     CellReader::Text},
    {"tinyint",
     true,
     {"AREAG", "TINYINT", SQL_TINYINT, 4, 0, "TPDOC"},
     "TINYINT",
     ado::adUnsignedTinyInt,
     1,
     CellReader::Parsed},
    {"bit", true, {"B", "BIT", SQL_BIT, 1, 0, "T"}, "BIT", ado::adBoolean, 2, CellReader::Parsed},
    {"blob",
     true,
     {"B", "BLOB", SQL_LONGVARBINARY, 65536, 0, "T"},
     "BLOB",
     ado::adLongVarBinary,
     2147483647,
     CellReader::Binary},
    {"whole expression",
     true,
     {"N", "integer", SQL_INTEGER, 10, 0, ""},
     "",
     ado::adEmpty,
     0,
     CellReader::Parsed},
    {"real expression",
     true,
     {"R", "double", SQL_DOUBLE, 54, 0, ""},
     "",
     ado::adEmpty,
     0,
     CellReader::Parsed},
    {"text expression",
     true,
     {"E", "varchar", SQL_VARCHAR, 255, 0, ""},
     "",
     ado::adEmpty,
     0,
     CellReader::Hinted},
};

// The type name wins over the SQL type here: MONEY arrives as SQL_VARCHAR of 255 yet stays MONEY
// without a length, and DECIMAL of size 5 becomes DECIMAL(5,0). The prefix keeps these cases apart
// from the SQL Server ones run through the same test.
INSTANTIATE_TEST_SUITE_P(Sqlite, OdbcColumnPlan, testing::ValuesIn(kSqliteColumns));

// As SQL Server's drivers describe them: every column typed, no base table.
const ColumnCase kServerColumns[] = {
    {"nvarchar",
     false,
     {"NOME", "nvarchar", SQL_WVARCHAR, 80, 0, ""},
     "NVARCHAR(80)",
     ado::adVarWChar,
     80,
     CellReader::Text},
    {"nvarchar(max)",
     false,
     {"OBS", "nvarchar", SQL_WLONGVARCHAR, 0, 0, ""},
     "NVARCHAR(MAX)",
     ado::adLongVarWChar,
     1073741823,
     CellReader::Text},
    {"varchar(max) sized",
     false,
     {"OBS", "varchar", SQL_LONGVARCHAR, 2147483647, 0, ""},
     "VARCHAR(MAX)",
     ado::adLongVarChar,
     2147483647,
     CellReader::Text},
    {"identity",
     false,
     {"ID", "int identity", SQL_INTEGER, 10, 0, ""},
     "INT",
     ado::adInteger,
     4,
     CellReader::Whole},
    {"money",
     false,
     {"TOTDOC", "money", SQL_DECIMAL, 19, 4, ""},
     "MONEY",
     ado::adCurrency,
     8,
     CellReader::Real},
    {"decimal",
     false,
     {"IVA", "decimal", SQL_DECIMAL, 5, 2, ""},
     "DECIMAL(5,2)",
     ado::adNumeric,
     19,
     CellReader::Real},
    {"bit", false, {"B", "bit", SQL_BIT, 1, 0, ""}, "BIT", ado::adBoolean, 2, CellReader::Whole},
    {"tinyint",
     false,
     {"T", "tinyint", SQL_TINYINT, 3, 0, ""},
     "TINYINT",
     ado::adUnsignedTinyInt,
     1,
     CellReader::Whole},
    {"float", false, {"F", "float", SQL_FLOAT, 53, 0, ""}, "FLOAT", ado::adDouble, 8, CellReader::Real},
    {"datetime",
     false,
     {"DATA", "datetime", SQL_TYPE_TIMESTAMP, 23, 3, ""},
     "DATETIME",
     ado::adDBTimeStamp,
     16,
     CellReader::Text},
    {"alias type",
     false,
     {"NAME", "sysname", SQL_WVARCHAR, 128, 0, ""},
     "NVARCHAR(128)",
     ado::adVarWChar,
     128,
     CellReader::Text},
    {"no type name", false, {"N", "", SQL_INTEGER, 10, 0, ""}, "INT", ado::adInteger, 4, CellReader::Whole},
    {"varbinary",
     false,
     {"V", "varbinary", SQL_VARBINARY, 16, 0, ""},
     "VARBINARY(16)",
     ado::adVarBinary,
     16,
     CellReader::Binary},
    {"guid",
     false,
     {"G", "uniqueidentifier", SQL_GUID, 36, 0, ""},
     "UNIQUEIDENTIFIER",
     ado::adGUID,
     16,
     CellReader::Text},
};

// A type name loses its suffix, so int identity becomes INT. An alias such as sysname, or an empty
// name, falls back to the SQL type: SQL_WVARCHAR of 128 gives NVARCHAR(128) and SQL_INTEGER gives
// INT. For the long types, size 0 and size 2147483647 both lead to MAX.
INSTANTIATE_TEST_SUITE_P(SqlServer, OdbcColumnPlan, testing::ValuesIn(kServerColumns));

TEST(OdbcDeclaredType, KeepsLengthsAndScalesAndMarksMaxTypes) {
    const struct {
        const char* name;
        SQLSMALLINT sqlType;
        // The nchar case has its length in the name as well, yet the result carries it once, as
        // NCHAR(4).
        SQLULEN size;
        SQLSMALLINT digits;
        const char* declared;
    } cases[] = {
        {"NVARCHAR", SQL_WVARCHAR, 4000, 0, "NVARCHAR(4000)"},
        {"VARCHAR", SQL_VARCHAR, 8000, 0, "VARCHAR(8000)"},
        {"VARCHAR", SQL_VARCHAR, 8001, 0, "VARCHAR(MAX)"},
        {"numeric", SQL_NUMERIC, 9, 0, "NUMERIC(9,0)"},
        {" nchar (4)", SQL_WCHAR, 4, 0, "NCHAR(4)"},
        {"", SQL_TYPE_DATE, 10, 0, "DATE"},
        {"", SQL_WLONGVARCHAR, 0, 0, "NTEXT"},
    };
    // A sized VARCHAR holds at most 8000 in SQL Server, so 8001 turns into MAX. With no type name
    // SQL_WLONGVARCHAR gives NTEXT, whereas the same SQL type under the name nvarchar gives
    // NVARCHAR(MAX) in the table above.
    for (const auto& c : cases)
        EXPECT_EQ(ado::odbc::declaredTypeOf(c.name, c.sqlType, c.size, c.digits), c.declared) << c.name;
}

}  // namespace
