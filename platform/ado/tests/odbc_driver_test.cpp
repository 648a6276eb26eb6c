// The ODBC driver for real, through the SQLite ODBC driver on the files the embedded driver
// opens: the same rows, fields of the same type groups, the same bytes written.
#include <automation/com_error.h>
#include <automation/convert.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "ado/connection_string.h"
#include "driver.h"
#include "odbc_session.h"
#include "test_db.h"

namespace {

using automation::Variant;

const std::string kSqliteOdbcDriver = LUMARCK_SQLITE_ODBC_DRIVER;

automation::ComError errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const automation::ComError& e) {
        return e;
    }
    // ADD_FAILURE because FAIL returns from a void function and cannot be used in one with a
    // result. The test is marked failed and goes on with an error of number 0.
    ADD_FAILURE() << "no error raised";
    return automation::ComError(0, "");
}

// The ODBC connections of a test reach SQLite files through the SQLite ODBC driver.
class SqliteOdbcDriver {
public:
    // The variable belongs to the whole process and the last argument overwrites an earlier value,
    // so two tests that use ODBC must not run at once in one process.
    SqliteOdbcDriver() { setenv("LUMARCK_ODBC_DRIVER", kSqliteOdbcDriver.c_str(), 1); }
    ~SqliteOdbcDriver() { unsetenv("LUMARCK_ODBC_DRIVER"); }
    // A copy's destructor would remove the variable while the original still needs it.
    SqliteOdbcDriver(const SqliteOdbcDriver&) = delete;
    SqliteOdbcDriver& operator=(const SqliteOdbcDriver&) = delete;
};

// Any Data Source but "(sqlite)" goes through ODBC; the SQLite ODBC driver opens the file
// named as the database.
std::string odbcConnectionString(const std::string& file) {
    return "Data Source=odbc;Initial Catalog=" + file;
}

void createSchema(const std::string& file) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this function, not the SetUp or test that called it.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, adotest::kSchema, nullptr, nullptr, &message);
    // Copied before sqlite3_free releases the message, and reported only after the database is
    // closed, since a failing ASSERT returns at once. The pointer stays null when the script
    // succeeds.
    const std::string error = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << error;
}

// Every value a text answers, read straight from the file: its storage class and its text.
std::vector<std::string> rawValues(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    std::vector<std::string> cells;
    // If the file cannot be opened or the text cannot be prepared, st is null and the answer is an
    // empty list, not an error.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            // Storage class number, colon, text: the text wal reads 3:wal. A Null has no text
            // pointer and gives nothing after the colon.
            cells.push_back(std::to_string(sqlite3_column_type(st, i)) + ":" + (text ? text : ""));
        }
    }
    // The statement goes first, as sqlite3_close refuses a connection that still has one. Both
    // calls accept null.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return cells;
}

// A table as SQLite stores it.
std::vector<std::string> dump(const std::string& file, const std::string& table) {
    // Ordering by rowid makes two dumps comparable row by row. The table name goes into the text
    // unquoted, so it must be a plain identifier.
    return rawValues(file, "SELECT * FROM " + table + " ORDER BY rowid");
}

// What both drivers must agree on for a field. It holds the type group rather than the exact type,
// so two types of one group count as equal.
struct FieldShape {
    std::string name;
    ado::TypeGroup group;
    long textSize;  // DefinedSize of text fields, 0 for the others
    bool operator==(const FieldShape&) const = default;
};

std::ostream& operator<<(std::ostream& os, const FieldShape& f) {
    return os << f.name << " group " << static_cast<int>(f.group) << " size " << f.textSize;
}

struct Snapshot {
    std::vector<FieldShape> fields;
    std::vector<std::vector<Variant>> rows;
};

