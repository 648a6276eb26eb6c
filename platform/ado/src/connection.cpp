/*
 * Holds one driver session and sends SQL through it, for typed and late-bound callers alike. Texts
 * given to query, command and execute pass through prepare, which traces them and rewrites them
 * for SQLite; the driver then runs them, and the cached table descriptions are dropped if the text
 * may have changed the tables. The session and its schema cache are set up together by open and
 * released together by close, and calls that need the database raise while there is no session.
 */
#include "ado/connection.h"

#include <automation/com_error.h>

#include "ado/connection_string.h"
#include "ado/recordset.h"
#include "ado/sql_tokenizer.h"
#include "ado/sqlite_dialect.h"
#include "ado/trace.h"
#include "driver.h"
#include "errors.h"
#include "recordset_core.h"
#include "schema_cache.h"

namespace ado {
namespace {

using automation::Args;
using automation::Variant;

[[noreturn]] void unusable() {
    err::raise(err::kConnectionUnusable,
               "The connection cannot be used to perform this operation. It is either closed or invalid in this "
               "context.");
}

// Whether a text may change what tables there are, so the cached descriptions go.
bool changesSchema(std::string_view sql) {
    for (const auto& t : sql::tokenize(sql)) {
        if (!t.isSignificant()) continue;
        // The whole text is searched because it may hold several statements. Only plain words
        // count, so 'DROP' in a string literal or a column named [Create] does not match.
        if (t.isWord("CREATE") || t.isWord("ALTER") || t.isWord("DROP")) return true;
    }
    return false;
}

}  // namespace

Connection::Connection() = default;
Connection::~Connection() = default;

template <class F>
decltype(auto) Connection::guarded(F&& f) {
    // The error keeps its number and source; only the description is masked. Without a password
    // the original exception travels on unchanged.
    try {
        return std::forward<F>(f)();
    } catch (const automation::ComError& e) {
        if (password_.empty()) throw;
        throw automation::ComError(e.number(), withoutSecret(e.description(), password_), e.source());
    }
}

void Connection::open(std::string_view connectionString, std::string_view user, std::string_view password) {
    if (session_) err::objectOpen();
    std::string text(connectionString.empty() ? std::string_view(connectionString_) : connectionString);
    // Appended at the end because the parser lets a later key replace an earlier one: "User
    // ID=a;User ID=b" connects as b. The extra ";" does no harm when the text is empty or already
    // ends in one.
    if (!user.empty()) text += ";User ID=" + quoteOleDbValue(user);
    if (!password.empty()) text += ";Password=" + quoteOleDbValue(password);

    const ConnectionTarget target = resolveConnection(text);
    std::unique_ptr<driver::Session> session;
    if (const auto* file = std::get_if<SqliteTarget>(&target)) {
        if (file->file.empty())
            err::raise(err::kProviderFailure, "No database file is named (Initial Catalog) for the SQLite database.");
        password_.clear();
        session = driver::openSqlite(file->file);
    } else {
        const auto& odbc = std::get<OdbcTarget>(target);
        // Set before the driver is called, so that a failed login whose message repeats the
        // password is already masked by guarded.
        password_ = odbc.password;
        session = guarded([&] { return driver::openOdbc(odbc.connectionString, odbc.password); });
    }
    // The members take the session only once it is open, so a failure above leaves state() at
    // closed.
    session_ = std::move(session);
    schema_ = std::make_unique<SchemaCache>(*session_);
    // The arguments are kept with the text, so after close() an open with nothing given connects
    // the same way.
    connectionString_ = text;
}

void Connection::close() {
    if (!session_) err::objectClosed();
    // The cache is built on the session, so it goes first.
    schema_.reset();
    session_.reset();
    password_.clear();
}

ObjectStateEnum Connection::state() const { return session_ ? adStateOpen : adStateClosed; }

std::string Connection::connectionString() const {
    return connectionString_.empty() ? std::string() : ConnectionProperties::parse(connectionString_).textWithoutPassword();
}

void Connection::setConnectionString(std::string_view text) {
    if (session_) err::objectOpen();
    ConnectionProperties::parse(text);  // refuse a malformed one now
    connectionString_ = std::string(text);
}

driver::Session& Connection::session() {
    if (!session_) unusable();
    return *session_;
}

// The pointer comes from the cache, which a CREATE, ALTER or DROP clears; ask again after such a
// statement instead of keeping it.
const TableInfo* Connection::table(std::string_view name) {
    if (!schema_) unusable();
    return guarded([&] { return schema_->table(name); });
}

std::string Connection::prepare(std::string_view sql) {
    if (!session_) unusable();
    traceSql(sql);
    if (session_->dialect() != driver::Dialect::Sqlite) return std::string(sql);
    // The rewrite asks the schema cache for column types and may reach the driver through it,
    // hence the guard.
    return guarded([&] { return rewriteForSqlite(sql, *schema_); });
}

void Connection::query(std::string_view sql, RecordData& into) {
    const std::string text = prepare(sql);
    guarded([&] { session_->run(text, {}, &into); });
    // Cleared after the run, since the rewrite has just used the cache and may have filled it with
    // the old description.
    if (changesSchema(sql)) schema_->clear();
}

long long Connection::command(std::string_view sql) {
    const std::string text = prepare(sql);
    const long long changed = guarded([&] { return session_->run(text, {}, nullptr); });
    if (changesSchema(sql)) schema_->clear();
    return changed;
}

// The text goes to the driver without a rewrite, so the caller must write SQL that the session's
// own dialect accepts, with one "?" for each parameter in order.
long long Connection::written(std::string_view sql, const std::vector<driver::Param>& params) {
    if (!session_) unusable();
    traceSql(sql);
    return guarded([&] { return session_->run(sql, params, nullptr); });
}

std::shared_ptr<Recordset> Connection::execute(std::string_view sql, long* recordsAffected) {
    RecordData rows;
    const std::string text = prepare(sql);
    const long long changed = guarded([&] { return session_->run(text, {}, &rows); });
    if (changesSchema(sql)) schema_->clear();
    if (recordsAffected) *recordsAffected = static_cast<long>(changed);
    auto rs = Recordset::create();
    // The recordset gets the caller's own text, not the rewritten one, and a shared hold on this
    // connection. shared_from_this throws unless a shared_ptr owns the connection.
    rs->adopt(std::move(rows), sql, std::static_pointer_cast<Connection>(shared_from_this()));
    return rs;
}

Variant Connection::executeLateBound(Args& args) {
    if (args.empty()) automation::raiseWrongArguments("Execute");
    long affected = -1;
    auto rs = execute(automation::CStr(args[0]), &affected);
    // The row count goes back by overwriting the caller's second argument, when there is one.
    if (args.size() > 1) args[1] = Variant(static_cast<int32_t>(affected));
    return Variant(rs);
}

const automation::MemberTable<Connection>& Connection::members() {
    using Table = automation::MemberTable<Connection>;
    static const Table table = [] {
        Table t;
        // An argument left out, at the end or in between, reads as "", which open takes as not
        // given.
        auto text = [](const Args& args, std::size_t i) {
            return i < args.size() && !args[i].isMissing() ? automation::CStr(args[i]) : std::string();
        };
        t.method("Open", [text](Connection& c, Args& args) {
            c.open(text(args, 0), text(args, 1), text(args, 2));
            return Variant();
        });
        t.method("Close", [](Connection& c, Args&) {
            c.close();
            return Variant();
        });
        t.get("State", [](Connection& c, Args&) { return Variant(static_cast<int32_t>(c.state())); });
        t.method("Execute", [](Connection& c, Args& args) { return c.executeLateBound(args); });
        t.get("ConnectionString", [](Connection& c, Args&) { return Variant(c.connectionString()); });
        t.let("ConnectionString", [](Connection& c, Args& args) {
            if (args.empty()) automation::raiseWrongArguments("ConnectionString");
            // The assigned value is the last argument.
            c.setConnectionString(automation::CStr(args.back()));
            return Variant();
        });
        return t;
    }();
    return table;
}

}  // namespace ado
