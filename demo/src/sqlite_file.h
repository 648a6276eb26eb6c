#pragma once
#include <filesystem>
#include <memory>
#include <string>

struct sqlite3;

namespace demo {

// One open SQLite database file; closed on destruction. Failures raise CompanyError with
// SQLite's own message.
class SqliteFile {
public:
    explicit SqliteFile(const std::filesystem::path& file);

    // Runs every statement of the text in turn.
    void execute(const std::string& sql);

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Closer> db_;
};

}  // namespace demo
