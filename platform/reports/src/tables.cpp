// Reading a table's rows: a bound recordset, or the table's SQL on the database it logs on to.
#include <cstdio>

#include "ado/connection.h"
#include "ado/recordset.h"
#include "automation/convert.h"
#include "reports/errors.h"
#include "reports/runtime.h"

namespace reports {

namespace {

using automation::Variant;

// A quote inside the text is doubled so that it does not end the literal: O'Neil becomes
// 'O''Neil'.
std::string sqlText(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Fifteen significant digits hide binary rounding noise: 0.1 is written as 0.1, not
// 0.10000000000000001.
std::string sqlNumber(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

std::string sqlLiteral(const Variant& v) {
    if (v.isBoolean()) return v.asBoolean() ? "1" : "0";
    if (v.isDate()) {
        auto d = *v.get_if<automation::Date>();
        // The fraction of a date serial is its time of day. 45000 is written as '2023-03-15', and
        // 45000.5 as '2023-03-15 12:00:00'.
        bool timeOfDay = d.serial != static_cast<double>(static_cast<long long>(d.serial));
        return "'" + automation::Format(v, timeOfDay ? "yyyy-MM-dd hh:mm:ss" : "yyyy-MM-dd") + "'";
    }
    if (v.isNumber()) return sqlNumber(automation::CDbl(v));
    return sqlText(automation::CStr(v));
}

// "{?Name}" stands for the parameter's values as SQL literals, joined by ",", or NULL.
std::string withParameters(const std::string& sql, const Definition& report, const ParameterValues& values,
                           const std::string& table) {
    std::string out;
    std::size_t at = 0;
    // at marks the end of the text already copied. With the values 3 and 5, "IN ({?Ids})" becomes
    // "IN (3,5)"; with no values it becomes "IN (NULL)".
    for (std::size_t open; (open = sql.find("{?", at)) != std::string::npos;) {
        std::size_t close = sql.find('}', open);
        // A "{?" that is never closed is no placeholder; the rest of the SQL is copied unchanged.
        if (close == std::string::npos) break;
        std::string name = sql.substr(open + 2, close - open - 2);
        int index = report.parameterIndex(name);
        if (index < 0)
            fail(errBadDefinition, "The SQL of the table \"" + table + "\" names the parameter \"" + name +
                                       "\", which the report does not define");
        std::string literals;
        for (const Variant& v : values[static_cast<std::size_t>(index)])
            literals += (literals.empty() ? "" : ",") + sqlLiteral(v);
        out += sql.substr(at, open - at) + (literals.empty() ? "NULL" : literals);
        at = close + 1;
    }
    return out + sql.substr(at);
}

std::shared_ptr<ado::Connection> logOn(const DatabaseTable& table) {
    auto connection = ado::Connection::create();
    try {
        connection->open(table.connectionString());
    } catch (const automation::ComError& e) {
        fail(errLogOnFailed,
             "The table \"" + table.name() + "\" cannot log on to its database: " + e.description());
    }
    return connection;
}

}  // namespace

std::shared_ptr<const DataSet> DatabaseTable::read(const Definition& report,
                                                   const ParameterValues& parameters) const {
    // Sources are tried in a fixed order: rows already held, a feed still being read, the given
    // recordset, then the table's SQL.
    if (rows_) return rows_;
    // An unfinished feed is read to its end and its rows are used, because a second reader would
    // move the same recordset cursor under it.
    if (auto reading = reading_.lock(); reading && !reading->done()) {
        reading->readAll();
        return reading->rows();
    }
    if (recordset_) return std::make_shared<const DataSet>(DataSet::read(*recordsetRows(recordset_)));
    if (!definition_.sql)
        fail(errNoData,
             "The table \"" + name() + "\" has no data: it needs a recordset given by SetPrivateData");
    auto connection = logOn(*this);
    auto recordset = connection->execute(withParameters(*definition_.sql, report, parameters, name()));
    // All rows are copied out before the closes below, since the row source only walks the open
    // recordset.
    auto rows = std::make_shared<const DataSet>(DataSet::read(*recordsetRows(recordset)));
    recordset->close();
    connection->close();
    return rows;
}

// Returns null when rows are already held or no recordset was given; the caller then has to use
// read().
std::shared_ptr<RowFeed> DatabaseTable::feed() const {
    if (rows_ || !recordset_) return nullptr;
    // The old and the new feed would share one cursor, so an older one still alive is cut off
    // before the new one is made. reading_ does not keep a feed alive; the caller owns it.
    if (auto reading = reading_.lock()) reading->cutOff();
    auto made = std::make_shared<RowFeed>(recordsetRows(recordset_));
    reading_ = made;
    return made;
}

// Without SQL there is no database to reach, so having rows or a recordset counts as connected.
// With SQL it only logs on and closes again; the query is not run.
bool DatabaseTable::testConnectivity() const {
    if (!definition_.sql) return rows_ || recordset_;
    try {
        logOn(*this)->close();
        return true;
    } catch (const automation::ComError&) {
        return false;
    }
}

}  // namespace reports
