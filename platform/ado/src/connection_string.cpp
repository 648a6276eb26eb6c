/*
 * Reads OLE DB connection strings into key and value pairs and turns them into either a SQLite
 * file name or an ODBC connection string. Parser does the reading, ConnectionProperties looks
 * values up under their synonyms, and resolveConnection chooses the target by the data source. Two
 * quoting styles meet here: OLE DB text puts values in quotes, ODBC text puts them in braces, and
 * each has its own helper. The password is left out when properties are written back as text, and
 * withoutSecret masks it in messages.
 */
#include "ado/connection_string.h"

#include <algorithm>
#include <cstdlib>

#include "ado/sql_tokenizer.h"
#include "errors.h"

namespace ado {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Answers a view into the same characters, so the caller's text has to outlive it.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

[[noreturn]] void malformed() {
    // Never echoes the text: it may hold a password.
    err::raise(err::kBadConnectionString,
               "Format of the initialization string is not valid.");
}

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    // Reads pairs until the text ends. Empty entries are skipped, so ";;" and a trailing ";" are
    // accepted.
    std::vector<std::pair<std::string, std::string>> run() {
        std::vector<std::pair<std::string, std::string>> pairs;
        while (pos_ < s_.size()) {
            std::string key = readKey();
            if (key.empty()) {
                if (pos_ < s_.size() && s_[pos_] == ';') {
                    ++pos_;
                    continue;
                }
                if (pos_ >= s_.size()) break;
                malformed();
            }
            std::string value = readValue();
            auto same = [&](const auto& p) { return sql::equalsNoCase(p.first, key); };
            // The last value of a repeated key wins, and the pair moves to the end of the list.
            // Case is ignored, so "PWD=a;pwd=b" leaves only pwd with b.
            pairs.erase(std::remove_if(pairs.begin(), pairs.end(), same), pairs.end());
            pairs.emplace_back(std::move(key), std::move(value));
        }
        return pairs;
    }

private:
    // Up to the "=" ("==" stands for an equals sign inside the key); blank around it trimmed.
    std::string readKey() {
        std::string key;
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '=') {
                // Looks one character ahead: "a==b=c" gives the key "a=b" and the value "c".
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '=') {
                    key += '=';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                const auto t = trimmed(key);
                if (t.empty()) malformed();
                return std::string(t);
            }
            // Text without an "=" before the ";" is an error, while blanks alone count as an empty
            // entry. The ";" is left for run() to step over.
            if (c == ';') {
                if (!trimmed(key).empty()) malformed();
                return {};
            }
            key += c;
            ++pos_;
        }
        if (!trimmed(key).empty()) malformed();
        return {};
    }

    std::string readValue() {
        while (pos_ < s_.size() && isBlank(s_[pos_])) ++pos_;
        // A quote matters only as the first character of the value; further in, it is ordinary
        // text. Unquoted values run to the next ";" and may contain "=".
        if (pos_ < s_.size() && (s_[pos_] == '\'' || s_[pos_] == '"')) return readQuoted(s_[pos_]);
        const auto end = std::min(s_.find(';', pos_), s_.size());
        std::string value(trimmed(s_.substr(pos_, end - pos_)));
        pos_ = end < s_.size() ? end + 1 : end;
        return value;
    }

    std::string readQuoted(char quote) {
        std::string value;
        ++pos_;
        for (;;) {
            // The text ended before the closing quote.
            if (pos_ >= s_.size()) malformed();
            const char c = s_[pos_++];
            if (c != quote) {
                value += c;
            } else if (pos_ < s_.size() && s_[pos_] == quote) {
                value += quote;
                ++pos_;
            } else {
                break;
            }
        }
        while (pos_ < s_.size() && isBlank(s_[pos_])) ++pos_;
        // Only blanks may stand between the closing quote and the ";", so 'a'b is refused.
        if (pos_ < s_.size() && s_[pos_] != ';') malformed();
        if (pos_ < s_.size()) ++pos_;
        return value;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

// ODBC values with special characters go in braces, "}" doubled.
std::string braced(std::string_view value) {
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}') out += '}';
    }
    return out + "}";
}

// Braces are used only where needed, for special characters or blanks at the edges: a;b becomes
// {a;b}, while a plain name stays as it is.
std::string odbcValue(std::string_view value) {
    const bool plain = value.find_first_of(";{}=") == std::string_view::npos && trimmed(value) == value;
    return plain ? std::string(value) : braced(value);
}

