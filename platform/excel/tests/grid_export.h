#pragma once
// A grid written to a workbook the way the map export drives the spreadsheet: only late-bound calls.
#include <automation/variant.h>

#include <string>
#include <vector>

namespace exceltest {

struct GridColumn {
    std::string caption;
    bool visible = true;
    int alignment = 0;  // 1 centre, 2 right, anything else left
};

struct Grid {
    std::vector<GridColumn> columns;
    std::vector<std::vector<automation::Variant>> records;  // one item per column, hidden ones too
};

// Gets the running application or creates one, fills a new workbook, saves, closes and quits.
void exportGrid(const Grid& grid, const std::string& fileName);

}  // namespace exceltest
