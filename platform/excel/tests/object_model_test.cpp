// The object model's members one by one: values, styles, the running application, closing and quitting.
#include <automation/com_error.h>
#include <automation/convert.h>
#include <automation/locale.h>
#include <automation/registry.h>
#include <gtest/gtest.h>

#include "errors.h"
#include "excel/application.h"
#include "saved_workbook.h"
#include "testsupport/temp_dir.h"
#include "testsupport/com_error.h"

namespace {

using automation::ComError;
using automation::ObjectRef;
using automation::Variant;
using automation::VarType;
using exceltest::SavedWorkbook;

ObjectRef object(const Variant& v) { return v.asObject(); }

using testsupport::errorOf;

// Gives each test a fresh application with one new workbook and its active sheet, under pt-PT
// settings, since default date formats depend on them.
class ExcelObjectModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        automation::setRegional("pt-PT");
        xl = excel::createApplication();
        book = object(automation::call(object(automation::get(xl, "Workbooks")), "Add"));
        sheet = object(automation::get(book, "ActiveSheet"));
    }
    // Some tests quit the application themselves, after which any member raises an error. The
    // Workbooks probe answers 0 only while the application still works, so Quit is not called on
    // one that has ended.
    void TearDown() override {
        if (xl && errorOf([&] { automation::get(xl, "Workbooks"); }) == 0) automation::call(xl, "Quit");
    }
    // Asks the sheet anew on each call, so a value read back comes from the sheet's state and not
    // from something held in an earlier cell object.
    ObjectRef cell(int row, int col) { return object(automation::get(sheet, "Cells", row, col)); }
    // Saves the book under the test's own directory and reads the file back, so that what follows
    // checks the file and not the model.
    SavedWorkbook saved(const std::string& name = "book.xlsx") {
        const auto file = dir / name;
        automation::call(book, "SaveAs", file.string());
        return SavedWorkbook(file);
    }

    testsupport::TempDir dir;
    ObjectRef xl, book, sheet;
};

// One value with the kind it reads back as and the form it takes in the file.
struct ValueCase {
    const char* name;
    Variant written;
    VarType readType;
    const char* savedType;  // "" when no cell is saved
    const char* savedValue;
};

// Each value goes to its own row of column A, is read back through the model, and is then checked
// in the saved file. Integers and currency read back as Double, numeric text stays text, and Null
// reads back as Empty. Currency counts in ten-thousandths, so 12500 is saved as 1.25.
TEST_F(ExcelObjectModelTest, ValuesKeepTheirKinds) {
    const ValueCase cases[] = {
        {"Integer", Variant(int16_t{7}), VarType::Double, "n", "7"},
        {"Long", Variant(int32_t{123456}), VarType::Double, "n", "123456"},
        {"Double", Variant(2.5), VarType::Double, "n", "2.5"},
        {"Currency", Variant(automation::Currency{12500}), VarType::Double, "n", "1.25"},
        {"numeric text", Variant("12"), VarType::String, "s", "12"},
        {"text", Variant("Lacado à cor"), VarType::String, "s", "Lacado à cor"},
        {"Boolean", Variant(true), VarType::Boolean, "b", "1"},
        {"Empty", Variant(), VarType::Empty, "", ""},
        {"Null", Variant::null(), VarType::Empty, "", ""},
    };
    int row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        automation::let(cell(row, 1), "Value", c.written);
        EXPECT_EQ(automation::get(cell(row, 1), "Value").type(), c.readType);
        ++row;
    }
    const auto file = saved();
    // Starts over at row 1, so the second loop pairs the cases with the same rows as the first.
    row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* savedCell = file.cell("A" + std::to_string(row++));
        // An empty savedType means that the file must hold no cell at all, as for Empty and Null,
        // whose cells have no format either.
        if (!*c.savedType) {
            EXPECT_EQ(savedCell, nullptr);
            continue;
        }
        ASSERT_NE(savedCell, nullptr);
        EXPECT_EQ(savedCell->type, c.savedType);
        EXPECT_EQ(savedCell->value, c.savedValue);
        EXPECT_EQ(file.style(savedCell->styleIndex).numberFormat, "General");
    }
}