Snapshot snapshotOf(ado::Recordset& rs) {
    Snapshot s;
    for (long i = 0; i < rs.fields().count(); ++i) {
        const auto f = rs.field(static_cast<std::size_t>(i));
        const auto group = ado::typeGroup(f->type());
        s.fields.push_back({f->name(), group, group == ado::TypeGroup::Text ? f->definedSize() : 0});
    }
    // A result without rows still gives its fields, which is what the WHERE 1 = 0 texts compare.
    if (rs.recordCount() == 0) return s;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        auto& row = s.rows.emplace_back();
        for (long i = 0; i < rs.fields().count(); ++i)
            row.push_back(rs.field(static_cast<std::size_t>(i))->value());
    }
    return s;
}

// Reals through the SQLite ODBC driver keep 15 significant digits (it reads them as text).
testing::AssertionResult sameValue(const Variant& embedded, const Variant& odbc) {
    if (embedded == odbc) return testing::AssertionSuccess();
    const auto* a = embedded.get_if<double>();
    const auto* b = odbc.get_if<double>();
    // The tolerance applies only when both sides are Double; other values must be equal as they
    // are. It is relative to the larger magnitude, because significant digits are lost by size and
    // not by decimal place: near 0.1 the two may differ by 1e-15.
    if (a && b && std::abs(*a - *b) <= 1e-14 * std::max(std::abs(*a), std::abs(*b)))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "embedded " << automation::CStr(embedded) << " (VarType " << static_cast<int>(embedded.type())
           << "), odbc " << (odbc.isNull() ? "Null" : automation::CStr(odbc)) << " (VarType "
           << static_cast<int>(odbc.type()) << ")";
}

void expectSame(const Snapshot& embedded, const Snapshot& odbc, const std::string& what) {
    EXPECT_EQ(embedded.fields, odbc.fields) << what;
    // Fatal, because the loop below indexes both row lists by the embedded count. A field mismatch
    // is not fatal, so the loop also stops at the shorter row.
    ASSERT_EQ(embedded.rows.size(), odbc.rows.size()) << what;
    for (std::size_t r = 0; r < embedded.rows.size(); ++r)
        for (std::size_t c = 0; c < embedded.rows[r].size() && c < odbc.rows[r].size(); ++c)
            EXPECT_TRUE(sameValue(embedded.rows[r][c], odbc.rows[r][c]))
                << what << " row " << r << " column " << c;
}

// One company file opened by both drivers.
class OdbcOnSqlite : public adotest::CompanyDb {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kSqliteOdbcDriver))
            << "the SQLite ODBC driver (libsqliteodbc) is missing";
        adotest::CompanyDb::SetUp();
        connection_->execute(
            "INSERT INTO TIPOS VALUES (-7, 70000, 200, 9007199254740993, 1.5, 0.25, 12.3456, 3, 1, "
            "'2022-05-10 08:30:00', '2022-05-10', 'texto', 'v', 'abc', 'nchr', 'longo', 'nlongo')");
        // Only T_FLOAT and T_DEC get a value here. 0.1 has no exact binary form, so reading it
        // back through text puts the tolerance of sameValue to use.
        connection_->execute("INSERT INTO TIPOS (T_INT, T_FLOAT, T_DEC) VALUES (NULL, 0.1, 2.5)");
        odbc_ = ado::Connection::create();
        odbc_->open(odbcConnectionString(file_));
    }

    std::shared_ptr<ado::Recordset> odbcQuery(const std::string& sql) {
        auto rs = ado::Recordset::create();
        rs->open(sql, odbc_);
        return rs;
    }

    void expectSameThroughBoth(const std::string& sql) {
        const auto embedded = query(sql);
        const auto odbc = odbcQuery(sql);
        expectSame(snapshotOf(*embedded), snapshotOf(*odbc), sql);
    }

    // Declared before odbc_, so it is built before SetUp opens the connection and destroyed after
    // the fixture lets go of it; the driver variable is there for as long as the fixture holds the
    // connection.
    SqliteOdbcDriver driver_;
    std::shared_ptr<ado::Connection> odbc_;
};

