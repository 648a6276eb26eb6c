/*
 * Presents the grid's tree of rows to Qt and draws and edits its cells. An index carries a pointer
 * to its ReportRow, and an invalid index stands for the grid's root row, which is never shown
 * itself. The model answers only for columns already announced to the view. For drawing, the
 * delegate lets the grid's metrics override what the model says. An edit goes from the editor to
 * the grid's userEdit, not through the model's setData.
 */
#include "grid_view.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

#include "automation/com_error.h"
#include "automation/convert.h"
#include "forms/msgbox.h"
#include "forms/qt_text.h"

namespace controls {

namespace {

// Anything but Center and Right is aligned left; the vertical centring is the same for all.
Qt::Alignment qtAlignment(Alignment alignment) {
    switch (alignment) {
        case Alignment::Center:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case Alignment::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}


}  // namespace

// --- model ---

ReportRow* GridModel::row(const QModelIndex& index) const {
    // The pointer is not checked, so an index must not be used after its row is gone; the model
    // has to be reset when rows are replaced.
    return index.isValid() ? static_cast<ReportRow*>(index.internalPointer()) : nullptr;
}

// position_ must be the row's place among its siblings, the same number index() would use, or Qt
// takes the two indexes for different cells.
QModelIndex GridModel::indexOf(const ReportRow& row, int column) const {
    return createIndex(row.position_, column, const_cast<ReportRow*>(&row));
}

ReportColumn* GridModel::column(const QModelIndex& index) const {
    // With 3 columns announced out of 5 in the grid, columns 3 and 4 don't exist for the view yet.
    if (!index.isValid() || index.column() >= announced) return nullptr;
    return &grid_.columns().at(index.column());
}

// Grid, column, the column's edit options and the item must all agree. A group row without a
// record, or a record without an item for this column, can't be edited.
bool GridModel::cellEditable(const ReportRow& row, const ReportColumn& column) const {
    const ReportRecordItem* item = row.record() ? row.record()->findItem(column.itemIndex()) : nullptr;
    return grid_.allowEdit() && column.editable() && column.editOptions().allowEdit() && item && item->editable();
}

const ReportRow& GridModel::parentRow(const QModelIndex& parent) const {
    ReportRow* p = row(parent);
    return p ? *p : *grid_.root_;
}

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const {
    // Only column 0 has children, as Qt expects of tree models; rowCount keeps to the same rule.
    if (parent.isValid() && parent.column() != 0) return {};
    const ReportRow& p = parentRow(parent);
    if (row < 0 || row >= p.childCount() || column < 0 || column >= announced) return {};
    return createIndex(row, column, &p.child(row));
}

QModelIndex GridModel::parent(const QModelIndex& child) const {
    const ReportRow* r = row(child);
    // Top rows hang from the root, which has no index, so their parent is the invalid index. This
    // mirrors parentRow, which turns that index back into the root.
    if (!r || !r->parent_ || r->parent_ == grid_.root_.get()) return {};
    return indexOf(*r->parent_, 0);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    return parentRow(parent).childCount();
}

int GridModel::columnCount(const QModelIndex&) const { return announced; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
    const ReportRow* r = row(index);
    const ReportColumn* c = column(index);
    if (!r || !c) return {};
    const ReportRecordItem* item = r->record() ? r->record()->findItem(c->itemIndex()) : nullptr;
    switch (role) {
        case Qt::DisplayRole:
            // A group row gives its caption in every column. A missing item shows as empty text
            // here, while the edit role returns no value at all.
            return forms::toQt(r->isGroupRow() ? r->groupCaption() : (item ? item->text() : std::string()));
        case Qt::EditRole:
            return item ? forms::toQt(item->text()) : QVariant();
        case Qt::TextAlignmentRole:
            return r->isGroupRow() ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                   : QVariant(qtAlignment(c->alignment()));
        case Qt::FontRole: {
            QFont font = grid_.paintManager().textFont();
            if (r->isGroupRow() || (item && item->bold())) font.setBold(true);
            return font;
        }
        default:
            return {};
    }
}

// The section is the column's position in the grid's list, not the place where the header
// currently shows it.
QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= announced) return {};
    const ReportColumn& c = grid_.columns().at(section);
    switch (role) {
        case Qt::DisplayRole:
            return forms::toQt(c.caption());
        case Qt::TextAlignmentRole:
            return QVariant(qtAlignment(c.headerAlignment()));
        case Qt::FontRole:
            return grid_.paintManager().captionFont();
        default:
            return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    const ReportRow* r = row(index);
    const ReportColumn* c = column(index);
    if (!r || !c) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (cellEditable(*r, *c)) flags |= Qt::ItemIsEditable;
    return flags;
}

// --- delegate ---

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    ReportRow* row = model_.row(index);
    if (!row) return QStyledItemDelegate::paint(painter, option, index);
    RowMetrics m;
    try {
        // If this throws, m keeps its defaults, so the cell falls back on the model's text without
        // special colours.
        m = grid_.metrics(*row, index.column());
    } catch (const automation::ComError&) {
        m.text = index.data(Qt::DisplayRole).toString().toStdString();  // a failing handler draws nothing of its own
    }
    QStyleOptionViewItem opt = option;
    // Fills opt from the model and so has to come before the overrides below, which it would
    // otherwise overwrite.
    initStyleOption(&opt, index);
    opt.text = forms::toQt(m.text);
    opt.font.setBold(m.bold);
    // -1 means no colour of its own. A set colour goes into both palette roles, so the text keeps
    // it when the row is selected.
    if (m.foreColor != -1) {
        opt.palette.setColor(QPalette::Text, colorOf(m.foreColor));
        opt.palette.setColor(QPalette::HighlightedText, colorOf(m.foreColor));
    }
    if (m.backColor != -1)
        opt.backgroundBrush = colorOf(m.backColor);
    else if (row->isGroupRow())
        opt.backgroundBrush = opt.palette.color(QPalette::AlternateBase).darker(105);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    ReportRow* row = model_.row(index);
    ReportColumn* column = model_.column(index);
    if (!row || !column) return nullptr;
    const ReportEditOptions& options = column->editOptions();
    if (options.hasComboButton()) {
        auto* list = new QComboBox(parent);
        list->setObjectName("inplaceList");
        // A list whose constraint isn't enforced also takes typed text.
        list->setEditable(!options.constraintEdit());
        for (int i = 0; i < options.constraintCount(); ++i) list->addItem(forms::toQt(options.constraint(i).caption));
        return list;
    }
    auto* edit = new QLineEdit(parent);
    edit->setObjectName("inplaceEdit");
    edit->setFrame(false);
    const QIcon icon = parent->style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    for (int id = 0; id < options.inplaceButtonCount(); ++id) {
        QAction* button = edit->addAction(icon, QLineEdit::TrailingPosition);
        const int rowIndex = row->index();
        const int item = column->itemIndex();
        // The lambda holds numbers instead of row and column pointers, which might be gone by the
        // time of the click. With edit as context, the connection ends together with the editor.
        QObject::connect(button, &QAction::triggered, edit, [this, rowIndex, item, id] {
            whenUnhandled([&] {
                grid_.events().raise("InplaceButtonDown", static_cast<int32_t>(rowIndex), static_cast<int32_t>(item),
                                     static_cast<int32_t>(id));
            });
        });
    }
    return edit;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
        // The search is exact and case sensitive. In an editable list the text is shown even when
        // no entry matches.
        const int found = list->findText(text);
        if (found >= 0) list->setCurrentIndex(found);
        if (list->isEditable()) list->setEditText(text);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->setText(text);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    ReportRow* row = model_.row(index);
    ReportColumn* column = model_.column(index);
    if (!row || !column) return;
    QString text;
    if (auto* list = qobject_cast<QComboBox*>(editor))
        text = list->currentText();
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        text = edit->text();
    // Closing the editor without a change stops here, so the grid hears only of real edits.
    if (text == index.data(Qt::EditRole).toString()) return;
    whenUnhandled([&] { grid_.userEdit(*row, *column, automation::Variant(text.toStdString())); });
}

}  // namespace controls
