#pragma once
// Writes a grid's visible columns and records into a new workbook of the spreadsheet application
// ("Excel.Application") and saves it; keeps nothing between calls.
#include <string>

namespace automation {
class Collection;
}
namespace controls {
class ReportControl;
}

namespace lumarck {

class cVwXtExportExcel {
public:
    // Row 1 the bold captions, the records from row 2; numbers as numbers, the order-key columns
    // (7 to 10) and codes with a leading zero as text. A name ending in "xlsx" (any case) is saved
    // in the default format, any other in the 97-2003 one. A failure is shown in a box titled
    // "Export to Excel" and answers false; true once the workbook is saved.
    bool ExportToExcel(controls::ReportControl& rpc, const std::string& fileName, bool ExportOnlySelected = false,
                       const std::string& IgnoreCols = {}, const automation::Collection* FormatCols = nullptr);
};

}  // namespace lumarck
