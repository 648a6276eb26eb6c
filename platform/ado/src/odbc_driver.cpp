// Databases through unixODBC: SQL Server (FreeTDS by default) and, for tests and small
// installations, a SQLite file through the SQLite ODBC driver. What the database is decides
// the dialect and the ways below, not which driver reaches it.
#include <array>
#include <charconv>

#include "ado/sql_tokenizer.h"
#include "driver.h"
#include "errors.h"
#include "odbc_catalog.h"
#include "odbc_fill.h"
#include "odbc_handles.h"
#include "odbc_params.h"
#include "odbc_session.h"
#include "odbc_statements.h"

namespace ado::driver {
namespace {

// What differs between SQL Server and a SQLite file reached through ODBC.
struct OdbcFlavour {
    Dialect dialect;
    bool statementAtATime;  // the SQLite ODBC driver refuses more than one statement a call
    bool sqliteErrorCodes;  // native errors are SQLite's result codes
    odbc::DateBinding dates;
    bool beginImmediate;    // SQLite's write lock taken at BEGIN, as the embedded driver takes it
    bool describeByPragma;  // table descriptions from pragma_table_info, else the ODBC catalog
    bool sqliteCells;       // cells read by what they hold, expressions typed by their values
};

constexpr OdbcFlavour kSqlite{Dialect::Sqlite, true, true, odbc::DateBinding::AsText, true, true, true};
constexpr OdbcFlavour kSqlServer{Dialect::TSql, false, false, odbc::DateBinding::AsTimestamp,
                                 false,         false, false};

// The same file the host and the adapter write: as the embedded driver sets it up.
constexpr std::array<std::string_view, 2> kSqliteSetUp = {"PRAGMA journal_mode=WAL",
                                                          "PRAGMA busy_timeout=5000"};
// The system writes date literals as 'yyyy-MM-dd', which SQL Server otherwise reads by the login's
// language (day and month swapped for some).
constexpr std::array<std::string_view, 1> kSqlServerSetUp = {"SET DATEFORMAT ymd"};

// The SQLite ODBC driver would otherwise create a missing file; other drivers ignore the key.
constexpr std::string_view kNeverCreate = ";NoCreat=1";

long long number(const std::string& text) {
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

class OdbcSession final : public Session {
public:
    OdbcSession(const std::string& connectionString, std::string password, std::optional<Dialect> kind)
        : password_(std::move(password)),
          link_(environment_, connectionString + std::string(kNeverCreate), context()) {
        flavour_ = &flavourOf(kind);
        if (flavour_->dialect == Dialect::Sqlite)
            for (auto pragma : kSqliteSetUp) run(pragma, {}, nullptr);
        else if (isSqlServer())
            for (auto setting : kSqlServerSetUp) run(setting, {}, nullptr);
    }

    Dialect dialect() const override { return flavour_->dialect; }

    long long run(std::string_view sql, std::span<const Param> params, RecordData* rows) override {
        return flavour_->statementAtATime ? runEach(sql, params, rows) : runBatch(sql, params, rows);
    }

    std::optional<TableInfo> describeTable(std::string_view name) override {
        TableInfo table = flavour_->describeByPragma ? describeByPragma(name)
                                                     : odbc::describeByCatalog(link_, name, context());
        if (table.columns.empty()) return std::nullopt;
        return table;
    }

    void begin() override {
        if (flavour_->beginImmediate) {
            run("BEGIN IMMEDIATE", {}, nullptr);
        } else {
            link_.check(SQLSetConnectAttr(link_.get(), SQL_ATTR_AUTOCOMMIT,
                                          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
                        context());
        }
        inTransaction_ = true;
    }

    void commit() override {
        if (flavour_->beginImmediate) {
            run("COMMIT", {}, nullptr);
        } else {
            link_.check(SQLEndTran(SQL_HANDLE_DBC, link_.get(), SQL_COMMIT), context());
            autocommit();
        }
        inTransaction_ = false;
    }

    void rollback() noexcept override {
        if (!inTransaction_) return;
        inTransaction_ = false;
        if (flavour_->beginImmediate) {
            try {
                run("ROLLBACK", {}, nullptr);
            } catch (...) {
                // Nothing more can be done; the database drops the transaction with the link.
            }
            return;
        }
        SQLEndTran(SQL_HANDLE_DBC, link_.get(), SQL_ROLLBACK);
        autocommit();
    }

private:
    odbc::ErrorContext context() const { return {password_, flavour_ && flavour_->sqliteErrorCodes}; }

    const OdbcFlavour& flavourOf(std::optional<Dialect> kind) const {
        if (!kind) {
            const std::string dbms = sql::upperAscii(link_.info(SQL_DBMS_NAME));
            kind = dbms.find("SQLITE") != std::string::npos ? Dialect::Sqlite : Dialect::TSql;
        }
        return *kind == Dialect::Sqlite ? kSqlite : kSqlServer;
    }

    // The session settings are SQL Server's own: a file driven the SQL Server way does without them.
    bool isSqlServer() const {
        return sql::upperAscii(link_.info(SQL_DBMS_NAME)).find("SQL SERVER") != std::string::npos;
    }

    void autocommit() noexcept {
        SQLSetConnectAttr(link_.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                          0);
    }

    // With values, the text is prepared first: only then does the driver know its markers.
    void execute(const odbc::Statement& st, std::string_view text, std::span<const Param> params = {}) const {
        auto* chars = reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.data()));
        const auto length = static_cast<SQLINTEGER>(text.size());
        if (params.empty()) {
            st.check(SQLExecDirect(st.get(), chars, length), context());
            return;
        }
        st.check(SQLPrepare(st.get(), chars, length), context());
        const odbc::BoundParams bound(st, params, flavour_->dates, context());
        st.check(SQLExecute(st.get()), context());
    }

    // One statement a call: the first that answers columns fills `rows`.
    long long runEach(std::string_view sql, std::span<const Param> params, RecordData* rows) {
        long long changed = -1;
        for (std::string_view statement : odbc::splitStatements(sql)) {
            odbc::Statement st(link_);
            execute(st, statement, params);
            params = {};  // the values belong to the first statement
            if (rows && st.columnCount(context()) > 0) {
                odbc::fillRows(st, flavour_->sqliteCells, *rows, context());
                rows = nullptr;
            }
            if (odbc::changesRows(statement)) changed = st.rowCount(context());
        }
        return changed;
    }

    // The whole text at once, its results one after the other; a count without columns is
    // what a statement changed (SQL Server answers -1 for the others).
    long long runBatch(std::string_view sql, std::span<const Param> params, RecordData* rows) {
        odbc::Statement st(link_);
        execute(st, sql, params);
        long long changed = -1;
        for (;;) {
            if (st.columnCount(context()) > 0) {
                if (rows) odbc::fillRows(st, flavour_->sqliteCells, *rows, context());
                rows = nullptr;
            } else if (const SQLLEN count = st.rowCount(context()); count >= 0) {
                changed = count;
            }
            const SQLRETURN rc = SQLMoreResults(st.get());
            if (rc == SQL_NO_DATA) break;
            st.check(rc, context());
        }
        return changed;
    }

    TableInfo describeByPragma(std::string_view name) {
        odbc::Statement st(link_);
        const Param table{Param::Kind::Text, 0, 0, std::string(name)};
        execute(st, "SELECT name, type, pk FROM pragma_table_info(?)", {&table, 1});
        TableInfo info{std::string(name), {}};
        for (const auto& row : odbc::readAllAsText(st, context()))
            info.columns.push_back({row[0], row[1], static_cast<int>(number(row[2]))});
        return info;
    }

    std::string password_;                  // only to keep it out of the driver's messages
    const OdbcFlavour* flavour_ = nullptr;  // known once connected
    odbc::Environment environment_;
    odbc::Link link_;
    bool inTransaction_ = false;
};

}  // namespace

std::unique_ptr<Session> openOdbcAs(const std::string& odbcConnectionString, const std::string& password,
                                    std::optional<Dialect> kind) {
    return std::make_unique<OdbcSession>(odbcConnectionString, password, kind);
}

std::unique_ptr<Session> openOdbc(const std::string& odbcConnectionString, const std::string& password) {
    return openOdbcAs(odbcConnectionString, password, std::nullopt);
}

}  // namespace ado::driver
