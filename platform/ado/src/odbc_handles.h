#pragma once
// ODBC handles that free themselves, and the driver's diagnostics as this library's errors.
#include <sql.h>
#include <sqlext.h>

#include <string>
#include <string_view>
#include <vector>

namespace ado::odbc {

struct Diagnostic {
    std::string state;  // SQLSTATE, five characters
    long native = 0;    // the database's own error number
    std::string text;   // the driver's message, prefixes included
};

// Every record the handle holds, in the driver's order.
std::vector<Diagnostic> diagnosticsOf(SQLSMALLINT type, SQLHANDLE handle);

// The library's error number for what the driver reported; `onStatement` tells a refused
// statement from a failing connection.
long errorNumberFor(const std::vector<Diagnostic>& records, bool sqliteCodes, bool onStatement);

// The records' texts joined, with `secret` masked wherever it shows.
std::string messageOf(const std::vector<Diagnostic>& records, std::string_view secret);

bool succeeded(SQLRETURN rc);

// What a failure is raised with: the password to keep out of it and how to number it.
struct ErrorContext {
    std::string_view secret;
    bool sqliteCodes = false;
};

class Handle {
public:
    Handle(SQLSMALLINT type, SQLHANDLE parent);
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    SQLHANDLE get() const { return handle_; }
    SQLSMALLINT type() const { return type_; }

    // Raises ComError with the handle's diagnostics unless rc is a success (or "no data").
    void check(SQLRETURN rc, const ErrorContext& context) const;

private:
    SQLSMALLINT type_;
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

class Environment {
public:
    Environment();
    SQLHENV get() const { return handle_.get(); }

private:
    Handle handle_;
};

// A connected link; disconnects before the handle goes.
class Link {
public:
    Link(const Environment& environment, const std::string& connectionString, const ErrorContext& context);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    SQLHDBC get() const { return handle_.get(); }
    void check(SQLRETURN rc, const ErrorContext& context) const { handle_.check(rc, context); }
    std::string info(SQLUSMALLINT what) const;

private:
    Handle handle_;
};

class Statement {
public:
    explicit Statement(const Link& link) : handle_(SQL_HANDLE_STMT, link.get()) {}

    SQLHSTMT get() const { return handle_.get(); }
    void check(SQLRETURN rc, const ErrorContext& context) const { handle_.check(rc, context); }

    SQLSMALLINT columnCount(const ErrorContext& context) const;
    SQLLEN rowCount(const ErrorContext& context) const;
    // A text attribute of a result column (SQLColAttribute), whatever its length.
    std::string columnText(SQLUSMALLINT column, SQLUSMALLINT field, const ErrorContext& context) const;

private:
    Handle handle_;
};

}  // namespace ado::odbc
