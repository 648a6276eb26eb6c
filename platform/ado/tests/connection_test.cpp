/*
 * Exercises Connection from open to execute, mostly against the CompanyDb SQLite file. The fixture
 * tests check error messages, tracing, affected counts, late-bound calls, locking and the
 * rewriting of SQL Server syntax for SQLite. The ConnectionOpen tests make their own connections
 * and look at what open refuses and what state it leaves behind. Two helpers carry much of this:
 * TraceRecorder collects the SQL sent while it is alive, and errorOf turns a raised ComError into
 * a value to compare.
 */
#include <automation/com_error.h>
#include <automation/convert.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <unistd.h>

#include "ado/trace.h"
#include "test_db.h"

namespace {

using automation::Variant;

// Records every traced text for one test and takes the hook away afterwards.
class TraceRecorder {
public:
    // The hook keeps a pointer to this object, so the recorder must stay where it was built. Texts
    // are copied because a string_view need not outlive the call.
    TraceRecorder() {
        ado::setTraceHook([this](std::string_view sql) { texts.emplace_back(sql); });
    }
    // Runs before texts is destroyed, so no later statement can reach a dead vector.
    ~TraceRecorder() { ado::setTraceHook({}); }
    bool anyContains(std::string_view needle) const {
        for (const auto& t : texts)
            if (t.find(needle) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> texts;
};

// Number 0 means that f raised nothing, so a test expecting a given number or message fails by
// itself. Exceptions of other types pass through and fail the test.
automation::ComError errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const automation::ComError& e) {
        return e;
    }
    return automation::ComError(0, "no error");
}

using SqliteConnection = adotest::CompanyDb;

TEST_F(SqliteConnection, DatabaseErrorsCarryTheDriversMessage) {
    const auto e = errorOf([&] { query("SELECT * FROM NAOEXISTE"); });
    EXPECT_EQ(e.number(), -2147217900);
    EXPECT_EQ(e.description(), "no such table: NAOEXISTE");
    // The same holds for execute as for a query: the driver's text arrives with nothing added
    // around it.
    EXPECT_EQ(errorOf([&] { connection_->execute("UPDATE CLIENTES SET NADA = 1"); }).description(),
              "no such column: NADA");
}

TEST_F(SqliteConnection, TraceSeesTheTextAsTheSystemSentIt) {
    TraceRecorder trace;
    const std::string sql = "SELECT TOP 1 NOME + N'!' FROM CLIENTES WITH (NOLOCK) ORDER BY CODIGO";
    auto rs = query(sql);
    EXPECT_EQ(rs->field(std::size_t{0})->value(), Variant("Alumínios do Norte!"));
    // The trace holds one text, the SQL Server one with TOP, N'' and NOLOCK, although SQLite could
    // not run it as it stands. The value above shows that a rewritten form did run.
    EXPECT_EQ(trace.texts, std::vector<std::string>{sql});
}

TEST_F(SqliteConnection, TraceSeesTheStatementsOfABatchSave) {
    auto rs = query("SELECT * FROM CLIENTES WHERE CODIGO = 'C003'");
    rs->setValue("NOME", "x");
    rs->update();
    // Created after the query and the edit, so the recorder sees nothing but what updateBatch
    // sends.
    TraceRecorder trace;
    rs->updateBatch();
    // Just the changed column is set and the row is found by its key. Values travel as parameters,
    // so neither the new name nor the key's value appears in the trace.
    EXPECT_EQ(trace.texts, std::vector<std::string>{"UPDATE [CLIENTES] SET [NOME] = ? WHERE [CODIGO] = ?"});
}

TEST_F(SqliteConnection, ExecuteAnswersRowsOrAClosedRecordsetWithTheCount) {
    long affected = 0;
    auto command = connection_->execute("UPDATE CLIENTES SET ATIVO = 1 WHERE ATIVO = 0 OR ATIVO IS NULL", &affected);
    // Two clients were inactive or had no ATIVO; with them changed, the query below counts all 4
    // as active.
    EXPECT_EQ(affected, 2);
    EXPECT_EQ(command->state(), ado::adStateClosed);
    auto rows = connection_->execute("SELECT COUNT(*) FROM CLIENTES WHERE ATIVO = 1", &affected);
    EXPECT_EQ(rows->state(), ado::adStateOpen);
    EXPECT_EQ(rows->field(std::size_t{0})->value(), Variant(int32_t{4}));
    // A SELECT changes nothing and reports -1, overwriting the 2 left from the UPDATE.
    EXPECT_EQ(affected, -1);
    connection_->execute("CREATE TABLE OUTRA (A INT)", &affected);
    // SQLite keeps the change count of the last INSERT, UPDATE or DELETE, so passing it on after
    // CREATE TABLE would report an old number.
    EXPECT_EQ(affected, -1) << "a statement that changes no rows does not repeat the last count";
}

TEST_F(SqliteConnection, LateBoundExecuteWritesTheCountBack) {
    automation::ObjectRef c = connection_;
    // The arguments sit in a named Args because the call writes the count into the second one,
    // where it is read back below. NOTAS has two "a" rows, hence 2.
    automation::Args args{Variant("DELETE FROM NOTAS WHERE TEXTO = 'a'"), Variant(int32_t{0})};
    const Variant rs = automation::call(c, "Execute", args);
    EXPECT_EQ(args[1], Variant(int32_t{2}));
    // The DELETE answers a closed Recordset (0) while the connection itself stays open (1).
    EXPECT_EQ(automation::get(rs.asObject(), "State"), Variant(int32_t{0}));
    EXPECT_EQ(automation::get(c, "State"), Variant(int32_t{1}));
}

TEST_F(SqliteConnection, LateBoundRecordsetOpenTakesTheConnection) {
    auto rs = ado::Recordset::create();
    automation::ObjectRef late = rs;
    automation::call(late, "Open", "SELECT NOME FROM CLIENTES WHERE CODIGO='C002'", automation::ObjectRef(connection_),
                     int32_t{3}, int32_t{4});
    // The empty member name stands for the default member, so this reads a field as rs("NOME")
    // does in script.
    EXPECT_EQ(automation::get(late, "", "NOME"), Variant("Vidros Sul"));
    EXPECT_EQ(automation::get(late, "ActiveConnection").asObject(), automation::ObjectRef(connection_));
    EXPECT_EQ(automation::get(late, "Source"), Variant("SELECT NOME FROM CLIENTES WHERE CODIGO='C002'"));
}

TEST_F(SqliteConnection, RunsInWalMode) {
    auto rs = connection_->execute("PRAGMA journal_mode");
    // Read back through the connection itself, so this is the mode its own statements run in.
    EXPECT_EQ(rs->field(std::size_t{0})->value(), Variant("wal"));
}

TEST_F(SqliteConnection, WriterWaitsForAnotherProcessesLock) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, and the uncommitted insert holds it until the
    // thread commits.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO NOTAS VALUES ('c', 3);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::thread release([other] {
        // The lock is held for 300 ms, so the INSERT below must wait at least that long instead of
        // failing as busy.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    EXPECT_NO_THROW(connection_->execute("INSERT INTO NOTAS VALUES ('d', 4)"));
    // Joined before the close because the thread still uses this handle; a thread destroyed while
    // joinable would also end the program.
    release.join();
    sqlite3_close(other);
    // NOTAS starts with 3 rows; one from each writer makes 5.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NOTAS"), "5");
}

