/*
 * Keeps the workbook in memory: interned styles, cells in blocks by column, and the session's list
 * of open books. Cells hold only a style number, so every change of look goes through StyleTable,
 * which finds or adds the resulting style. Sheet creates columns and cells on first write, while
 * its const lookups create nothing.
 */
#include "model.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include "cell_text.h"
#include "excel/text_width.h"

namespace excel {

StyleId StyleTable::intern(const Style& style) {
    // The next free index is the new style's number, so map and vector must grow together; numbers
    // already handed out stay valid.
    const auto [it, added] = ids_.try_emplace(style, static_cast<StyleId>(styles_.size()));
    if (added) styles_.push_back(style);
    return it->second;
}

StyleId StyleTable::withNumberFormat(StyleId id, const std::string& format) {
    if (styles_[id].numberFormat == format) return id;
    for (const Change& c : changes_)
        if (c.from == id && c.format == format) return c.to;
    // A copy, because intern may grow the vector and move the styles a reference would point to.
    Style changed = styles_[id];
    changed.numberFormat = format;
    const StyleId to = intern(changed);
    Change made{id, format, to};
    if (changes_.size() < rememberedChanges)
        changes_.push_back(std::move(made));
    else
        changes_[nextChange_++ % rememberedChanges] = std::move(made);
    // Once eight changes are held, the oldest slot is overwritten in turn.
    return to;
}

Cell& ColumnCells::at(int row, StyleId fresh) {
    // Rows count from 1: row 257 gives block 1, slot 0. Growing the list moves only the pointers,
    // so references to cells stay valid.
    const auto b = static_cast<std::size_t>((row - 1) / blockRows);
    const auto i = static_cast<std::size_t>((row - 1) % blockRows);
    if (b >= blocks_.size()) blocks_.resize(b + 1);
    if (!blocks_[b]) blocks_[b] = std::make_unique<Block>();
    Block& block = *blocks_[b];
    if (!block.present[i]) {
        block.present[i] = true;
        block.cells[i] = Cell{{}, fresh};
        ++count_;
    }
    return block.cells[i];
}

const Cell* ColumnCells::find(int row) const {
    const auto b = static_cast<std::size_t>((row - 1) / blockRows);
    if (!hasBlock(b)) return nullptr;
    return inBlock(b, (row - 1) % blockRows);
}

Column& Sheet::columnAt(int col) {
    // The kept pointer survives new columns because std::map does not move its elements.
    if (lastColumn_.first != col || !lastColumn_.second) lastColumn_ = {col, &columns_[col]};
    return *lastColumn_.second;
}

Cell& Sheet::cell(CellRef ref) {
    Column& col = columnAt(ref.col);
    // The column's style matters only if the cell is new; an existing cell keeps its own.
    return col.cells.at(ref.row, col.style);
}

const Cell* Sheet::findCell(CellRef ref) const {
    const auto col = columns_.find(ref.col);
    return col == columns_.end() ? nullptr : col->second.cells.find(ref.row);
}

const Style& Sheet::styleAt(CellRef ref) const {
    if (const Cell* c = findCell(ref)) return styles_[c->style];
    const auto col = columns_.find(ref.col);
    return styles_[col == columns_.end() ? StyleTable::plain : col->second.style];
}

void Sheet::restyle(const Area& area, const std::function<void(Style&)>& change) {
    if (area.singleCell()) {
        Cell& c = cell(area.first);
        Style s = styles_[c.style];
        change(s);
        c.style = styles_.intern(s);
        return;
    }
    // Each style the area holds changes once, however many cells share it.
    std::vector<std::optional<StyleId>> changed;
    // Results are remembered by old style number, so change runs once per style and must depend on
    // nothing but the style it is given.
    const auto restyled = [&](StyleId id) {
        if (id >= changed.size()) changed.resize(id + 1);
        if (!changed[id]) {
            Style s = styles_[id];
            change(s);
            changed[id] = styles_.intern(s);
        }
        return *changed[id];
    };
    if (!area.entireColumns()) {
        for (int col = area.first.col; col <= area.last.col; ++col)
            for (int row = area.first.row; row <= area.last.row; ++row) {
                // Creates the cells that are missing, so that empty ones in the area keep the
                // format as well.
                Cell& c = cell({row, col});
                c.style = restyled(c.style);
            }
        return;
    }
    // A whole column's format reaches the cells it already has and those written later.
    for (int col = area.first.col; col <= area.last.col; ++col) {
        Column& column = columns_[col];
        column.style = restyled(column.style);
        column.cells.forEach([&](int, Cell& c) { c.style = restyled(c.style); });
    }
}

void Sheet::autoFit(int firstCol, int lastCol) {
    // A number's shown text is formatted once per value and style, however many cells repeat it.
    std::map<std::pair<StyleId, std::uint64_t>, double> numberWidths;
    const auto measured = [&](const Cell& c) {
        const Style& style = styles_[c.style];
        // A text shows as itself: measured where it lies.
        if (const auto* text = std::get_if<std::string>(&c.value)) return textWidth(*text, style.bold);
        const auto* number = std::get_if<double>(&c.value);
        if (!number) return textWidth(displayText(c.value, style.numberFormat), style.bold);
        // The key uses the number's bits, which order cleanly even for NaN, where comparing
        // doubles would break the map.
        const auto [it, added] = numberWidths.try_emplace({c.style, std::bit_cast<std::uint64_t>(*number)}, 0.0);
        if (added) it->second = textWidth(displayText(c.value, style.numberFormat), style.bold);
        return it->second;
    };
    for (auto it = columns_.lower_bound(firstCol); it != columns_.end() && it->first <= lastCol; ++it) {
        double widest = 0;
        it->second.cells.forEach([&](int, const Cell& c) { widest = std::max(widest, measured(c)); });
        // A column showing no text keeps its width; others are capped at 255.
        if (widest > 0) it->second.width = std::min(widest, maxColumnWidth);
    }
}

std::shared_ptr<Book> Session::addBook() {
    auto book = std::make_shared<Book>();
    // The counter does not go back when a book closes, so names are not reused within a session.
    book->name = "Livro" + std::to_string(++added_);
    book->sheets.push_back(std::make_shared<Sheet>("Folha1"));
    books_.push_back(book);
    return book;
}

std::shared_ptr<Book> Session::activeBook() const { return books_.empty() ? nullptr : books_.back(); }

void Session::close(Book& book) {
    // Marked first, since erasing may drop the last reference and destroy the book. Objects still
    // holding it can tell by the flag that it is closed.
    book.open = false;
    std::erase_if(books_, [&](const auto& b) { return b.get() == &book; });
}

void Session::quit() {
    for (const auto& b : books_) b->open = false;
    books_.clear();
    running_ = false;
}

}  // namespace excel