// The texts of the recordset and connection tests: rewritten for SQLite on both roads.
const char* const kAdoCorpus[] = {
    "SELECT * FROM CLIENTES ORDER BY CODIGO",
    "SELECT * FROM DOCGCCAB WHERE TPDOC='ENC' ORDER BY NNUMDOC",
    "SELECT * FROM TIPOS",
    "SELECT * FROM TIPOS WHERE 1 = 0",
    "SELECT * FROM NOTAS",
    "SELECT TOP 1 NOME + N'!' FROM CLIENTES WITH (NOLOCK) ORDER BY CODIGO",
    "SELECT TPDOC + '-' + CONVERT(NVARCHAR(5), NNUMDOC) AS ENCOMENDA, COUNT(*) AS N, SUM(TOTDOC) AS TOTAL, "
    "MAX(DATA) AS ULTIMA, NULL AS NADA FROM DOCGCCAB GROUP BY TPDOC, NNUMDOC ORDER BY 1",
    "SELECT CHAVE + 123 AS K FROM (SELECT 1 AS CHAVE) WHERE 1 = 0",
    "SELECT C.NOME, D.NNUMDOC FROM CLIENTES AS C LEFT OUTER JOIN DOCGCCAB AS D ON D.TERCEIRO = C.CODIGO "
    "ORDER BY C.CODIGO, D.NNUMDOC",
    "SELECT CODIGO, LEN(NOME), CONVERT(NVARCHAR(5), 1), LEFT(NOME, 3), RIGHT(CODIGO, 2), CHARINDEX('o', "
    "NOME), "
    "ISNULL(LIMITE, -1) FROM CLIENTES ORDER BY CODIGO",
    "SELECT * FROM CLIENTES WHERE DESDE < GETDATE() ORDER BY CODIGO",
    "SELECT * FROM DOCGCCAB WHERE DATA >= '2022-06-01' ORDER BY DATA",
    "SELECT CODIGO, LIMITE * 1.1 AS L, ATIVO, DESDE AS D FROM CLIENTES ORDER BY 1",
    "SELECT CASE WHEN ATIVO = 1 THEN 'sim' ELSE 1 END AS M FROM CLIENTES ORDER BY CODIGO",
    "SELECT COUNT(*) AS N, MIN(DESDE) AS PRIMEIRO, AVG(LIMITE) AS MEDIA FROM CLIENTES",
    "SELECT  DISTINCT TOP (100)  DOCGCCAB.DATA\r\nFROM       [DOCGCCAB] \r\nWHERE  ( DOCGCCAB.[SERIE]='1' ) "
    "\r\n",
    "SELECT 'TOP 5 + CONVERT(x) dbo.y WITH (NOLOCK) N''a''' AS [Nº Doc.], CODIGO FROM CLIENTES",
    "SELECT TEXTO, SUM(N) AS S FROM NOTAS GROUP BY TEXTO ORDER BY TEXTO",
    "SELECT 1 /* TOP 5 N'x' */ -- GETDATE()\r\n",
    "SELECT * FROM [dbo].[DOCGCCAB] CAB WHERE 1=1 ORDER BY NNUMDOC",
    "SELECT * FROM CLIENTES WHERE CODIGO IN (SELECT TOP 1 TERCEIRO FROM DOCGCCAB ORDER BY DATA DESC)",
    "SELECT T_DEC * 2 AS D2, T_FLOAT / 3 AS F3, T_BIG, T_MONEY + 1 AS M1 FROM TIPOS",
    // Expressions whose first row holds Null, and texts that only look like numbers.
    "SELECT CODIGO, CASE WHEN CODIGO = 'C001' THEN NULL ELSE LIMITE END AS L, "
    "CASE WHEN CODIGO = 'C001' THEN NULL ELSE LEN(NOME) END AS N FROM CLIENTES ORDER BY CODIGO",
    "SELECT CASE WHEN CODIGO = 'C001' THEN NULL ELSE '007' END AS Z, RIGHT('00000' + CODIGO, 5) AS R, "
    "CONVERT(NVARCHAR(5), ATIVO) AS A FROM CLIENTES ORDER BY CODIGO",
};

