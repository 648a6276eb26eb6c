// The compact row storage: every kind of value reads back as it was stored, wherever its row
// falls among the blocks, and texts of any length keep their bytes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "record_data.h"

namespace {

using ado::Cell;
using ado::CellKind;
using ado::RecordData;

// One value with the label that names it when a check fails. For a text, the cell carries just the
// kind until the test stores the bytes.
struct Stored {
    const char* what;
    Cell cell;             // texts are stored first and pointed at afterwards
    std::string text = {};
};

// Besides the plain values, this takes the ends of the integer range and text lengths of 65534,
// 65535 and 65536, one on each side of the long form's start and one on it.
std::vector<Stored> values() {
    // The length is given because a string built from the literal alone would end at the NUL and
    // hold just "a".
    const std::string nul("a\0b", 3);
    return {
        {"empty", Cell::empty()},
        {"null", Cell::null()},
        {"zero", Cell::integer(0)},
        {"minus one", Cell::integer(-1)},
        {"lowest whole", Cell::integer(std::numeric_limits<int64_t>::min())},
        {"highest whole", Cell::integer(std::numeric_limits<int64_t>::max())},
        {"negative zero", Cell::real(-0.0)},
        {"largest real", Cell::real(std::numeric_limits<double>::max())},
        {"not a number", Cell::real(std::numeric_limits<double>::quiet_NaN())},
        {"date", Cell::date(45000.75)},
        {"negative currency", Cell::currency(-123456789)},
        {"true", Cell::boolean(true)},
        {"false", Cell::boolean(false)},
        {"empty text", Cell::text({}), ""},
        {"short text", Cell::text({}), "Caixilharia Ávila"},
        {"text with a NUL", Cell::text({}), nul},
        {"text one short of the long form", Cell::text({}), std::string(0xFFFE, 'x')},
        {"text at the long form", Cell::text({}), std::string(0xFFFF, 'y')},
        {"text past the long form", Cell::text({}), std::string(0x10000, 'z')},
        {"text larger than an arena block", Cell::text({}), std::string(200000, 'w')},
    };
}

// The kind is compared first, since it decides which part of the cell has a meaning. Empty and
// Null carry nothing more to compare.
void expectSame(const Cell& got, const Cell& want, const std::string& text, const char* what) {
    ASSERT_EQ(got.kind, want.kind) << what;
    if (want.kind == CellKind::Text) {
        EXPECT_EQ(got.textView(), text) << what;
    } else if (want.kind == CellKind::Real || want.kind == CellKind::Date) {
        // Compared by bits, because a NaN never equals itself and -0.0 equals 0.0, so a plain
        // comparison would fail the first and miss a lost sign in the second.
        EXPECT_EQ(std::bit_cast<uint64_t>(got.d), std::bit_cast<uint64_t>(want.d)) << what;
    } else if (want.kind != CellKind::Empty && want.kind != CellKind::Null) {
        EXPECT_EQ(got.i, want.i) << what;
    }
}

TEST(RecordData, EveryKindOfValueReadsBackInEveryColumnAndBlock) {
    RecordData data;
    // All three columns are declared as text, yet they take numbers, dates and booleans below: a
    // cell keeps its own kind whatever the field's type.
    data.defineFields({{"A", {ado::adVarWChar, 0}}, {"B", {ado::adVarWChar, 0}}, {"C", {ado::adVarWChar, 0}}});
    auto cases = values();
    // Rows on both sides of each block boundary, in every column, so no two values share a place.
    const std::size_t rows = 3 * RecordData::kRowsPerBlock + 1;
    for (std::size_t r = 0; r < rows; ++r) EXPECT_EQ(data.appendRow(), r);
    // These are the first and last rows of each block of 1024, and row 3072, which opens the
    // fourth block. They are literals, so they must change together with kRowsPerBlock.
    const std::size_t boundaries[] = {0, 1023, 1024, 2047, 2048, 3071, 3072};
    // Three values go to each boundary row: value 7 lands in row 1024 (7 / 3 = 2), column 1 (7 %
    // 3).
    auto place = [&](std::size_t i) { return std::pair{boundaries[i / 3], i % 3}; };
    // The 20 values fill 20 of the 21 places. The one left over, the last row's third column, is
    // expected to be Empty at the end, so another value added to the list would take it.
    ASSERT_LE(cases.size(), std::size(boundaries) * 3);
    // Everything is written before anything is read back, so a value that overwrote another would
    // show.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Stored& s = cases[i];
        // The cell is replaced in the list too, so the second loop compares against a cell that
        // refers to stored bytes.
        if (s.cell.kind == CellKind::Text) s.cell = Cell::text(data.storeText(s.text));
        const auto [r, c] = place(i);
        data.set(r, c, s.cell);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto [r, c] = place(i);
        expectSame(data.cell(r, c), cases[i].cell, cases[i].text, cases[i].what);
    }
    EXPECT_EQ(data.cell(1, 0).kind, CellKind::Empty) << "a new row's cells are Empty";
    EXPECT_EQ(data.cell(rows - 1, 2).kind, CellKind::Empty);
}

