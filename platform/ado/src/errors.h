#pragma once
// The numbers and texts of the errors this library raises. The driver's own failures keep
// the driver's message; the rest follow the numbers callers of the data layer know.
#include <string>

namespace ado::err {

inline constexpr long kItemNotFound = 3265;
inline constexpr long kNoCurrentRecord = 3021;
inline constexpr long kBadArguments = 3001;
inline constexpr long kNotAllowedClosed = 3704;
inline constexpr long kNotAllowedOpen = 3705;
inline constexpr long kNotAllowedInContext = 3219;
inline constexpr long kConnectionUnusable = 3709;
inline constexpr long kAlreadyInCollection = 3367;
inline constexpr long kNotUpdatable = 3251;
inline constexpr long kMultipleStep = -2147217887;      // a value that does not fit its field
inline constexpr long kRowNotLocated = -2147217864;     // the save found the row changed or gone
inline constexpr long kBadConnectionString = -2147217805;
inline constexpr long kCommandFailed = -2147217900;     // the database refused a statement
inline constexpr long kIntegrityViolation = -2147217873; // a key or constraint refused it
inline constexpr long kProviderFailure = -2147467259;   // open failures, busy files, the rest
inline constexpr long kNoBaseTable = -2147467259;

inline constexpr const char* kSource = "ADODB";

[[noreturn]] void raise(long number, const std::string& description);

// ADO's own texts for its numbers.
[[noreturn]] void itemNotFound();
[[noreturn]] void noCurrentRecord();
[[noreturn]] void objectClosed();
[[noreturn]] void objectOpen();
[[noreturn]] void badArguments();
[[noreturn]] void notAllowedInContext();

}  // namespace ado::err