class OdbcCorpus : public OdbcOnSqlite, public testing::WithParamInterface<const char*> {};

// Rows are compared by position, so a text that answers several rows should order them; otherwise
// both drivers must happen to read them in the same order.
TEST_P(OdbcCorpus, AnswersTheRowsAndTypeGroupsOfTheEmbeddedDriver) { expectSameThroughBoth(GetParam()); }

INSTANTIATE_TEST_SUITE_P(AdoTexts, OdbcCorpus, testing::ValuesIn(kAdoCorpus));

TEST_F(OdbcOnSqlite, DeclaredColumnsHaveTheEmbeddedDriversTypesAndSizes) {
    auto embedded = query("SELECT * FROM TIPOS WHERE 1 = 0");
    auto odbc = odbcQuery("SELECT * FROM TIPOS WHERE 1 = 0");
    ASSERT_EQ(embedded->fields().count(), odbc->fields().count());
    for (std::size_t i = 0; i < static_cast<std::size_t>(embedded->fields().count()); ++i) {
        const auto e = embedded->field(i), o = odbc->field(i);
        // Stricter than the corpus, which compares only type groups: declared columns must agree
        // on exact type, size and precision even with no rows.
        EXPECT_EQ(o->type(), e->type()) << e->name();
        EXPECT_EQ(o->definedSize(), e->definedSize()) << e->name();
        EXPECT_EQ(o->precision(), e->precision()) << e->name();
    }
}

TEST_F(OdbcOnSqlite, LongTextsAndBytesArriveWhole) {
    connection_->execute("CREATE TABLE BYTES (B BLOB, T NVARCHAR(6000))");
    // The é takes two bytes in UTF-8 and comes last, so 5001 characters are 5002 bytes and a cut
    // at the character count would split it. The blob starts with a zero byte, which a reader of
    // null-terminated text would take for its end.
    connection_->execute("INSERT INTO BYTES VALUES (X'00FF10', '" + std::string(5000, 'x') + "é')");
    connection_->execute("INSERT INTO BYTES VALUES (zeroblob(3000), 'y')");
    auto rs = odbcQuery("SELECT B, T, T || '!' AS E FROM BYTES ORDER BY rowid");
    EXPECT_EQ(rs->value("T"), Variant(std::string(5000, 'x') + "é"));
    EXPECT_EQ(rs->value("E"), Variant(std::string(5000, 'x') + "é!"));
    rs->moveLast();
    EXPECT_EQ(rs->value("B"), Variant(std::string(3000, '\0')));
    expectSameThroughBoth("SELECT B, T, T || '!' AS E FROM BYTES ORDER BY rowid");
}

TEST_F(OdbcOnSqlite, CommandsAnswerTheRowsTheyChanged) {
    const struct {
        const char* sql;
        // -1 for a statement that has no row count, such as CREATE TABLE. For several statements
        // in one text it is the count of the last: 1 row and then 2 rows answer 2.
        long affected;
    } cases[] = {
        {"UPDATE NOTAS SET N = N WHERE TEXTO = 'a'", 2},
        {"UPDATE NOTAS SET N = 1 WHERE TEXTO = 'none'", 0},
        {"CREATE TABLE EXTRA (A NVARCHAR(5))", -1},
        {"INSERT INTO NOTAS VALUES ('c', 3); INSERT INTO NOTAS VALUES ('d', 4), ('e', 5)", 2},
        {"DELETE TOP (1) FROM NOTAS WHERE TEXTO = N'a'", 1},
    };
    for (const auto& c : cases) {
        // No case expects -2, so a call that leaves the count untouched fails.
        long affected = -2;
        odbc_->execute(c.sql, &affected);
        EXPECT_EQ(affected, c.affected) << c.sql;
    }
    // The cases build on each other in order: a1, a1, b2 gains c3, d4 and e5, then loses one a1.
    EXPECT_EQ(scalar("SELECT group_concat(TEXTO || N, ',') FROM NOTAS"), "a1,b2,c3,d4,e5");
}

