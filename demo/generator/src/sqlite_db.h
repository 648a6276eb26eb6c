#pragma once
// The generator's own access to the company file: prepared statements bound by position.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace demo::gen {

class Statement;

class Database {
public:
    explicit Database(const std::filesystem::path& file);

    void execute(const std::string& sql);
    Statement prepare(std::string_view sql);
    sqlite3* get() const { return db_.get(); }

    // Raises CompanyError with SQLite's message unless rc is one of the good ones.
    void check(int rc) const;

private:
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Closer> db_;
};

// A statement run again and again with new values: bind from the first column on, then step.
class Statement {
public:
    Statement(const Database& db, sqlite3_stmt* statement) : db_(&db), st_(statement) {}

    Statement& text(std::string_view value);  // copied: the text may go before the step
    Statement& integer(int64_t value);
    Statement& real(double value);
    Statement& null();

    // Runs the statement with the values bound so far, then readies it for the next ones.
    void run();
    // Steps once; false when there is no (more) row.
    bool nextRow();
    int64_t columnInteger(int column) const { return sqlite3_column_int64(st_.get(), column); }
    double columnReal(int column) const { return sqlite3_column_double(st_.get(), column); }
    std::string columnText(int column) const;
    bool columnIsNull(int column) const { return sqlite3_column_type(st_.get(), column) == SQLITE_NULL; }

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
    };
    const Database* db_;
    std::unique_ptr<sqlite3_stmt, Finalizer> st_;
    int next_ = 1;
};

}  // namespace demo::gen
