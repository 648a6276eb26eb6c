// Rows for reports: JSON and CSV files with their inferred types, and ADO recordsets.
#include "reports/data.h"

#include <gtest/gtest.h>

#include "ado/recordset.h"
#include "automation/convert.h"
#include "report_test_support.h"
#include "reports/errors.h"

namespace {

using automation::Variant;
using reports::DataSet;

// jsonRows() gives a source of rows and DataSet::read() draws them into a table, so the tests
// built on this cover both steps.
DataSet readJson(const std::string& json) { return DataSet::read(*reports::jsonRows(json, "rows.json")); }
DataSet readCsv(const std::string& csv) { return DataSet::read(*reports::csvRows(csv, "rows.csv")); }

// One column and the ADO type code expected for it: 3 for integers, 5 for doubles, 11 for
// Booleans, 135 for timestamps and 202 for Unicode text.
struct TypedColumn {
    const char* what;
    const char* json;
    int type;
};

// The type must hold all the column's values: 1 beside 2.5 makes the column double. Kinds with
// nothing in common, such as a date beside "abc" or a number beside a Boolean, fall back to text,
// and so does a column of nulls.
const TypedColumn kJsonTypes[] = {
    {"whole numbers", R"([{"V": 1}, {"V": 2}])", 3},
    {"fractions", R"([{"V": 1}, {"V": 2.5}])", 5},
    {"Booleans", R"([{"V": true}, {"V": false}])", 11},
    {"dates", R"([{"V": "2026-07-05"}, {"V": "2026-07-06 10:00:00"}])", 135},
    {"texts", R"([{"V": "abc"}, {"V": "2026-07-05"}])", 202},
    {"numbers and Booleans", R"([{"V": 1}, {"V": true}])", 202},
    {"only nulls", R"([{"V": null}])", 202},
};

class JsonTypes : public testing::TestWithParam<TypedColumn> {};

TEST_P(JsonTypes, FollowTheValuesOfTheColumn) {
    DataSet rows = readJson(GetParam().json);
    // Stops the test on a wrong count, since the next line indexes the first column.
    ASSERT_EQ(rows.columns().size(), 1u);
    EXPECT_EQ(rows.columns()[0].type, GetParam().type) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonTypes, testing::ValuesIn(kJsonTypes));

TEST(JsonRows, KeepTheFirstRowsKeyOrderAndTypedValues) {
    DataSet rows = readJson(R"([{"NOME": "Águeda", "ID": 7, "DATA": "2026-07-05", "X": null},
                                {"NOME": "Braga", "ID": 8, "DATA": "2026-07-06", "X": null}])");
    ASSERT_EQ(rows.columns().size(), 4u);
    EXPECT_EQ(rows.columns()[0].name, "NOME");
    // The longest value sets the size: "Águeda" has 6 characters and "Braga" 5, though "Águeda"
    // takes 7 bytes in UTF-8.
    EXPECT_EQ(rows.columns()[0].size, 6);  // characters, not bytes
    EXPECT_EQ(rows.columns()[1].name, "ID");
    ASSERT_EQ(rows.rowCount(), 2u);
    // value() takes the row first and then the column, both from 0.
    EXPECT_EQ(rows.value(1, 0), Variant("Braga"));
    EXPECT_EQ(rows.value(0, 1), Variant(int32_t{7}));
    EXPECT_EQ(rows.value(0, 2), Variant(automation::makeDate(2026, 7, 5)));
    EXPECT_TRUE(rows.value(0, 3).isNull());
    // Names are found whatever their case, and an unknown one gives -1.
    EXPECT_EQ(rows.find("nome"), 0);
    EXPECT_EQ(rows.find("OUTRO"), -1);
}