bool isTrue(std::string_view value) {
    const auto v = trimmed(value);
    return sql::equalsNoCase(v, "SSPI") || sql::equalsNoCase(v, "true") || sql::equalsNoCase(v, "yes");
}

}  // namespace

ConnectionProperties ConnectionProperties::parse(std::string_view text) {
    ConnectionProperties p;
    p.pairs_ = Parser(text).run();
    return p;
}

std::optional<std::string> ConnectionProperties::get(std::string_view key) const {
    for (const auto& [k, v] : pairs_)
        if (sql::equalsNoCase(k, key)) return v;
    return std::nullopt;
}

// The order of the keys is their priority. A key that is present but empty still ends the search,
// so "Data Source=;Server=x" answers "".
std::string ConnectionProperties::first(std::initializer_list<std::string_view> keys) const {
    for (auto key : keys)
        if (auto v = get(key)) return *v;
    return {};
}

std::string ConnectionProperties::dataSource() const {
    return first({"Data Source", "Server", "Address", "Addr", "Network Address"});
}
std::string ConnectionProperties::initialCatalog() const { return first({"Initial Catalog", "Database"}); }
std::string ConnectionProperties::userId() const { return first({"User ID", "UID", "User"}); }
std::string ConnectionProperties::password() const { return first({"Password", "PWD"}); }
bool ConnectionProperties::integratedSecurity() const {
    return isTrue(first({"Integrated Security", "Trusted_Connection"}));
}

std::string ConnectionProperties::textWithoutPassword() const {
    std::string out;
    for (const auto& [k, v] : pairs_) {
        if (sql::equalsNoCase(k, "Password") || sql::equalsNoCase(k, "PWD")) continue;
        std::string key;
        // The "=" is doubled again and the value requoted below, so that the result parses back to
        // the same pairs.
        for (char c : k) key += c == '=' ? std::string("==") : std::string(1, c);
        out += key + "=" + quoteOleDbValue(v) + ";";
    }
    return out;
}

std::string quoteOleDbValue(std::string_view value) {
    // A leading "=" would read back as part of the "=" after the key.
    const bool plain = value.find_first_of(";'\"") == std::string_view::npos && trimmed(value) == value &&
                       !value.starts_with("=");
    // An empty value counts as plain and stays unquoted. Otherwise an inner double quote is
    // doubled: a"b becomes "a""b".
    if (plain) return std::string(value);
    std::string out = "\"";
    for (char c : value) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

std::string odbcDriverName() {
    const char* driver = std::getenv("LUMARCK_ODBC_DRIVER");
    // An environment variable that is set but empty counts as not set.
    return driver && *driver ? driver : "FreeTDS";
}

std::string odbcConnectionString(const ConnectionProperties& p) {
    std::string s = "DRIVER=" + braced(odbcDriverName()) + ";SERVER=" + odbcValue(p.dataSource()) +
                    ";DATABASE=" + odbcValue(p.initialCatalog()) + ";";
    // With integrated security neither a user nor a password is written, even if the properties
    // hold them. Otherwise the password is always braced, one of the two forms withoutSecret looks
    // for.
    if (p.integratedSecurity())
        s += "Trusted_Connection=yes;";
    else
        s += "UID=" + odbcValue(p.userId()) + ";PWD=" + braced(p.password()) + ";";
    return s + "ClientCharset=UTF-8;TDS_Version=7.4";
}

ConnectionTarget resolveConnection(std::string_view oledb) {
    const auto p = ConnectionProperties::parse(oledb);
    // The data source "(sqlite)", in any case, selects SQLite, and the catalog is then the
    // database file. It may be empty here; Connection::open refuses that.
    if (sql::equalsNoCase(trimmed(p.dataSource()), "(sqlite)")) return SqliteTarget{p.initialCatalog()};
    return OdbcTarget{odbcConnectionString(p), p.integratedSecurity() ? std::string() : p.password()};
}

std::string withoutSecret(std::string text, std::string_view secret) {
    // An empty secret would be found at every position and the loop below would never end.
    if (secret.empty()) return text;
    static constexpr std::string_view mask = "*****";
    // The braced form first: it holds the plain one when the secret has a "}".
    for (const std::string& form : {braced(secret), std::string(secret)})
        for (auto at = text.find(form); at != std::string::npos; at = text.find(form, at + mask.size()))
            text.replace(at, form.size(), mask);
    return text;
}

}  // namespace ado
