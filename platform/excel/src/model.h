#pragma once
// The workbook held in memory: typed cells, their styles, columns; written out only on a save.
#include <automation/variant.h>

#include <array>
#include <bitset>
#include <compare>
#include <cstdint>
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

// A sheet's distinct styles, each kept once: cells and columns name theirs by number, so a
// column of a hundred thousand cells holds a few styles, not a hundred thousand copies.
using StyleId = std::uint32_t;

class StyleTable {
public:
    static constexpr StyleId plain = 0;
    StyleTable() { intern(Style{}); }
    StyleId intern(const Style& style);
    // The style with another number format; the last few such changes are remembered, as cells
    // written one by one mostly take one of a few formats.
    StyleId withNumberFormat(StyleId id, const std::string& format);
    const Style& operator[](StyleId id) const { return styles_[id]; }
    std::size_t size() const { return styles_.size(); }

private:
    struct Change {
        StyleId from;
        std::string format;
        StyleId to;
    };
    static constexpr std::size_t rememberedChanges = 8;

    std::vector<Style> styles_;
    std::map<Style, StyleId> ids_;
    std::vector<Change> changes_;
    std::size_t nextChange_ = 0;
};

struct Cell {
    CellValue value;
    StyleId style = StyleTable::plain;
};

struct CellRef {
    int row = 1;
    int col = 1;
    friend auto operator<=>(const CellRef&, const CellRef&) = default;
};

// A column's cells by row, in blocks of rows made when a row of theirs is first written: found at
// once, walked in row order, and a lone cell far down costs one block.
class ColumnCells {
public:
    static constexpr int blockRows = 256;

    Cell& at(int row, StyleId fresh);  // a new cell takes the style given
    const Cell* find(int row) const;
    bool empty() const { return count_ == 0; }
    std::size_t blockCount() const { return blocks_.size(); }
    bool hasBlock(std::size_t b) const { return b < blocks_.size() && blocks_[b]; }
    // The cell of a row within a block that hasBlock(b) answered; nullptr where none was written.
    const Cell* inBlock(std::size_t b, int offset) const {
        const Block& block = *blocks_[b];
        return block.present[static_cast<std::size_t>(offset)] ? &block.cells[static_cast<std::size_t>(offset)]
                                                               : nullptr;
    }

    template <class F>
    void forEach(F&& f) {
        walk(*this, f);
    }
    template <class F>
    void forEach(F&& f) const {
        walk(*this, f);
    }

private:
    struct Block {
        std::array<Cell, blockRows> cells;
        std::bitset<blockRows> present;
    };
    template <class Self, class F>
    static void walk(Self& self, F& f) {
        for (std::size_t b = 0; b < self.blocks_.size(); ++b) {
            auto* block = self.blocks_[b].get();
            if (!block) continue;
            for (std::size_t i = 0; i < blockRows; ++i)
                if (block->present[i]) f(static_cast<int>(b * blockRows + i + 1), block->cells[i]);
        }
    }

    std::vector<std::unique_ptr<Block>> blocks_;
    std::size_t count_ = 0;
};

struct Column {
    std::optional<double> width;  // in digit widths; none: the sheet's standard width
    StyleId style = StyleTable::plain;
    ColumnCells cells;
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
    Sheet(const Sheet&) = delete;  // it keeps a pointer into its own columns
    Sheet& operator=(const Sheet&) = delete;

    const std::string& name() const { return name_; }
    // A cell that does not exist yet takes its column's style, as a formatted column lends it.
    Cell& cell(CellRef ref);
    const Cell* findCell(CellRef ref) const;
    Column& column(int col) { return columns_[col]; }
    const std::map<int, Column>& columns() const { return columns_; }

    // The style a cell shows: its own, else its column's.
    const Style& styleAt(CellRef ref) const;
    const Style& style(StyleId id) const { return styles_[id]; }
    StyleId intern(const Style& style) { return styles_.intern(style); }
    StyleId withNumberFormat(StyleId id, const std::string& format) { return styles_.withNumberFormat(id, format); }
    const StyleTable& styles() const { return styles_; }
    void restyle(const Area& area, const std::function<void(Style&)>& change);
    // Widths from the widest displayed text of each column; a column with no text keeps its width.
    void autoFit(int firstCol, int lastCol);

    const Area& selection() const { return selection_; }
    void select(const Area& area) { selection_ = area; }

    std::weak_ptr<void> handle;  // the late-bound object standing for this sheet, while one lives

private:
    std::string name_;
    StyleTable styles_;
    // Columns are mostly written one after another: the last one is found again without a search.
    Column& columnAt(int col);

    std::map<int, Column> columns_;
    std::pair<int, Column*> lastColumn_{0, nullptr};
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
