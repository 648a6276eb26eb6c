#include "odbc_columns.h"

#include <sqlext.h>

#include <algorithm>
#include <iterator>

#include "ado/sql_tokenizer.h"

namespace ado::odbc {
namespace {

// Types declared with a length, and with a precision and scale.
constexpr std::string_view kLengthTypes[] = {"NVARCHAR",  "VARCHAR",   "NCHAR", "CHAR",
                                             "CHARACTER", "VARBINARY", "BINARY"};
constexpr std::string_view kScaledTypes[] = {"DECIMAL", "NUMERIC"};
// No declared length is longer: beyond it (or at 0) the column is a MAX one.
constexpr SQLULEN kLongestDeclared = 8000;

struct SqlTypeName {
    SQLSMALLINT sqlType;
    std::string_view name;
};

// What a column is when only its ODBC type is known.
constexpr SqlTypeName kSqlTypeNames[] = {
    {SQL_WVARCHAR, "NVARCHAR"},
    {SQL_VARCHAR, "VARCHAR"},
    {SQL_WCHAR, "NCHAR"},
    {SQL_CHAR, "CHAR"},
    {SQL_WLONGVARCHAR, "NTEXT"},
    {SQL_LONGVARCHAR, "TEXT"},
    {SQL_INTEGER, "INT"},
    {SQL_SMALLINT, "SMALLINT"},
    {SQL_TINYINT, "TINYINT"},
    {SQL_BIGINT, "BIGINT"},
    {SQL_DOUBLE, "FLOAT"},
    {SQL_FLOAT, "FLOAT"},
    {SQL_REAL, "REAL"},
    {SQL_DECIMAL, "DECIMAL"},
    {SQL_NUMERIC, "NUMERIC"},
    {SQL_BIT, "BIT"},
    {SQL_TYPE_TIMESTAMP, "DATETIME"},
    {SQL_TYPE_DATE, "DATE"},
    {SQL_TYPE_TIME, "TIME"},
    {SQL_GUID, "UNIQUEIDENTIFIER"},
    {SQL_BINARY, "BINARY"},
    {SQL_VARBINARY, "VARBINARY"},
    {SQL_LONGVARBINARY, "IMAGE"},
};

// SQL Server's own type names; any other (sysname, a user's alias type) stands for a base type.
constexpr std::string_view kServerTypeNames[] = {
    "BIGINT",
    "BINARY",
    "BIT",
    "CHAR",
    "DATE",
    "DATETIME",
    "DATETIME2",
    "DATETIMEOFFSET",
    "DECIMAL",
    "FLOAT",
    "IMAGE",
    "INT",
    "MONEY",
    "NCHAR",
    "NTEXT",
    "NUMERIC",
    "NVARCHAR",
    "REAL",
    "SMALLDATETIME",
    "SMALLINT",
    "SMALLMONEY",
    "TEXT",
    "TIME",
    "TINYINT",
    "UNIQUEIDENTIFIER",
    "VARBINARY",
    "VARCHAR",
    "XML",
};

constexpr SQLSMALLINT kNumericSqlTypes[] = {SQL_INTEGER, SQL_SMALLINT, SQL_TINYINT, SQL_BIGINT,  SQL_BIT,
                                            SQL_DOUBLE,  SQL_FLOAT,    SQL_REAL,    SQL_DECIMAL, SQL_NUMERIC};
constexpr SQLSMALLINT kBinarySqlTypes[] = {SQL_BINARY, SQL_VARBINARY, SQL_LONGVARBINARY};

template <class Range, class Value>
bool contains(const Range& range, const Value& value) {
    return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

// Upper case, without a length written into the name or SQL Server's " identity" mark.
std::string baseName(std::string_view typeName) {
    std::string name = sql::upperAscii(typeName.substr(0, typeName.find('(')));
    constexpr std::string_view identity = " IDENTITY";
    if (name.ends_with(identity)) name.resize(name.size() - identity.size());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    return name;
}

std::string_view nameOfSqlType(SQLSMALLINT sqlType) {
    const auto* row = std::find_if(std::begin(kSqlTypeNames), std::end(kSqlTypeNames),
                                   [&](const SqlTypeName& r) { return r.sqlType == sqlType; });
    return row == std::end(kSqlTypeNames) ? std::string_view("VARCHAR") : row->name;
}

TypeGroup groupOf(const std::string& declared) { return typeGroup(fieldTypeFromDeclared(declared).type); }

// SQL Server's own type names are kept (MONEY is Currency, BIT Boolean); an alias type of a
// database (sysname) is taken for what ODBC says it is.
std::string serverDeclared(const ColumnInfo& c) {
    const bool ownName = contains(kServerTypeNames, baseName(c.typeName));
    return declaredTypeOf(ownName ? std::string_view(c.typeName) : nameOfSqlType(c.sqlType), c.sqlType,
                          c.size, c.digits);
}

CellReader serverReader(const std::string& declared, SQLSMALLINT sqlType) {
    if (contains(kBinarySqlTypes, sqlType)) return CellReader::Binary;
    switch (groupOf(declared)) {
        case TypeGroup::Whole:
        case TypeGroup::Boolean:
            return CellReader::Whole;
        case TypeGroup::Decimal:
            return CellReader::Real;
        default:
            return CellReader::Text;
    }
}

// SQLite's cells are read by what they hold; a text column keeps number-like texts as texts.
// An expression's ODBC type is the SQLite ODBC driver's guess from its first row: a number
// there says numbers, a text says texts, a Null (reported as a text) says nothing.
CellReader sqliteReader(const std::string& declared, SQLSMALLINT sqlType) {
    if (contains(kBinarySqlTypes, sqlType)) return CellReader::Binary;
    if (declared.empty())
        return contains(kNumericSqlTypes, sqlType) ? CellReader::Parsed : CellReader::Hinted;
    const TypeGroup group = groupOf(declared);
    return group == TypeGroup::Text || group == TypeGroup::Date ? CellReader::Text : CellReader::Parsed;
}

}  // namespace

std::string declaredTypeOf(std::string_view typeName, SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits) {
    const std::string name = typeName.empty() ? std::string(nameOfSqlType(sqlType)) : baseName(typeName);
    if (contains(kLengthTypes, name))
        return name + "(" +
               (size == 0 || size > kLongestDeclared ? std::string("MAX") : std::to_string(size)) + ")";
    if (contains(kScaledTypes, name))
        return name + "(" + std::to_string(size) + "," + std::to_string(digits) + ")";
    return name;
}

ColumnPlan planColumn(const ColumnInfo& column, bool sqliteDatabase) {
    if (sqliteDatabase) {
        const bool expression = column.baseTable.empty();
        std::string declared =
            expression ? std::string()
                       : declaredTypeOf(column.typeName, column.sqlType, column.size, column.digits);
        const CellReader reader = sqliteReader(declared, column.sqlType);
        return {{column.name, std::move(declared)}, reader};
    }
    std::string declared = serverDeclared(column);
    const CellReader reader = serverReader(declared, column.sqlType);
    return {{column.name, std::move(declared)}, reader};
}

}  // namespace ado::odbc