TEST(CsvRows, ReadQuotesSeparatorsAndEmptyCells) {
    // The text starts with a UTF-8 byte order mark and uses ";" between values. A separator inside
    // quotes belongs to the value, and a doubled quote stands for one quote.
    DataSet rows =
        readCsv("\xEF\xBB\xBFNOME;QUANT;OBS\r\n\"Silva; Filhos\";2,5;\r\n\"Diz \"\"olá\"\"\";3;\"\"\r\n");
    ASSERT_EQ(rows.columns().size(), 3u);
    // Also shows that the byte order mark does not become part of the first name.
    EXPECT_EQ(rows.columns()[0].name, "NOME");
    ASSERT_EQ(rows.rowCount(), 2u);
    EXPECT_EQ(rows.value(0, 0), Variant("Silva; Filhos"));
    EXPECT_EQ(rows.value(1, 0), Variant("Diz \"olá\""));
    // With ";" separating, "2,5" is a text: CSV numbers use a decimal point.
    EXPECT_EQ(rows.columns()[1].type, 202);
    // An empty cell without quotes is null, while a quoted empty one is an empty text; the two
    // must stay distinct.
    EXPECT_TRUE(rows.value(0, 2).isNull());
    EXPECT_EQ(rows.value(1, 2), Variant(""));
}

// Here the header has commas, so they separate the values and 2.5 can be read as a number. PESO
// holds 2.5 and 3, and the one fraction makes the whole column double.
TEST(CsvRows, InferNumbersAndDates) {
    DataSet rows = readCsv("ID,PESO,DATA\n1,2.5,2026-07-05\n2,3,2026-07-06\n");
    EXPECT_EQ(rows.columns()[0].type, 3);
    EXPECT_EQ(rows.columns()[1].type, 5);
    EXPECT_EQ(rows.columns()[2].type, 135);
    EXPECT_EQ(automation::CDbl(rows.value(0, 1)), 2.5);
}

// A text to refuse; csv chooses the reader, and message is a fragment of the expected description.
struct BadRows {
    const char* what;
    const char* text;
    bool csv;
    const char* message;
};

const BadRows kBadRows[] = {
    {"JSON not a list", R"({"a": 1})", false, "expected a list of rows"},
    {"JSON row not an object", R"([1])", false, "row 1 is not an object"},
    {"JSON row with other columns", R"([{"A": 1}, {"B": 1}])", false, "row 2 has no \"A\""},
    {"JSON row with more columns", R"([{"A": 1}, {"A": 1, "B": 2}])", false,
     "row 2 does not have the columns"},
    {"JSON nested value", R"([{"A": [1]}])", false, "neither a text"},
    {"CSV short line", "A,B\n1\n", true, "line 2 has 1 values for 2 columns"},
    {"CSV open quote", "A\n\"x\n", true, "a quoted value is not closed"},
    {"CSV empty header", "A,,B\n", true, "empty column name"},
};

class BadRowFiles : public testing::TestWithParam<BadRows> {};

// The readers are called without DataSet::read(), so the refusal must come when the source is
// made, before a row is drawn from it.
TEST_P(BadRowFiles, AreRefusedWithTheReason) {
    const BadRows& c = GetParam();
    try {
        if (c.csv)
            reports::csvRows(c.text, "rows.csv");
        else
            reports::jsonRows(c.text, "rows.json");
        // FAIL() records the failure and returns, so the handler below sees only errors from the
        // readers.
        FAIL() << c.what << ": accepted";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), reports::errBadRows);
        EXPECT_NE(e.description().find(c.message), std::string::npos) << c.what << ": " << e.description();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadRowFiles, testing::ValuesIn(kBadRows));

