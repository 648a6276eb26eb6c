#pragma once
// The Qt side of the report grid: the item model over its rows, the tree view that shows them and
// the delegate that draws and edits cells.
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <functional>
#include <set>
#include <string>

#include "controls/report_control.h"

namespace controls {

class GridModel : public QAbstractItemModel {
public:
    explicit GridModel(ReportControl& grid) : grid_(grid) {}

    ReportRow* row(const QModelIndex& index) const;
    QModelIndex indexOf(const ReportRow& row, int column) const;
    ReportColumn* column(const QModelIndex& index) const;
    bool cellEditable(const ReportRow& row, const ReportColumn& column) const;

    QModelIndex index(int row, int column, const QModelIndex& parent) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The columns the view has been told of: new ones are told in runs (ReportControl::announceColumns).
    int announced = 0;

    using QAbstractItemModel::beginInsertColumns;
    using QAbstractItemModel::beginResetModel;
    using QAbstractItemModel::endInsertColumns;
    using QAbstractItemModel::endResetModel;

private:
    const ReportRow& parentRow(const QModelIndex& parent) const;
    ReportControl& grid_;
};

class GridView : public QTreeView {
public:
    GridView(ReportControl& grid, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A group row is drawn across the whole row: its caption is wider than any column.
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool allowMove(const QModelIndex& to);
    ReportControl& grid_;
};

class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(ReportControl& grid, GridModel& model, QObject* parent)
        : QStyledItemDelegate(parent), grid_(grid), model_(model) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    ReportControl& grid_;
    GridModel& model_;
};

struct ReportControl::State {
    GridView* view = nullptr;
    GridModel* model = nullptr;
    GridDelegate* delegate = nullptr;
    int codeMoves = 0;    // moves made by code raise no event while above 0
    int headerSyncs = 0;  // header changes made by the grid itself
    bool autoColumnSizing = true;
    int choosers = 0;  // field choosers attached
    bool announcePending = false;
    automation::EventSource columnNotices;
    std::set<std::string> collapsedGroups;
};

// Runs what raises an event from Qt's event handling; a ComError the handlers let out becomes a box.
void whenUnhandled(const std::function<void()>& raise);

// Drops of columns on the header, and drags out of it while a field chooser is attached.
void installColumnDragging(ReportControl& grid, QHeaderView& header);

// Counts a code move for as long as it lives.
class CodeMove {
public:
    explicit CodeMove(int& counter) : counter_(counter) { ++counter_; }
    ~CodeMove() { --counter_; }
    CodeMove(const CodeMove&) = delete;
    CodeMove& operator=(const CodeMove&) = delete;

private:
    int& counter_;
};

}  // namespace controls
