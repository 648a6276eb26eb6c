/*
 * Creates a company as a settings file and a SQLite database in one folder. createCompany refuses
 * a bad code or an existing company, then has both files built under interim names ending in .new
 * and moved over the final ones. NewFiles owns those interim names and clears them when it goes
 * out of scope. The database must be closed and both files written before the old ones are
 * touched.
 */
#include "demo/company.h"

#include <automation/paths.h>
#include <automation/save_file.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "resources.h"
#include "sqlite_file.h"

namespace demo {
namespace {

namespace fs = std::filesystem;
using Tokens = std::vector<std::pair<std::string, std::string>>;

// The search resumes after the inserted value, so a value holding its own token is not expanded
// again. Tokens must not be empty.
std::string replaceTokens(std::string_view text, const Tokens& tokens) {
    std::string out(text);
    for (const auto& [token, value] : tokens) {
        for (auto at = out.find(token); at != std::string::npos; at = out.find(token, at + value.size())) {
            out.replace(at, token.size(), value);
        }
    }
    return out;
}

int currentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// The code names files, so it must stay a plain file name and a single line of the settings.
void checkCode(std::string_view code) {
    // Taking unsigned char keeps UTF-8 bytes such as 0xC3 from turning negative and passing for
    // control characters.
    const bool control =
        std::any_of(code.begin(), code.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (code.empty() || control || code.find_first_of("/\\") != std::string_view::npos ||
        code.find("..") != std::string_view::npos) {
        throw CompanyError("invalid company code \"" + std::string(code) + "\"");
    }
}

CompanyFiles companyFiles(const fs::path& folder, std::string_view code) {
    return {automation::companySettingsFile(folder, code), folder / (std::string(code) + ".db")};
}

// Removes a database with its journal files; false when one of them stays.
bool removeDatabase(const fs::path& file) noexcept {
    bool removed = true;
    // A missing file counts as removed, since fs::remove sets no error for it.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code error;
        fs::remove(file.string() + suffix, error);
        removed = removed && !error;
    }
    return removed;
}

void buildDatabase(const fs::path& file) {
    // Read once, so both tokens agree even at the turn of the year.
    const int year = currentYear();
    const Tokens years = {{"{{ANO_ANTERIOR}}", std::to_string(year - 1)}, {"{{ANO}}", std::to_string(year)}};
    SqliteFile db(file);
    // SQLite cannot switch to WAL inside a transaction, so this comes before BEGIN.
    db.execute("PRAGMA journal_mode=WAL");
    db.execute("BEGIN");
    db.execute(std::string(resources::schemaSql));
    db.execute(replaceTokens(resources::dataSql, years));
    // Closing db on return folds the WAL into the main file, which can then be renamed alone.
    db.execute("COMMIT");
}

[[noreturn]] void cannotWrite(const automation::SaveFile& file) {
    throw CompanyError("cannot write " + file.target().string() + ": " + file.error());
}

// The files being built beside their final names; whatever is left of them goes on destruction.
class NewFiles {
public:
    explicit NewFiles(const CompanyFiles& files)
        : database_(files.database.string() + ".new"), settings_(files.settings.string() + ".new") {
        // Leftovers of an interrupted run would otherwise be opened as the new database.
        removeAll();
    }
    ~NewFiles() { removeAll(); }
    NewFiles(const NewFiles&) = delete;
    NewFiles& operator=(const NewFiles&) = delete;

    const fs::path& database() const { return database_; }
    const fs::path& settings() const { return settings_; }

private:
    void removeAll() noexcept {
        removeDatabase(database_);
        std::error_code ignored;
        fs::remove(settings_, ignored);
    }
    fs::path database_, settings_;
};

// Both files are built first and then moved into place, so a failure never leaves a half-made
// company behind.
void create(const CompanyFiles& files, std::string_view code) {
    const NewFiles made(files);
    buildDatabase(made.database());
    automation::SaveFile settings(files.settings, made.settings());
    if (!settings.write(replaceTokens(
            resources::settingsTemplate,
            {{"{{EMPRESA}}", std::string(code)}, {"{{BASE_DADOS}}", files.database.filename().string()}})))
        cannotWrite(settings);
    // Old -wal and -shm files must go too, or SQLite would pair them with the new database.
    if (!removeDatabase(files.database)) throw CompanyError("cannot replace " + files.database.string());
    fs::rename(made.database(), files.database);
    // Last, because the new settings name the database.
    if (!settings.commit()) cannotWrite(settings);
}

}  // namespace

CompanyFiles createCompany(const fs::path& folder, std::string_view code, const CompanyOptions& options) {
    checkCode(code);
    const CompanyFiles files = companyFiles(folder, code);
    // Either file alone counts as an existing company.
    if (!options.overwrite && (fs::exists(files.settings) || fs::exists(files.database))) {
        throw CompanyError("company " + std::string(code) + " already exists in " + folder.string());
    }
    fs::create_directories(folder);
    create(files, code);
    return files;
}

}  // namespace demo
