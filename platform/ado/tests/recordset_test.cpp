/*
 * Checks recordsets from two sources, queries on the CompanyDb fixture and fields appended by hand
 * without a connection, through direct calls and through late-bound member names. Refusals are
 * caught as ComError and compared by number or text, while row order is compared by walking one
 * column into a list of texts. That walk moves the cursor and leaves it at EOF, so a test that
 * needs a current row afterwards has to move again. The expected lists rest on the fixture's four
 * CLIENTES rows, C001 to C004, and change with them.
 */
#include <automation/com_error.h>
#include <automation/convert.h>

#include <functional>

#include "test_db.h"

namespace {

using automation::Variant;
using adotest::CompanyDb;

// Gives 0 when nothing is thrown, so expecting another number also proves that the call was
// refused. Exceptions of other types pass through and fail the test.
int32_t errorNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const automation::ComError& e) {
        return e.number();
    }
    return 0;
}

// As errorNumber, but for the description, with an empty text when nothing is thrown.
std::string errorText(const std::function<void()>& f) {
    try {
        f();
    } catch (const automation::ComError& e) {
        return e.description();
    }
    return {};
}

// Reads the rows in the recordset's present order, after its filter and sort. A Null gets a
// visible mark, which keeps it apart from an empty text in the list.
std::vector<std::string> column(ado::Recordset& rs, const std::string& name) {
    std::vector<std::string> out;
    // moveFirst raises 3021 when there are no rows, so an empty recordset is answered before the
    // walk.
    if (rs.recordCount() == 0) return out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const Variant v = rs.value(name);
        out.push_back(v.isNull() ? "<null>" : automation::CStr(v));
    }
    return out;
}

using Keys = std::vector<std::string>;

// ---- cursor -----------------------------------------------------------------------------

using RecordsetCursor = CompanyDb;

TEST_F(RecordsetCursor, WalksEveryRowOnce) {
    auto rs = query("SELECT CODIGO FROM CLIENTES ORDER BY CODIGO");
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_FALSE(rs->bof());
    EXPECT_EQ(column(*rs, "CODIGO"), (Keys{"C001", "C002", "C003", "C004"}));
    EXPECT_TRUE(rs->eof());
    rs->moveLast();
    EXPECT_EQ(rs->value("codigo"), Variant("C004"));
    // From C004, three steps back reach C001 and the fourth passes it to BOF. One more step from
    // there is an error.
    rs->movePrevious();
    rs->movePrevious();
    rs->movePrevious();
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    EXPECT_EQ(errorNumber([&] { rs->movePrevious(); }), 3021);
}

// With no rows both ends are true at once, and even moveFirst needs a row to go to.
TEST_F(RecordsetCursor, EmptyAnswerIsBofAndEofAndRefusesMovesAndReads) {
    auto rs = query("SELECT * FROM CLIENTES WHERE CODIGO = 'none'");
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_TRUE(rs->bof());
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(errorNumber([&] { rs->moveFirst(); }), 3021);
    EXPECT_EQ(errorNumber([&] { rs->moveNext(); }), 3021);
    EXPECT_EQ(errorText([&] { rs->value("NOME"); }),
              "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
              "current record.");
}

// The state can still be asked after close, while counting, testing for the end and reading raise
// 3704.
TEST_F(RecordsetCursor, ClosedRecordsetRefusesEverything) {
    auto rs = query("SELECT * FROM CLIENTES");
    rs->close();
    EXPECT_EQ(rs->state(), ado::adStateClosed);
    EXPECT_EQ(errorNumber([&] { rs->recordCount(); }), 3704);
    EXPECT_EQ(errorNumber([&] { rs->eof(); }), 3704);
    EXPECT_EQ(errorNumber([&] { rs->value("NOME"); }), 3704);
}

