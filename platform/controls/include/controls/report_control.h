#pragma once
// The report grid: columns, records with items and child records, rows built from them by
// Populate (grouped, sorted, with trees), focus and selection, in-place editing with lists and
// buttons, events with by-reference arguments, and its layout as a short text.
//
// Records and columns are what the caller fills; rows are what the grid shows. Records, items and
// columns count from 0 by position; a column's item index names the item of each record it shows.
// Widths are in grid units (pixels at 96 dpi); Move and the rest of the geometry go in twips through
// controls/geometry.h.
//
// Events (events(), named, arguments by position; "by ref" ones are read back after the handlers):
//   "BeforeDrawRow"     row, item index (-1 for a group row), text (by ref), fore colour (by ref),
//                       back colour (by ref), bold (by ref); colours are RGB Longs as VB writes
//                       them (255 is red), -1 for the grid's own
//   "FocusChanging"     new row, item index of the new column (-1), cancel (by ref)
//   "SelectionChanged"  (none): the user changed the selected rows; code moves raise nothing
//   "ValueChanging"     row, item index, new value (by ref), cancel (by ref)
//   "ValueChanged"      row, item index
//   "InplaceButtonDown" row, item index, button id
//   "RowDblClick"       row, item index
//   "KeyDown"           key code (VB's: 13 is Enter), shift mask (1 Shift, 2 Ctrl, 4 Alt)
//   "HeaderRightClick"  item index of the column (-1 past the last), x, y (pixels, grid's own)
//   "RowExpanded"       row, expanded
// A row in an argument is its index in rows() at the time of the event.
#include <QColor>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/object.h"
#include "automation/variant.h"
#include "forms/interaction.h"

class QFont;
class QTreeView;

namespace controls {

class ReportControl;
class ReportRecord;
class ReportRecords;
class PropExchange;
struct RowBuilder;

// Numbers as the grid's callers test them: 1 centre, 2 right, anything else left.
enum class Alignment : int { Left = 0, Center = 1, Right = 2 };

// One entry of an in-place list: the text shown and kept, and a value of the caller's.
struct ReportConstraint {
    std::string caption;
    automation::Variant data;
};

// How a column's cells are edited: a text box, or a list opened by a drop-down button, with
// further in-place buttons that raise InplaceButtonDown.
class ReportEditOptions {
public:
    bool allowEdit() const { return allowEdit_; }
    void setAllowEdit(bool allow) { allowEdit_ = allow; }
    // True: only the list's texts are taken; false: any typed text too.
    bool constraintEdit() const { return constraintEdit_; }
    void setConstraintEdit(bool only) { constraintEdit_ = only; }

    void addComboButton() { comboButton_ = true; }
    bool hasComboButton() const { return comboButton_; }
    // An in-place button beside the editor; answers its id (from 0).
    int addExpandButton();
    int inplaceButtonCount() const { return buttons_; }

    ReportConstraint& addConstraint(std::string caption, automation::Variant data = {});
    void removeAllConstraints() { constraints_.clear(); }
    int constraintCount() const { return static_cast<int>(constraints_.size()); }
    const ReportConstraint& constraint(int index) const;  // 9 when out of range
    // The entry whose caption is this text; nullptr when there is none.
    const ReportConstraint* findConstraint(std::string_view caption) const;

private:
    bool allowEdit_ = true;
    bool constraintEdit_ = false;
    bool comboButton_ = false;
    int buttons_ = 0;
    std::vector<ReportConstraint> constraints_;
};

class ReportColumn {
public:
    int itemIndex() const { return itemIndex_; }
    // Position in the columns collection, from 0.
    int index() const;
    // Position as shown, from 0, hidden columns counted.
    int visualIndex() const;

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    int width() const { return width_; }
    void setWidth(int width);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    bool resizable() const { return resizable_; }
    void setResizable(bool resizable);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment);
    Alignment headerAlignment() const { return headerAlignment_; }
    void setHeaderAlignment(Alignment alignment);
    bool editable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool treeColumn() const { return treeColumn_; }
    void setTreeColumn(bool tree);
    bool groupable() const { return groupable_; }
    void setGroupable(bool groupable) { groupable_ = groupable; }
    bool sortable() const { return sortable_; }
    void setSortable(bool sortable) { sortable_ = sortable; }
    bool sortAscending() const { return sortAscending_; }
    void setSortAscending(bool ascending) { sortAscending_ = ascending; }
    ReportEditOptions& editOptions() { return editOptions_; }
    const ReportEditOptions& editOptions() const { return editOptions_; }

private:
    friend class ReportColumns;
    friend class ReportControl;
    ReportColumn(ReportControl& grid, int itemIndex, std::string caption, int width, bool resizable)
        : grid_(&grid), itemIndex_(itemIndex), caption_(std::move(caption)), width_(width), resizable_(resizable) {}
    void changed();

