/*
 * Checks how OLE DB style connection strings are parsed and where they lead: a "(sqlite)" data
 * source to a file, others to an ODBC string for SQL Server. The mapping table covers quoting,
 * synonyms and defaults; the later tests deal with refused texts and with keeping the password out
 * of errors and of the text given back. The ODBC driver name depends on an environment variable,
 * so tests that compare the full string hold an OdbcDriverVariable to start from a known state.
 */
#include "ado/connection_string.h"

#include <automation/com_error.h>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using ado::ConnectionProperties;

// Keeps LUMARCK_ODBC_DRIVER as the test found it.
class OdbcDriverVariable {
public:
    // Saves the value, then removes the variable, so the test sees the default driver whatever the
    // machine has set. getenv's pointer may not survive unsetenv, hence the copy first.
    OdbcDriverVariable() {
        if (const char* v = std::getenv("LUMARCK_ODBC_DRIVER")) saved_ = v;
        unsetenv("LUMARCK_ODBC_DRIVER");
    }
    // An empty saved_ stands for "was not set", so the variable is removed rather than set to
    // nothing.
    ~OdbcDriverVariable() {
        if (saved_.empty()) unsetenv("LUMARCK_ODBC_DRIVER");
        else setenv("LUMARCK_ODBC_DRIVER", saved_.c_str(), 1);
    }

private:
    std::string saved_;
};

struct MappingCase {
    const char* name;
    const char* oledb;
    const char* odbc;
};

void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest builds a new fixture for each case, so the variable is cleared before the mapping
// runs and put back after it.
class OdbcMapping : public testing::TestWithParam<MappingCase> {
    OdbcDriverVariable driver_;
};

TEST_P(OdbcMapping, MapsToTheSqlServerOdbcString) {
    EXPECT_EQ(ado::odbcConnectionString(ConnectionProperties::parse(GetParam().oledb)), GetParam().odbc);
}

// The password is always braced, with a closing brace inside it doubled; other values are braced
// only when they need it, such as one with a semicolon, an equals sign or a leading space.
// Integrated security drops both user and password, Provider is not passed on, and the last of a
// repeated key wins.
const MappingCase kMappings[] = {
    {"UserAndPassword", "Provider=SQLOLEDB.1;Data Source=SRV01\\ERP;Initial Catalog=PELTA;User ID=sa;Password=abc",
     "DRIVER={FreeTDS};SERVER=SRV01\\ERP;DATABASE=PELTA;UID=sa;PWD={abc};ClientCharset=UTF-8;TDS_Version=7.4"},
    {"QuotedPasswordWithSemicolonAndQuote", "Data Source=srv;Initial Catalog=db;User ID=u;Password='a;b''c'",
     "DRIVER={FreeTDS};SERVER=srv;DATABASE=db;UID=u;PWD={a;b'c};ClientCharset=UTF-8;TDS_Version=7.4"},
    {"BraceInPasswordDoubled", "Data Source=srv;Initial Catalog=db;User ID=u;Password=\"x}y\"\"z\"",
     "DRIVER={FreeTDS};SERVER=srv;DATABASE=db;UID=u;PWD={x}}y\"z};ClientCharset=UTF-8;TDS_Version=7.4"},
    {"IntegratedSecurity", "Data Source=srv;Initial Catalog=db;Integrated Security=SSPI;User ID=u;Password=p",
     "DRIVER={FreeTDS};SERVER=srv;DATABASE=db;Trusted_Connection=yes;ClientCharset=UTF-8;TDS_Version=7.4"},
    {"SynonymsAndCase", "server=srv;DATABASE=db;uid=u;pwd=p",
     "DRIVER={FreeTDS};SERVER=srv;DATABASE=db;UID=u;PWD={p};ClientCharset=UTF-8;TDS_Version=7.4"},
    {"SpecialCharactersBraced", "Data Source=\"srv;1\";Initial Catalog=' my db';User ID=a=b;Password=",
     "DRIVER={FreeTDS};SERVER={srv;1};DATABASE={ my db};UID={a=b};PWD={};ClientCharset=UTF-8;TDS_Version=7.4"},
    {"RepeatedKeyKeepsLast", "Data Source=one;Data Source=two;Initial Catalog=db;User ID=u;Password=p",
     "DRIVER={FreeTDS};SERVER=two;DATABASE=db;UID=u;PWD={p};ClientCharset=UTF-8;TDS_Version=7.4"},
};

