#include "demo/generator.h"

#include <unistd.h>

#include <ctime>
#include <string>

#include "customers.h"
#include "documents.h"
#include "masters.h"
#include "random.h"
#include "sqlite_db.h"

namespace demo {
namespace {

namespace fs = std::filesystem;

int currentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// The company is built beside its final place and moved in only once complete; whatever is
// left of it goes on destruction.
class Staging {
public:
    explicit Staging(const fs::path& folder) : path_(folder / (".generating-" + std::to_string(getpid()))) {
        removeAll();
    }
    ~Staging() { removeAll(); }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;
    const fs::path& path() const { return path_; }

private:
    void removeAll() noexcept {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    fs::path path_;
};

void checkOptions(const GeneratorOptions& o) {
    if (o.documents < 0 || o.internalDocuments < 0 || o.customers < 0 || o.linesPerDocument < 1)
        throw CompanyError(
            "documents, customers and internal documents cannot be negative, lines must be at least 1");
}

// The staging copy is thrown away on any failure, so nothing needs a journal or a sync until
// it is complete; the company then runs in WAL mode as the system expects.
GeneratedCompany fill(const CompanyFiles& files, const GeneratorOptions& options) {
    GeneratedCompany made{files};
    gen::Database db(files.database);
    db.execute("PRAGMA journal_mode=OFF");
    db.execute("PRAGMA synchronous=OFF");
    db.execute("PRAGMA cache_size=-262144");
    db.execute("BEGIN");
    gen::Random random(options.seed);
    const gen::Masters masters = gen::readMasters(db);
    const auto customers = gen::makeCustomers(db, random, options.customers);
    gen::DocumentWriter writer(db, masters, customers, random, options.linesPerDocument);
    const int year = currentYear();
    writer.write({"ENC", 2, false}, options.documents, year);
    writer.write({"DI", 0, true}, options.internalDocuments, year);
    db.execute("COMMIT");
    db.execute("PRAGMA journal_mode=WAL");
    made.customers = options.customers;
    made.documents = options.documents;
    made.internalDocuments = options.internalDocuments;
    made.lines = writer.lines();
    made.extensionLines = writer.extensionLines();
    return made;
}

void replace(const fs::path& from, const fs::path& to) {
    for (const char* journal : {"-wal", "-shm", "-journal"}) fs::remove(to.string() + journal);
    fs::rename(from, to);
}

}  // namespace

GeneratedCompany generateCompany(const fs::path& folder, std::string_view code,
                                 const GeneratorOptions& options) {
    checkOptions(options);
    fs::create_directories(folder);
    const Staging staging(folder);
    const CompanyFiles staged = createCompany(staging.path(), code);  // refuses a code that is no file name
    const CompanyFiles target{folder / staged.settings.filename(), folder / staged.database.filename()};
    if (!options.overwrite && (fs::exists(target.settings) || fs::exists(target.database)))
        throw CompanyError("company " + std::string(code) + " already exists in " + folder.string());
    GeneratedCompany made = fill(staged, options);
    replace(staged.database, target.database);
    replace(staged.settings, target.settings);
    made.files = target;
    return made;
}

}  // namespace demo
