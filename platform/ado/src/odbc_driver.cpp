// SQL Server through ODBC. The connection string mapping is ready (connection_string.cpp);
// the driver itself is not part of this build, and says so rather than failing obscurely.
#include "driver.h"
#include "errors.h"

namespace ado::driver {

std::unique_ptr<Session> openOdbc(const std::string&, const std::string&) {
    err::raise(err::kProviderFailure, "The ODBC driver for SQL Server is not available in this build.");
}

}  // namespace ado::driver
