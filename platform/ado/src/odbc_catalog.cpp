/*
 * Builds a table's description from two catalog queries whose results are read as text by column
 * position. The column query may answer several tables and schemas, so its rows are narrowed to
 * the exact name and then to one schema. That schema also goes into the key query, which marks the
 * columns already collected.
 */
#include "odbc_catalog.h"

#include <algorithm>
#include <charconv>

#include "ado/sql_tokenizer.h"
#include "odbc_columns.h"
#include "odbc_fill.h"

namespace ado::odbc {
namespace {

// The catalog's columns, 0-based: SQLColumns' first, then SQLPrimaryKeys' key sequence.
constexpr std::size_t kSchemaColumn = 1, kTableColumn = 2, kNameColumn = 3, kSqlTypeColumn = 4,
                      kTypeNameColumn = 5, kSizeColumn = 6, kDigitsColumn = 8, kKeySequenceColumn = 4;

using Rows = std::vector<std::vector<std::string>>;

// Text without leading digits, or a number out of range, gives 0.
long long number(const std::string& text) {
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// ODBC takes non-const pointers even for input. The view need not end in a zero byte, so its
// length must be passed along.
SQLCHAR* chars(std::string_view text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.data())); }

// SQLColumns takes a pattern ("_" matches any character): only the table itself is kept.
Rows columnsOf(const Link& link, std::string_view name, const ErrorContext& context) {
    Statement st(link);
    st.check(SQLColumns(st.get(), nullptr, 0, nullptr, 0, chars(name), static_cast<SQLSMALLINT>(name.size()),
                        nullptr, 0),
             context);
    Rows rows = readAllAsText(st, context);
    std::erase_if(rows, [&](const auto& r) { return !sql::equalsNoCase(r[kTableColumn], name); });
    return rows;
}

// Without a schema spelled exactly "dbo", the first row decides.
std::string chosenSchema(const Rows& rows) {
    if (rows.empty()) return {};
    const auto dbo =
        std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r[kSchemaColumn] == "dbo"; });
    return (dbo != rows.end() ? *dbo : rows.front())[kSchemaColumn];
}

void markKey(const Link& link, TableInfo& table, const std::string& schema, const ErrorContext& context) {
    Statement st(link);
    // An empty schema is passed as null, leaving the schema open.
    st.check(SQLPrimaryKeys(st.get(), nullptr, 0, schema.empty() ? nullptr : chars(schema),
                            static_cast<SQLSMALLINT>(schema.size()), chars(table.name),
                            static_cast<SQLSMALLINT>(table.name.size())),
             context);
    // Key sequences start at 1, so columns outside the key keep their 0.
    for (const auto& r : readAllAsText(st, context))
        for (auto& c : table.columns)
            if (sql::equalsNoCase(c.name, r[kNameColumn]))
                c.keyPosition = static_cast<int>(number(r[kKeySequenceColumn]));
}

}  // namespace

TableInfo describeByCatalog(const Link& link, std::string_view name, const ErrorContext& context) {
    TableInfo table{std::string(name), {}};
    const Rows rows = columnsOf(link, name, context);
    const std::string schema = chosenSchema(rows);
    for (const auto& r : rows) {
        // Same-named tables in two schemas would otherwise merge into one column list.
        if (r[kSchemaColumn] != schema) continue;
        const ColumnInfo column{r[kNameColumn],
                                r[kTypeNameColumn],
                                static_cast<SQLSMALLINT>(number(r[kSqlTypeColumn])),
                                static_cast<SQLULEN>(number(r[kSizeColumn])),
                                static_cast<SQLSMALLINT>(number(r[kDigitsColumn])),
                                {}};
        // planColumn settles the declared type: NVARCHAR of size 50 becomes "NVARCHAR(50)", of
        // size 0 "NVARCHAR(MAX)".
        table.columns.push_back({r[kNameColumn], planColumn(column, false).desc.declaredType, 0});
    }
    // An unknown table costs no key query and returns without columns.
    if (!table.columns.empty()) markKey(link, table, schema, context);
    return table;
}

}  // namespace ado::odbc
