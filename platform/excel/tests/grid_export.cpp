/*
 * Exports a grid by driving the spreadsheet through late-bound gets, lets and calls, so that
 * members are found by name at run time. exportGrid writes the records from row 2 down, then the
 * header in row 1, whose fitting and alignment act on whole columns and so need the records in
 * place. Hidden grid columns are skipped, and the visible ones close up on the sheet.
 */
#include "grid_export.h"

#include <automation/com_error.h>
#include <automation/convert.h>
#include <automation/object.h>
#include <automation/registry.h>

#include "excel/application.h"

namespace exceltest {

namespace {

using automation::ObjectRef;
using automation::Variant;

ObjectRef object(const Variant& v) { return v.asObject(); }

// runningApplication raises an error when none runs, and that error is the signal to create one.
ObjectRef application() {
    try {
        return excel::runningApplication();
    } catch (const automation::ComError&) {
        return automation::createObject("Excel.Application");
    }
}

// Takes the 1-based position in the grid, hidden columns included. If column 7 is hidden, column 8
// lands in sheet column 7 but is still judged as 8.
bool keepsText(int gridColumn) { return gridColumn >= 7 && gridColumn <= 10; }

// The raw value goes in first; the format follows and the converted value is written over it.
// Outside columns 7 to 10, " 1.234,5 " becomes the number 1234.5 under pt-PT settings, while a
// blank is not numeric and ends as empty text with format "@".
void fillCell(const ObjectRef& cell, const Variant& value, int gridColumn) {
    automation::let(cell, "Value", value);
    if (!automation::IsNumeric(value)) {
        automation::let(cell, "NumberFormat", "@");
        automation::let(cell, "Value", automation::CStr(value));
    } else if (keepsText(gridColumn)) {
        automation::let(cell, "NumberFormat", "@");
        automation::let(cell, "Value", automation::CStr(value));
    } else {
        automation::let(cell, "NumberFormat", "#.00");
        automation::let(cell, "Value", automation::CDbl(value));
    }
}

int32_t alignmentCode(int gridAlignment) {
    switch (gridAlignment) {
        case 1:
            return -4108;
        case 2:
            return -4152;
        default:
            return -4131;
    }
}

// Two counters run side by side: c follows the grid and indexes the record, sheetColumn moves on
// only for visible columns.
void writeRecords(const Grid& grid, const ObjectRef& sheet) {
    int row = 2;
    for (const auto& record : grid.records) {
        int sheetColumn = 1;
        for (int c = 1; c <= static_cast<int>(grid.columns.size()); ++c) {
            if (!grid.columns[static_cast<std::size_t>(c - 1)].visible) continue;
            fillCell(object(automation::get(sheet, "Cells", row, sheetColumn)),
                     record[static_cast<std::size_t>(c - 1)], c);
            ++sheetColumn;
        }
        ++row;
    }
}

void writeHeader(const Grid& grid, const ObjectRef& sheet) {
    int sheetColumn = 1;
    for (const auto& column : grid.columns) {
        if (!column.visible) continue;
        const ObjectRef cell = object(automation::get(sheet, "Cells", 1, sheetColumn));
        automation::let(cell, "Value", column.caption);
        automation::let(object(automation::get(cell, "Font")), "Bold", true);
        // Bold is already set, so the fit measures the wider bold caption along with the records
        // below it.
        automation::call(object(automation::get(cell, "EntireColumn")), "AutoFit");
        automation::let(object(automation::get(sheet, "Columns", sheetColumn)), "HorizontalAlignment",
                        alignmentCode(column.alignment));
        ++sheetColumn;
    }
}

}  // namespace

void exportGrid(const Grid& grid, const std::string& fileName) {
    const ObjectRef xl = application();
    const ObjectRef book = object(automation::call(object(automation::get(xl, "Workbooks")), "Add"));
    const ObjectRef sheet = object(automation::get(book, "ActiveSheet"));
    writeRecords(grid, sheet);
    writeHeader(grid, sheet);
    automation::call(object(automation::get(sheet, "Range", "A1")), "Select");
    const ObjectRef active = object(automation::get(xl, "ActiveWorkbook"));
    // Upper-casing makes "mapa.xlsx" and "MAPA.XLSX" alike. A name shorter than four characters
    // gives an empty tail and takes the second branch, as does any other ending, with 56 as the
    // file format.
    const std::string tail =
        fileName.size() >= 4 ? automation::toUpperText(fileName.substr(fileName.size() - 4)) : "";
    if (tail == "XLSX")
        automation::call(active, "SaveAs", fileName);
    else
        automation::call(active, "SaveAs", fileName, 56);
    automation::call(active, "Close");
    automation::call(xl, "Quit");
}

}  // namespace exceltest
