// The interaction driver's grid actions, performed as the user would: through the same focus,
// edit and selection paths, so the handlers see what they would see.
#include <QTreeView>

#include "automation/variant.h"
#include "grid_view.h"

namespace controls {

namespace {

using forms::WindowAction;

// Ends the action through Interaction::fail, which must not return: shownColumn dereferences its
// pointer on the strength of that.
[[noreturn]] void fail(const ReportControl& grid, const std::string& what) {
    forms::Interaction::instance().fail("the grid \"" + grid.objectName().toStdString() + "\" " + what);
}

// The row is an index from zero into grid.rows(), which holds group rows too, so setCell has to
// check isGroupRow itself.
ReportRow& shownRow(ReportControl& grid, int row) {
    if (row < 0 || row >= grid.rows().count()) fail(grid, "has no row " + std::to_string(row));
    return grid.rows().at(row);
}

// The item is looked up with find, not used as a position, and a hidden column is refused like an
// absent one.
ReportColumn& shownColumn(ReportControl& grid, int item) {
    ReportColumn* column = grid.columns().find(item);
    if (!column) fail(grid, "has no column " + std::to_string(item));
    if (!column->visible()) fail(grid, "does not show column " + std::to_string(item));
    return *column;
}

void focus(ReportControl& grid, ReportRow& row, ReportColumn* column) {
    // On the row that already has the focus just the column changes, with no userFocus call. On
    // another row userFocus may answer false, and the action then ends here, before an edit or
    // double click reaches a row without focus.
    if (grid.focusedRow() == &row) {
        grid.setFocusedColumn(column);
        return;
    }
    if (!grid.userFocus(row, column)) fail(grid, "kept its focus off row " + std::to_string(row.index()));
}

void setCell(ReportControl& grid, const GridModel& model, const WindowAction& action, bool fromList) {
    ReportRow& row = shownRow(grid, action.row);
    ReportColumn& column = shownColumn(grid, action.column);
    if (row.isGroupRow()) fail(grid, "has a group in row " + std::to_string(action.row));
    // The focus moves before the editing checks, so an action refused below still leaves the focus
    // on this cell.
    focus(grid, row, &column);
    const std::string cell = "row " + std::to_string(action.row) + " column " + std::to_string(action.column);
    if (!model.cellEditable(row, column)) fail(grid, "does not let " + cell + " be edited");
    const ReportEditOptions& options = column.editOptions();
    if (fromList && !options.findConstraint(action.text))
        fail(grid, "offers no \"" + action.text + "\" in the list of " + cell);
    // Typed text is stopped here if the column has both a combo button and constraintEdit; with
    // one of them alone it goes on to userEdit.
    if (!fromList && options.hasComboButton() && options.constraintEdit())
        fail(grid, "takes only the entries of its list in " + cell);
    // A handler may refuse the value: the cell then keeps its own, as it would for a person.
    grid.userEdit(row, column, automation::Variant(action.text));
}

void expand(ReportControl& grid, const WindowAction& action, bool expanded) {
    ReportRow& row = shownRow(grid, action.row);
    if (row.childCount() == 0) fail(grid, "has nothing to expand or collapse in row " + std::to_string(action.row));
    // A row already in the asked state raises no RowExpanded. Otherwise the state is set before
    // the event, so a handler finds the new one.
    if (row.expanded() == expanded) return;
    row.setExpanded(expanded);
    grid.events().raise("RowExpanded", static_cast<int32_t>(row.index()), expanded);
}

}  // namespace

void ReportControl::drive(const WindowAction& action) {
    switch (action.kind) {
        case WindowAction::Kind::SetCell:
            return setCell(*this, *state_->model, action, false);
        case WindowAction::Kind::ChooseEntry:
            return setCell(*this, *state_->model, action, true);
        case WindowAction::Kind::SelectRow:
            return focus(*this, shownRow(*this, action.row), focusedColumn());
        case WindowAction::Kind::DoubleClickRow: {
            ReportRow& row = shownRow(*this, action.row);
            // A negative column stands for the column that has the focus now.
            ReportColumn* column = action.column >= 0 ? &shownColumn(*this, action.column) : focusedColumn();
            focus(*this, row, column);
            return userDoubleClick(row, column);
        }
        case WindowAction::Kind::Expand:
            return expand(*this, action, true);
        case WindowAction::Kind::Collapse:
            return expand(*this, action, false);
        default:
            fail(*this, "takes no action \"" + forms::describe(action) + "\"");
    }
}

}  // namespace controls