TEST_F(OdbcOnSqlite, RefusedStatementsCarryTheDriversMessage) {
    const struct {
        const char* sql;
        long number;
        const char* message;
    } cases[] = {
        {"SELECT * FROM NAOEXISTE", -2147217900, "no such table: NAOEXISTE"},
        {"UPDATE CLIENTES SET NADA = 1", -2147217900, "no such column: NADA"},
        {"INSERT INTO CLIENTES (CODIGO) VALUES ('C001')", -2147217873,
         "UNIQUE constraint failed: CLIENTES.CODIGO"},
    };
    for (const auto& c : cases) {
        const auto e = errorOf([&] { odbc_->execute(c.sql); });
        // A broken key rule has its own number, while an unknown table and an unknown column share
        // one. The message is searched for and not compared, as the description may carry more
        // around it.
        EXPECT_EQ(e.number(), c.number) << c.sql;
        EXPECT_NE(e.description().find(c.message), std::string::npos) << e.description();
    }
}

TEST_F(OdbcOnSqlite, AMissingFileIsAnErrorAndStaysMissing) {
    const std::string missing = (dir_ / "missing.db").string();
    auto connection = ado::Connection::create();
    const auto e = errorOf([&] { connection->open(odbcConnectionString(missing)); });
    EXPECT_EQ(e.number(), -2147467259);
    EXPECT_FALSE(e.description().empty());
    // SQLite creates a missing file when it opens one in its default way, so an error alone would
    // not prove that nothing was left on disk.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(OdbcOnSqlite, ThePasswordNeverReachesAnError) {
    // A semicolon separates connection string entries and a closing brace ends a braced ODBC
    // value, so splitting at either would leave a fragment. The part before the semicolon is
    // therefore searched for as well. The double quotes below keep the semicolon inside the value.
    const std::string password = "S3cr;et}pw";
    const std::string withPassword = ";User ID=demo;Password=\"" + password + "\"";
    const struct {
        const char* what;
        std::string driver;
        std::string connectionString;
    } cases[] = {
        {"missing file", kSqliteOdbcDriver,
         odbcConnectionString((dir_ / "missing.db").string()) + withPassword},
        {"missing driver", (dir_ / "libnodriver.so").string(), odbcConnectionString(file_) + withPassword},
        {"unknown driver name", "No Such Driver", odbcConnectionString(file_) + withPassword},
    };
    for (const auto& c : cases) {
        setenv("LUMARCK_ODBC_DRIVER", c.driver.c_str(), 1);
        auto connection = ado::Connection::create();
        const auto e = errorOf([&] { connection->open(c.connectionString); });
        EXPECT_EQ(e.number(), -2147467259) << c.what;
        EXPECT_FALSE(e.description().empty()) << c.what;
        for (const std::string& part : {password, std::string("S3cr")}) {
            EXPECT_EQ(e.description().find(part), std::string::npos) << c.what << ": " << e.description();
            EXPECT_EQ(e.source().find(part), std::string::npos) << c.what;
        }
    }
}

TEST_F(OdbcOnSqlite, TheFileRunsInWalModeWithABusyTimeout) {
    const std::string other = (dir_ / "other.db").string();
    createSchema(other);
    const std::string cs =
        ado::odbcConnectionString(ado::ConnectionProperties::parse(odbcConnectionString(other)));
    auto session = ado::driver::openOdbc(cs, "");
    EXPECT_EQ(session->dialect(), ado::driver::Dialect::Sqlite);
    ado::RecordData rows;
    session->run("PRAGMA journal_mode", {}, &rows);
    // Each run replaces the contents of rows: after two runs there is one row, the timeout of 5000
    // milliseconds. The timeout belongs to a connection and has to be asked for in this session;
    // WAL mode is stored in the file, so a separate connection can confirm it.
    session->run("PRAGMA busy_timeout", {}, &rows);
    ASSERT_EQ(rows.rowCount(), 1u);
    EXPECT_EQ(rows.cell(0, 0).i, 5000);
    EXPECT_EQ(rawValues(other, "PRAGMA journal_mode"), std::vector<std::string>{"3:wal"});
}