// The recordset is open again when the old field is read, yet the read raises 3704: a field
// belongs to the opening it was taken from and is not tied to the new columns.
TEST_F(RecordsetCursor, FieldTakenBeforeCloseGoesStale) {
    auto rs = query("SELECT NOME FROM CLIENTES");
    auto field = rs->field("NOME");
    rs->close();
    rs->open("SELECT CODIGO FROM CLIENTES", connection_);
    EXPECT_EQ(errorNumber([&] { field->value(); }), 3704);
    EXPECT_EQ(rs->field(std::size_t{0})->name(), "CODIGO");
}

// ---- fields -----------------------------------------------------------------------------

using RecordsetFields = CompanyDb;

TEST_F(RecordsetFields, ByOrdinalOrByNameWithoutRegardToCase) {
    auto rs = query("SELECT CODIGO, NOME FROM CLIENTES WHERE CODIGO='C003'");
    EXPECT_EQ(rs->fields().count(), 2);
    EXPECT_EQ(rs->field(std::size_t{1})->value(), Variant("O'Neil Glass"));
    EXPECT_EQ(rs->field("nome")->value(), Variant("O'Neil Glass"));
    EXPECT_EQ(rs->fields().item(Variant(int32_t{0}))->name(), "CODIGO");
}

// Case folding has to cover letters beyond ASCII, as Número is asked for as NÚMERO. Filter and
// sort look names up by the same rule, with or without brackets.
TEST_F(RecordsetFields, AccentedNamesMatchWithoutRegardToCase) {
    auto rs = query("SELECT NNUMDOC AS Número, TPDOC AS [Nº Doc.] FROM DOCGCCAB WHERE NNUMDOC = 7");
    EXPECT_EQ(rs->value("NÚMERO"), Variant(int32_t{7}));
    EXPECT_EQ(rs->value("nº doc."), Variant("ENC"));
    rs->setFilter("NÚMERO = 7");
    rs->setSort("[NÚMERO] DESC");
    EXPECT_EQ(rs->recordCount(), 1);
}

TEST_F(RecordsetFields, UnknownNameOrOrdinalIsError3265) {
    auto rs = query("SELECT CODIGO FROM CLIENTES");
    EXPECT_EQ(errorText([&] { rs->field("NOPE"); }),
              "Item cannot be found in the collection corresponding to the requested name or ordinal.");
    // The query has one field, at ordinal 0, so 1 is the first ordinal past the end. A negative
    // one gets the same error.
    EXPECT_EQ(errorNumber([&] { rs->field(std::size_t{1}); }), 3265);
    EXPECT_EQ(errorNumber([&] { rs->fields().item(Variant(int32_t{-1})); }), 3265);
}

// An empty member name stands for the default member: on the recordset it takes a field name and
// gives that field's value, and on a field it gives the value itself.
TEST_F(RecordsetFields, LateBoundDefaultMembersReachTheValue) {
    automation::ObjectRef rs = query("SELECT CODIGO, NOME FROM CLIENTES ORDER BY CODIGO");
    EXPECT_EQ(automation::get(rs, "", "NOME"), Variant("Alumínios do Norte"));
    auto fields = automation::get(rs, "Fields").asObject();
    EXPECT_EQ(automation::get(fields, "Count"), Variant(int32_t{2}));
    auto field = automation::get(fields, "Item", int32_t{0}).asObject();
    EXPECT_EQ(automation::get(field, "Name"), Variant("CODIGO"));
    EXPECT_EQ(automation::get(field, "Value"), Variant("C001"));
    // The argument after "Fields" is passed on to the collection, so this yields a field object,
    // whose default member is then read.
    EXPECT_EQ(automation::get(automation::get(rs, "Fields", "codigo").asObject(), ""), Variant("C001"));
    automation::call(rs, "MoveNext");
    EXPECT_EQ(automation::get(rs, "", "CODIGO"), Variant("C002"));
    EXPECT_EQ(automation::get(rs, "RecordCount"), Variant(int32_t{4}));
    EXPECT_EQ(automation::get(rs, "EOF"), Variant(false));
}