// A date written to a General cell brings a default format with it, with hours and minutes if it
// has a time.
TEST_F(ExcelObjectModelTest, DatesStayDatesWithADateFormat) {
    automation::let(cell(1, 1), "Value", automation::makeDate(2024, 5, 2));
    automation::let(cell(2, 1), "Value", automation::makeDate(2024, 5, 2, 14, 30));
    // Here the format is set before the value, since the order decides whether the date's default
    // would apply.
    automation::let(cell(3, 1), "NumberFormat", "yyyy");
    automation::let(cell(3, 1), "Value", automation::makeDate(2024, 5, 2));
    const Variant read = automation::get(cell(1, 1), "Value");
    ASSERT_TRUE(read.isDate());
    EXPECT_EQ(automation::CDate(read), automation::makeDate(2024, 5, 2));
    EXPECT_EQ(automation::CStr(automation::get(cell(1, 1), "NumberFormat")), "dd/mm/yyyy");
    const auto file = saved();
    // Days are counted as serials: 1 January 2024 is 45292, and 122 days later, 2 May, is 45414.
    EXPECT_EQ(file.cell("A1")->value, "45414");
    EXPECT_EQ(file.cellStyle("A1").numberFormat, "dd/mm/yyyy");
    EXPECT_EQ(file.cellStyle("A2").numberFormat, "dd/mm/yyyy hh:mm");
    EXPECT_EQ(file.cellStyle("A3").numberFormat, "yyyy");  // a format already set is kept
}

// Sets the properties through one cell object and reads them through newly fetched ones, which
// shows that they belong to the sheet's cell. The untouched A1 must still have the defaults,
// General and alignment 1.
TEST_F(ExcelObjectModelTest, PropertiesReadBackWhatWasSet) {
    const ObjectRef c = cell(3, 2);
    automation::let(c, "NumberFormat", "#.00");
    automation::let(c, "HorizontalAlignment", -4152);
    automation::let(object(automation::get(c, "Font")), "Bold", true);
    EXPECT_EQ(automation::CStr(automation::get(cell(3, 2), "NumberFormat")), "#.00");
    EXPECT_EQ(automation::CLng(automation::get(cell(3, 2), "HorizontalAlignment")), -4152);
    EXPECT_TRUE(automation::CBool(automation::get(object(automation::get(cell(3, 2), "Font")), "Bold")));
    EXPECT_EQ(automation::CStr(automation::get(cell(1, 1), "NumberFormat")), "General");
    EXPECT_EQ(automation::CLng(automation::get(cell(1, 1), "HorizontalAlignment")), 1);
}

// An empty member name stands for the default member, for writing as well as reading.
TEST_F(ExcelObjectModelTest, TheDefaultMemberIsTheValue) {
    automation::let(cell(1, 1), "", "x");
    EXPECT_EQ(automation::get(cell(1, 1), "Value"), Variant("x"));
    EXPECT_EQ(automation::get(cell(1, 1), ""), Variant("x"));
}

// Puts one code in each of A1 to D1. Code 1 is the default alignment, for which the file names
// none.
TEST_F(ExcelObjectModelTest, AlignmentCodes) {
    const std::pair<int32_t, const char*> cases[] = {
        {-4108, "center"}, {-4152, "right"}, {-4131, "left"}, {1, ""}};
    int col = 1;
    for (const auto& [code, horizontal] : cases) {
        automation::let(cell(1, col), "Value", "x");
        // The column moves on here, after both lets of the pair have used it.
        automation::let(cell(1, col++), "HorizontalAlignment", code);
    }
    const auto file = saved();
    const char* refs[] = {"A1", "B1", "C1", "D1"};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(file.cellStyle(refs[i]).horizontal, cases[i].second) << refs[i];
}