// ---- batch save: the same edits through each driver leave the same bytes in the file ----

struct EditCase {
    const char* what;
    const char* select;
    // Called once for each driver on a recordset opened from select. It must make the same edits
    // both times, so it uses fixed values and no clock, and it leaves updateBatch to the caller.
    std::function<void(ado::Recordset&)> edit;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.what; }

const EditCase kEdits[] = {
    {"added rows", "SELECT * FROM DOCGCCAB WHERE TPDOC='none'",
     [](ado::Recordset& rs) {
         for (int32_t n : {100, 101}) {
             rs.addNew();
             rs.setValue("TPDOC", "ENC");
             rs.setValue("NNUMDOC", n);
             rs.setValue("SERIE", "O'1");
             rs.setValue("ANO", int16_t{2024});
             rs.setValue("DATA", automation::makeDate(2024, 3, 9, 14, 5, 0));
             rs.setValue("TOTDOC", automation::Currency{125000});
             // One row gets an Empty Variant and the other a text with line breaks and non-ASCII
             // letters.
             rs.setValue("OBSERV", n == 100 ? Variant() : Variant("linha 1\r\nlinha 2 ção"));
             rs.update();
         }
     }},
    {"changed rows and a changed key", "SELECT * FROM DOCGCCAB WHERE TPDOC='ENC' ORDER BY NNUMDOC",
     [](ado::Recordset& rs) {
         rs.setValue("OBSERV", "AGENTE: C001 - x\r\nDESTINO: FT-A-3");
         rs.setValue("TOTDOC", 1.5);
         rs.update();
         rs.moveNext();
         // Changes a value of the key, so the save has to find the row by its original NNUMDOC and
         // not by the new one.
         rs.setValue("NNUMDOC", 13);
         rs.setValue("DATA", Variant::null());
         rs.update();
     }},
    {"deleted row", "SELECT * FROM CLIENTES ORDER BY CODIGO",
     [](ado::Recordset& rs) {
         rs.moveLast();
         // Needs no update call; the row leaves the file when editAndSave calls updateBatch.
         rs.deleteCurrent();
     }},
    {"table without key", "SELECT * FROM NOTAS WHERE TEXTO = 'b'",
     [](ado::Recordset& rs) {
         rs.setValue("N", 20);
         rs.update();
     }},
    {"dates, money, Booleans and Nulls", "SELECT CODIGO, LIMITE, ATIVO, DESDE FROM CLIENTES ORDER BY CODIGO",
     [](ado::Recordset& rs) {
         rs.setValue("LIMITE", Variant::null());
         rs.setValue("ATIVO", false);
         rs.setValue("DESDE", automation::makeDate(2030, 12, 31, 23, 59, 59));
         rs.update();
         rs.moveNext();
         rs.setValue("LIMITE", automation::Currency{5});
         rs.setValue("DESDE", Variant());
         rs.update();
     }},
};

// Each driver gets a file of its own with the same schema, because the edits would otherwise run
// twice on the same rows.
class OdbcBatchSave : public adotest::CompanyDb, public testing::WithParamInterface<EditCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kSqliteOdbcDriver));
        adotest::CompanyDb::SetUp();
        odbcFile_ = (dir_ / "odbc.db").string();
        createSchema(odbcFile_);
        odbc_ = ado::Connection::create();
        odbc_->open(odbcConnectionString(odbcFile_));
    }

    void editAndSave(const std::shared_ptr<ado::Connection>& connection) {
        auto rs = ado::Recordset::create();
        rs->open(GetParam().select, connection);
        GetParam().edit(*rs);
        rs->updateBatch();
    }

    SqliteOdbcDriver driver_;
    std::string odbcFile_;
    std::shared_ptr<ado::Connection> odbc_;
};

