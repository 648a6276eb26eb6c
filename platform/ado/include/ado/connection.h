#pragma once
// A connection to the company database. The driver is chosen by the connection string;
// the SQL dialect by the database behind it: SQLite gets the system's T-SQL rewritten.
#include <automation/object.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ado/types.h"

namespace ado {

class Recordset;
class RecordData;
class SchemaCache;
struct TableInfo;
namespace driver {
class Session;
struct Param;
}

class Connection : public automation::Dispatchable<Connection> {
public:
    Connection();
    ~Connection() override;
    static std::shared_ptr<Connection> create() { return std::make_shared<Connection>(); }
    static const automation::MemberTable<Connection>& members();
    std::string typeName() const override { return "Connection"; }

    // An OLE DB-style string; a user and password given apart take the place of the string's.
    void open(std::string_view connectionString, std::string_view user = {}, std::string_view password = {});
    void close();
    ObjectStateEnum state() const;
    // The string as opened, without its password.
    std::string connectionString() const;
    void setConnectionString(std::string_view text);

    // Runs a text; a query answers an open recordset, a command a closed one.
    std::shared_ptr<Recordset> execute(std::string_view sql, long* recordsAffected = nullptr);

    // For the recordset layer: system texts (traced, then put in the database's dialect)...
    void query(std::string_view sql, RecordData& into);
    long long command(std::string_view sql);
    // ...and statements the data layer writes itself, portable as they stand (traced too).
    long long written(std::string_view sql, const std::vector<driver::Param>& params);
    driver::Session& session();
    const TableInfo* table(std::string_view name);

private:
    automation::Variant executeLateBound(automation::Args& args);
    template <class F>
    decltype(auto) guarded(F&& f);
    std::string prepare(std::string_view sql);

    std::unique_ptr<driver::Session> session_;
    std::unique_ptr<SchemaCache> schema_;
    std::string connectionString_;  // as given, password included: only for Open
    std::string password_;          // only to keep it out of the driver's messages
};

}  // namespace ado