// C002 holds a Null in LIMITE, but a field of a new row is Empty until something is assigned, and
// assigning Null is a change of its own.
TEST_F(RecordsetFields, NullStaysDistinctFromEmpty) {
    auto rs = query("SELECT LIMITE, NOME FROM CLIENTES WHERE CODIGO='C002'");
    EXPECT_TRUE(rs->value("LIMITE").isNull());
    rs->addNew();
    EXPECT_TRUE(rs->value("LIMITE").isEmpty());
    rs->setValue("LIMITE", Variant::null());
    EXPECT_TRUE(rs->value("LIMITE").isNull());
}

// ---- filter and sort ----------------------------------------------------------------------

struct FilterCase {
    const char* criteria;
    Keys codes;
};

// GoogleTest finds this by the argument's type and shows the criterion in its messages in place of
// the struct's raw bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.criteria; }

class RecordsetFilter : public CompanyDb, public testing::WithParamInterface<FilterCase> {};

TEST_P(RecordsetFilter, KeepsTheRowsThatPass) {
    auto rs = query("SELECT * FROM CLIENTES ORDER BY CODIGO");
    rs->setFilter(GetParam().criteria);
    EXPECT_EQ(column(*rs, "CODIGO"), GetParam().codes);
    // The count covers the rows that pass, not all the rows read.
    EXPECT_EQ(rs->recordCount(), static_cast<long>(GetParam().codes.size()));
}

// LIMITE is Null in C002, below 250 in C004, exactly 250 in C003 and above 1000 in C001, which
// explains the comparison results. ATIVO is neither true nor 0 in C004, so neither test finds it.
// Both * and % are wildcards. A date may be written year first or month first between # signs, or
// quoted when the field is a date.
const FilterCase kFilters[] = {
    {"CODIGO='C002'", {"C002"}},
    {"codigo = 'c002'", {"C002"}},  // texts compare without regard to case
    {"NOME = 'O''Neil Glass'", {"C003"}},
    {"IDIOMA <> 'PT'", {"C002", "C003", "C004"}},
    {"LIMITE > 250", {"C001"}},
    {"LIMITE >= 250", {"C001", "C003"}},
    {"LIMITE < 250", {"C004"}},  // Null passes no comparison
    {"LIMITE <= 250.0", {"C003", "C004"}},
    {"LIMITE = NULL", {"C002"}},
    {"LIMITE <> NULL", {"C001", "C003", "C004"}},
    {"NOME LIKE 'v*'", {"C002"}},
    {"NOME LIKE '%gla%'", {"C003"}},
    {"NOME LIKE '*ávila'", {"C004"}},
    {"DESDE >= #2020-03-01# AND DESDE < #12/31/2021#", {"C001", "C002"}},
    {"DESDE > '2021-01-01'", {"C002"}},
    {"ATIVO = True", {"C001", "C003"}},
    {"ATIVO = 0", {"C002"}},
    {"IDIOMA = 'PT' OR IDIOMA = 'ES'", {"C001", "C004"}},
    {"(IDIOMA = 'PT' OR IDIOMA = 'EN') AND LIMITE > 1000", {"C001"}},
    {"IDIOMA = 'EN' OR (ATIVO = 1 AND LIMITE < 1000)", {"C002", "C003"}},
    {"[NOME] = 'Vidros Sul'", {"C002"}},
    {"CODIGO = 'C999'", {}},
};

INSTANTIATE_TEST_SUITE_P(Criteria, RecordsetFilter, testing::ValuesIn(kFilters));

// Expression columns hold what each row answers: whole numbers beside reals in a number column,
// numbers beside texts in a text column, and Nulls.
class RecordsetFilterMixed : public CompanyDb, public testing::WithParamInterface<FilterCase> {};