TEST_P(OdbcBatchSave, WritesWhatTheEmbeddedDriverWrites) {
    editAndSave(connection_);
    editAndSave(odbc_);
    // The embedded driver's file is the reference. Tables the case did not edit are compared too,
    // so a write that went astray shows up.
    for (const char* table : {"CLIENTES", "DOCGCCAB", "NOTAS"})
        EXPECT_EQ(dump(odbcFile_, table), dump(file_, table)) << table;
}

INSTANTIATE_TEST_SUITE_P(Edits, OdbcBatchSave, testing::ValuesIn(kEdits));

TEST_F(OdbcOnSqlite, ASaveThatFindsARowChangedFailsWhole) {
    auto rs = odbcQuery("SELECT * FROM NOTAS ORDER BY TEXTO");
    rs->setValue("N", 10);  // the first 'a' row: two rows match its original values
    rs->update();
    rs->moveLast();
    // This edit would succeed alone, as only one row matches b and 2. The list below must still
    // end in b2, which shows that nothing of the batch was kept.
    rs->setValue("N", 30);
    rs->update();
    EXPECT_EQ(errorOf([&] { rs->updateBatch(); }).number(), -2147217864);
    EXPECT_EQ(scalar("SELECT group_concat(TEXTO || N, ',') FROM NOTAS"), "a1,a1,b2");

    auto key = odbcQuery("SELECT * FROM CLIENTES WHERE CODIGO = 'C002'");
    key->addNew();
    // C001 exists already, so the insert breaks the unique key and the count must stay at 4.
    key->setValue("CODIGO", "C001");
    key->update();
    const auto e = errorOf([&] { key->updateBatch(); });
    EXPECT_EQ(e.number(), -2147217873);
    EXPECT_NE(e.description().find("UNIQUE constraint failed"), std::string::npos) << e.description();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CLIENTES"), "4");
}

// ---- SQL Server's ways (batches, catalog, the driver's transactions, timestamps) on a file ----

class OdbcServerWays : public OdbcOnSqlite {
protected:
    void SetUp() override {
        OdbcOnSqlite::SetUp();
        const auto cs =
            ado::odbcConnectionString(ado::ConnectionProperties::parse(odbcConnectionString(file_)));
        // Both sessions work on the same SQLite file and only the dialect is forced, so the T-SQL
        // paths can be compared with the SQLite ones without a server.
        server_ = ado::driver::openOdbcAs(cs, "", ado::driver::Dialect::TSql);
        sqlite_ = ado::driver::openOdbcAs(cs, "", ado::driver::Dialect::Sqlite);
    }

    std::unique_ptr<ado::driver::Session> server_;
    std::unique_ptr<ado::driver::Session> sqlite_;
};

TEST_F(OdbcServerWays, TheCatalogDescribesTablesAsThePragmaDoes) {
    for (const char* table : {"CLIENTES", "docgccab", "TIPOS", "NOTAS"}) {
        const auto byCatalog = server_->describeTable(table);
        const auto byPragma = sqlite_->describeTable(table);
        ASSERT_TRUE(byCatalog && byPragma) << table;
        ASSERT_EQ(byCatalog->columns.size(), byPragma->columns.size()) << table;
        for (std::size_t i = 0; i < byPragma->columns.size(); ++i) {
            const auto& c = byCatalog->columns[i];
            const auto& p = byPragma->columns[i];
            EXPECT_EQ(c.name, p.name) << table;
            EXPECT_EQ(c.keyPosition, p.keyPosition) << table << "." << p.name;
            const auto ct = ado::fieldTypeFromDeclared(c.declaredType),
                       pt = ado::fieldTypeFromDeclared(p.declaredType);
            EXPECT_EQ(ct.type, pt.type)
                << table << "." << p.name << ": " << c.declaredType << " / " << p.declaredType;
            EXPECT_EQ(ct.definedSize, pt.definedSize) << table << "." << p.name;
        }
    }
    EXPECT_FALSE(server_->describeTable("NAOEXISTE"));
    // In an ODBC catalog search pattern the underscore stands for any one character, so an
    // unescaped name would find CLIENTES here.
    EXPECT_FALSE(server_->describeTable("CLIENTE_"));
}

