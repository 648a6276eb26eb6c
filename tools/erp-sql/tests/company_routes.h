#pragma once
// A demo company's database reached through ODBC: the SQLite ODBC driver named by
// LUMARCK_ODBC_DRIVER, a settings file whose server is not "(sqlite)" and whose database is
// the file's absolute path.
#include <demo/company.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace erpsqltest {

inline const std::string kSqliteOdbcDriver = LUMARCK_SQLITE_ODBC_DRIVER;

class SqliteOdbcDriver {
public:
    SqliteOdbcDriver() { setenv("LUMARCK_ODBC_DRIVER", kSqliteOdbcDriver.c_str(), 1); }
    ~SqliteOdbcDriver() { unsetenv("LUMARCK_ODBC_DRIVER"); }
    SqliteOdbcDriver(const SqliteOdbcDriver&) = delete;
    SqliteOdbcDriver& operator=(const SqliteOdbcDriver&) = delete;
};

// A settings file "PELTA.<name>" in `folder` with only the [Ligação] section.
inline std::filesystem::path writeSettings(const std::filesystem::path& folder, const std::string& name,
                                           const std::string& servidor, const std::string& empresa,
                                           const std::string& password = "") {
    const auto file = folder / ("PELTA." + name);
    std::ofstream(file, std::ios::binary) << "[Ligação]\r\nServidor=" << servidor << "\r\nEmpresa=" << empresa
                                          << "\r\nUser=demo\r\nPassWord=" << password << "\r\n";
    return file;
}

inline std::filesystem::path odbcSettingsFor(const demo::CompanyFiles& company,
                                             const std::filesystem::path& folder) {
    return writeSettings(folder, "ODBC", "odbc-host", std::filesystem::absolute(company.database).string());
}

}  // namespace erpsqltest