// C004 matches no WHEN and gets Null in both columns. C003 gets an empty text in T, which must
// stay apart from that Null, and in N a whole number one above 2 to the 53rd, which a double
// cannot hold.
constexpr const char* kMixedKinds =
    "SELECT CODIGO, CASE CODIGO WHEN 'C001' THEN 2 WHEN 'C002' THEN 2.5 WHEN 'C003' THEN 9007199254740993 END AS N,"
    " CASE CODIGO WHEN 'C001' THEN 5 WHEN 'C002' THEN 'abc' WHEN 'C003' THEN '' END AS T"
    " FROM CLIENTES ORDER BY CODIGO";

// The kind is taken row by row: for N >= 2.5 the literal meets a whole number in C001 and a real
// in C002.
TEST_P(RecordsetFilterMixed, ComparesEachValueAsItsOwnKind) {
    auto rs = query(kMixedKinds);
    rs->setFilter(GetParam().criteria);
    EXPECT_EQ(column(*rs, "CODIGO"), GetParam().codes);
}

// T holds 5, 'abc', an empty text and Null, which sort as Null, 5, the empty text, 'abc'. DESC
// turns the whole order round, so Null comes last. No two T values are equal, so the second key N
// never has to decide.
TEST_F(CompanyDb, SortOrdersMixedKindsAsFilterComparesThem) {
    auto rs = query(kMixedKinds);
    const struct {
        const char* sort;
        Keys codes;
    } cases[] = {
        {"N", {"C004", "C001", "C002", "C003"}},
        {"N DESC", {"C003", "C002", "C001", "C004"}},
        {"T", {"C004", "C001", "C003", "C002"}},  // Null, then numbers, then texts
        {"T DESC, N", {"C002", "C003", "C001", "C004"}},
    };
    for (const auto& c : cases) {
        rs->setSort(c.sort);
        EXPECT_EQ(column(*rs, "CODIGO"), c.codes) << c.sort;
    }
}

// As doubles, 9007199254740993 and 9007199254740992 would be equal and C003 would be lost. T > '1'
// leaves out C001 because its 5 is a number and so comes before any text, though as characters it
// would pass. LIKE does match a number by its text, and '*' accepts the empty text but not Null.
const FilterCase kMixedFilters[] = {
    {"N = 2", {"C001"}},
    {"N > 2", {"C002", "C003"}},
    {"N >= 2.5", {"C002", "C003"}},
    {"N < 3", {"C001", "C002"}},
    {"N <> 2", {"C002", "C003"}},
    {"N > 9007199254740992", {"C003"}},  // whole numbers compare exactly, beyond a double's precision
    {"N = '2'", {"C001"}},  // a quoted number against a number field is a number
    {"N = NULL", {"C004"}},
    {"T > '1'", {"C002"}},  // numbers order before texts
    {"T < 'zzz'", {"C001", "C002", "C003"}},
    {"T = ''", {"C003"}},
    {"T LIKE '5'", {"C001"}},
    {"T LIKE '*'", {"C001", "C002", "C003"}},
    {"T <> NULL AND N > 2", {"C002", "C003"}},
};

INSTANTIATE_TEST_SUITE_P(Criteria, RecordsetFilterMixed, testing::ValuesIn(kMixedFilters));

