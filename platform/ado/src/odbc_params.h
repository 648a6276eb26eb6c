#pragma once
// The values of a statement's "?" markers, bound for as long as the statement runs.
#include <span>
#include <string>
#include <vector>

#include "driver.h"
#include "odbc_handles.h"

namespace ado::odbc {

// Dates go to SQLite as the text it stores them as, and to SQL Server as timestamps.
enum class DateBinding { AsText, AsTimestamp };

class BoundParams {
public:
    // Binds the first values up to the statement's count of markers.
    BoundParams(const Statement& statement, std::span<const driver::Param> params, DateBinding dates,
                const ErrorContext& context);
    BoundParams(const BoundParams&) = delete;
    BoundParams& operator=(const BoundParams&) = delete;

private:
    // One value's buffer and length; stable while bound.
    struct Slot {
        SQLBIGINT integer = 0;
        double real = 0;
        SQL_TIMESTAMP_STRUCT timestamp{};
        std::string text;
        SQLLEN indicator = 0;
    };
    void bind(const Statement& statement, SQLUSMALLINT number, const driver::Param& param, Slot& slot,
              DateBinding dates, const ErrorContext& context);

    std::vector<Slot> slots_;
};

}  // namespace ado::odbc
