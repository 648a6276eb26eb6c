#pragma once
// The field chooser: a list of the hidden columns of the grid it is attached to. A column dragged
// from the grid's header into it is hidden; one dragged from it onto the header is shown where it
// is dropped. Dragging out of the header is offered only while a chooser is attached.
#include <QListWidget>
#include <QPointer>

#include "automation/object.h"

class QMimeData;

namespace controls {

class ReportControl;
class ReportColumn;

// The drag data of a column: the grid it belongs to and its item index.
inline constexpr const char* kColumnMimeType = "application/x-lumarck-report-column";
QMimeData* columnMimeData(const ReportControl& grid, const ReportColumn& column);
// The column the data names in `grid`; nullptr for another grid's or none.
ReportColumn* columnFromMime(ReportControl& grid, const QMimeData* data);

class FieldChooser : public QListWidget {
public:
    explicit FieldChooser(QWidget* parent = nullptr);
    ~FieldChooser() override;

    // One grid at a time; attaching again replaces it, nullptr detaches.
    void attach(ReportControl* grid);
    ReportControl* grid() const { return grid_; }
    // The listed columns' item indexes, in the grid's order.
    std::vector<int> listedColumns() const;

protected:
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refresh();
    QPointer<ReportControl> grid_;
    automation::Connection notices_;
};

}  // namespace controls
