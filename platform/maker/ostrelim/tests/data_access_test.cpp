/*
 * Exercises the data access class against a real SQLite file: refusals without a connection,
 * queries and commands, error reporting, batch saves and sharing of the connection. The fixture
 * creates the database before each test, but a test has to call open itself, which lets the first
 * one check the closed state. Most checks read the result back through query or countRows, so they
 * see what the database holds and not just what a method reported.
 */
#include "ostrelim/data_access.h"

#include <automation/com_error.h>
#include <automation/convert.h>
#include <gtest/gtest.h>

#include "sqlite_fixture.h"
#include "testsupport/temp_dir.h"

namespace maker {
namespace {

using automation::ComError;
using automation::Variant;

// The primary key is what makes the repeated 'A1' and 'A2' inserts in the tests fail, and the two
// rows are the starting point of the expected counts.
constexpr const char* kSchema =
    "CREATE TABLE ARTIGOS (CODIGO NVARCHAR(15) COLLATE NOCASE NOT NULL PRIMARY KEY, NOME NVARCHAR(80));"
    "INSERT INTO ARTIGOS VALUES ('A1', 'Janela'), ('A2', 'Porta');";

class DataAccessTest : public ::testing::Test {
protected:
    void SetUp() override { ostrelim_test::createDatabase(database, kSchema); }

    void open() {
        bool ok = false;
        access->AbrirLigacao(ostrelim_test::sqliteConnectionString(database), ok);
        ASSERT_TRUE(ok);
    }

    // Opens a new recordset each time, so a query after a write reads the database again and not
    // rows fetched earlier.
    OstrelimDataAccess::RecordsetRef query(const std::string& sql) {
        OstrelimDataAccess::RecordsetRef rs;
        bool ok = false;
        access->AbrirRecordset("", sql, rs, -1, 0, ok);
        EXPECT_TRUE(ok);
        return rs;
    }

    long countRows() { return query("SELECT * FROM ARTIGOS")->recordCount(); }