// Rows past the first block of stored rows filter, sort and edit as the first ones do.
TEST(RecordsetRows, ManyRowsFilterSortAndEditAcrossBlocks) {
    // Fields are appended before the open, which takes no source or connection.
    auto rs = ado::Recordset::create();
    rs->fields().append("ID", ado::adInteger);
    rs->fields().append("NOME", ado::adVarWChar, 0);
    rs->open();
    // At 1024 rows to a block, 2600 rows reach into a third one.
    const int32_t count = 2600;
    for (int32_t i = 0; i < count; ++i) {
        rs->addNew();
        rs->setValue("ID", i);
        // Rows 7, 507, 1007, 1507, 2007 and 2507 never get a NOME. The field stays Empty, and the
        // filter NOME = NULL finds it all the same.
        if (i % 500 != 7) rs->setValue("NOME", "n" + std::to_string(i % 10));
        rs->update();
    }
    // The range crosses the first block boundary, at row 1024, and the last ID lies in the third
    // block.
    rs->setFilter("ID >= 1020 AND ID < 1030 OR ID = 2599");
    EXPECT_EQ(column(*rs, "ID"), (Keys{"1020", "1021", "1022", "1023", "1024", "1025", "1026", "1027", "1028",
                                       "1029", "2599"}));
    rs->setFilter("NOME = NULL");
    EXPECT_EQ(column(*rs, "ID"), (Keys{"7", "507", "1007", "1507", "2007", "2507"}));
    rs->setFilter("");
    // The highest name is n9 and 2599 is the highest ID that has it, so it comes first. Rows
    // without a name come last when descending, with the lowest ID, 7, at the very end.
    rs->setSort("NOME DESC, ID DESC");
    rs->moveFirst();
    EXPECT_EQ(rs->value("ID"), Variant(int32_t{2599}));
    rs->moveLast();
    EXPECT_EQ(rs->value("ID"), Variant(int32_t{7}));
    // Longer than 65535 bytes, so the text needs the long form of storage. The field was appended
    // with size 0, which sets no limit that would refuse it.
    const std::string longText(70000, 'L');
    rs->setValue("NOME", longText);
    rs->update();
    // The other names begin with n, so once the sort is dropped the pattern finds just the edited
    // row.
    rs->setSort("");
    rs->setFilter("NOME LIKE 'L*'");
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->value("ID"), Variant(int32_t{7}));
    EXPECT_EQ(rs->value("NOME"), Variant(longText));
}

TEST_F(CompanyDb, FilterClearedWithEmptyTextOrAdFilterNone) {
    automation::ObjectRef late = query("SELECT * FROM CLIENTES");
    automation::let(late, "Filter", "IDIOMA='PT'");
    EXPECT_EQ(automation::get(late, "RecordCount"), Variant(int32_t{1}));
    EXPECT_EQ(automation::get(late, "Filter"), Variant("IDIOMA='PT'"));
    // The property takes a number as well as a text. 0 removes the criterion and is then read back
    // as the number 0, not as the earlier text.
    automation::let(late, "Filter", int32_t{0});
    EXPECT_EQ(automation::get(late, "RecordCount"), Variant(int32_t{4}));
    EXPECT_EQ(automation::get(late, "Filter"), Variant(int32_t{0}));
    automation::let(late, "Filter", "IDIOMA='EN'");
    automation::let(late, "Filter", "");
    EXPECT_EQ(automation::get(late, "RecordCount"), Variant(int32_t{4}));
}

TEST_F(CompanyDb, FilterRefusesMalformedCriteriaAndUnknownFields) {
    auto rs = query("SELECT * FROM CLIENTES");
    // The first five break the grammar. The last two are well formed but compare a number field
    // with a text that is no number, or ask for an order against NULL, which takes just = and <>.
    for (const char* bad : {"CODIGO =", "CODIGO = 'x", "(CODIGO = 'x'", "CODIGO ~ 'x'", "CODIGO = 'x' AND",
                            "LIMITE > 'abc'", "LIMITE > NULL"})
        EXPECT_EQ(errorNumber([&] { rs->setFilter(bad); }), 3001) << bad;
    // A sound criterion on a missing field has its own number, so callers can tell it from bad
    // syntax.
    EXPECT_EQ(errorNumber([&] { rs->setFilter("NOPE = 1"); }), 3265);
    EXPECT_EQ(rs->recordCount(), 4) << "a refused filter leaves the rows as they were";
}

