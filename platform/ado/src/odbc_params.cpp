/*
 * Binds a statement's parameter values through ODBC. The constructor asks the driver how many
 * markers the statement has, gives each bound value a slot and calls bind, which copies the value
 * there and registers the slot's address. The driver reads those addresses when the statement
 * executes, so the object must outlive the execution. Texts, and dates sent as text, share
 * bindText.
 */
#include "odbc_params.h"

#include <algorithm>
#include <charconv>

#include "datetime.h"

namespace ado::odbc {
namespace {

// Longer texts go as long texts: SQL Server's NVARCHAR parameters stop at 4000 characters.
constexpr std::size_t kLongestText = 4000;
// 'yyyy-MM-dd hh:mm:ss' to the second, as the batch save writes dates.
constexpr SQLULEN kTimestampSize = 19;

// Counts the UTF-8 bytes that are not continuation bytes (10xxxxxx): "é" is the two bytes C3 A9
// and counts as 1.
std::size_t characters(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Reads decimal digits in place, without a terminator. The caller must keep at + length within the
// text; with no digit at the start the answer is 0.
int field(const std::string& text, std::size_t at, std::size_t length) {
    int value = 0;
    std::from_chars(text.data() + at, text.data() + at + length, value);
    return value;
}

// Cuts the fields out by fixed position: in "2024-03-15 08:30:05" position 5, length 2 gives month
// 3. The fraction stays 0 from the initialiser.
SQL_TIMESTAMP_STRUCT timestampOf(double serial) {
    const std::string t = dt::formatSerial(serial);  // yyyy-MM-dd hh:mm:ss
    SQL_TIMESTAMP_STRUCT ts{};
    ts.year = static_cast<SQLSMALLINT>(field(t, 0, 4));
    ts.month = static_cast<SQLUSMALLINT>(field(t, 5, 2));
    ts.day = static_cast<SQLUSMALLINT>(field(t, 8, 2));
    ts.hour = static_cast<SQLUSMALLINT>(field(t, 11, 2));
    ts.minute = static_cast<SQLUSMALLINT>(field(t, 14, 2));
    ts.second = static_cast<SQLUSMALLINT>(field(t, 17, 2));
    return ts;
}

// The declared size counts characters but the indicator counts bytes, so "é" goes with size 1 and
// indicator 2. An empty text still declares size 1. Both references must be to a slot, since ODBC
// keeps their addresses after this returns.
SQLRETURN bindText(SQLHSTMT st, SQLUSMALLINT number, std::string& text, SQLLEN& indicator) {
    const std::size_t length = characters(text);
    const SQLSMALLINT sqlType = length > kLongestText ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
    indicator = static_cast<SQLLEN>(text.size());
    return SQLBindParameter(st, number, SQL_PARAM_INPUT, SQL_C_CHAR, sqlType, std::max<SQLULEN>(length, 1), 0,
                            text.data(), static_cast<SQLLEN>(text.size()), &indicator);
}

}  // namespace

BoundParams::BoundParams(const Statement& statement, std::span<const driver::Param> params, DateBinding dates,
                         const ErrorContext& context) {
    if (params.empty()) return;
    SQLSMALLINT markers = 0;
    statement.check(SQLNumParams(statement.get(), &markers), context);
    // Surplus values are left out: 3 values for 2 markers bind 2. A negative count becomes 0
    // before the cast, which would otherwise make it huge.
    const std::size_t count =
        std::min<std::size_t>(params.size(), static_cast<std::size_t>(std::max<SQLSMALLINT>(markers, 0)));
    slots_.resize(count);  // never resized again: the driver keeps pointers into it
    for (std::size_t i = 0; i < count; ++i)
        bind(statement, static_cast<SQLUSMALLINT>(i + 1), params[i], slots_[i], dates, context);
}

void BoundParams::bind(const Statement& statement, SQLUSMALLINT number, const driver::Param& p, Slot& slot,
                       DateBinding dates, const ErrorContext& context) {
    using Kind = driver::Param::Kind;
    SQLHSTMT st = statement.get();
    SQLRETURN rc = SQL_SUCCESS;
    switch (p.kind) {
        case Kind::Null:
            // The indicator alone makes the value Null; the driver does not read the buffer.
            slot.indicator = SQL_NULL_DATA;
            rc = SQLBindParameter(st, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0,
                                  slot.text.data(), 0, &slot.indicator);
            break;
        case Kind::Integer:
            slot.integer = p.integer;
            // A null indicator pointer is enough for a fixed-size value that is not Null.
            rc = SQLBindParameter(st, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &slot.integer,
                                  0, nullptr);
            break;
        case Kind::Real:
            slot.real = p.real;
            rc = SQLBindParameter(st, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &slot.real, 0,
                                  nullptr);
            break;
        case Kind::Text:
            slot.text = p.text;
            rc = bindText(st, number, slot.text, slot.indicator);
            break;
        case Kind::DateTime:
            if (dates == DateBinding::AsText) {
                slot.text = dt::formatSerial(p.real);
                rc = bindText(st, number, slot.text, slot.indicator);
            } else {
                slot.timestamp = timestampOf(p.real);
                rc = SQLBindParameter(st, number, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP,
                                      kTimestampSize, 0, &slot.timestamp, 0, nullptr);
            }
            break;
    }
    // One check serves every kind, as each case leaves its result in rc.
    statement.check(rc, context);
}

}  // namespace ado::odbc
