#pragma once
// The company database opened as the extension opens it.
#include <ostrelim/data_access.h>

#include <filesystem>
#include <memory>
#include <string>

namespace erpsql {

// The OLE DB string the extension builds from the settings file's [Ligação] values: provider,
// server and database, then the login, or integrated security when neither user nor password
// is given.
std::string connectionStringFor(const std::string& servidor, const std::string& baseDados,
                                const std::string& utilizador, const std::string& password);

// Reads the settings file with OstrelimLeitorLigacao and opens its database through
// OstrelimDataAccess. A missing file raises 53; a database that cannot be opened raises the
// driver's error.
std::shared_ptr<maker::OstrelimDataAccess> openCompany(const std::filesystem::path& settings);

}  // namespace erpsql
