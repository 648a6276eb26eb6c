/*
 * Owns the ODBC handles and turns refused return codes into raised errors. Environment, Link and
 * Statement each wrap one Handle and pass their return codes to Handle::check, which collects the
 * diagnostics, has errorNumberFor choose the number and messageOf build the text with the secret
 * masked. A child handle depends on its parent, so an Environment has to outlive its Link, and a
 * Link its Statements.
 */
#include "odbc_handles.h"

#include <algorithm>

#include "ado/connection_string.h"
#include "errors.h"

namespace ado::odbc {
namespace {

constexpr SQLSMALLINT kMessageBuffer = 1024;

// SQLite's result codes, which its ODBC driver answers as the native error.
constexpr long kSqliteBusy = 5;
constexpr long kSqliteLocked = 6;
constexpr long kSqliteConstraint = 19;

// SQLSTATE classes that say the link, not the statement, failed.
constexpr std::string_view kLinkClasses[] = {"08", "28", "IM", "HYT"};

bool inClass(const Diagnostic& d, std::string_view prefix) { return d.state.starts_with(prefix); }

// SQLite's extended codes keep the primary code in the low byte: 2067, a broken UNIQUE, is 8 * 256
// + 19, so the mask leaves 19. Without sqliteCodes the native number belongs to another database
// and only the SQLSTATE counts.
bool refusedByKey(const Diagnostic& d, bool sqliteCodes) {
    return inClass(d, "23") || (sqliteCodes && (d.native & 0xFF) == kSqliteConstraint);
}

bool linkFailure(const Diagnostic& d, bool sqliteCodes) {
    // A busy or locked file is numbered as a link failure although a statement met it; the mask
    // takes in 517 (2 * 256 + 5) as busy.
    if (sqliteCodes && ((d.native & 0xFF) == kSqliteBusy || (d.native & 0xFF) == kSqliteLocked)) return true;
    // "HYT" is longer than a class so that the timeouts HYT00 and HYT01 match while the general
    // HY000 does not.
    return std::any_of(std::begin(kLinkClasses), std::end(kLinkClasses),
                       [&](std::string_view c) { return inClass(d, c); });
}

std::string text(const SQLCHAR* chars, SQLSMALLINT length) {
    return std::string(reinterpret_cast<const char*>(chars),
                       static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)));
}

}  // namespace

bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Records are numbered from 1 and their count is not known beforehand, so the loop asks until the
// driver has no more.
std::vector<Diagnostic> diagnosticsOf(SQLSMALLINT type, SQLHANDLE handle) {
    std::vector<Diagnostic> records;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLCHAR> message(kMessageBuffer);
        SQLSMALLINT length = 0;
        SQLRETURN rc =
            SQLGetDiagRec(type, handle, i, state, &native, message.data(), kMessageBuffer, &length);
        // The length leaves out the NUL, so a message of 1024 characters needs 1025 bytes. Reading
        // a record does not use it up, so the same number can be asked for again.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= kMessageBuffer) {
            message.resize(static_cast<std::size_t>(length) + 1);
            rc = SQLGetDiagRec(type, handle, i, state, &native, message.data(),
                               static_cast<SQLSMALLINT>(length + 1), &length);
        }
        if (!succeeded(rc)) break;
        records.push_back({text(state, 5), static_cast<long>(native), text(message.data(), length)});
    }
    return records;
}

// Each question goes through all the records before the next is put, so a 23000 behind an 08S01
// still gives kIntegrityViolation. Only when neither matches does the kind of handle decide.
long errorNumberFor(const std::vector<Diagnostic>& records, bool sqliteCodes, bool onStatement) {
    for (const auto& d : records)
        if (refusedByKey(d, sqliteCodes)) return err::kIntegrityViolation;
    for (const auto& d : records)
        if (linkFailure(d, sqliteCodes)) return err::kProviderFailure;
    return onStatement ? err::kCommandFailed : err::kProviderFailure;
}

std::string messageOf(const std::vector<Diagnostic>& records, std::string_view secret) {
    std::string joined;
    for (const auto& d : records) {
        if (!joined.empty()) joined += "\n";
        joined += d.text;
    }
    // Also reached when there are records but all their texts are empty.
    if (joined.empty()) joined = "The ODBC driver reported a failure without a message.";
    return withoutSecret(std::move(joined), secret);
}