// Column A has a number format alone, B adds bold to the same one, and C has a text format with
// centring. Two rows of each show that equal combinations share a style index.
TEST_F(ExcelObjectModelTest, OneSavedFormatPerCombination) {
    // Six cells, three combinations: the plain style plus three more.
    for (int row = 1; row <= 2; ++row) {
        automation::let(cell(row, 1), "NumberFormat", "#.00");
        automation::let(cell(row, 2), "NumberFormat", "#.00");
        automation::let(object(automation::get(cell(row, 2), "Font")), "Bold", true);
        automation::let(cell(row, 3), "NumberFormat", "@");
        automation::let(cell(row, 3), "HorizontalAlignment", -4108);
        for (int col = 1; col <= 3; ++col) automation::let(cell(row, col), "Value", 1.5);
    }
    const auto file = saved();
    EXPECT_EQ(file.styleCount(), 4u);
    for (const char* col : {"A", "B", "C"})
        EXPECT_EQ(file.cell(std::string(col) + "1")->styleIndex,
                  file.cell(std::string(col) + "2")->styleIndex)
            << col;
    EXPECT_NE(file.cell("A1")->styleIndex, file.cell("B1")->styleIndex);
    EXPECT_NE(file.cell("B1")->styleIndex, file.cell("C1")->styleIndex);
    EXPECT_TRUE(file.cellStyle("B2").bold);
    EXPECT_EQ(file.cellStyle("C2").numberFormat, "@");
    EXPECT_EQ(file.cellStyle("C2").horizontal, "center");
}

// Storage must not depend on the order of writing or on neighbouring cells being filled.
TEST_F(ExcelObjectModelTest, CellsAnywhereInTheColumnInAnyOrder) {
    // Rows at the edges of the blocks rows are kept in, the last row, written backwards; the
    // columns far apart and the second one's rows interleaved with the first's.
    const std::pair<int, int> refs[] = {{1048576, 1}, {513, 1}, {257, 3}, {256, 1}, {255, 3}, {2, 1}, {1, 3}, {1, 1}};
    // The value encodes its place, so a mixed-up cell shows: row 257, column 3 holds 2573.
    for (const auto& [row, col] : refs) automation::let(cell(row, col), "Value", row * 10 + col);
    for (const auto& [row, col] : refs)
        EXPECT_EQ(automation::CDbl(automation::get(cell(row, col), "Value")), row * 10 + col) << row << "," << col;
    // Gaps must read as empty, both between written rows and right before the last row.
    EXPECT_TRUE(automation::get(cell(3, 1), "Value").isEmpty());
    EXPECT_TRUE(automation::get(cell(1048575, 1), "Value").isEmpty());
    const auto file = saved();
    // Only the written cells are saved; neither the gaps nor the reads above add any.
    EXPECT_EQ(file.cells().size(), std::size(refs));
    const std::pair<const char*, const char*> savedCells[] = {{"A1048576", "10485761"}, {"A513", "5131"}, {"C257", "2573"},
                                                              {"A256", "2561"},         {"C255", "2553"}, {"A2", "21"},
                                                              {"C1", "13"},             {"A1", "11"}};
    for (const auto& [ref, value] : savedCells) {
        ASSERT_NE(file.cell(ref), nullptr) << ref;
        EXPECT_EQ(file.cell(ref)->value, value) << ref;
    }
}

// The first pass gives cell i format i, and the second moves each one on to the next format, with
// the last wrapping round to the first. The even ones are then set back to their own.
TEST_F(ExcelObjectModelTest, EachCellKeepsItsOwnOfManyNumberFormats) {
    // More formats than the model remembers changes of, each set twice over, then some set back.
    const char* formats[] = {"0", "0.0", "0.00", "#,##0", "#.00", "@", "0%", "0.000", "00000", "#,##0.00", "0.0%"};
    const int n = static_cast<int>(std::size(formats));
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) automation::let(cell(i + 1, 1), "NumberFormat", formats[(i + pass) % n]);
    for (int i = 0; i < n; i += 2) automation::let(cell(i + 1, 1), "NumberFormat", formats[i]);
    for (int i = 0; i < n; ++i) automation::let(cell(i + 1, 1), "Value", 1.5);
    const auto file = saved();
    for (int i = 0; i < n; ++i) {
        // Even cells are back at their own format and odd ones keep the next: cell 1 expects
        // formats[2], "0.00".
        const std::string expected = formats[i % 2 == 0 ? i : (i + 1) % n];
        EXPECT_EQ(automation::CStr(automation::get(cell(i + 1, 1), "NumberFormat")), expected) << i;
        EXPECT_EQ(file.cellStyle("A" + std::to_string(i + 1)).numberFormat, expected) << i;
    }
}

