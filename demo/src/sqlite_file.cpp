/*
 * Opens or creates a SQLite database and runs SQL text on it, turning failures into CompanyError.
 */
#include "sqlite_file.h"

#include <sqlite3.h>

#include "demo/company.h"

namespace demo {

void SqliteFile::Closer::operator()(sqlite3* db) const { sqlite3_close(db); }

SqliteFile::SqliteFile(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(db);  // a failed open still hands back a handle that must be closed
    if (rc != SQLITE_OK) {
        throw CompanyError("cannot create " + file.string() + ": " + sqlite3_errmsg(db));
    }
}

void SqliteFile::execute(const std::string& sql) {
    char* message = nullptr;
    // Stops at the first failing statement; a transaction left open is rolled back when the handle
    // closes.
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return;
    // Copied before the free below.
    const std::string text = message ? message : sqlite3_errmsg(db_.get());
    sqlite3_free(message);
    throw CompanyError("SQLite: " + text);
}

}  // namespace demo