    // The order matters: database is built from dir, and access, declared last, is destroyed
    // first, so its hold on the connection ends before dir goes.
    testsupport::TempDir dir;
    std::filesystem::path database = dir / "empresa.db";
    std::shared_ptr<OstrelimDataAccess> access = std::make_shared<OstrelimDataAccess>();
};

TEST_F(DataAccessTest, NothingIsAttemptedWithoutAnOpenConnection) {
    // Set to true before each call, so that a false afterwards shows the method wrote it.
    bool ok = true;
    access->AbrirLigacao("", ok);
    EXPECT_FALSE(ok);

    ok = true;
    access->ExecutarComando("", "DELETE FROM ARTIGOS", ok);
    EXPECT_FALSE(ok);

    OstrelimDataAccess::RecordsetRef rs;
    ok = true;
    access->AbrirRecordset("", "SELECT * FROM ARTIGOS", rs, -1, 0, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(rs, nullptr);

    // Starts from an existing object, not null, to show that a refused call leaves the caller's
    // argument alone.
    auto given = ado::Connection::create();
    auto connection = given;
    ok = true;
    access->ObterLigacao(connection, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(connection, given);

    ok = true;
    access->FecharLigacao(ok);
    EXPECT_FALSE(ok);

    open();
    EXPECT_EQ(countRows(), 2) << "the DELETE above must not have run";
}

TEST_F(DataAccessTest, QueriesAndCommandsRunOnTheOpenDatabase) {
    open();
    auto rs = query("SELECT * FROM ARTIGOS ORDER BY CODIGO");
    ASSERT_NE(rs, nullptr);
    ASSERT_EQ(rs->recordCount(), 2);
    EXPECT_EQ(automation::CStr(rs->value("NOME")), "Janela");

    bool ok = false;
    // The doubled quote is SQL's escape for one quote, hence the single one in the expected text.
    access->ExecutarComando("", "UPDATE ARTIGOS SET NOME = 'Janela d''alumínio' WHERE CODIGO = 'A1'", ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(automation::CStr(query("SELECT NOME FROM ARTIGOS WHERE CODIGO = 'A1'")->value("NOME")),
              "Janela d'alumínio");
}

TEST_F(DataAccessTest, DatabaseErrorsRaiseTheDriversMessageUnderTheCallersName) {
    open();
    OstrelimDataAccess::RecordsetRef rs;
    bool ok = false;
    try {
        // The missing table's name has to appear in the description, which shows that the
        // database's own message comes through, while the source is the text given as first
        // argument.
        access->AbrirRecordset("Comandos::HlpDb_ArtigosGet", "SELECT * FROM NAOEXISTE", rs, -1, 0, ok);
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_NE(e.description().find("NAOEXISTE"), std::string::npos) << e.description();
        EXPECT_EQ(e.source(), "Comandos::HlpDb_ArtigosGet");
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(rs, nullptr);

    try {
        // 'A1' is already in the table, so the insert breaks the primary key; the empty first
        // argument makes the source fall back to the library's own name.
        access->ExecutarComando("", "INSERT INTO ARTIGOS (CODIGO, NOME) VALUES ('A1', 'repetido')", ok);
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_FALSE(e.description().empty());
        EXPECT_EQ(e.source(), "Ostrelim.DataAccess");
    }
    EXPECT_FALSE(ok);
}

TEST_F(DataAccessTest, FailedOpenRaisesAndKeepsTheOpenConnection) {
    open();
    bool ok = false;
    // No such file was created in the folder, so this relies on the open failing instead of making
    // a new database. The count afterwards runs on the first connection.
    EXPECT_THROW(access->AbrirLigacao(ostrelim_test::sqliteConnectionString(dir / "naoexiste.db"), ok),
                 ComError);
    EXPECT_FALSE(ok);
    EXPECT_EQ(countRows(), 2);
}

TEST_F(DataAccessTest, SaveWritesAddedAndChangedRows) {
    open();
    auto rs = query("SELECT * FROM ARTIGOS WHERE CODIGO = 'A1'");
    // One row is changed and one added before a single save, so the count goes from 2 to 3 and A1
    // has its new name.
    rs->setValue("NOME", Variant("Janela oscilobatente"));
    rs->update();
    rs->addNew();
    rs->setValue("CODIGO", Variant("A3"));
    rs->setValue("NOME", Variant("Estore"));
    rs->update();

    bool ok = false;
    access->GravarRecordset("", rs, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(countRows(), 3);
    EXPECT_EQ(automation::CStr(query("SELECT NOME FROM ARTIGOS WHERE CODIGO = 'A1'")->value("NOME")),
              "Janela oscilobatente");
}

TEST_F(DataAccessTest, FailedSaveRaisesAndLeavesTheDatabaseAsItWas) {
    open();
    auto rs = query("SELECT * FROM ARTIGOS");
    rs->addNew();
    // A9 is valid by itself and is added before the clashing A2. A count of 2 after the failure,
    // not 3, shows that A9 was not left behind.
    rs->setValue("CODIGO", Variant("A9"));
    rs->update();
    rs->addNew();
    rs->setValue("CODIGO", Variant("A2"));  // already there
    rs->update();

    bool ok = false;
    EXPECT_THROW(access->GravarRecordset("", rs, ok), ComError);
    EXPECT_FALSE(ok);
    EXPECT_EQ(countRows(), 2);

    // The connection is still open here, so the call gets past that test and reaches the check for
    // a null recordset.
    OstrelimDataAccess::RecordsetRef none;
    try {
        access->GravarRecordset("", none, ok);
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), automation::errObjectNotSet);
    }
    EXPECT_FALSE(ok);
}

TEST_F(DataAccessTest, TheConnectionIsSharedUntilClosed) {
    open();
    // Begins as a separate, unopened connection; finding it open afterwards shows that the
    // variable now refers to the one held by access.
    auto connection = ado::Connection::create();
    bool ok = false;
    access->ObterLigacao(connection, ok);
    EXPECT_TRUE(ok);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->state(), ado::adStateOpen);
    EXPECT_EQ(connection->execute("SELECT * FROM ARTIGOS")->recordCount(), 2);

    access->FecharLigacao(ok);
    EXPECT_TRUE(ok);
    // access has dropped its pointer by now, but this one keeps the object alive, so its state can
    // still be read and shows the close.
    EXPECT_EQ(connection->state(), ado::adStateClosed);
    auto after = ado::Connection::create();
    access->ObterLigacao(after, ok);
    EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace maker
