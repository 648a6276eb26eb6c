// The embedded driver: one SQLite file, shared with the other processes of the system.
#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "ado/sql_tokenizer.h"
#include "automation/com_error.h"
#include "datetime.h"
#include "driver.h"
#include "errors.h"

namespace ado::driver {
namespace {

// The host and the adapter write the same file: readers never block the writer and a
// writer waits its turn instead of failing at once.
constexpr int kBusyTimeoutMs = 5000;

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

long numberFor(int code) {
    switch (code & 0xFF) {
        case SQLITE_CONSTRAINT: return err::kIntegrityViolation;
        case SQLITE_ERROR: return err::kCommandFailed;
        default: return err::kProviderFailure;
    }
}

// sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE; other statements
// (DDL, pragmas) must not report it again as their own.
bool changesRows(sqlite3_stmt* st) {
    if (sqlite3_stmt_readonly(st)) return false;
    for (const auto& t : sql::tokenize(sqlite3_sql(st))) {
        if (!t.isSignificant()) continue;
        return t.isWord("INSERT") || t.isWord("UPDATE") || t.isWord("DELETE") || t.isWord("REPLACE");
    }
    return false;
}

// The company database is a plain file: a name SQLite would read as a URI or as an in-memory
// database names a file in the current folder instead, so nothing written is silently lost.
std::string plainFilePath(const std::string& file) {
    const bool uri = file.size() >= 5 && sql::upperAscii(file.substr(0, 5)) == "FILE:";
    if (uri || file == ":memory:") return "./" + file;
    return file;
}

// WAL mode needs its side files beside the database: a folder that cannot be written fails with
// SQLite's "unable to open database file", which says nothing of the cause.
std::string readOnlyNote(const std::string& file) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(file, ec).parent_path();
    if (ec || !std::filesystem::exists(file, ec) || ::access(folder.c_str(), W_OK) == 0) return {};
    return " (the folder " + folder.string() + " is read-only)";
}

class SqliteSession final : public Session {
public:
    explicit SqliteSession(const std::string& file) : file_(plainFilePath(file)) {
        sqlite3* raw = nullptr;
        // A missing file is an error, never a new empty database.
        const int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        db_.reset(raw);
        if (rc != SQLITE_OK) {
            const std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
            err::raise(err::kProviderFailure, message + ": " + file + readOnlyNote(file));
        }
        sqlite3_extended_result_codes(db_.get(), 1);
        sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
        try {
            run("PRAGMA journal_mode=WAL", {}, nullptr);
        } catch (const automation::ComError& e) {
            const std::string note = readOnlyNote(file);
            if (note.empty()) throw;
            err::raise(e.number(), e.description() + ": " + file + note);
        }
    }

    Dialect dialect() const override { return Dialect::Sqlite; }

    long long run(std::string_view sql, std::span<const Param> params, RecordData* rows) override {
        long long changed = -1;
        bool filled = false;
        const char* next = sql.data();
        const char* end = sql.data() + sql.size();
        while (next < end) {
            sqlite3_stmt* raw = nullptr;
            const char* tail = nullptr;
            check(sqlite3_prepare_v2(db_.get(), next, static_cast<int>(end - next), &raw, &tail));
            StatementPtr st(raw);
            next = tail;
            if (!st) continue;  // blanks or a comment
            bind(st.get(), params);
            params = {};  // the parameters belong to the first statement
            if (sqlite3_column_count(st.get()) > 0 && rows && !filled) {
                fill(st.get(), *rows);
                filled = true;
            } else {
                while (step(st.get()) == SQLITE_ROW) {
                }
            }
            if (changesRows(st.get())) changed = sqlite3_changes64(db_.get());
        }
        return changed;
    }

    std::optional<TableInfo> describeTable(std::string_view name) override {
        StatementPtr st = prepare("SELECT name, type, pk FROM pragma_table_info(?1)");
        sqlite3_bind_text(st.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        TableInfo table{std::string(name), {}};
        while (step(st.get()) == SQLITE_ROW)
            table.columns.push_back({text(st.get(), 0), text(st.get(), 1), sqlite3_column_int(st.get(), 2)});
        if (table.columns.empty()) return std::nullopt;
        return table;
    }

    // IMMEDIATE takes the write lock at once, so two writers wait on the busy timeout
    // instead of failing on a lock upgrade.
    void begin() override { run("BEGIN IMMEDIATE", {}, nullptr); }
    void commit() override { run("COMMIT", {}, nullptr); }
    void rollback() noexcept override {
        if (!sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }

private:
    void check(int rc) const {
        if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) err::raise(numberFor(rc), sqlite3_errmsg(db_.get()));
    }

    int step(sqlite3_stmt* st) const {
        const int rc = sqlite3_step(st);
        check(rc);
        return rc;
    }

    StatementPtr prepare(std::string_view sql) const {
        sqlite3_stmt* raw = nullptr;
        check(sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr));
        return StatementPtr(raw);
    }

    static std::string text(sqlite3_stmt* st, int column) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, column))) : std::string();
    }

    void bind(sqlite3_stmt* st, std::span<const Param> params) const {
        const int count = std::min<int>(static_cast<int>(params.size()), sqlite3_bind_parameter_count(st));
        for (int i = 0; i < count; ++i) {
            const Param& p = params[static_cast<std::size_t>(i)];
            int rc = SQLITE_OK;
            switch (p.kind) {
                case Param::Kind::Null: rc = sqlite3_bind_null(st, i + 1); break;
                case Param::Kind::Integer: rc = sqlite3_bind_int64(st, i + 1, p.integer); break;
                case Param::Kind::Real: rc = sqlite3_bind_double(st, i + 1, p.real); break;
                case Param::Kind::Text:
                    rc = sqlite3_bind_text(st, i + 1, p.text.data(), static_cast<int>(p.text.size()), SQLITE_STATIC);
                    break;
                case Param::Kind::DateTime: {
                    const std::string text = dt::formatSerial(p.real);
                    rc = sqlite3_bind_text(st, i + 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                    break;
                }
            }
            check(rc);
        }
    }

    void fill(sqlite3_stmt* st, RecordData& rows) const {
        const int n = sqlite3_column_count(st);
        std::vector<ColumnDesc> columns;
        columns.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const char* decl = sqlite3_column_decltype(st, i);
            columns.push_back({sqlite3_column_name(st, i), decl ? decl : ""});
        }
        rows.defineColumns(columns);
        while (step(st) == SQLITE_ROW) {
            const std::size_t r = rows.appendRow();
            for (int i = 0; i < n; ++i) {
                const auto column = static_cast<std::size_t>(i);
                Cell cell = Cell::null();
                switch (sqlite3_column_type(st, i)) {
                    case SQLITE_INTEGER: cell = Cell::integer(sqlite3_column_int64(st, i)); break;
                    case SQLITE_FLOAT: cell = Cell::real(sqlite3_column_double(st, i)); break;
                    case SQLITE_NULL: break;
                    case SQLITE_TEXT: {
                        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                        rows.putText(cell, column, {p, static_cast<std::size_t>(sqlite3_column_bytes(st, i))});
                        break;
                    }
                    default: {
                        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, i));
                        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(st, i));
                        cell = Cell::text(rows.storeText({p ? p : "", size}, column));
                        break;
                    }
                }
                rows.set(r, column, cell);
            }
        }
        rows.finishFill();
    }

    std::string file_;
    std::unique_ptr<sqlite3, CloseDatabase> db_;
};

}  // namespace

std::unique_ptr<Session> openSqlite(const std::string& file) { return std::make_unique<SqliteSession>(file); }

}  // namespace ado::driver