TEST(RecordData, AWholeRowIsReadAndRestoredAtOnce) {
    RecordData data;
    data.defineFields({{"N", {ado::adInteger, 4}}, {"T", {ado::adVarWChar, 20}}});
    data.appendRow();
    const std::size_t r = data.appendRow();
    // The saved cells refer to text held by the storage, so "antes" must survive the storing of
    // "depois" for the restore below to work.
    const std::vector<Cell> before = {Cell::integer(42), Cell::text(data.storeText("antes"))};
    data.setCells(r, before);
    data.set(r, 1, Cell::text(data.storeText("depois")));
    const std::vector<Cell> now = data.cells(r);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[1].textView(), "depois");
    data.setCells(r, before);
    EXPECT_TRUE(data.cell(r, 0).sameAs(Cell::integer(42)));
    EXPECT_EQ(data.cell(r, 1).textView(), "antes");
    EXPECT_EQ(data.cell(0, 1).kind, CellKind::Empty) << "the row before is untouched";
}

TEST(RecordData, ATextLikeTheOneAboveSharesItsBytesAndEditsStayApart) {
    RecordData data;
    data.defineFields({{"A", {ado::adVarWChar, 0}}, {"B", {ado::adVarWChar, 0}}});
    const std::string norte = "Alumínios do Norte";
    // Column 0 gets the same text three times, while column 1 gets norte, outro, norte. The second
    // argument of storeText is the column whose latest text may be shared.
    for (int r = 0; r < 3; ++r) {
        const std::size_t row = data.appendRow();
        data.set(row, 0, Cell::text(data.storeText(norte, 0)));
        data.set(row, 1, Cell::text(data.storeText(r == 1 ? "outro" : norte, 1)));
    }
    // Addresses are compared here, as equal contents would not tell a shared copy from a second
    // one.
    EXPECT_EQ(data.cell(0, 0).p, data.cell(2, 0).p) << "repeated rows share one copy";
    EXPECT_NE(data.cell(0, 1).p, data.cell(2, 1).p) << "a different text between them stores it again";
    // Rows 0 and 2 share the bytes that row 1 also used, so the edit has to store new ones and
    // leave the old alone.
    data.set(1, 0, Cell::text(data.storeText("Vidros Sul", 0)));
    const struct {
        std::size_t row, column;
        std::string_view text;
    } cases[] = {{0, 0, norte}, {1, 0, "Vidros Sul"}, {2, 0, norte}, {0, 1, norte}, {1, 1, "outro"}, {2, 1, norte}};
    for (const auto& c : cases) EXPECT_EQ(data.cell(c.row, c.column).textView(), c.text) << c.row << "," << c.column;
}

}  // namespace