INSTANTIATE_TEST_SUITE_P(ConnectionString, OdbcMapping, testing::ValuesIn(kMappings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectionString, DriverComesFromTheEnvironment) {
    // Declared before setenv so that its destructor undoes the change even when the expectation
    // fails.
    OdbcDriverVariable keep;
    setenv("LUMARCK_ODBC_DRIVER", "/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so", 1);
    EXPECT_EQ(ado::odbcConnectionString(ConnectionProperties::parse("Data Source=s;Initial Catalog=d;User ID=u")),
              "DRIVER={/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so};SERVER=s;DATABASE=d;UID=u;PWD={};"
              "ClientCharset=UTF-8;TDS_Version=7.4");
}

TEST(ConnectionString, SqliteDataSourceNamesTheFile) {
    // The spaces around keys, equals signs and the end are dropped, while those inside the quotes
    // belong to the file name, as does the semicolon.
    const auto target = ado::resolveConnection(" data source = (SQLite) ; initial catalog = '/srv/a b;c.db' ; ");
    // An ASSERT, because std::get on the wrong alternative would throw.
    ASSERT_TRUE(std::holds_alternative<ado::SqliteTarget>(target));
    EXPECT_EQ(std::get<ado::SqliteTarget>(target).file, "/srv/a b;c.db");
}

TEST(ConnectionString, OtherDataSourcesGoToOdbcWithThePasswordKeptApart) {
    const auto target = ado::resolveConnection("Data Source=srv;Initial Catalog=db;User ID=u;Password=Segredo");
    ASSERT_TRUE(std::holds_alternative<ado::OdbcTarget>(target));
    EXPECT_EQ(std::get<ado::OdbcTarget>(target).password, "Segredo");
}

TEST(ConnectionString, MalformedTextsAreRefusedWithoutEchoingThem) {
    // In order: a quote that is not closed, text after a closing quote, an empty key, and a part
    // with no equals sign.
    for (const char* text : {"Data Source=srv;Password='Segredo", "Password=\"Segredo\"x;", "=Segredo", "Segredo"}) {
        try {
            ConnectionProperties::parse(text);
            // ADD_FAILURE does not leave the function, so the remaining texts are still tried.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const automation::ComError& e) {
            EXPECT_EQ(e.number(), -2147217805);
            EXPECT_EQ(e.description().find("Segredo"), std::string::npos);
        }
    }
}

TEST(ConnectionString, TextWithoutPasswordKeepsTheRestQuoted) {
    // PWD and Password are two spellings of one property; both must be gone from the text below.
    const auto p = ConnectionProperties::parse("Data Source=(sqlite);Initial Catalog='/a;b.db';PWD=x;Password=y");
    // The file name holds a semicolon, so it has to be quoted again, now in double quotes; the
    // next line shows that parsing gives the same name back.
    EXPECT_EQ(p.textWithoutPassword(), "Data Source=(sqlite);Initial Catalog=\"/a;b.db\";");
    EXPECT_EQ(ConnectionProperties::parse(p.textWithoutPassword()).initialCatalog(), "/a;b.db");
    // A value that begins with "=" comes back as it went in.
    const auto igual = ConnectionProperties::parse("Data Source='=srv';Initial Catalog=db");
    EXPECT_EQ(igual.dataSource(), "=srv");
    EXPECT_EQ(ConnectionProperties::parse(igual.textWithoutPassword()).dataSource(), "=srv");
}

TEST(ConnectionString, WithoutSecretMasksPlainAndBracedForms) {
    // Inside braces the driver form doubles the closing brace, so the secret appears in two
    // spellings. Both are masked, and the braces around the second go with it.
    EXPECT_EQ(ado::withoutSecret("login failed for pass a}b in PWD={a}}b}", "a}b"),
              "login failed for pass ***** in PWD=*****");
    // An empty secret would match at every position, so the text must come back unchanged.
    EXPECT_EQ(ado::withoutSecret("nothing here", ""), "nothing here");
}

}  // namespace
