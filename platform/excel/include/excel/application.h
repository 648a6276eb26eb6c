#pragma once
// The spreadsheet application offered late-bound under "Excel.Application".
//
// Object model: Application (Workbooks, ActiveWorkbook, ActiveSheet, Quit); Workbooks (Add, Count,
// Item); Workbook (ActiveSheet, SaveAs(Filename[, FileFormat 51 | 56]), Close); Worksheet (Cells(row,
// col), Columns(col), Range("A1")); Range (Value, NumberFormat, Font.Bold, HorizontalAlignment,
// EntireColumn, AutoFit, Select). Errors of the model are 1004 with a description of their own.
//
// "Running" is per process: the first application created while none runs becomes the running one,
// which runningApplication() answers until it quits or its last reference goes. Creation always
// makes a new application, as starting the program again would.
#include <automation/object.h>

#include <string_view>

namespace excel {

inline constexpr std::string_view progId = "Excel.Application";
inline constexpr std::string_view clsid = "{C5A39B37-03E8-4BBF-8F3E-B61FB286F6F6}";

// CreateObject("Excel.Application").
automation::ObjectRef createApplication();
// GetObject(, "Excel.Application"): the running application; 429 when none runs.
automation::ObjectRef runningApplication();

}  // namespace excel