TEST_F(SqliteConnection, TextsAreRewrittenForSqlite) {
    connection_->execute("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (N'C005', N'Nova')");
    // Covers string + as concatenation, CONVERT, RIGHT, LEN, ISNULL and CHARINDEX in one query.
    // For document 7, '00000' + '7' is '000007', and its last five characters give the "00007" in
    // CHAVE.
    auto rs = query(
        "SELECT TPDOC + '-' + CONVERT(NVARCHAR(5),NNUMDOC ) + '-' + CONVERT(NVARCHAR(4),ANO) AS ENCOMENDA, "
        "TPDOC + '-' + RIGHT('00000' + CONVERT(NVARCHAR(5),NNUMDOC ),5) AS CHAVE, LEN(ISNULL(OBSERV, '')) AS L, "
        "CHARINDEX('C', TERCEIRO) AS P "
        "FROM [dbo].[DOCGCCAB] WITH (NOLOCK) WHERE DATA >= '2022-05-10' AND DATA <= '2022-06-01' ORDER BY NNUMDOC");
    ASSERT_EQ(rs->recordCount(), 2) << "date-only bounds include midnight of both days";
    EXPECT_EQ(rs->value("ENCOMENDA"), Variant("ENC-7-2022"));
    EXPECT_EQ(rs->value("CHAVE"), Variant("ENC-00007"));
    EXPECT_EQ(rs->value("L"), Variant(int32_t{3}));
    // CHARINDEX counts from 1, so a TERCEIRO that begins with C answers 1, not 0.
    EXPECT_EQ(rs->value("P"), Variant(int32_t{1}));
    EXPECT_EQ(query("SELECT TOP (2) * FROM CLIENTES")->recordCount(), 2);
    // C005 was inserted without a DESDE; a NULL date is neither before nor after now, so that row
    // is not counted.
    EXPECT_EQ(query("SELECT * FROM CLIENTES WHERE DESDE < GETDATE()")->recordCount(), 3);
}