    ReportControl* grid_;
    int itemIndex_;
    std::string caption_;
    int width_;
    bool visible_ = true;
    bool resizable_ = true;
    Alignment alignment_ = Alignment::Left;
    Alignment headerAlignment_ = Alignment::Left;
    bool editable_ = true;
    bool treeColumn_ = false;
    bool groupable_ = true;
    bool sortable_ = true;
    bool sortAscending_ = true;
    ReportEditOptions editOptions_;
};

class ReportColumns {
public:
    ReportColumn& add(int itemIndex, std::string caption, int width, bool resizable = true);
    int count() const { return static_cast<int>(columns_.size()); }
    ReportColumn& at(int index) const;  // by position from 0; 9 when out of range
    ReportColumn* find(int itemIndex) const;
    void removeAll();
    auto begin() const { return columns_.begin(); }
    auto end() const { return columns_.end(); }

private:
    friend class ReportControl;
    friend class ReportColumn;
    explicit ReportColumns(ReportControl& grid) : grid_(grid) {}
    ReportControl& grid_;
    std::vector<std::unique_ptr<ReportColumn>> columns_;
};

// Columns in order, for grouping or sorting.
class ReportColumnOrder {
public:
    void add(ReportColumn& column);
    void clear() { columns_.clear(); }
    int count() const { return static_cast<int>(columns_.size()); }
    ReportColumn& at(int index) const;  // 9 when out of range
    auto begin() const { return columns_.begin(); }
    auto end() const { return columns_.end(); }

private:
    friend class ReportColumns;
    void forget(const ReportColumn& column);
    std::vector<ReportColumn*> columns_;
};

class ReportRecordItem {
public:
    const automation::Variant& value() const { return value_; }
    void setValue(automation::Variant value);
    // A display text in place of the value's; "" shows the value.
    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);
    // What the cell shows: the caption, else the value as text (Null and Empty as "").
    std::string text() const;
    bool editable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool bold() const { return bold_; }
    void setBold(bool bold);
    int index() const { return index_; }
    ReportRecord& record() const { return *record_; }

    // Only a record makes its items.
    class Key {
        friend class ReportRecord;
        Key() = default;
    };
    ReportRecordItem(Key, ReportRecord& record, int index, automation::Variant value)
        : record_(&record), index_(index), value_(std::move(value)) {}

private:
    ReportRecord* record_;
    int index_;
    automation::Variant value_;
    std::string caption_;
    bool editable_ = true;
    bool bold_ = false;
};

class ReportRecords {
public:
    ReportRecord& add();
    int count() const { return static_cast<int>(records_.size()); }
    ReportRecord& at(int index) const;  // 9 when out of range
    void removeAt(int index);
    void removeAll();
    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

private:
    friend class ReportControl;
    friend class ReportRecord;
    friend class ReportRecordItem;
    ReportRecords(ReportControl& grid, ReportRecord* owner) : grid_(grid), owner_(owner) {}
    ReportControl& grid_;
    ReportRecord* owner_;
    std::vector<std::unique_ptr<ReportRecord>> records_;
};

class ReportRecord {
public:
    ReportRecordItem& addItem(automation::Variant value);
    int itemCount() const { return static_cast<int>(items_.size()); }
    ReportRecordItem& item(int index) const;  // 9 when out of range
    ReportRecordItem* findItem(int index) const;
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    // Whether its child rows are shown.
    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded) { expanded_ = expanded; }
    ReportRecords& childs() { return childs_; }
    const ReportRecords& childs() const { return childs_; }
    bool hasChildren() const { return childs_.count() > 0; }
    ReportRecord* parentRecord() const { return parent_; }
    // Position among its siblings.
    int index() const;

private:
    friend class ReportRecords;
    friend class ReportRecordItem;
    ReportRecord(ReportControl& grid, ReportRecords& siblings, ReportRecord* parent)
        : siblings_(&siblings), parent_(parent), childs_(grid, this) {}
    ReportRecords* siblings_;
    ReportRecord* parent_;
    // Grows without moving an item (callers keep references); a const record hands out items to change.
    mutable std::deque<ReportRecordItem> items_;
    ReportRecords childs_;
    bool visible_ = true;
    bool expanded_ = false;
};

// A shown row: a record's, or a group's (no record) heading the records of one value. Rows live
// until the next Populate or removal of records; keep records, not rows, across them.
class ReportRow {
public:
    ReportRecord* record() const { return record_; }
    bool isGroupRow() const { return record_ == nullptr; }
    // "caption: value" of the grouping column; "" for a record row.
    const std::string& groupCaption() const { return groupCaption_; }
    int index() const { return index_; }  // in rows(); -1 while hidden under a collapsed row
    int level() const;
    ReportRow* parentRow() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    ReportRow& child(int index) const { return *children_.at(static_cast<std::size_t>(index)); }
    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);
    bool selected() const;
    void setSelected(bool selected);

private:
    friend class ReportControl;
    friend class GridModel;
    friend struct RowBuilder;
    ReportControl* grid_ = nullptr;
    ReportRecord* record_ = nullptr;
    ReportRow* parent_ = nullptr;
    std::string groupCaption_;
    std::vector<std::unique_ptr<ReportRow>> children_;
    int position_ = 0;  // among its siblings
    int index_ = -1;
    bool expanded_ = true;
};

