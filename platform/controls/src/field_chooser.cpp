// The field chooser and the dragging of columns between it and the grid's header.
#include "controls/field_chooser.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>

#include "grid_view.h"

namespace controls {

namespace {

// List entries keep their column's item index under this role, so a column is found again by
// number and not by its caption.
constexpr int kItemRole = Qt::UserRole + 1;

// The grid's address as decimal text. It is only compared with another key and never turned back
// into a pointer, so data from another grid merely fails to match.
QByteArray gridKey(const ReportControl& grid) {
    return QByteArray::number(static_cast<qulonglong>(reinterpret_cast<quintptr>(&grid)));
}

bool carriesColumn(const QMimeData* data) { return data && data->hasFormat(kColumnMimeType); }

}  // namespace

// Drops onto the header and drags out of it.
class HeaderDragging : public QObject {
public:
    // The header is the parent and deletes this filter with itself. The filter is installed on the
    // header's viewport, where the mouse and drop events arrive.
    HeaderDragging(ReportControl& grid, QHeaderView& header) : QObject(&header), grid_(grid), header_(header) {}

    // True keeps an event from the header, false lets it through. A press is only noted, so the
    // header still starts its own resizing, sorting or moving of sections.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (!columnFromMime(grid_, drag->mimeData())) return false;
                drag->acceptProposedAction();
                return true;
            }
            case QEvent::Drop:
                return drop(*static_cast<QDropEvent*>(event));
            case QEvent::MouseButtonPress:
                pressed(*static_cast<QMouseEvent*>(event));
                return false;
            case QEvent::MouseMove:
                return moved(*static_cast<QMouseEvent*>(event));
            default:
                return false;
        }
    }

private:
    bool drop(QDropEvent& event) {
        ReportColumn* column = columnFromMime(grid_, event.mimeData());
        if (!column) return false;
        const int x = static_cast<int>(event.position().x());
        const int at = header_.visualIndexAt(x);
        // visualIndexAt gives -1 to the right of the last section; the column then goes to the
        // last place, 4 in a header of 5 sections.
        grid_.showColumnAt(*column, at < 0 ? header_.count() - 1 : at);
        event.acceptProposedAction();
        return true;
    }

    // Any other button, or a press beside the sections, leaves -1, which moved reads as no section
    // held.
    void pressed(const QMouseEvent& event) {
        pressed_ = event.button() == Qt::LeftButton ? header_.logicalIndexAt(event.position().toPoint()) : -1;
    }

    // Leaving the header downwards or upwards with a section held drags the column out.
    bool moved(const QMouseEvent& event) {
        if (pressed_ < 0 || !(event.buttons() & Qt::LeftButton) || grid_.state_->choosers == 0) return false;
        const int y = static_cast<int>(event.position().y());
        // A margin of 8 pixels keeps an unsteady hand inside the header: with a height of 20, y
        // from -8 to 28 still belongs to the header's own move and 29 starts the drag.
        if (y >= -8 && y <= header_.height() + 8) return false;
        // Taken and cleared in one step, so later mouse moves of the same press can't start a
        // second drag.
        const int logical = std::exchange(pressed_, -1);
        if (logical >= grid_.columns().count()) return false;
        // The header ends its own move of the section before the drag takes over.
        QMouseEvent release(QEvent::MouseButtonRelease, event.position(), event.globalPosition(), Qt::LeftButton,
                            Qt::NoButton, event.modifiers());
        // This release comes through eventFilter too, falls to the default case there and so
        // reaches the header.
        QApplication::sendEvent(header_.viewport(), &release);
        auto* drag = new QDrag(&header_);
        drag->setMimeData(columnMimeData(grid_, grid_.columns().at(logical)));
        // The result is not looked at: the place that takes the drop does the work.
        // FieldChooser::dropEvent hides the column and drop() above shows it; a drop elsewhere
        // changes nothing here.
        drag->exec(Qt::MoveAction);
        return true;
    }

    ReportControl& grid_;
    QHeaderView& header_;
    int pressed_ = -1;
};