TEST_F(SqliteConnection, TopInAUnionMemberLimitsThatMemberAsSqlServerDoes) {
    // CLIENTES holds more than one row, so a LIMIT on the whole union would give fewer rows.
    const long clientes = query("SELECT * FROM CLIENTES")->recordCount();
    ASSERT_GT(clientes, 1);
    // TOP 1 limits the first member alone: one row from it plus the whole second member. UNION ALL
    // keeps duplicates, so the sum is exact.
    EXPECT_EQ(query("SELECT TOP 1 NOME FROM CLIENTES UNION ALL SELECT NOME FROM CLIENTES")->recordCount(),
              1 + clientes);
    EXPECT_EQ(query("SELECT NOME FROM CLIENTES UNION ALL SELECT TOP (1) NOME FROM CLIENTES")->recordCount(),
              clientes + 1);
    const auto e =
        errorOf([&] { query("SELECT NOME FROM CLIENTES UNION SELECT TOP 1 NOME FROM CLIENTES ORDER BY NOME"); });
    EXPECT_NE(e.description().find("has no SQLite form"), std::string::npos) << e.description();
}

TEST_F(SqliteConnection, DeleteTopRemovesAtMostThatMany) {
    for (int i = 0; i < 12; ++i) connection_->execute("INSERT INTO NOTAS VALUES (N'copi', " + std::to_string(i) + ")");
    // 12 rows match, because 'Copi' equals 'copi' without regard to case. Removing 10 leaves 2,
    // and with the 3 rows NOTAS began with the total is 5.
    connection_->execute("DELETE TOP (10) From NOTAS WHERE        (TEXTO = N'Copi')");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NOTAS WHERE TEXTO = 'copi'"), "2");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NOTAS"), "5");
}

TEST_F(SqliteConnection, SchemaChangesAreSeenByTheRewrite) {
    // The table is made after the connection opened, so the rewrite has to learn its columns now.
    // If A and B were not known as texts, + would stay an addition, and SQLite would answer 0
    // instead of "xy".
    connection_->execute("CREATE TABLE EXTRA (A NVARCHAR(5), B NVARCHAR(5))");
    connection_->execute("INSERT INTO EXTRA VALUES ('x', 'y')");
    EXPECT_EQ(query("SELECT A + B AS AB FROM EXTRA")->value("AB"), Variant("xy"));
}

TEST(ConnectionOpen, MissingFileIsAnErrorNotANewDatabase) {
    testsupport::TempDir dir;
    const auto file = (dir / "missing.db").string();
    auto c = ado::Connection::create();
    const auto e = errorOf([&] { c->open("Data Source=(sqlite);Initial Catalog=" + file); });
    EXPECT_EQ(e.number(), -2147467259);
    EXPECT_NE(e.description().find("unable to open database file"), std::string::npos);
    // By default SQLite creates a file that is not there, so a mistyped path would look like an
    // empty database. Here the path must stay absent and the connection closed.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(c->state(), ado::adStateClosed);
    EXPECT_NE(errorOf([&] { c->open("Data Source=(sqlite);Initial Catalog="); }).number(), 0);
}

TEST(ConnectionOpen, OnlyAPlainFileIsEverOpened) {
    testsupport::TempDir dir;
    const auto before = std::filesystem::current_path();
    // Works inside an empty folder, so a file created under one of these relative names would show
    // up in the last check.
    std::filesystem::current_path(dir.path());
    // SQLite gives these names a special meaning, an in-memory database or a URI; here they must
    // fail like a missing file. The upper-case form makes sure the check does not depend on letter
    // case.
    for (const std::string name : {":memory:", "file::memory:", "file:demo.db?mode=memory", "FILE:x.db"}) {
        SCOPED_TRACE(name);
        auto c = ado::Connection::create();
        const auto e = errorOf([&] { c->open("Data Source=(sqlite);Initial Catalog=" + name); });
        EXPECT_NE(e.description().find("unable to open database file"), std::string::npos) << e.description();
        EXPECT_EQ(c->state(), ado::adStateClosed);
    }
    // Put back before TempDir goes out of scope, so the process is not left in a deleted folder.
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ConnectionOpen, ADatabaseInAReadOnlyFolderSaysSo) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes to any folder";
    testsupport::TempDir dir;
    const auto folder = dir / "ro";
    std::filesystem::create_directory(folder);
    const auto file = (folder / "c.db").string();
    // An empty file counts as a valid, empty database for SQLite, so its content is no reason to
    // refuse it.
    std::ofstream(file).close();
    // The folder loses write permission, not the file. SQLite needs to create its journal or WAL
    // files beside the database, so a writable file alone is not enough.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    auto c = ado::Connection::create();
    const auto e = errorOf([&] { c->open("Data Source=(sqlite);Initial Catalog=" + file); });
    // Restored before the check, so TempDir can remove the folder whatever the outcome.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_NE(e.description().find("is read-only"), std::string::npos) << e.description();
}

