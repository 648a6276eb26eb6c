/*
 * Wraps an SQLite connection and its prepared statements so that failures surface as CompanyError.
 * Binding calls fill parameters in order through next_; run() then steps once and rewinds, while
 * nextRow() stays on the row so its columns can be read. A Statement points at its Database, which
 * must therefore outlive it and stay in place.
 */
#include "sqlite_db.h"

#include "demo/company.h"

namespace demo::gen {

Database::Database(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Owned before rc is looked at, since SQLite usually hands out a handle even when opening
    // fails, and that one must be closed too.
    db_.reset(db);
    if (rc != SQLITE_OK) throw CompanyError("cannot open " + file.string() + ": " + sqlite3_errstr(rc));
}

void Database::check(int rc) const {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    throw CompanyError(std::string("SQLite: ") + sqlite3_errmsg(db_.get()));
}

void Database::execute(const std::string& sql) {
    check(sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr));
}

Statement Database::prepare(std::string_view sql) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                             &st, nullptr));
    return Statement(*this, st);
}

Statement& Statement::text(std::string_view value) {
    db_->check(sqlite3_bind_text(st_.get(), next_++, value.data(), static_cast<int>(value.size()),
                                 SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::integer(int64_t value) {
    db_->check(sqlite3_bind_int64(st_.get(), next_++, value));
    return *this;
}

Statement& Statement::real(double value) {
    db_->check(sqlite3_bind_double(st_.get(), next_++, value));
    return *this;
}

Statement& Statement::null() {
    db_->check(sqlite3_bind_null(st_.get(), next_++));
    return *this;
}

void Statement::run() {
    const int rc = sqlite3_step(st_.get());
    // Reset comes before the check, so a failed step still leaves the statement ready for new
    // values, bound from 1 again.
    sqlite3_reset(st_.get());
    next_ = 1;
    db_->check(rc);
}

bool Statement::nextRow() {
    const int rc = sqlite3_step(st_.get());
    db_->check(rc);
    return rc == SQLITE_ROW;
}

std::string Statement::columnText(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_.get(), column));
    // A NULL column becomes an empty string; callers that must tell them apart use columnIsNull.
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_.get(), column)))
             : std::string();
}

}  // namespace demo::gen