// With ATIVO, [CODIGO] DESC, C004 leads by its Null, C002 follows with false, and the two true
// rows are ordered by the second key, C003 before C001. An empty sort returns to the order of the
// query.
TEST_F(CompanyDb, SortOrdersAndEmptySortRestores) {
    auto rs = query("SELECT * FROM CLIENTES ORDER BY CODIGO");
    rs->setSort("NOME DESC");
    EXPECT_EQ(column(*rs, "CODIGO"), (Keys{"C002", "C003", "C004", "C001"}));
    rs->setSort("ATIVO, [CODIGO] DESC");
    EXPECT_EQ(column(*rs, "CODIGO"), (Keys{"C004", "C002", "C003", "C001"}));  // Null first
    rs->setSort("LIMITE ASC");
    EXPECT_EQ(column(*rs, "CODIGO"), (Keys{"C002", "C004", "C003", "C001"}));
    rs->setSort("");
    EXPECT_EQ(column(*rs, "CODIGO"), (Keys{"C001", "C002", "C003", "C004"}));
    EXPECT_EQ(errorNumber([&] { rs->setSort("NOPE"); }), 3265);
}

// Rows 2 and 4 ("A", "a") are equal, as are 1 and 5 ("b", "B"). Equal rows keep the order in which
// they were added even when descending, so NOME DESC gives 1, 5, 2, 4, 3 and not the ascending
// list reversed. VALOR mixes a whole 2 with reals, and they order by amount.
TEST(RecordsetSort, TextsIgnoreCaseNullsComeFirstAndTiesKeepTheirOrder) {
    auto rs = ado::Recordset::create();
    rs->fields().append("ID", ado::adInteger);
    rs->fields().append("NOME", ado::adVarWChar, 10);
    rs->fields().append("VALOR", ado::adDouble);
    rs->open();
    const std::vector<std::tuple<int32_t, Variant, Variant>> rows = {
        {1, Variant("b"), Variant(2.5)},      {2, Variant("A"), Variant(int32_t{2})},
        {3, Variant::null(), Variant::null()}, {4, Variant("a"), Variant(-1.0)},
        {5, Variant("B"), Variant(2.5)},
    };
    for (const auto& [id, nome, valor] : rows) {
        rs->addNew();
        rs->setValue("ID", Variant(id));
        rs->setValue("NOME", nome);
        rs->setValue("VALOR", valor);
        rs->update();
    }
    const struct {
        const char* sort;
        Keys ids;
    } cases[] = {
        {"NOME", {"3", "2", "4", "1", "5"}},
        {"NOME DESC", {"1", "5", "2", "4", "3"}},
        {"VALOR", {"3", "4", "2", "1", "5"}},
        {"VALOR DESC, NOME DESC", {"1", "5", "2", "4", "3"}},
    };
    for (const auto& c : cases) {
        rs->setSort(c.sort);
        EXPECT_EQ(column(*rs, "ID"), c.ids) << c.sort;
    }
}

// Filter and sort are held apart: clearing the filter brings the hidden rows back in the order of
// the sort, not of the query.
TEST_F(CompanyDb, SortAndFilterCombine) {
    auto rs = query("SELECT * FROM CLIENTES");
    rs->setSort("CODIGO DESC");
    rs->setFilter("ATIVO = 1");
    EXPECT_EQ(column(*rs, "CODIGO"), (Keys{"C003", "C001"}));
    rs->setFilter("");
    EXPECT_EQ(column(*rs, "CODIGO"), (Keys{"C004", "C003", "C002", "C001"}));
}

// ---- editing --------------------------------------------------------------------------------

using RecordsetEditing = CompanyDb;

// Cancelling an add takes the new row away, while cancelling an edit puts the earlier value back
// and keeps the row current.
TEST_F(RecordsetEditing, CancelUpdateUndoesAnAddOrAnEdit) {
    auto rs = query("SELECT * FROM CLIENTES ORDER BY CODIGO");
    rs->addNew();
    EXPECT_EQ(rs->editMode(), ado::adEditAdd);
    rs->setValue("CODIGO", "C100");
    rs->cancelUpdate();
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_EQ(rs->editMode(), ado::adEditNone);

    // The cancelled row was the current one, so the cursor is put on a known row before the edit.
    rs->moveFirst();
    // Assigning a value is enough to begin an edit.
    rs->setValue("NOME", "Outro");
    EXPECT_EQ(rs->editMode(), ado::adEditInProgress);
    rs->cancelUpdate();
    EXPECT_EQ(rs->value("NOME"), Variant("Alumínios do Norte"));
}