TEST(ConnectionOpen, NotADatabaseIsRefusedAtOpen) {
    testsupport::TempDir dir;
    const auto file = dir / "junk.db";
    std::ofstream(file) << "this is not a database file, just some text long enough to have a header";
    auto c = ado::Connection::create();
    // sqlite3_open does not read the file's header, so getting this message from open means that
    // open goes on to touch the content instead of leaving the error to the first query.
    EXPECT_EQ(errorOf([&] { c->open("Data Source=(sqlite);Initial Catalog=" + file.string()); }).description(),
              "file is not a database");
}

TEST(ConnectionOpen, AnUnreachableSqlServerGivesTheDriversMessage) {
    auto c = ado::Connection::create();
    const auto e = errorOf([&] {
        c->open("Provider=SQLOLEDB;Data Source=SRV;Initial Catalog=PELTA;User ID=sa;Password=Xy9q7");
    });
    // The same number as for a missing SQLite file, so callers can test for a failed open without
    // knowing which kind of database it was.
    EXPECT_EQ(e.number(), -2147467259);
    EXPECT_NE(e.description().find("FreeTDS"), std::string::npos) << e.description();
    // Looks for the beginning of the password only, so a partly shown one is caught too.
    EXPECT_EQ(e.description().find("Xy9"), std::string::npos) << e.description();
}

// Neither the trace, nor an error, nor the connection's own string ever holds the password.
TEST(ConnectionOpen, PasswordReachesNoTraceNoErrorNoProperty) {
    // Holds the characters that end a value or a quoted part, so masking that stops at the first
    // of them would leave a piece behind.
    const std::string secret = "Segr3do;'x}";
    TraceRecorder trace;
    testsupport::TempDir dir;
    // Double quotes, because the value itself holds a single quote and a semicolon.
    const std::string quoted = "\"" + secret + "\"";
    // Three ways to fail with the password at hand: the ODBC driver, a missing SQLite file, and a
    // parse error that comes after the password was already read.
    for (const std::string& cs : {"Data Source=SRV;Initial Catalog=PELTA;User ID=sa;Password=" + quoted,
                                 "Data Source=(sqlite);Initial Catalog=" + (dir / "no.db").string() +
                                     ";User ID=sa;Password=" + quoted,
                                 "Data Source=SRV;Password=" + quoted + ";Initial Catalog='unterminated"}) {
        auto c = ado::Connection::create();
        const auto e = errorOf([&] { c->open(cs); });
        EXPECT_NE(e.number(), 0);
        EXPECT_EQ(e.description().find("Segr3do"), std::string::npos) << e.description();
        EXPECT_EQ(c->connectionString().find("Segr3do"), std::string::npos);
    }
    auto late = ado::Connection::create();
    // Here the string is only assigned, not opened, so the property has to drop the password by
    // itself when read.
    automation::let(late, "ConnectionString", "Data Source=SRV;User ID=sa;Password=" + quoted);
    EXPECT_EQ(automation::CStr(automation::get(late, "ConnectionString")).find("Segr3do"), std::string::npos);
    // Checked last, so it covers the failed opens and the assignment above.
    EXPECT_FALSE(trace.anyContains("Segr3do"));
}

TEST_F(SqliteConnection, ConnectionStringPropertyLeavesThePasswordOut) {
    auto c = ado::Connection::create();
    // User and password come as separate arguments; the user is added to the connection's string
    // and the password is not.
    c->open(connectionString(), "sa", "Segr3do");
    EXPECT_EQ(c->state(), ado::adStateOpen);
    EXPECT_EQ(c->connectionString(), "Data Source=(sqlite);Initial Catalog=" + file_ + ";User ID=sa;");
}

}  // namespace
