// A map-like grid exported through the late-bound members, read back from the saved file.
#include <automation/locale.h>
#include <gtest/gtest.h>

#include "grid_export.h"
#include "saved_workbook.h"
#include "testsupport/temp_dir.h"

namespace {

using automation::Variant;
using exceltest::SavedWorkbook;

// Ten grid columns as the map has them; the seventh is hidden, so sheet columns run A to I.
exceltest::Grid mapGrid() {
    exceltest::Grid grid;
    grid.columns = {{"Quantidade", true, 2}, {"Cliente", true, 0},  {"Data", true, 1},
                    {"Acabamento", true, 0}, {"Peso", true, 2},     {"Lacado", true, 1},
                    {"Encomenda", false, 0}, {"TipoDoc.", true, 1}, {"Série", true, 1},
                    {"Número", true, 2}};
    grid.records = {
        {Variant(int16_t{12}), "Vidraria Central Lda", "2024-05-02", "", 3.5, "Sim", "ECL 2024/15", "ECL",
         Variant(12), Variant(1534)},
        {" 1.234,5 ", "Alu", "2024-05-03", "Anodizado", Variant(int32_t{0}), "Não", "ECL 2024/16", "ECL", "A",
         "77"},
    };
    return grid;
}

class ExcelExportTest : public ::testing::Test {
protected:
    void SetUp() override { automation::setRegional("pt-PT"); }
    SavedWorkbook exported(const exceltest::Grid& grid, const std::string& name = "mapa.xlsx") {
        const auto file = dir / name;
        exceltest::exportGrid(grid, file.string());
        return SavedWorkbook(file);
    }
    testsupport::TempDir dir;
};

struct CellCase {
    const char* ref;
    const char* type;
    const char* value;
    const char* numberFormat;
};

TEST_F(ExcelExportTest, DataCellsKeepTheirKindsAndFormats) {
    const auto saved = exported(mapGrid());
    const CellCase cases[] = {
        {"A2", "n", "12", "#.00"},
        {"A3", "n", "1234.5", "#.00"},  // numbers outside 7 to 10
        {"B2", "s", "Vidraria Central Lda", "@"},
        {"C2", "s", "2024-05-02", "@"},  // not numeric: text
        {"D2", "n", "", "@"},            // a blank item: empty, text format
        {"E2", "n", "3.5", "#.00"},
        {"E3", "n", "0", "#.00"},
        {"G2", "s", "ECL", "@"},  // TipoDoc. takes the hidden column's place
        {"H2", "s", "12", "@"},
        {"I2", "s", "1534", "@"},  // numeric order keys stay text
        {"H3", "s", "A", "@"},
        {"I3", "s", "77", "@"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref);
        const auto* cell = saved.cell(c.ref);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->type, c.type);
        EXPECT_EQ(cell->value, c.value);
        EXPECT_EQ(saved.cellStyle(c.ref).numberFormat, c.numberFormat);
        EXPECT_FALSE(saved.cellStyle(c.ref).bold);
    }
    EXPECT_EQ(saved.cell("J1"), nullptr);
    EXPECT_EQ(saved.cell("J2"), nullptr);
}

TEST_F(ExcelExportTest, HeaderRowIsBoldWithTheVisibleCaptions) {
    const auto saved = exported(mapGrid());
    const char* captions[] = {"Quantidade", "Cliente",  "Data",  "Acabamento", "Peso",
                              "Lacado",     "TipoDoc.", "Série", "Número"};
    const std::string letters = "ABCDEFGHI";
    for (std::size_t i = 0; i < std::size(captions); ++i) {
        const std::string ref = std::string(1, letters[i]) + "1";
        SCOPED_TRACE(ref);
        ASSERT_NE(saved.cell(ref), nullptr);
        EXPECT_EQ(saved.cell(ref)->value, captions[i]);
        EXPECT_TRUE(saved.cellStyle(ref).bold);
    }
}

TEST_F(ExcelExportTest, ColumnsTakeTheGridAlignmentDownToEveryCell) {
    const auto saved = exported(mapGrid());
    const std::pair<int, const char*> expected[] = {{1, "right"},  {2, "left"},   {3, "center"},
                                                    {4, "left"},   {5, "right"},  {6, "center"},
                                                    {7, "center"}, {8, "center"}, {9, "right"}};
    const std::string letters = "ABCDEFGHI";
    for (const auto& [col, horizontal] : expected) {
        SCOPED_TRACE(col);
        const auto column = saved.column(col);
        ASSERT_TRUE(column);
        EXPECT_EQ(saved.style(column->styleIndex).horizontal, horizontal);
        for (const char* row : {"1", "2", "3"})
            EXPECT_EQ(
                saved.cellStyle(letters[static_cast<std::size_t>(col - 1)] + std::string(row)).horizontal,
                horizontal);
    }
}

TEST_F(ExcelExportTest, AutoFitFollowsTheWidestTextOfEachColumn) {
    const auto saved = exported(mapGrid());
    auto width = [&](int col) { return saved.column(col).value().width; };
    // "Vidraria Central Lda" outgrows every header; "Lacado" and "Sim" are short.
    EXPECT_GT(width(2), width(6));
    EXPECT_GT(width(2), width(4));
    // Each column is at least as wide as its bold caption needs: the long captions win over their data.
    EXPECT_GT(width(4), width(6));  // "Acabamento" > "Lacado"
    EXPECT_GT(width(1), width(5));  // "Quantidade" > "Peso" (data "1234,50" and "3,50" are shorter)
    for (int col = 1; col <= 9; ++col) EXPECT_LT(width(col), 30) << col;
}

TEST_F(ExcelExportTest, AGridWithoutRecordsHoldsTheHeaderOnly) {
    auto grid = mapGrid();
    grid.records.clear();
    const auto saved = exported(grid);
    EXPECT_EQ(saved.cells().size(), 9u);
    for (const auto& [ref, cell] : saved.cells()) EXPECT_EQ(ref.back(), '1') << ref;
}

TEST_F(ExcelExportTest, SelectionAndSheetAreTheNewWorkbooks) {
    const auto saved = exported(mapGrid(), "MAPA.XLSX");
    EXPECT_EQ(saved.activeCell(), "");  // A1, which the file leaves implicit
    EXPECT_EQ(saved.sheetName(), "Folha1");
}

}  // namespace