void installColumnDragging(ReportControl& grid, QHeaderView& header) {
    header.viewport()->setAcceptDrops(true);
    header.viewport()->installEventFilter(new HeaderDragging(grid, header));
}

// The payload is the grid key, a colon and the column's item index, so item 3 ends in ":3".
// columnFromMime takes it apart again.
QMimeData* columnMimeData(const ReportControl& grid, const ReportColumn& column) {
    auto* data = new QMimeData;
    data->setData(kColumnMimeType, gridKey(grid) + ":" + QByteArray::number(column.itemIndex()));
    return data;
}

// Gives nullptr for foreign data, for a column of another grid, for a malformed payload and for an
// index that is not a number. Callers use that as their test for whether a drag concerns them.
ReportColumn* columnFromMime(ReportControl& grid, const QMimeData* data) {
    if (!carriesColumn(data)) return nullptr;
    const QList<QByteArray> parts = data->data(kColumnMimeType).split(':');
    if (parts.size() != 2 || parts[0] != gridKey(grid)) return nullptr;
    bool ok = false;
    const int item = parts[1].toInt(&ok);
    return ok ? grid.columns().find(item) : nullptr;
}

FieldChooser::FieldChooser(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

// Takes back the grid's chooser count and ends the notice, whose callback holds this object.
FieldChooser::~FieldChooser() { attach(nullptr); }

// The old grid is let go before the new one is counted, so attaching the same grid again takes its
// count from 1 to 0 and back to 1. The count is what allows columns to be dragged out of the
// header.
void FieldChooser::attach(ReportControl* grid) {
    if (grid_) --grid_->state_->choosers;
    notices_.disconnect();
    grid_ = grid;
    if (grid_) {
        ++grid_->state_->choosers;
        notices_ = grid_->onColumnsChanged([this] { refresh(); });
    }
    refresh();
}

// Rebuilt from nothing at each notice: only hidden columns are listed, so one that has been shown
// drops out here.
void FieldChooser::refresh() {
    clear();
    if (!grid_) return;
    for (const auto& column : grid_->columns()) {
        if (column->visible()) continue;
        auto* entry = new QListWidgetItem(QString::fromStdString(column->caption()), this);
        entry->setData(kItemRole, column->itemIndex());
    }
}

std::vector<int> FieldChooser::listedColumns() const {
    std::vector<int> out;
    for (int i = 0; i < count(); ++i) out.push_back(item(i)->data(kItemRole).toInt());
    return out;
}

// Replaces the list's own item format, so other Qt item views aren't offered something they would
// insert as a plain entry.
QStringList FieldChooser::mimeTypes() const { return {kColumnMimeType}; }

QMimeData* FieldChooser::mimeData(const QList<QListWidgetItem*>& items) const {
    // Without data the view starts no drag. Taking the front item is enough, as the constructor
    // allows only a single selection.
    if (!grid_ || items.isEmpty()) return nullptr;
    ReportColumn* column = grid_->columns().find(items.front()->data(kItemRole).toInt());
    return column ? columnMimeData(*grid_, *column) : nullptr;
}

void FieldChooser::dragEnterEvent(QDragEnterEvent* event) {
    if (grid_ && columnFromMime(*grid_, event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FieldChooser::dragMoveEvent(QDragMoveEvent* event) {
    if (grid_ && columnFromMime(*grid_, event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FieldChooser::dropEvent(QDropEvent* event) {
    ReportColumn* column = grid_ ? columnFromMime(*grid_, event->mimeData()) : nullptr;
    if (!column) return event->ignore();
    // A column of the list dropped back on it stays hidden; the move is done.
    column->setVisible(false);
    event->setDropAction(Qt::CopyAction);  // the list must not remove the item itself
    event->accept();
}

}  // namespace controls
