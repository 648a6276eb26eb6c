#pragma once
// The workbook held in memory: typed cells, their styles, columns; written out only on a save.
#include <automation/variant.h>

#include <compare>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace excel {

inline constexpr int maxRows = 1048576;
inline constexpr int maxColumns = 16384;

enum class HAlign { General, Left, Center, Right };

// What a cell's look is made of; one saved format per distinct combination.
struct Style {
    std::string numberFormat = "General";
    HAlign align = HAlign::General;
    bool bold = false;
    friend auto operator<=>(const Style&, const Style&) = default;
};

// Numbers are doubles, as the sheet keeps them; dates stay dates.
using CellValue = std::variant<std::monostate, double, std::string, bool, automation::Date>;

struct Cell {
    CellValue value;
    Style style;
};

struct CellRef {
    int row = 1;
    int col = 1;
    friend auto operator<=>(const CellRef&, const CellRef&) = default;
};

struct Column {
    std::optional<double> width;  // in digit widths; none: the sheet's standard width
    Style style;
    std::map<int, Cell> cells;  // by row
};

// A rectangle of cells; whole columns when it spans every row.
struct Area {
    CellRef first;
    CellRef last;
    static Area cell(CellRef ref) { return {ref, ref}; }
    static Area columns(int firstCol, int lastCol) { return {{1, firstCol}, {maxRows, lastCol}}; }
    bool entireColumns() const { return first.row == 1 && last.row == maxRows; }
    bool singleCell() const { return first == last; }
};

class Sheet {
public:
    explicit Sheet(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // A cell that does not exist yet takes its column's style, as a formatted column lends it.
    Cell& cell(CellRef ref);
    const Cell* findCell(CellRef ref) const;
    Column& column(int col) { return columns_[col]; }
    const std::map<int, Column>& columns() const { return columns_; }

    // The style a cell shows: its own, else its column's.
    Style styleAt(CellRef ref) const;
    void restyle(const Area& area, const std::function<void(Style&)>& change);
    // Widths from the widest displayed text of each column; a column with no text keeps its width.
    void autoFit(int firstCol, int lastCol);

    const Area& selection() const { return selection_; }
    void select(const Area& area) { selection_ = area; }

    std::weak_ptr<void> handle;  // the late-bound object standing for this sheet, while one lives

private:
    std::string name_;
    std::map<int, Column> columns_;
    Area selection_ = Area::cell({1, 1});
};

struct Book {
    std::string name;
    std::vector<std::shared_ptr<Sheet>> sheets;
    std::size_t activeSheet = 0;
    bool open = true;
    std::weak_ptr<void> handle;

    std::shared_ptr<Sheet> active() const { return sheets.at(activeSheet); }
};

// The books of one application, in the order they were opened.
class Session {
public:
    std::shared_ptr<Book> addBook();
    // The book opened last that is still open; nullptr when none.
    std::shared_ptr<Book> activeBook() const;
    const std::vector<std::shared_ptr<Book>>& books() const { return books_; }
    void close(Book& book);
    // Quitting closes every book unsaved; the session's objects answer no more.
    void quit();
    bool running() const { return running_; }

private:
    std::vector<std::shared_ptr<Book>> books_;
    int added_ = 0;
    bool running_ = true;
};

}  // namespace excel
