#pragma once
#include <ado/connection.h>
#include <ado/recordset.h>
#include <automation/object.h>

#include <cstdint>
#include <memory>
#include <string>

namespace maker {

// Holds the company database connection. Every member ends with `ok`:
// - false, with nothing done, when there is nothing to work on: no open connection (or, for
//   AbrirLigacao, an empty connection string);
// - true once the work is done;
// - never reached when the database fails: the call raises the driver's error instead, so a
//   failed query or save is never taken for a success.
// The leading text of ExecutarComando, AbrirRecordset and GravarRecordset names the caller; a
// database error carries it as its source ("" leaves the library's own). AbrirRecordset's two
// numbers are ADO's cursor type and options; the recordsets are always client-side and static,
// so -1 (unspecified) and 0 are what callers pass and any other value is taken the same way.
class OstrelimDataAccess : public automation::Dispatchable<OstrelimDataAccess> {
public:
    using RecordsetRef = std::shared_ptr<ado::Recordset>;
    using ConnectionRef = std::shared_ptr<ado::Connection>;

    static const automation::MemberTable<OstrelimDataAccess>& members();
    std::string typeName() const override { return "OstrelimDataAccess"; }

    void FecharLigacao(bool& ok);
    void ExecutarComando(const std::string& origem, const std::string& sql, bool& ok);
    // `recordset` becomes a new recordset of the query's rows.
    void AbrirRecordset(const std::string& origem, const std::string& sql, RecordsetRef& recordset,
                        std::int32_t tipoCursor, std::int32_t opcoes, bool& ok);
    // An OLE DB-style connection string. An open connection is replaced only once the new one is open.
    void AbrirLigacao(const std::string& ligacao, bool& ok);
    // Writes the added, changed and deleted rows in one transaction; 91 without a recordset.
    void GravarRecordset(const std::string& origem, RecordsetRef& recordset, bool& ok);
    // `ligacao` becomes the open connection itself, shared with the caller.
    void ObterLigacao(ConnectionRef& ligacao, bool& ok);

private:
    bool isOpen() const;

    ConnectionRef connection_;
};

}  // namespace maker