Handle::Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
    const SQLRETURN rc = SQLAllocHandle(type, parent, &handle_);
    if (succeeded(rc)) return;
    handle_ = SQL_NULL_HANDLE;
    // The parent holds the reason when the child could not be made.
    const SQLSMALLINT parentType = type == SQL_HANDLE_STMT ? SQL_HANDLE_DBC : SQL_HANDLE_ENV;
    // An environment has no parent to ask, so its failure gets the fixed message.
    const auto records =
        parent == SQL_NULL_HANDLE ? std::vector<Diagnostic>{} : diagnosticsOf(parentType, parent);
    err::raise(err::kProviderFailure, records.empty() ? "The ODBC driver manager could not allocate a handle."
                                                      : messageOf(records, {}));
}

Handle::~Handle() {
    if (handle_ != SQL_NULL_HANDLE) SQLFreeHandle(type_, handle_);
}

// SQL_NO_DATA passes, so a caller for whom it matters, such as a fetch loop, has to compare it
// first. The diagnostics are read at once, because the next ODBC call on the handle may clear
// them.
void Handle::check(SQLRETURN rc, const ErrorContext& context) const {
    if (succeeded(rc) || rc == SQL_NO_DATA) return;
    const auto records = diagnosticsOf(type_, handle_);
    err::raise(errorNumberFor(records, context.sqliteCodes, type_ == SQL_HANDLE_STMT),
               messageOf(records, context.secret));
}

// ODBC wants the version set before a connection handle is allocated from the environment.
Environment::Environment() : handle_(SQL_HANDLE_ENV, SQL_NULL_HANDLE) {
    handle_.check(
        SQLSetEnvAttr(handle_.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
        {});
}

Link::Link(const Environment& environment, const std::string& connectionString, const ErrorContext& context)
    : handle_(SQL_HANDLE_DBC, environment.get()) {
    auto* text = reinterpret_cast<SQLCHAR*>(const_cast<char*>(connectionString.c_str()));
    const SQLRETURN rc =
        SQLDriverConnect(handle_.get(), nullptr, text, static_cast<SQLSMALLINT>(connectionString.size()),
                         nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    // check would let this code pass and leave a Link that is not connected.
    if (rc == SQL_NO_DATA) err::raise(err::kProviderFailure, "The ODBC driver did not connect.");
    handle_.check(rc, context);
}

// Disconnecting also frees the statement handles still open on the link, so no Statement may be
// left to free its own afterwards.
Link::~Link() { SQLDisconnect(handle_.get()); }

// A failure answers an empty text instead of raising. The length is the full one even when the
// text was cut, so it is held to the 255 characters the buffer can carry.
std::string Link::info(SQLUSMALLINT what) const {
    SQLCHAR buffer[256] = {};
    SQLSMALLINT length = 0;
    if (!succeeded(SQLGetInfo(handle_.get(), what, buffer, sizeof buffer, &length))) return {};
    return text(buffer, std::min<SQLSMALLINT>(length, sizeof buffer - 1));
}

// Answers 0 for a statement without a result set, which is how callers tell the two apart.
SQLSMALLINT Statement::columnCount(const ErrorContext& context) const {
    SQLSMALLINT count = 0;
    check(SQLNumResultCols(get(), &count), context);
    return count;
}

SQLLEN Statement::rowCount(const ErrorContext& context) const {
    SQLLEN count = -1;
    check(SQLRowCount(get(), &count), context);
    return count;
}

std::string Statement::columnText(SQLUSMALLINT column, SQLUSMALLINT field,
                                  const ErrorContext& context) const {
    std::vector<char> buffer(256);
    SQLSMALLINT length = 0;
    for (;;) {
        check(SQLColAttribute(get(), column, field, buffer.data(), static_cast<SQLSMALLINT>(buffer.size()),
                              &length, nullptr),
              context);
        // A length equal to the buffer's means the last character gave way to the NUL. A name of
        // 300 characters is cut in the first 256 bytes, then asked for again whole with 301.
        if (length < static_cast<SQLSMALLINT>(buffer.size())) break;
        buffer.resize(static_cast<std::size_t>(length) + 1);
    }
    return std::string(buffer.data(), static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)));
}

}  // namespace ado::odbc
