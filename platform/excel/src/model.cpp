#include "model.h"

#include <algorithm>

#include "cell_text.h"
#include "text_width.h"

namespace excel {

Cell& Sheet::cell(CellRef ref) {
    Column& col = columns_[ref.col];
    // Cells mostly come row after row: the place after the last one needs no search.
    if (col.cells.empty() || col.cells.rbegin()->first < ref.row)
        return col.cells.emplace_hint(col.cells.end(), ref.row, Cell{{}, col.style})->second;
    const auto it = col.cells.lower_bound(ref.row);
    if (it != col.cells.end() && it->first == ref.row) return it->second;
    return col.cells.emplace_hint(it, ref.row, Cell{{}, col.style})->second;
}

const Cell* Sheet::findCell(CellRef ref) const {
    const auto col = columns_.find(ref.col);
    if (col == columns_.end()) return nullptr;
    const auto it = col->second.cells.find(ref.row);
    return it == col->second.cells.end() ? nullptr : &it->second;
}

Style Sheet::styleAt(CellRef ref) const {
    if (const Cell* c = findCell(ref)) return c->style;
    const auto col = columns_.find(ref.col);
    return col == columns_.end() ? Style{} : col->second.style;
}

void Sheet::restyle(const Area& area, const std::function<void(Style&)>& change) {
    if (!area.entireColumns()) {
        for (int col = area.first.col; col <= area.last.col; ++col)
            for (int row = area.first.row; row <= area.last.row; ++row) change(cell({row, col}).style);
        return;
    }
    // A whole column's format reaches the cells it already has and those written later.
    for (int col = area.first.col; col <= area.last.col; ++col) {
        Column& column = columns_[col];
        change(column.style);
        for (auto& [row, c] : column.cells) change(c.style);
    }
}

void Sheet::autoFit(int firstCol, int lastCol) {
    for (auto it = columns_.lower_bound(firstCol); it != columns_.end() && it->first <= lastCol; ++it) {
        double widest = 0;
        for (const auto& [row, c] : it->second.cells) {
            // A text shows as itself: measured where it lies.
            const auto* text = std::get_if<std::string>(&c.value);
            widest = std::max(widest, text ? textWidth(*text, c.style.bold)
                                           : textWidth(displayText(c.value, c.style.numberFormat), c.style.bold));
        }
        if (widest > 0) it->second.width = std::min(widest, maxColumnWidth);
    }
}

std::shared_ptr<Book> Session::addBook() {
    auto book = std::make_shared<Book>();
    book->name = "Livro" + std::to_string(++added_);
    book->sheets.push_back(std::make_shared<Sheet>("Folha1"));
    books_.push_back(book);
    return book;
}

std::shared_ptr<Book> Session::activeBook() const { return books_.empty() ? nullptr : books_.back(); }

void Session::close(Book& book) {
    book.open = false;
    std::erase_if(books_, [&](const auto& b) { return b.get() == &book; });
}

void Session::quit() {
    for (const auto& b : books_) b->open = false;
    books_.clear();
    running_ = false;
}

}  // namespace excel
