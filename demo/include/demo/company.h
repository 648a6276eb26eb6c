#pragma once
#include <filesystem>
#include <stdexcept>
#include <string_view>

// The demo company: a settings file "PELTA.<code>" and its SQLite database, created from the
// schema, data and settings template built into this library.
namespace demo {

inline constexpr std::string_view kDemoCode = "DEMO";

// A company that cannot be created; the text says why.
class CompanyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CompanyOptions {
    bool overwrite = false;  // replace a company of the same code in the same folder
};

struct CompanyFiles {
    std::filesystem::path settings;  // <folder>/PELTA.<code>
    std::filesystem::path database;  // <folder>/<code>.db, named relative in the settings
};

// Creates the folder when missing, then the database and the settings file. Refuses an empty
// code, one holding "/", "\", ".." or a control character, and an existing company unless
// options.overwrite.
CompanyFiles createCompany(const std::filesystem::path& folder, std::string_view code,
                           const CompanyOptions& options = {});

// Where the extension looks for settings files: the maker's shared data folder followed by
// "marvolt" (automation::companyFolder).
std::filesystem::path defaultCompanyFolder();

}  // namespace demo
