#pragma once
// The seam between the recordset layer and a database driver (embedded SQLite, ODBC).
// A driver runs texts already in its database's dialect; choosing and applying the dialect
// is the connection's business, by what the database is, not by which driver reaches it.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ado/schema.h"
#include "record_data.h"

namespace ado::driver {

enum class Dialect { TSql, Sqlite };

// A value bound to a "?" of a statement the data layer writes itself (the batch save).
struct Param {
    enum class Kind { Null, Integer, Real, Text, DateTime } kind = Kind::Null;
    int64_t integer = 0;
    double real = 0;       // Real; DateTime as an automation date serial
    std::string text;
};

class Session {
public:
    virtual ~Session() = default;

    virtual Dialect dialect() const = 0;

    // Runs every statement of `sql`. The first one that answers columns fills `rows`
    // (columns, then rows, then finishFill); null `rows` discards them. Answers the rows
    // changed by the last statement that changes rows, or -1 when none did.
    // Failures raise ComError with the driver's own message.
    virtual long long run(std::string_view sql, std::span<const Param> params, RecordData* rows) = 0;

    // The table's columns and key, or nothing when the database has no such table.
    virtual std::optional<TableInfo> describeTable(std::string_view name) = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;

    // Kept by ado::Transaction: how many are open on this session, and whether one inside the
    // outermost was rolled back, so that the outermost may no longer commit.
    int transactionDepth = 0;
    bool rollbackOnly = false;
};

// Raise -2147467259 with the driver's message when the database cannot be opened.
std::unique_ptr<Session> openSqlite(const std::string& file);
std::unique_ptr<Session> openOdbc(const std::string& odbcConnectionString, const std::string& password);

}  // namespace ado::driver