// An update changes the value but not the original, which stays what the query read. A row just
// added was never read, so its original is Empty.
TEST_F(RecordsetEditing, OriginalValueKeepsWhatWasRead) {
    auto rs = query("SELECT * FROM CLIENTES ORDER BY CODIGO");
    rs->setValue("NOME", "Outro");
    rs->update();
    // Going away and back shows that the original is kept with the row and not just while it is
    // current.
    rs->moveNext();
    rs->moveFirst();
    EXPECT_EQ(rs->value("NOME"), Variant("Outro"));
    EXPECT_EQ(rs->field("NOME")->originalValue(), Variant("Alumínios do Norte"));
    rs->addNew();
    EXPECT_TRUE(rs->field("NOME")->originalValue().isEmpty());
}

// There is no call to update here: moveNext itself commits the pending change, so a caller who
// wants to drop it must cancel before moving.
TEST_F(RecordsetEditing, MovingCommitsTheEditInProgress) {
    auto rs = query("SELECT * FROM CLIENTES ORDER BY CODIGO");
    rs->setValue("NOME", "Mudado");
    rs->moveNext();
    EXPECT_EQ(rs->editMode(), ado::adEditNone);
    rs->moveFirst();
    EXPECT_EQ(rs->value("NOME"), Variant("Mudado"));
}

// After a delete the cursor stays on the removed place, where a read raises 3021, until a move.
// From the deleted C002, moveNext reaches C003, so a loop that deletes and then moves skips
// nothing. From the deleted last row, it reaches EOF.
TEST_F(RecordsetEditing, DeletedRowIsNoLongerCurrentNorCounted) {
    auto rs = query("SELECT * FROM CLIENTES ORDER BY CODIGO");
    rs->moveNext();
    rs->deleteCurrent();
    EXPECT_EQ(rs->recordCount(), 3);
    EXPECT_EQ(errorNumber([&] { rs->value("CODIGO"); }), 3021);
    rs->moveNext();
    EXPECT_EQ(rs->value("CODIGO"), Variant("C003"));
    rs->moveLast();
    rs->deleteCurrent();
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(column(*rs, "CODIGO"), (Keys{"C001", "C003"}));
}

// Conversion happens on assignment: the values are read back in the field's type while the add is
// still pending.
TEST_F(RecordsetEditing, ValuesAreConvertedToTheFieldType) {
    auto rs = query("SELECT * FROM TIPOS");
    rs->addNew();
    rs->setValue("T_INT", "42");
    rs->setValue("T_SMALL", 2.5);  // rounds half to even, as CInt
    rs->setValue("T_BIT", -1);
    // Currency counts ten-thousandths, so 1.23456 becomes 12345.6 and rounds to 12346.
    rs->setValue("T_MONEY", 1.23456);
    rs->setValue("T_DATETIME", automation::makeDate(2024, 2, 29, 13, 45, 0));
    rs->setValue("T_NVARCHAR", int32_t{7});
    EXPECT_EQ(rs->value("T_INT"), Variant(int32_t{42}));
    EXPECT_EQ(rs->value("T_SMALL"), Variant(int16_t{2}));
    EXPECT_EQ(rs->value("T_BIT"), Variant(true));
    EXPECT_EQ(rs->value("T_MONEY"), Variant(automation::Currency{12346}));
    EXPECT_EQ(rs->value("T_DATETIME"), Variant(automation::makeDate(2024, 2, 29, 13, 45, 0)));
    EXPECT_EQ(rs->value("T_NVARCHAR"), Variant("7"));
}

