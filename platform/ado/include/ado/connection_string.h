#pragma once
// Connection strings as the system builds them (OLE DB style) and what they open.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ado {

// The keywords of an OLE DB-style connection string. Keys compare without regard to case;
// values are unquoted ('...' or "..." with the quote doubled inside); a repeated key keeps
// its last value.
class ConnectionProperties {
public:
    // Raises -2147217805 when the text is not a well-formed connection string.
    static ConnectionProperties parse(std::string_view text);

    std::optional<std::string> get(std::string_view key) const;

    // The usual synonyms folded together.
    std::string dataSource() const;      // Data Source, Server, Address, Addr, Network Address
    std::string initialCatalog() const;  // Initial Catalog, Database
    std::string userId() const;          // User ID, UID, User
    std::string password() const;        // Password, PWD
    bool integratedSecurity() const;     // Integrated Security / Trusted_Connection: SSPI, true, yes

    // The string again, quoted where needed, without Password or PWD.
    std::string textWithoutPassword() const;

private:
    std::string first(std::initializer_list<std::string_view> keys) const;
    std::vector<std::pair<std::string, std::string>> pairs_;
};

// Data Source "(sqlite)": the embedded database file named by Initial Catalog.
struct SqliteTarget {
    std::string file;
};

// Any other Data Source: SQL Server through ODBC. The password is kept apart so that every
// text the driver answers can be cleaned of it.
struct OdbcTarget {
    std::string connectionString;
    std::string password;
};

using ConnectionTarget = std::variant<SqliteTarget, OdbcTarget>;

ConnectionTarget resolveConnection(std::string_view oledb);

// DRIVER={driver};SERVER=..;DATABASE=..;UID=..;PWD={..} or Trusted_Connection=yes;
// ClientCharset=UTF-8;TDS_Version=7.4. The driver is $LUMARCK_ODBC_DRIVER, else FreeTDS.
std::string odbcConnectionString(const ConnectionProperties& properties);
std::string odbcDriverName();

// A value quoted for an OLE DB-style string when it needs it.
std::string quoteOleDbValue(std::string_view value);

// `text` with every occurrence of `secret` replaced, for errors and logs.
std::string withoutSecret(std::string text, std::string_view secret);

}  // namespace ado