// Columns can be named by number or by letter. The alignment is set before any cell exists in the
// column, so a later cell has to take it over from there.
TEST_F(ExcelObjectModelTest, AColumnFormatReachesCellsWrittenLater) {
    automation::let(object(automation::get(sheet, "Columns", 2)), "HorizontalAlignment", -4108);
    automation::let(cell(5, 2), "Value", "later");
    EXPECT_EQ(automation::CLng(automation::get(cell(5, 2), "HorizontalAlignment")), -4108);
    automation::let(object(automation::get(sheet, "Columns", "C")), "HorizontalAlignment", -4152);
    // C9 is never written, yet it answers with its column's alignment.
    EXPECT_EQ(automation::CLng(automation::get(cell(9, 3), "HorizontalAlignment")), -4152);
    const auto file = saved();
    EXPECT_EQ(file.cellStyle("B5").horizontal, "center");
    EXPECT_EQ(file.style(file.column(2).value().styleIndex).horizontal, "center");
    // Column C has no cells, so its alignment can reach the file only through the column's own
    // format.
    EXPECT_EQ(file.style(file.column(3).value().styleIndex).horizontal, "right");
}

// Compares fitted widths with one another, since exact ones would tie the test to the letter
// widths used.
TEST_F(ExcelObjectModelTest, AutoFitMeasuresTheColumnsText) {
    const std::pair<int, const char*> texts[] = {
        {1, "iiiiiiiiii"}, {2, "MMMMMMMMMM"}, {3, "MMMMMMMMMM"}, {4, "x"}};
    for (const auto& [col, text] : texts) automation::let(cell(1, col), "Value", text);
    automation::let(object(automation::get(cell(1, 3), "Font")), "Bold", true);
    // The longer text is in the second row and its longer line comes first, so a fit that looked
    // only at the first cell or at the last line would come out too narrow.
    automation::let(cell(2, 4), "Value", "a much longer line\nshort");
    // Column 5 is fitted as well although it holds no text, for the last check below.
    for (int col = 1; col <= 5; ++col)
        automation::call(object(automation::get(cell(1, col), "EntireColumn")), "AutoFit");
    const auto file = saved();
    auto width = [&](int col) { return file.column(col).value().width; };
    EXPECT_LT(width(1), width(2));             // narrow letters make a narrow column
    EXPECT_LT(width(2), width(3));             // bold is wider
    EXPECT_GT(width(4), width(1));             // the widest line of the column's widest cell
    EXPECT_FALSE(file.column(5).has_value());  // a column without text keeps the standard width
}

// The address is given with dollar signs and comes back from the file without them.
TEST_F(ExcelObjectModelTest, SelectIsSaved) {
    automation::call(object(automation::get(sheet, "Range", "$C$4")), "Select");
    EXPECT_EQ(saved().activeCell(), "C4");
}

// Each case must raise 1004, the application's own error, unlike the type mismatch and unknown
// member checked at the end. Column 16385 is one past the last, XFD.
TEST_F(ExcelObjectModelTest, MisuseRaisesApplicationErrors) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"unknown alignment", [&] { automation::let(cell(1, 1), "HorizontalAlignment", 5); }},
        {"AutoFit on a cell", [&] { automation::call(cell(1, 1), "AutoFit"); }},
        {"row 0", [&] { automation::get(sheet, "Cells", 0, 1); }},
        {"column past the last", [&] { automation::get(sheet, "Cells", 1, 16385); }},
        {"bad address", [&] { automation::get(sheet, "Range", "1A"); }},
        {"Value of a column",
         [&] { automation::let(object(automation::get(sheet, "Columns", 1)), "Value", 1); }},
        {"unknown file format", [&] { automation::call(book, "SaveAs", (dir / "x.xlsx").string(), 99); }},
        {"Close saving", [&] { automation::call(book, "Close", true); }},
    };
    for (const auto& [name, f] : cases) EXPECT_EQ(errorOf(f), 1004) << name;
    // A refused file format must be noticed before anything is written, so no file is left behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.xlsx"));
    EXPECT_EQ(errorOf([&] { automation::let(cell(1, 1), "Value", Variant(xl)); }),
              automation::errTypeMismatch);
    EXPECT_EQ(errorOf([&] { automation::get(sheet, "Nonsense"); }), automation::errMemberNotFound);
}

