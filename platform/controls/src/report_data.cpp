// The grid's collections: columns, records and items, rows, the painter's fonts. Changes that
// show at once (a column's width, an item's value) tell the grid; records take effect at Populate.
#include <QFont>
#include <algorithm>

#include "automation/com_error.h"
#include "automation/convert.h"
#include "controls/report_control.h"

namespace controls {

using automation::Variant;

namespace {

template <class Vector>
auto& atPosition(const Vector& items, int index) {
    // Checked before the cast to an unsigned type, which would turn -1 into a huge position.
    // Shared by the at() methods of columns, column orders, records and rows.
    if (index < 0 || index >= static_cast<int>(items.size())) automation::raise(automation::errSubscript);
    return *items[static_cast<std::size_t>(index)];
}

QFont makeFont(const std::string& family, double points, bool bold) {
    QFont font(QString::fromStdString(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace

// --- edit options ---

int ReportEditOptions::addExpandButton() { return buttons_++; }

ReportConstraint& ReportEditOptions::addConstraint(std::string caption, Variant data) {
    constraints_.push_back({std::move(caption), std::move(data)});
    return constraints_.back();
}

const ReportConstraint& ReportEditOptions::constraint(int index) const {
    if (index < 0 || index >= constraintCount()) automation::raise(automation::errSubscript);
    return constraints_[static_cast<std::size_t>(index)];
}

// The match is exact, including case; of several equal captions the first is found.
const ReportConstraint* ReportEditOptions::findConstraint(std::string_view caption) const {
    auto it = std::ranges::find_if(constraints_, [&](const ReportConstraint& c) { return c.caption == caption; });
    return it == constraints_.end() ? nullptr : &*it;
}

// --- columns ---

int ReportColumn::index() const {
    // The position in the collection is also the header's logical index. It is searched for at
    // each call, so it stays right when the collection changes; where the user dragged the column
    // is told by visualIndex().
    const auto& all = grid_->columns().columns_;
    auto it = std::ranges::find_if(all, [this](const auto& c) { return c.get() == this; });
    return static_cast<int>(it - all.begin());
}

// The setters end here. For a column the view has not been told of yet this has no effect, and its
// settings are applied on announcement.
void ReportColumn::changed() { grid_->columnChanged(*this); }

void ReportColumn::setCaption(std::string caption) {
    caption_ = std::move(caption);
    changed();
}
void ReportColumn::setWidth(int width) {
    width_ = std::max(0, width);
    changed();
}
void ReportColumn::setVisible(bool visible) {
    visible_ = visible;
    changed();
}
void ReportColumn::setResizable(bool resizable) {
    resizable_ = resizable;
    changed();
}
void ReportColumn::setAlignment(Alignment alignment) {
    alignment_ = alignment;
    changed();
}
void ReportColumn::setHeaderAlignment(Alignment alignment) {
    headerAlignment_ = alignment;
    changed();
}
void ReportColumn::setTreeColumn(bool tree) {
    if (tree)
        for (const auto& other : grid_->columns()) other->treeColumn_ = false;
    // The other columns lose the mark directly, without a notice each, so the header is updated
    // once. If the mark is taken away and none is left, the view falls back to column 0.
    treeColumn_ = tree;
    changed();
}

ReportColumn& ReportColumns::add(int itemIndex, std::string caption, int width, bool resizable) {
    columns_.push_back(std::unique_ptr<ReportColumn>(
        new ReportColumn(grid_, itemIndex, std::move(caption), std::max(0, width), resizable)));
    // Comes after the push, since announceColumns works from the number of columns present.
    grid_.columnAdded();
    return *columns_.back();
}

ReportColumn& ReportColumns::at(int index) const { return atPosition(columns_, index); }

// Looks up by the item a column shows, not by its position; if several columns show the same item,
// the first is returned.
ReportColumn* ReportColumns::find(int itemIndex) const {
    auto it = std::ranges::find_if(columns_, [&](const auto& c) { return c->itemIndex() == itemIndex; });
    return it == columns_.end() ? nullptr : it->get();
}

void ReportColumns::removeAll() {
    // Both orders hold plain pointers to columns, so they are emptied before the columns are
    // destroyed. The grid is told last, when the count is already zero.
    grid_.groupsOrder().clear();
    grid_.sortOrder().clear();
    columns_.clear();
    grid_.columnsReset();
}

void ReportColumnOrder::add(ReportColumn& column) {
    // A column appears once in an order. Adding A to the order A, B moves it to the end and gives
    // B, A.
    forget(column);
    columns_.push_back(&column);
}

ReportColumn& ReportColumnOrder::at(int index) const { return atPosition(columns_, index); }

// Drops the pointer alone; the column itself belongs to ReportColumns.
void ReportColumnOrder::forget(const ReportColumn& column) { std::erase(columns_, &column); }

// --- records and items ---

void ReportRecordItem::setValue(Variant value) {
    value_ = std::move(value);
    // A repaint is enough to show the new value, but sorting and grouping follow it at the next
    // Populate.
    record_->siblings_->grid_.redrawControl();
}

void ReportRecordItem::setCaption(std::string caption) {
    caption_ = std::move(caption);
    record_->siblings_->grid_.redrawControl();
}

void ReportRecordItem::setBold(bool bold) {
    bold_ = bold;
    record_->siblings_->grid_.redrawControl();
}

std::string ReportRecordItem::text() const {
    // A caption hides the value on display and in group captions, while sorting still goes by the
    // value.
    if (!caption_.empty()) return caption_;
    if (value_.isNull() || value_.isEmpty() || value_.isMissing() || value_.isObject()) return {};
    try {
        return automation::CStr(value_);
    } catch (const automation::ComError&) {
        return {};  // a record or an array has no text of its own
    }
}

ReportRecordItem& ReportRecord::addItem(Variant value) {
    // The count before the item is added is its index, so the first item gets 0.
    const int index = itemCount();
    return items_.emplace_back(ReportRecordItem::Key(), *this, index, std::move(value));
}

ReportRecordItem& ReportRecord::item(int index) const {
    // For callers that must name an existing item; findItem below answers null instead.
    if (index < 0 || index >= itemCount()) automation::raise(automation::errSubscript);
    return items_[static_cast<std::size_t>(index)];
}

ReportRecordItem* ReportRecord::findItem(int index) const {
    // A record shorter than the columns require is normal when drawing and sorting, so this is no
    // error here.
    if (index < 0 || index >= itemCount()) return nullptr;
    return &items_[static_cast<std::size_t>(index)];
}

int ReportRecord::index() const {
    const auto& all = siblings_->records_;
    auto it = std::ranges::find_if(all, [this](const auto& r) { return r.get() == this; });
    return static_cast<int>(it - all.begin());
}

ReportRecord& ReportRecords::add() {
    // The new record gets this collection as its siblings and gets a row at the next Populate, not
    // before.
    records_.push_back(std::unique_ptr<ReportRecord>(new ReportRecord(grid_, *this, owner_)));
    return *records_.back();
}

ReportRecord& ReportRecords::at(int index) const { return atPosition(records_, index); }

// Rows point at records: removing records drops the rows until the next Populate.
void ReportRecords::removeAt(int index) {
    // Checks the index first, so a wrong one raises an error before any rows are dropped.
    at(index);
    grid_.rowsRebuilt();
    records_.erase(records_.begin() + index);
}

void ReportRecords::removeAll() {
    // The rows must go before the records they point at.
    grid_.rowsRebuilt();
    records_.clear();
}

// --- rows ---

int ReportRow::level() const {
    int level = 0;
    // The root is not counted: a top row has level 0 and a record inside one group has level 1.
    for (const ReportRow* p = parent_; p && p->parent_; p = p->parent_) ++level;
    return level;
}

ReportRow& ReportRows::at(int index) const { return atPosition(rows_, index); }

ReportRow* ReportRows::find(const ReportRecord& record) const {
    // Searches the displayed rows, so a record in a closed branch gives null just like one that
    // has no row.
    auto it = std::ranges::find_if(rows_, [&](const ReportRow* r) { return r->record() == &record; });
    return it == rows_.end() ? nullptr : *it;
}

// --- painter ---

void ReportPaintManager::setCaptionFont(std::string_view family, double points, bool bold) {
    captionFamily_ = family;
    captionPoints_ = points;
    captionBold_ = bold;
    // All three settings are stored before the view is told, so the fonts are applied once.
    grid_.fontsChanged();
}

void ReportPaintManager::setTextFont(std::string_view family, double points, bool bold) {
    textFamily_ = family;
    textPoints_ = points;
    textBold_ = bold;
    grid_.fontsChanged();
}

QFont ReportPaintManager::captionFont() const { return makeFont(captionFamily_, captionPoints_, captionBold_); }
QFont ReportPaintManager::textFont() const { return makeFont(textFamily_, textPoints_, textBold_); }

void ReportPaintManager::setNoItemsText(std::string text) {
    noItemsText_ = std::move(text);
    // The text is drawn by GridView::paintEvent, so a repaint is all it needs.
    grid_.redrawControl();
}

}  // namespace controls
