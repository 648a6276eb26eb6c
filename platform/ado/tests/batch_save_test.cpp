/*
 * Drives updateBatch against the CompanyDb test database: rows are edited through a Recordset,
 * saved, and then checked with separate scalar queries rather than by reading the Recordset back.
 * The cases cover inserts, updates and deletes, how a row is found again with and without a key,
 * and that a failed save leaves the table as it was. The last part needs no database: it checks
 * how baseTableOf picks the one table a SELECT reads, or answers an empty name.
 */
#include <automation/com_error.h>
#include <automation/convert.h>

#include "batch_save.h"
#include "test_db.h"

namespace {

using automation::Variant;

using BatchSave = adotest::CompanyDb;

TEST_F(BatchSave, AddedRowsReachTheTable) {
    // The condition matches no row; the query is there to give the Recordset its fields before
    // rows are added.
    auto rs = query("SELECT * FROM DOCGCCAB WHERE TPDOC='none'");
    for (int32_t n : {100, 101}) {
        rs->addNew();
        rs->setValue("TPDOC", "ENC");
        rs->setValue("NNUMDOC", n);
        // The quote in the value would end a literal if it were pasted into the SQL, so the count
        // of 2 below shows it arrived intact.
        rs->setValue("SERIE", "O'1");
        rs->setValue("ANO", int16_t{2024});
        rs->setValue("DATA", automation::makeDate(2024, 3, 9, 14, 5, 0));
        rs->setValue("TOTDOC", automation::Currency{125000});
        rs->update();
    }
    rs->updateBatch();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DOCGCCAB WHERE SERIE = 'O''1'"), "2");
    EXPECT_EQ(scalar("SELECT 'at ' || DATA FROM DOCGCCAB WHERE NNUMDOC = 101"), "at 2024-03-09 14:05:00");
    // The date is stored as text, and the Currency as its amount: 125000 scaled units become 12.5.
    EXPECT_EQ(scalar("SELECT typeof(DATA) || '/' || TOTDOC FROM DOCGCCAB WHERE NNUMDOC = 101"), "text/12.5");
    // A column that was not set on the new row ends up NULL, which ifnull turns into the marker
    // text.
    EXPECT_EQ(scalar("SELECT ifnull(OBSERV, 'never set') FROM DOCGCCAB WHERE NNUMDOC = 100"), "never set");
}

TEST_F(BatchSave, ChangedRowsAreFoundByTheirKey) {
    auto rs = query("SELECT * FROM DOCGCCAB WHERE TPDOC='ENC' ORDER BY NNUMDOC");
    rs->setValue("OBSERV", "AGENTE: C001 - x\r\nDESTINO: FT-A-3");
    rs->update();
    rs->moveNext();
    rs->setValue("NNUMDOC", 13);  // a key column changes: the row is found by its old key
    rs->update();
    rs->updateBatch();
    EXPECT_EQ(scalar("SELECT OBSERV FROM DOCGCCAB WHERE NNUMDOC = 7"), "AGENTE: C001 - x\r\nDESTINO: FT-A-3");
    // One row for 12 and 13 together means the row was renumbered, neither copied nor lost;
    // TERCEIRO below shows that its other columns stayed.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DOCGCCAB WHERE NNUMDOC IN (12, 13)"), "1");
    EXPECT_EQ(scalar("SELECT TERCEIRO FROM DOCGCCAB WHERE NNUMDOC = 13"), "C002");
    // Saved rows are plain rows again: a second save writes nothing.
    rs->updateBatch();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DOCGCCAB"), "3");
}

TEST_F(BatchSave, DeletedRowsLeaveTheTable) {
    auto rs = query("SELECT * FROM CLIENTES ORDER BY CODIGO");
    // Ordered by CODIGO, the last row is C004, which the final check looks for by name.
    rs->moveLast();
    rs->deleteCurrent();
    rs->updateBatch();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CLIENTES"), "3");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO='C004'"), "0");
}

// NOTAS has no key, so the row must be found by its original values. The two identical "a" rows
// stay as they were, and the ordered inner query keeps group_concat's output stable.
TEST_F(BatchSave, TableWithoutKeyMatchesAllOriginalValues) {
    auto rs = query("SELECT * FROM NOTAS WHERE TEXTO = 'b'");
    rs->setValue("N", 20);
    rs->update();
    rs->updateBatch();
    EXPECT_EQ(scalar("SELECT group_concat(TEXTO || N, ',') FROM (SELECT * FROM NOTAS ORDER BY TEXTO, N)"), "a1,a1,b20");
}

// Both "a" rows hold N = 1, so a condition on the original values matches two rows. The sum
// staying 2 shows that neither was set to 5, not even before the error was noticed.
TEST_F(BatchSave, AmbiguousRowWithoutKeyFailsAndChangesNothing) {
    auto rs = query("SELECT * FROM NOTAS WHERE TEXTO = 'a'");
    rs->setValue("N", 5);
    rs->update();
    try {
        rs->updateBatch();
        FAIL() << "two identical rows cannot be told apart";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), -2147217864);
    }
    EXPECT_EQ(scalar("SELECT SUM(N) FROM NOTAS WHERE TEXTO = 'a'"), "2");
}