TEST_F(OdbcServerWays, ResultsAndCountsOfAWholeText) {
    ado::RecordData rows;
    // A text that answers rows gives -1 as its count; the rows themselves go to the last argument.
    EXPECT_EQ(server_->run("SELECT CODIGO, LIMITE FROM CLIENTES ORDER BY CODIGO", {}, &rows), -1);
    ASSERT_EQ(rows.rowCount(), 4u);
    EXPECT_EQ(rows.cell(0, 0).textView(), "C001");
    EXPECT_EQ(rows.cell(0, 1).kind, ado::CellKind::Real);
    EXPECT_EQ(rows.cell(1, 1).kind, ado::CellKind::Null);
    EXPECT_EQ(server_->run("UPDATE NOTAS SET N = 5 WHERE TEXTO = 'a'", {}, nullptr), 2);
    EXPECT_EQ(server_->run("UPDATE NOTAS SET N = 5 WHERE TEXTO = 'none'", {}, nullptr), 0);
}

TEST_F(OdbcServerWays, TransactionsOfTheDriver) {
    server_->begin();
    server_->run("UPDATE NOTAS SET N = 7", {}, nullptr);
    server_->rollback();
    // NOTAS holds 1, 1 and 2, a sum of 4 if the rollback took. Three rows of 7 give 21 after the
    // commit.
    EXPECT_EQ(scalar("SELECT SUM(N) FROM NOTAS"), "4");
    server_->begin();
    server_->run("UPDATE NOTAS SET N = 7", {}, nullptr);
    server_->commit();
    EXPECT_EQ(scalar("SELECT SUM(N) FROM NOTAS"), "21");
    server_->rollback();  // nothing open: nothing happens
    // Runs outside a transaction and must be kept on its own, which shows that the session went
    // back to committing each statement: three rows of 1 sum to 3.
    server_->run("UPDATE NOTAS SET N = 1", {}, nullptr);
    EXPECT_EQ(scalar("SELECT SUM(N) FROM NOTAS"), "3");
}

TEST_F(OdbcServerWays, ValuesBoundAsTheirTypes) {
    using Kind = ado::driver::Param::Kind;
    const double serial = automation::makeDate(2024, 1, 2, 3, 4, 5).serial;
    // Each entry gives kind, whole number, real number and text, and fills only the member its
    // kind uses. A DateTime travels as a serial in the real member.
    const ado::driver::Param params[] = {
        {Kind::Text, 0, 0, "C'9 ção"},   {Kind::Real, 0, 12.5, {}}, {Kind::Integer, 1, 0, {}},
        {Kind::DateTime, 0, serial, {}}, {Kind::Null, 0, 0, {}},
    };
    const std::string insert =
        "INSERT INTO CLIENTES (CODIGO, LIMITE, ATIVO, DESDE, NOME) VALUES (?, ?, ?, ?, ?)";
    server_->run(insert, params, nullptr);
    // The array above is const and CODIGO is unique, so the second insert works on a copy with
    // another code.
    ado::driver::Param asText[std::size(params)];
    std::copy(std::begin(params), std::end(params), asText);
    asText[0].text = "C10";
    sqlite_->run(insert, asText, nullptr);
    auto rs = query("SELECT * FROM CLIENTES WHERE CODIGO IN ('C''9 ção', 'C10') ORDER BY CODIGO");
    ASSERT_EQ(rs->recordCount(), 2);
    // Both rows must read alike, whichever dialect bound them: 12.5 becomes Currency 125000, 1
    // becomes True, and the serial comes back as the identical double, seconds included.
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        EXPECT_EQ(rs->value("LIMITE"), Variant(automation::Currency{125000}));
        EXPECT_EQ(rs->value("ATIVO"), Variant(true));
        EXPECT_EQ(rs->value("DESDE"), Variant(automation::Date{serial}));
        EXPECT_TRUE(rs->value("NOME").isNull());
    }
}

}  // namespace