// Text that is no number, 40000 above the 16-bit limit of 32767, 256 above 255 and a fourth
// character in a field of three all get the same error number. Width is counted in characters, not
// in bytes.
TEST_F(RecordsetEditing, ValuesThatDoNotFitAreRefused) {
    auto rs = query("SELECT * FROM TIPOS");
    rs->addNew();
    EXPECT_EQ(errorNumber([&] { rs->setValue("T_INT", "abc"); }), -2147217887);
    EXPECT_EQ(errorNumber([&] { rs->setValue("T_SMALL", 40000); }), -2147217887);
    EXPECT_EQ(errorNumber([&] { rs->setValue("T_TINY", 256); }), -2147217887);
    EXPECT_EQ(errorNumber([&] { rs->setValue("T_CHAR", "abcd"); }), -2147217887);
    rs->setValue("T_CHAR", "çãõ");  // three characters, six bytes
    EXPECT_EQ(rs->value("T_CHAR"), Variant("çãõ"));
    EXPECT_TRUE(rs->value("T_INT").isEmpty()) << "a refused value leaves the field as it was";
}

// ---- disconnected ------------------------------------------------------------------------

TEST(RecordsetDisconnected, BuiltFromAppendedFields) {
    // Without a query, the appended fields alone give the recordset its columns, and it opens with
    // no rows.
    auto rs = ado::Recordset::create();
    rs->fields().append("ID", ado::adInteger);
    rs->fields().append("NOME", ado::adVarChar, 100);
    rs->fields().append("DTPRODUCAO", ado::adVarChar, 10);
    rs->open();
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_TRUE(rs->eof());
    for (int32_t id = 1; id <= 3; ++id) {
        rs->addNew();
        rs->setValue("ID", id);
        rs->setValue("NOME", "Cliente " + std::to_string(id));
        rs->setValue("DTPRODUCAO", "31-12-2024");
        rs->update();
    }
    EXPECT_EQ(rs->recordCount(), 3);
    EXPECT_EQ(rs->value("ID"), Variant(int32_t{3})) << "the last row added stays current";
    EXPECT_EQ(rs->field("NOME")->type(), ado::adVarChar);
    EXPECT_EQ(rs->field("NOME")->definedSize(), 100);
    EXPECT_EQ(rs->field("ID")->type(), ado::adInteger);
    rs->moveFirst();
    EXPECT_EQ(rs->value("NOME"), Variant("Cliente 1"));
    // "31-12-2024" fills the ten characters exactly, and this text has eleven.
    EXPECT_EQ(errorNumber([&] { rs->setValue("DTPRODUCAO", "31-12-20245"); }), -2147217887);
    // Rows can be added and updated in memory, but sending a batch needs a connection, and there
    // is none here.
    EXPECT_EQ(errorNumber([&] { rs->updateBatch(); }), 3709);
}

TEST(RecordsetDisconnected, AppendRulesAsLateBoundCallersSeeThem) {
    auto rs = ado::Recordset::create();
    automation::ObjectRef fields = rs->fieldsObject();
    automation::call(fields, "Append", "ID", int32_t{3});
    automation::call(fields, "Append", "NOME", int32_t{200}, int32_t{50});
    // Field names must differ by more than case, since lookups ignore it.
    EXPECT_EQ(errorNumber([&] { automation::call(fields, "Append", "id", int32_t{3}); }), 3367);
    automation::ObjectRef late = rs;
    automation::call(late, "Open");
    // The set of columns is fixed once the recordset is open, even for a caller that took the
    // collection earlier.
    EXPECT_EQ(errorNumber([&] { automation::call(fields, "Append", "X", int32_t{3}); }), 3219);
    automation::call(late, "AddNew");
    // For an assignment through the default member, the field name comes first and the new value
    // last.
    automation::Args assignment{Variant("NOME"), Variant("Vidros")};
    late->invoke("", automation::CallKind::Let, assignment);
    automation::call(late, "Update");
    EXPECT_EQ(automation::get(late, "", "nome"), Variant("Vidros"));
    // The update leaves a field that was never assigned Empty and does not turn it into Null.
    EXPECT_TRUE(automation::get(late, "", "ID").isEmpty());
    automation::call(late, "Close");
    EXPECT_EQ(automation::get(fields, "Count"), Variant(int32_t{2})) << "appended fields outlive Close";
}

}  // namespace