// The rows as shown, top to bottom: rows under a collapsed row are not among them.
class ReportRows {
public:
    int count() const { return static_cast<int>(rows_.size()); }
    ReportRow& at(int index) const;  // 9 when out of range
    ReportRow* find(const ReportRecord& record) const;

private:
    friend class ReportControl;
    std::vector<ReportRow*> rows_;
};

// Fonts and texts the grid draws with.
class ReportPaintManager {
public:
    void setCaptionFont(std::string_view family, double points, bool bold = false);
    void setTextFont(std::string_view family, double points, bool bold = false);
    QFont captionFont() const;
    QFont textFont() const;
    // Shown over an empty grid.
    const std::string& noItemsText() const { return noItemsText_; }
    void setNoItemsText(std::string text);

private:
    friend class ReportControl;
    explicit ReportPaintManager(ReportControl& grid) : grid_(grid) {}
    ReportControl& grid_;
    std::string captionFamily_ = "Segoe UI";
    double captionPoints_ = 9;
    bool captionBold_ = false;
    std::string textFamily_ = "Verdana";
    double textPoints_ = 8;
    bool textBold_ = false;
    std::string noItemsText_;
};

// What a cell is drawn with, after the BeforeDrawRow handlers.
// VB's colour Long (red in the low byte) as Qt's.
QColor colorOf(int32_t rgb);

struct RowMetrics {
    std::string text;
    int32_t foreColor = -1;
    int32_t backColor = -1;
    bool bold = false;
};

class ReportControl : public QWidget, public forms::DrivenControl {
public:
    explicit ReportControl(QWidget* parent = nullptr);
    ~ReportControl() override;

    ReportColumns& columns() { return columns_; }
    ReportRecords& records() { return records_; }
    const ReportRows& rows() const { return rows_; }
    ReportPaintManager& paintManager() { return paintManager_; }
    ReportColumnOrder& groupsOrder() { return groupsOrder_; }
    ReportColumnOrder& sortOrder() { return sortOrder_; }
    automation::EventSource& events() { return events_; }

    // Rebuilds the rows from the records (grouping, sorting, trees); the focus stays on its record.
    void populate();
    // Draws again what changed in the items, rows kept.
    void redrawControl();

    // Grid-wide switch over every column's editability.
    bool allowEdit() const { return allowEdit_; }
    void setAllowEdit(bool allow) { allowEdit_ = allow; }
    // On (the default): the shown columns share the grid's width in proportion to their widths.
    bool autoColumnSizing() const;
    void setAutoColumnSizing(bool on);
    bool multipleSelection() const;
    void setMultipleSelection(bool multiple);

    // Moves made by code raise no event.
    ReportRow* focusedRow() const;
    void setFocusedRow(ReportRow* row);
    ReportColumn* focusedColumn() const;
    void setFocusedColumn(ReportColumn* column);
    std::vector<ReportRow*> selectedRows() const;

    // Column order, widths, visibility, sort and grouping as a short text, and back. A text that
    // is cut or malformed changes nothing and answers false.
    std::string layoutText() const;
    bool setLayoutText(std::string_view text);

    // Writes the grid's state (columns, order, widths, sort, grouping) into an exchange section.
    void doPropExchange(PropExchange& px) const;

    // What the cell of `column` (a position) in `row` is drawn with; raises BeforeDrawRow.
    RowMetrics metrics(const ReportRow& row, int column);

    // The user's actions, as the interaction driver and the views perform them.
    bool userFocus(ReportRow& row, ReportColumn* column);  // false when a handler cancelled
    bool userEdit(ReportRow& row, ReportColumn& column, automation::Variant value);  // false: refused
    void userDoubleClick(ReportRow& row, ReportColumn* column);
    void drive(const forms::WindowAction& action) override;

    // Watching column changes (the field chooser).
    [[nodiscard]] automation::Connection onColumnsChanged(std::function<void()> listener);
    void showColumnAt(ReportColumn& column, int visualIndex);

    QTreeView& view() const;

    struct State;

private:
    friend class ReportColumn;
    friend class ReportColumns;
    friend class ReportRecords;
    friend class ReportRecordItem;
    friend class ReportRow;
    friend class ReportPaintManager;
    friend class GridModel;
    friend class GridView;
    friend class FieldChooser;
    friend class HeaderDragging;
    void columnsReset();
    void columnAdded();
    void announceColumns();
    void columnChanged(const ReportColumn& column);
    void fontsChanged();
    void rowsRebuilt();
    void indexRows();
    void fitColumns();

    ReportColumns columns_;
    ReportRecords records_;
    ReportRows rows_;
    ReportPaintManager paintManager_;
    ReportColumnOrder groupsOrder_;
    ReportColumnOrder sortOrder_;
    automation::EventSource events_;
    bool allowEdit_ = true;
    std::unique_ptr<ReportRow> root_;
    std::unique_ptr<State> state_;
};

}  // namespace controls
