// Queued actions applied to real widgets, as a person would: the control takes the focus, and
// only what is enabled and visible can be used.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <type_traits>
#include <vector>

#include "forms/interaction.h"
#include "text.h"

namespace forms {
namespace {

// The checks below use the control right after a failed test has called this, so it must not
// return; Interaction::fail() leaves by throwing.
[[noreturn]] void fail(const QWidget& control, std::string_view what) {
    Interaction::instance().fail("the control \"" + fromQt(control.objectName()) + "\" " + std::string(what));
}

// Returns false for a control of another class, so that setText() can try the next kind. A
// read-only edit has to be refused here, since Qt's own setters would still change it.
template <class Edit>
bool setEditText(QWidget& control, const QString& text) {
    auto* edit = qobject_cast<Edit*>(&control);
    if (!edit) return false;
    if (edit->isReadOnly()) fail(control, "is read-only");
    if constexpr (std::is_same_v<Edit, QLineEdit>)
        edit->setText(text);
    else
        edit->setPlainText(text);
    return true;
}

// An editable combo also takes a text that is not in its list, while a fixed one fails. A matching
// item is made current first, so that the index goes with the text.
bool setComboText(QWidget& control, const QString& text) {
    auto* combo = qobject_cast<QComboBox*>(&control);
    if (!combo) return false;
    const int index = combo->findText(text);
    if (combo->isEditable()) {
        if (index >= 0) combo->setCurrentIndex(index);
        combo->setEditText(text);
    } else {
        if (index < 0) fail(control, "has no item \"" + fromQt(text) + "\"");
        combo->setCurrentIndex(index);
    }
    return true;
}

// Any other control takes the text through its user property (a date edit's date, a spin box's value).
void setUserProperty(QWidget& control, const QString& text) {
    const QMetaProperty property = control.metaObject()->userProperty();
    if (!property.isValid() || !property.isWritable()) fail(control, "takes no text");
    QVariant value(text);
    // The text becomes the property's own type before it is written: "2023-04-05" for a date edit
    // turns into the QDate of 5 April 2023.
    if (!value.convert(property.metaType())) fail(control, "cannot take the text \"" + fromQt(text) + "\"");
    property.write(&control, value);
}

void setText(QWidget& control, const std::string& text) {
    const QString value = toQt(text);
    if (setEditText<QLineEdit>(control, value) || setEditText<QPlainTextEdit>(control, value) ||
        setEditText<QTextEdit>(control, value) || setComboText(control, value))
        return;
    setUserProperty(control, value);
}

void setChecked(QWidget& control, bool checked) {
    // A group box is no button, so it is asked first; one that is not checkable falls through and
    // fails below.
    if (auto* group = qobject_cast<QGroupBox*>(&control); group && group->isCheckable()) {
        group->setChecked(checked);
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(&control);
    if (!button || !button->isCheckable()) fail(control, "cannot be checked");
    // click() toggles and emits clicked(), so handlers run as they do for a person. A control
    // already in the wanted state must be left alone, or it would flip.
    if (button->isChecked() != checked) button->click();
    // A click can leave the state as it was: a checked radio button of an exclusive group stays
    // checked when clicked.
    if (button->isChecked() != checked) fail(control, checked ? "stays unchecked" : "stays checked");
}

// Compares whole displayed texts among the direct children of root and returns -1 if no cell
// matches. With the rows (A, B) and (B, C), the text "B" gives row 1, as column 0 is finished
// before column 1.
int rowHolding(const QAbstractItemModel& model, const QModelIndex& root, const std::string& text) {
    const QString wanted = toQt(text);
    // Column by column, so that a key in the first column wins over the same text further right.
    for (int column = 0; column < model.columnCount(root); ++column)
        for (int row = 0; row < model.rowCount(root); ++row)
            if (model.index(row, column, root).data(Qt::DisplayRole).toString() == wanted) return row;
    return -1;
}

// Numbered rows come first, then those found by text, in the order given. Callers take front() as
// the current row and rely on the list never being empty.
std::vector<int> rowsOf(QWidget& control, const QAbstractItemModel& model, const QModelIndex& root,
                        const WindowAction& action) {
    std::vector<int> rows = action.rows;
    for (const auto& text : action.rowTexts) {
        const int row = rowHolding(model, root, text);
        if (row < 0) fail(control, "has no row holding \"" + text + "\"");
        rows.push_back(row);
    }
    for (int row : rows)
        if (row < 0 || row >= model.rowCount(root)) fail(control, "has no row " + std::to_string(row));
    if (rows.empty()) fail(control, "was given no rows to choose");
    return rows;
}

void chooseInView(QAbstractItemView& view, const WindowAction& action) {
    QAbstractItemModel* model = view.model();
    if (!model) fail(view, "shows no rows");
    const QModelIndex root = view.rootIndex();
    const std::vector<int> rows = rowsOf(view, *model, root, action);
    const auto mode = view.selectionMode();
    if (mode == QAbstractItemView::NoSelection) fail(view, "allows no selection");
    if (mode == QAbstractItemView::SingleSelection && rows.size() > 1) fail(view, "allows one row only");
    const int lastColumn = std::max(0, model->columnCount(root) - 1);
    QItemSelection selection;
    for (int row : rows) selection.select(model->index(row, 0, root), model->index(row, lastColumn, root));
    QItemSelectionModel* selectionModel = view.selectionModel();
    // NoUpdate moves the current row without touching the selection; select() then replaces the
    // old selection by all the rows in one step.
    selectionModel->setCurrentIndex(model->index(rows.front(), 0, root), QItemSelectionModel::NoUpdate);
    selectionModel->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void chooseInCombo(QComboBox& combo, const WindowAction& action) {
    const std::vector<int> rows = rowsOf(combo, *combo.model(), combo.rootModelIndex(), action);
    if (rows.size() > 1) fail(combo, "allows one row only");
    combo.setCurrentIndex(rows.front());
}

void chooseRows(QWidget& control, const WindowAction& action) {
    if (auto* view = qobject_cast<QAbstractItemView*>(&control)) return chooseInView(*view, action);
    if (auto* combo = qobject_cast<QComboBox*>(&control)) return chooseInCombo(*combo, action);
    fail(control, "has no rows to choose");
}

void click(QWidget& control) {
    auto* button = qobject_cast<QAbstractButton*>(&control);
    if (!button) fail(control, "cannot be clicked");
    button->click();
}

void drive(QWidget& control, const WindowAction& action) {
    auto* driven = dynamic_cast<DrivenControl*>(&control);
    if (!driven) fail(control, "is no grid");
    driven->drive(action);
}

}  // namespace

struct WidgetTarget::State {
    // Turns null by itself when the window is destroyed, which closed() and isSecret() test for.
    QPointer<QWidget> window;
};

WidgetTarget::WidgetTarget(QWidget& window) : state_(std::make_unique<State>(State{&window})) {}
WidgetTarget::~WidgetTarget() = default;

bool WidgetTarget::closed() const { return !state_->window || !state_->window->isVisible(); }

// Any echo mode but Normal counts, so a field that shows nothing at all is secret too. An unknown
// name or another kind of control is not.
bool WidgetTarget::isSecret(const std::string& control) const {
    if (!state_->window) return false;
    auto* edit = state_->window->findChild<QLineEdit*>(toQt(control));
    return edit && edit->echoMode() != QLineEdit::Normal;
}

// The window must still exist, as it is dereferenced unchecked; closed() tells. The checks run
// before the focus moves, so a hidden or disabled control never takes it.
void WidgetTarget::apply(const WindowAction& action) {
    QWidget& window = *state_->window;
    if (action.kind == WindowAction::Kind::Close) {
        window.close();
        return;
    }
    QWidget* control = window.findChild<QWidget*>(toQt(action.control));
    if (!control)
        Interaction::instance().fail("no control \"" + action.control + "\" in the window \"" +
                                     fromQt(window.objectName()) + "\"");
    // Hidden parents inside the window count too, but not whether the window itself is shown.
    if (!control->isVisibleTo(&window)) fail(*control, "is not visible");
    if (!control->isEnabled()) fail(*control, "is disabled");
    // StrongFocus and WheelFocus contain the ClickFocus bit, TabFocus and NoFocus do not, so the
    // focus goes only where a mouse click would put it.
    if (control->focusPolicy() & Qt::ClickFocus) control->setFocus(Qt::MouseFocusReason);
    if (action.isGridAction()) return drive(*control, action);
    switch (action.kind) {
        case WindowAction::Kind::SetText:
            return setText(*control, action.text);
        case WindowAction::Kind::Check:
            return setChecked(*control, true);
        case WindowAction::Kind::Uncheck:
            return setChecked(*control, false);
        case WindowAction::Kind::ChooseRows:
            return chooseRows(*control, action);
        case WindowAction::Kind::Click:
            return click(*control);
        default:
            return;
    }
}

}  // namespace forms
