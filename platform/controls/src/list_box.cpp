/*
 * A QListWidget addressed by row number. Access to a row's selection or data raises an automation
 * error for a row that doesn't exist, while its text simply comes back empty. The current row and
 * the selected rows are separate: listIndex follows the first, selected the second.
 */
#include "controls/list_box.h"

#include "automation/com_error.h"
#include "forms/qt_text.h"

namespace controls {

ListBox::ListBox(QWidget* parent) : QListWidget(parent) { setMultiSelect(false); }

void ListBox::setMultiSelect(bool multiSelect) {
    setSelectionMode(multiSelect ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
}

bool ListBox::multiSelect() const { return selectionMode() == QAbstractItemView::MultiSelection; }

void ListBox::addItem(std::string_view text) { QListWidget::addItem(forms::toQt(text)); }

int ListBox::listCount() const { return count(); }

int ListBox::listIndex() const { return currentRow(); }

void ListBox::setListIndex(int index) {
    // With 3 items, -1 to 2 are accepted and 3 raises; -1 leaves no current row.
    if (index < -1 || index >= count()) automation::raise(380, "Invalid property value");
    // NoUpdate moves the current row and leaves the selection as it is; setCurrentRow would change
    // both.
    selectionModel()->setCurrentIndex(model()->index(index, 0), QItemSelectionModel::NoUpdate);
}

bool ListBox::selected(int index) const {
    const QListWidgetItem* it = item(index);
    if (!it) automation::raise(381, "Invalid property array index");
    return it->isSelected();
}

void ListBox::setSelected(int index, bool selected) {
    QListWidgetItem* it = item(index);
    if (!it) automation::raise(381, "Invalid property array index");
    it->setSelected(selected);
}

std::string ListBox::text() const { return itemText(currentRow()); }

// With no current row, text() passes -1 and gets an empty string.
std::string ListBox::itemText(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->text().toStdString() : std::string();
}

std::int32_t ListBox::itemData(int index) const {
    const QListWidgetItem* it = item(index);
    if (!it) automation::raise(381, "Invalid property array index");
    // An item that was never given data reads as 0.
    return it->data(Qt::UserRole).toInt();
}

void ListBox::setItemData(int index, std::int32_t data) {
    QListWidgetItem* it = item(index);
    if (!it) automation::raise(381, "Invalid property array index");
    it->setData(Qt::UserRole, data);
}

}  // namespace controls
