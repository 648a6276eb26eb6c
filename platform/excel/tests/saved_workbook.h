#pragma once
// A saved .xlsx read back: the first sheet's cells, their formats, the columns and the selection.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace exceltest {

struct SavedStyle {
    std::string numberFormat = "General";
    bool bold = false;
    std::string horizontal;  // "" for general
};

struct SavedCell {
    std::string type;   // "n" number, "s" text, "b" Boolean
    std::string value;  // "" for a blank cell
    int styleIndex = 0;
};

struct SavedColumn {
    double width = 0;
    int styleIndex = 0;
};

class SavedWorkbook {
public:
    explicit SavedWorkbook(const std::filesystem::path& file);

    const SavedCell* cell(const std::string& ref) const;
    SavedStyle style(int index) const { return styles_.at(static_cast<std::size_t>(index)); }
    SavedStyle cellStyle(const std::string& ref) const;
    std::optional<SavedColumn> column(int number) const;
    const std::map<std::string, SavedCell>& cells() const { return cells_; }
    std::size_t styleCount() const { return styles_.size(); }
    const std::string& sheetName() const { return sheetName_; }
    const std::string& activeCell() const { return activeCell_; }  // "" when A1, the default

private:
    std::map<std::string, SavedCell> cells_;
    std::vector<SavedStyle> styles_;
    std::map<int, SavedColumn> columns_;
    std::string sheetName_;
    std::string activeCell_;
};

// One member of a zip file, through the unzip tool.
std::string zipEntry(const std::filesystem::path& file, const std::string& entry);

}  // namespace exceltest