TEST_F(BatchSave, FailureRaisesTheDriversMessageAndWritesNothing) {
    auto rs = query("SELECT * FROM CLIENTES WHERE 1 = 0");
    rs->addNew();
    rs->setValue("CODIGO", "C900");
    rs->setValue("NOME", "novo");
    // Starting another row without update() in between leaves C900 as a pending row of the same
    // batch.
    rs->addNew();
    rs->setValue("CODIGO", "c001");  // NOCASE key: the same as C001
    rs->update();
    try {
        rs->updateBatch();
        FAIL() << "a duplicate key was reported as saved";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), -2147217873);
        EXPECT_EQ(e.description(), "UNIQUE constraint failed: CLIENTES.CODIGO");
    }
    // C900 was valid and came first, so its absence shows that the batch is saved as a whole or
    // not at all.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 'C900'"), "0");
}

TEST_F(BatchSave, RowChangedByAnotherWriterIsNotOverwritten) {
    auto rs = query("SELECT * FROM CLIENTES WHERE CODIGO = 'C001'");
    // Removes the row after it was read and before it is saved, so the UPDATE finds nothing to
    // change. The save must raise then, and must not insert the row again.
    connection_->execute("DELETE FROM CLIENTES WHERE CODIGO = 'C001'");
    rs->setValue("NOME", "perdido");
    rs->update();
    EXPECT_THROW(rs->updateBatch(), automation::ComError);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CLIENTES WHERE NOME = 'perdido'"), "0");
}

TEST_F(BatchSave, ExpressionColumnsAreNotWritten) {
    auto rs = query("SELECT CODIGO, NOME, NOME + '!' AS GRITO FROM CLIENTES WHERE CODIGO = 'C002'");
    // Setting a computed column is accepted in memory; the save must leave it out, since the table
    // has no GRITO column to update.
    rs->setValue("GRITO", "ignorado");
    rs->setValue("NOME", "Vidros do Sul");
    rs->update();
    rs->updateBatch();
    EXPECT_EQ(scalar("SELECT NOME FROM CLIENTES WHERE CODIGO = 'C002'"), "Vidros do Sul");
}

TEST_F(BatchSave, OnlySingleTableQueriesCanBeSaved) {
    auto rs = query("SELECT C.NOME, D.NNUMDOC FROM CLIENTES AS C LEFT OUTER JOIN DOCGCCAB AS D ON D.TERCEIRO = C.CODIGO");
    // Editing a joined row works in memory; the refusal comes from updateBatch, because the rows
    // have no single table to go back to.
    rs->setValue("NOME", "x");
    rs->update();
    try {
        rs->updateBatch();
        FAIL();
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.description(), "Insufficient base table information for updating or refreshing.");
    }
}

// An empty table means the text is not a plain single-table SELECT and so cannot be saved.
struct BaseTableCase {
    const char* name;
    const char* sql;
    const char* table;
};

// GoogleTest finds this by name and prints the case's name in failures instead of its raw bytes.
void PrintTo(const BaseTableCase& c, std::ostream* os) { *os << c.name; }

class BaseTable : public testing::TestWithParam<BaseTableCase> {};

TEST_P(BaseTable, IsTheTableOfASingleTableSelect) { EXPECT_EQ(ado::baseTableOf(GetParam().sql), GetParam().table); }

// Expected names come without owner or brackets and in the query's own letter case. A SELECT
// inside the condition does not count as a second table, while a comma, a join, a union or a
// derived table gives the empty answer. The names become test names, so they must be unique and
// hold only letters, digits or underscores.
const BaseTableCase kBaseTables[] = {
    {"SystemDocumentQuery", "SELECT     * \r\nFROM       [U_ZUL_VNDLIN] \r\nWHERE      TPDOCUM='ENC' \r\n", "U_ZUL_VNDLIN"},
    {"OwnerAndAlias", "SELECT * FROM dbo.DOCGCCAB AS CAB ORDER BY DATA", "DOCGCCAB"},
    {"BracketedOwnerAndBareAlias", "SELECT * FROM [dbo].[DOCGCCAB] CAB WHERE 1=1", "DOCGCCAB"},
    {"TableHint", "select * from clientes with (nolock)", "clientes"},
    {"SubqueryInTheCondition", "SELECT * FROM CLIENTES WHERE CODIGO IN (SELECT TERCEIRO FROM DOCGCCAB)", "CLIENTES"},
    {"TwoTables", "SELECT * FROM A, B", ""},
    {"Join", "SELECT * FROM A JOIN B ON 1=1", ""},
    {"OuterJoinAfterAlias", "SELECT * FROM A X LEFT OUTER JOIN B ON 1=1", ""},
    {"Union", "SELECT * FROM A UNION SELECT * FROM B", ""},
    {"DerivedTable", "SELECT * FROM (SELECT * FROM A) X", ""},
    {"NotASelect", "UPDATE A SET X = 1", ""},
};

INSTANTIATE_TEST_SUITE_P(Sql, BaseTable, testing::ValuesIn(kBaseTables),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
