#pragma once
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace ostrelim_test {

// A small company database of our own, so these tests do not hang on the demo's data.
inline void createDatabase(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot create " + file.string());
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string error = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error(error);
}

inline std::string sqliteConnectionString(const std::filesystem::path& file) {
    return "Provider=MSDataShape;Data Provider=SQLOLEDB;Data Source=(sqlite);Initial Catalog=" +
           file.string() + ";Integrated Security=SSPI;";
}

}  // namespace ostrelim_test