// The CSV's header line is not a row, so its three lines give 2. The .txt holds valid CSV and is
// refused all the same, for its extension alone.
TEST(RowFiles, AreChosenByTheirExtension) {
    testsupport::TempDir dir("lumarck-reports");
    reportstest::writeFile(dir / "r.json", R"([{"A": 1}])");
    reportstest::writeFile(dir / "r.csv", "A\n1\n2\n");
    reportstest::writeFile(dir / "r.txt", "A\n1\n");
    EXPECT_EQ(DataSet::read(*reports::rowsFromFile(dir / "r.json")).rowCount(), 1u);
    EXPECT_EQ(DataSet::read(*reports::rowsFromFile(dir / "r.csv")).rowCount(), 2u);
    EXPECT_THROW(reports::rowsFromFile(dir / "r.txt"), automation::ComError);
    EXPECT_THROW(reports::rowsFromFile(dir / "nada.json"), automation::ComError);
}

// Builds a recordset in memory with no database. The fields must be appended before open(), and
// addNew() moves to the row it adds, so the cursor ends on the last one; with 0 rows there are
// only columns.
std::shared_ptr<ado::Recordset> labelRecordset(int rows) {
    auto rs = ado::Recordset::create();
    rs->fields().append("ID", ado::adInteger);
    rs->fields().append("NOME", ado::adVarChar, 100);
    rs->open();
    for (int i = 1; i <= rows; ++i) {
        rs->addNew();
        rs->setValue("ID", Variant(int32_t{i}));
        rs->setValue("NOME", Variant("Cliente " + std::to_string(i)));
        rs->update();
    }
    return rs;
}

TEST(RecordsetRows, ReadEveryRowFromTheFirstWhereverTheCursorIs) {
    auto rs = labelRecordset(3);  // left at its last row, as the label queries leave theirs
    DataSet rows = DataSet::read(*reports::recordsetRows(rs));
    ASSERT_EQ(rows.columns().size(), 2u);
    EXPECT_EQ(rows.columns()[1].name, "NOME");
    EXPECT_EQ(rows.columns()[1].type, ado::adVarChar);
    // The declared size of the field, not the longest value: "Cliente 1" has only 9 characters.
    // JSON rows, which declare nothing, are measured instead.
    EXPECT_EQ(rows.columns()[1].size, 100);
    ASSERT_EQ(rows.rowCount(), 3u);
    EXPECT_EQ(rows.value(0, 1), Variant("Cliente 1"));
    EXPECT_EQ(rows.value(2, 0), Variant(int32_t{3}));
}

// The columns come from the fields, so a report can still be laid out against their names when a
// query finds nothing.
TEST(RecordsetRows, AnEmptyRecordsetHasColumnsAndNoRows) {
    DataSet rows = DataSet::read(*reports::recordsetRows(labelRecordset(0)));
    EXPECT_EQ(rows.columns().size(), 2u);
    EXPECT_EQ(rows.rowCount(), 0u);
}

// Any object answering ADO's members by name will do, as a recordset from another process would.
class NamedOnlyRecordset : public automation::Object {
public:
    explicit NamedOnlyRecordset(std::shared_ptr<ado::Recordset> inner) : inner_(std::move(inner)) {}
    // The class is no ado::Recordset, so a cast to one fails and the rows can be read only through
    // members called by name.
    Variant invoke(std::string_view member, automation::CallKind kind, automation::Args& args) override {
        return inner_->invoke(member, kind, args);
    }

private:
    std::shared_ptr<ado::Recordset> inner_;
};

TEST(RecordsetRows, ReadALateBoundRecordsetToo) {
    auto rs = std::make_shared<NamedOnlyRecordset>(labelRecordset(2));
    DataSet rows = DataSet::read(*reports::recordsetRows(rs));
    ASSERT_EQ(rows.rowCount(), 2u);
    EXPECT_EQ(rows.value(1, 1), Variant("Cliente 2"));
    EXPECT_EQ(rows.columns()[0].type, ado::adInteger);
}

// A null recordset has its own error number, apart from the one for malformed rows.
TEST(RecordsetRows, NothingIsRefused) {
    try {
        reports::recordsetRows(nullptr);
        FAIL();
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), reports::errNoData);
    }
}

}  // namespace