// Asking again must give the identical object, since callers compare references. Workbooks counts
// its items from 1.
TEST_F(ExcelObjectModelTest, SameBookSameObject) {
    EXPECT_EQ(automation::get(xl, "ActiveWorkbook").asObject(), book);
    EXPECT_EQ(automation::get(xl, "ActiveSheet").asObject(), sheet);
    EXPECT_EQ(automation::get(object(automation::get(xl, "Workbooks")), "Item", 1).asObject(), book);
}

// The test still holds the cell and the book after closing. Such references stay usable as
// objects, but their members raise errDisconnected, while the application goes on with no active
// book and a count of 0.
TEST_F(ExcelObjectModelTest, ClosingDropsTheBookAndItsObjects) {
    const ObjectRef c = cell(1, 1);
    automation::call(book, "Close");
    EXPECT_TRUE(automation::get(xl, "ActiveWorkbook").isNothing());
    EXPECT_TRUE(automation::get(xl, "ActiveSheet").isNothing());
    EXPECT_EQ(automation::CLng(automation::get(object(automation::get(xl, "Workbooks")), "Count")), 0);
    EXPECT_EQ(errorOf([&] { automation::let(c, "Value", 1); }), excel::errDisconnected);
    EXPECT_EQ(errorOf([&] { automation::call(book, "SaveAs", (dir / "y.xlsx").string()); }),
              excel::errDisconnected);
}

// Quit reaches objects at every level: the application itself, its Workbooks collection, a sheet
// and a book each answer errDisconnected afterwards.
TEST_F(ExcelObjectModelTest, QuitEndsTheApplicationAndItsObjects) {
    const ObjectRef books = object(automation::get(xl, "Workbooks"));
    automation::call(xl, "Quit");
    for (const auto& f : std::initializer_list<std::function<void()>>{
             [&] { automation::get(xl, "ActiveWorkbook"); }, [&] { automation::call(books, "Add"); },
             [&] { automation::get(sheet, "Cells", 1, 1); }, [&] { automation::call(book, "Close"); }})
        EXPECT_EQ(errorOf(f), excel::errDisconnected);
}

// Has no set-up of its own, because these tests need to start with no application running.
class ExcelRunningApplicationTest : public ::testing::Test {};

// The first application created stays the running one even when a second is made. Once the first
// quits, the second does not take its place, although it is still held here.
TEST_F(ExcelRunningApplicationTest, NoneRunsUntilOneIsCreated) {
    EXPECT_EQ(errorOf([] { excel::runningApplication(); }), automation::errCantCreate);
    const ObjectRef first = automation::createObject("Excel.Application");
    const ObjectRef second = excel::createApplication();
    EXPECT_NE(first, second);
    EXPECT_EQ(excel::runningApplication(), first);
    automation::call(first, "Quit");
    EXPECT_EQ(errorOf([] { excel::runningApplication(); }), automation::errCantCreate);
}

// The inner scope drops the last reference without Quit. Being found by runningApplication must
// not keep an application alive, or the lookup after the scope would succeed.
TEST_F(ExcelRunningApplicationTest, ReleasedApplicationNoLongerRuns) {
    {
        const ObjectRef xl = excel::createApplication();
        EXPECT_EQ(excel::runningApplication(), xl);
    }
    EXPECT_EQ(errorOf([] { excel::runningApplication(); }), automation::errCantCreate);
}

// The same class is reached by its name and by its class id, and each application is quit before
// the next is created.
TEST_F(ExcelRunningApplicationTest, TheRegistryCreatesByProgIdAndClsid) {
    for (const char* name : {"Excel.Application", "{C5A39B37-03E8-4BBF-8F3E-B61FB286F6F6}"}) {
        const ObjectRef xl = automation::createObject(name);
        EXPECT_EQ(xl->typeName(), "Application") << name;
        automation::call(xl, "Quit");
    }
}

}  // namespace
