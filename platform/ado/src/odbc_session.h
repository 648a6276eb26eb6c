#pragma once
// The ODBC session with the database's kind given instead of asked of the driver.
#include <memory>
#include <optional>
#include <string>

#include "driver.h"

namespace ado::driver {

// As openOdbc, which asks the driver (SQL_DBMS_NAME) whether the database is SQLite; a given
// kind lets SQL Server's ways (batches, the catalog, the driver's transactions, timestamps)
// run on a SQLite file.
std::unique_ptr<Session> openOdbcAs(const std::string& odbcConnectionString, const std::string& password,
                                    std::optional<Dialect> kind);

}  // namespace ado::driver
