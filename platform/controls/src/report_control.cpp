// The report grid itself: rows built from the records, the view kept in step with the columns,
// focus and selection, editing and the events.
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "automation/com_error.h"
#include "automation/convert.h"
#include "forms/form.h"
#include "forms/msgbox.h"
#include "grid_view.h"

namespace controls {

using automation::Args;
using automation::Variant;

namespace {

// Empty and Null first, then numbers, dates and texts, each by its own order.
int rankOf(const Variant& v) {
    // A missing argument ranks with Empty and Null, so the three compare as equal and land in one
    // group.
    if (v.isNull() || v.isEmpty() || v.isMissing()) return 0;
    if (v.isNumber() || v.isBoolean()) return 1;
    if (v.isDate()) return 2;
    // Whatever is left is compared as text. Where CStr refuses such a value, compareValues catches
    // the error and calls the pair equal.
    return 3;
}

// Callers use just the sign of the result. Different ranks settle it before any conversion, so the
// number 900 sorts before the text "1".
int compareValues(const Variant& a, const Variant& b) {
    const int ra = rankOf(a), rb = rankOf(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    try {
        switch (ra) {
            case 0:
                return 0;
            case 1:
            case 2: {
                // Both values have the same rank here, so testing ra is enough to know how to read
                // a and b alike.
                const double x = ra == 1 ? automation::CDbl(a) : a.get_if<automation::Date>()->serial;
                const double y = ra == 1 ? automation::CDbl(b) : b.get_if<automation::Date>()->serial;
                return x < y ? -1 : (x > y ? 1 : 0);
            }
            default:
                return automation::compareText(automation::CStr(a), automation::CStr(b));
        }
    } catch (const automation::ComError&) {
        return 0;  // values without an order stay as they came
    }
}

// A record may hold fewer items than the column asks for. The static value stands in then, so the
// returned reference stays valid after the call.
const Variant& valueIn(const ReportRecord& record, const ReportColumn& column) {
    static const Variant none;
    const ReportRecordItem* item = record.findItem(column.itemIndex());
    return item ? item->value() : none;
}

std::string textIn(const ReportRecord& record, const ReportColumn& column) {
    const ReportRecordItem* item = record.findItem(column.itemIndex());
    return item ? item->text() : std::string();
}

// Columns are tried in order and the first that differs decides. With no sort columns the records
// keep the order they came in.
void sortRecords(std::vector<ReportRecord*>& records, const ReportColumnOrder& order) {
    if (order.count() == 0) return;
    std::ranges::stable_sort(records, [&](const ReportRecord* a, const ReportRecord* b) {
        for (const ReportColumn* column : order) {
            const int c = compareValues(valueIn(*a, *column), valueIn(*b, *column));
            // Descending turns the test round. For 3 against 5, c is negative: ascending puts 3
            // first, descending puts 5 first, and it also moves the empty values to the end.
            if (c != 0) return column->sortAscending() ? c < 0 : c > 0;
        }
        // A tie in all sort columns must answer false both ways; the stable sort then leaves the
        // two records in their former order.
        return false;
    });
}

// Used for the top records and again for the children of a record. A hidden record takes its
// children with it, because addRecords descends only from the records it is handed.
std::vector<ReportRecord*> shownRecords(const ReportRecords& records, const ReportColumnOrder& order) {
    std::vector<ReportRecord*> out;
    for (const auto& record : records)
        if (record->visible()) out.push_back(record.get());
    sortRecords(out, order);
    return out;
}

}  // namespace

// An error that a handler lets out of an event raised from Qt's event handling is told to the user,
// as an untrapped run-time error would be; it must not unwind through Qt.
void whenUnhandled(const std::function<void()>& raise) {
    try {
        raise();
    } catch (const automation::ComError& e) {
        forms::MsgBox(e.description(), forms::vbCritical, e.source());
    }
}

// Red sits in the low byte and blue in the third, so 0x0000FF is pure red and 0xFF0000 pure blue.
QColor colorOf(int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

// --- building the rows ---

struct RowBuilder {
    // The builder holds references to the grid's own state, so it must not outlive the populate
    // call that makes it.
    ReportControl& grid;
    const ReportColumnOrder& groups;
    const ReportColumnOrder& sort;
    const std::set<std::string>& collapsedGroups;

    // The parent takes ownership. The position is read before the push, so it equals the row's
    // index among its siblings, and the returned reference survives later growth of children_
    // because the vector holds pointers.
    ReportRow& addRow(ReportRow& parent, std::unique_ptr<ReportRow> row) {
        row->parent_ = &parent;
        row->position_ = static_cast<int>(parent.children_.size());
        parent.children_.push_back(std::move(row));
        return *parent.children_.back();
    }

    void addRecords(ReportRow& parent, const std::vector<ReportRecord*>& records) {
        for (ReportRecord* record : records) {
            auto row = std::make_unique<ReportRow>();
            row->grid_ = &grid;
            row->record_ = record;
            // The record remembers whether it was open, so the state outlives the rows, which are
            // thrown away at each rebuild.
            row->expanded_ = record->expanded();
            ReportRow& added = addRow(parent, std::move(row));
            // Child rows are built under a closed record too; indexRows later keeps them out of
            // the numbered list.
            addRecords(added, shownRecords(record->childs(), sort));
        }
    }

    // Each call handles one grouping column and recurses for the next; past the last column the
    // records themselves become rows. The vector is taken by value because it is sorted here.
    void addGroups(ReportRow& parent, std::vector<ReportRecord*> records, int level, const std::string& path) {
        if (level >= groups.count()) return addRecords(parent, records);
        const ReportColumn& column = groups.at(level);
        // The records arrive already sorted by the sort columns. A stable sort on the group column
        // keeps that order inside each group.
        std::ranges::stable_sort(records, [&](const ReportRecord* a, const ReportRecord* b) {
            const int c = compareValues(valueIn(*a, column), valueIn(*b, column));
            return column.sortAscending() ? c < 0 : c > 0;
        });
        for (std::size_t first = 0; first < records.size();) {
            // Equal values are now adjacent, so a group is the run from first up to but not
            // including last. Values A, A, B give the runs 0 to 2 and 2 to 3.
            std::size_t last = first + 1;
            while (last < records.size() &&
                   compareValues(valueIn(*records[first], column), valueIn(*records[last], column)) == 0)
                ++last;
            auto row = std::make_unique<ReportRow>();
            row->grid_ = &grid;
            // The first record speaks for the whole run: a column "City" with the text "Rome"
            // gives "City: Rome".
            row->groupCaption_ = column.caption() + ": " + textIn(*records[first], column);
            // The key joins the captions of all enclosing groups, such as "\nCity: Rome\nYear:
            // 2020", so equal captions under different parents stay apart. ReportRow::setExpanded
            // builds the same string and must be changed together with this line.
            const std::string key = path + "\n" + row->groupCaption_;
            // Groups start open; the set holds just the closed ones, which is how they stay closed
            // across a rebuild.
            row->expanded_ = !collapsedGroups.contains(key);
            ReportRow& added = addRow(parent, std::move(row));
            addGroups(added, {records.begin() + static_cast<std::ptrdiff_t>(first),
                              records.begin() + static_cast<std::ptrdiff_t>(last)},
                      level + 1, key);
            first = last;
        }
    }
};

ReportControl::ReportControl(QWidget* parent)
    : QWidget(parent),
      columns_(*this),
      records_(*this, nullptr),
      paintManager_(*this),
      root_(std::make_unique<ReportRow>()),
      state_(std::make_unique<State>()) {
    // The root has no parent_, and that is how level() and setExpanded() know where to stop. It is
    // never numbered as a row.
    root_->grid_ = this;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    state_->model = new GridModel(*this);
    state_->model->setParent(this);
    state_->view = new GridView(*this, this);
    state_->view->setObjectName("reportView");
    layout->addWidget(state_->view);
    // Setting the model makes the view create its selection model, so this must come before the
    // connection to selectionModel() below.
    state_->view->setModel(state_->model);
    state_->delegate = new GridDelegate(*this, *state_->model, state_->view);
    state_->view->setItemDelegate(state_->delegate);
    // Focus given to the control goes on to the view, which is where keys are handled.
    setFocusProxy(state_->view);

    QTreeView& view = *state_->view;
    QHeaderView& header = *view.header();
    // Stretching by the header would compete with fitColumns, which shares out the width itself.
    header.setStretchLastSection(false);
    header.setMinimumSectionSize(4);
    header.setSectionsMovable(true);
    header.setContextMenuPolicy(Qt::CustomContextMenu);
    header.setSectionsClickable(true);
    installColumnDragging(*this, header);

    QObject::connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // codeMoves is above zero while the program itself moves focus or selection, so the event
        // is left for the user's own moves.
        if (state_->codeMoves == 0) whenUnhandled([this] { events_.raise("SelectionChanged"); });
    });
    QObject::connect(&view, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        if (ReportRow* row = state_->model->row(index))
            whenUnhandled([&] { userDoubleClick(*row, state_->model->column(index)); });
    });
    auto expansion = [this](const QModelIndex& index, bool expanded) {
        ReportRow* row = state_->model->row(index);
        // When setExpanded or populate drives the view, expanded_ already has the new value, and
        // the signal that comes back ends here instead of looping or raising the event.
        if (!row || row->expanded_ == expanded) return;
        row->setExpanded(expanded);
        if (state_->codeMoves == 0) whenUnhandled([&] { events_.raise("RowExpanded", row->index(), expanded); });
    };
    QObject::connect(&view, &QTreeView::expanded, this, [expansion](const QModelIndex& i) { expansion(i, true); });
    QObject::connect(&view, &QTreeView::collapsed, this, [expansion](const QModelIndex& i) { expansion(i, false); });
    QObject::connect(&header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Resizes done under headerSyncs come from the columns themselves and must not be written
        // back to them.
        if (state_->headerSyncs > 0 || logical >= columns_.count()) return;
        // The size of a hidden section says nothing about the width the column should have when it
        // is shown again.
        if (state_->view->header()->isSectionHidden(logical)) return;
        ReportColumn& column = columns_.at(logical);
        const int available = state_->view->viewport()->width();
        if (state_->autoColumnSizing && available > 0) {
            int weights = 0;
            for (const auto& c : columns_)
                if (c->visible()) weights += c->width();
            // With automatic sizing width_ is a weight, so the dragged pixels are turned back into
            // one. With weights of 400 in all and 800 pixels available, a section dragged to 300
            // gets 300 * 400 / 800 = 150. The sum still includes this column's old weight, since
            // width_ is set afterwards.
            column.width_ = std::max(1, static_cast<int>(std::lround(double(size) * weights / available)));
        } else {
            column.width_ = size;
        }
        // width_ is written directly because setWidth would go through columnChanged and resize
        // the header in the middle of the drag. The listeners therefore have to be told here.
        state_->columnNotices.raise("Changed");
    });
    QObject::connect(&header, &QHeaderView::sectionMoved, this, [this] {
        if (state_->headerSyncs == 0) state_->columnNotices.raise("Changed");
    });
    QObject::connect(&header, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& pos) {
        QHeaderView* h = state_->view->header();
        const int logical = h->logicalIndexAt(pos);
        // A click beyond the last column is reported with item -1.
        const int item = logical >= 0 && logical < columns_.count() ? columns_.at(logical).itemIndex() : -1;
        // The event carries coordinates of the whole control, not of the header.
        const QPoint at = h->mapTo(this, pos);
        whenUnhandled([&] { events_.raise("HeaderRightClick", item, at.x(), at.y()); });
    });
    QObject::connect(&header, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (logical < 0 || logical >= columns_.count()) return;
        ReportColumn& column = columns_.at(logical);
        if (!column.sortable()) return;
        // A click on the sole sort column flips its direction. Any other column replaces the whole
        // order and starts ascending.
        const bool again = sortOrder_.count() == 1 && &sortOrder_.at(0) == &column;
        column.setSortAscending(again ? !column.sortAscending() : true);
        sortOrder_.clear();
        sortOrder_.add(column);
        populate();
    });
    // Needs the view and its header, so it comes after they are set up.
    fontsChanged();
}

// The view and the model go first, while the state their signals reach is still there.
ReportControl::~ReportControl() {
    // Without the blocking, taking the view apart could still run the lambdas connected in the
    // constructor and raise events from a half-destroyed control. The view is deleted before the
    // model it reads from.
    state_->view->selectionModel()->blockSignals(true);
    state_->view->header()->blockSignals(true);
    state_->view->blockSignals(true);
    delete state_->view;
    delete state_->model;
}

bool ReportControl::autoColumnSizing() const { return state_->autoColumnSizing; }

void ReportControl::setAutoColumnSizing(bool on) {
    state_->autoColumnSizing = on;
    // The header needs a section for each column before the loop below can size them.
    announceColumns();
    CodeMove sync(state_->headerSyncs);
    // When sizing is turned off this gives the widths back their meaning as pixels, as fitColumns
    // then returns at once. When it is on, fitColumns replaces these sizes.
    for (const auto& column : columns_) state_->view->header()->resizeSection(column->index(), column->width());
    fitColumns();
}

void ReportControl::fitColumns() {
    const int available = state_->view->viewport()->width();
    // Before the first layout the viewport may have no width; resizeEvent calls again when it gets
    // one.
    if (!state_->autoColumnSizing || available <= 0) return;
    std::vector<ReportColumn*> shown;
    int weights = 0;
    for (const auto& column : columns_)
        if (column->visible()) {
            shown.push_back(column.get());
            weights += column->width();
        }
    if (shown.empty() || weights <= 0) return;
    // The sizes set below are rounded shares. Under this guard sectionResized does not store them
    // over the weights they were computed from.
    CodeMove sync(state_->headerSyncs);
    QHeaderView& header = *state_->view->header();
    int used = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Shares are cut down to whole pixels and the last column takes what remains, so no gap is
        // left: 100 pixels over three equal weights give 33, 33 and 34.
        const int size = i + 1 == shown.size() ? available - used
                                               : static_cast<int>(double(available) * shown[i]->width() / weights);
        header.resizeSection(shown[i]->index(), std::max(1, size));
        used += size;
    }
}

QTreeView& ReportControl::view() const {
    // Columns may still be waiting for the timer, and a caller that gets the view must see them
    // all.
    const_cast<ReportControl*>(this)->announceColumns();
    return *state_->view;
}

automation::Connection ReportControl::onColumnsChanged(std::function<void()> listener) {
    return state_->columnNotices.connect([listener = std::move(listener)](std::string_view, Args&) { listener(); });
}

// Walks the tree depth first and numbers the rows on display; a row below a closed one gets -1 but
// is still visited. An open group with two records followed by a closed group with one gives 0, 1,
// 2, 3 and -1.
void ReportControl::indexRows() {
    rows_.rows_.clear();
    struct Walk {
        std::vector<ReportRow*>& out;
        void operator()(ReportRow& row, bool shown) {
            for (auto& child : row.children_) {
                child->index_ = shown ? static_cast<int>(out.size()) : -1;
                if (shown) out.push_back(child.get());
                (*this)(*child, shown && child->expanded_);
            }
        }
    };
    Walk{rows_.rows_}(*root_, true);
}

// Empties the grid without building new rows. The rows go inside a model reset so that the view
// drops its indexes along with them, and this has to happen before the records they point at are
// deleted.
void ReportControl::rowsRebuilt() {
    CodeMove move(state_->codeMoves);
    state_->model->beginResetModel();
    root_->children_.clear();
    rows_.rows_.clear();
    state_->model->endResetModel();
}

void ReportControl::populate() {
    // The view must know all columns before it is filled and before the header is touched below.
    announceColumns();
    CodeMove move(state_->codeMoves);
    const ReportRow* focused = focusedRow();
    // The rows are about to be destroyed but the records stay, so focus is remembered by record. A
    // focused group row has no record and its focus is not restored.
    const ReportRecord* focusedRecord = focused ? focused->record() : nullptr;
    const int focusedColumn = state_->view->currentIndex().column();

    state_->model->beginResetModel();
    root_->children_.clear();
    RowBuilder builder{*this, groupsOrder_, sortOrder_, state_->collapsedGroups};
    builder.addGroups(*root_, shownRecords(records_, sortOrder_), 0, {});
    // The numbering is finished before the reset ends, because from then on the view may ask for
    // rows.
    indexRows();
    state_->model->endResetModel();

    QTreeView& view = *state_->view;
    // Expand marks are needed when there are groups or when some row has children; Apply sets the
    // flag in the second case.
    bool tree = groupsOrder_.count() > 0;
    fitColumns();
    struct Apply {
        GridModel& model;
        QTreeView& view;
        bool& tree;
        // The reset made the view forget which rows were open, so expanded_ is applied again, in
        // closed branches as well. These rows then show correctly once their parent is opened.
        void operator()(const ReportRow& parent) {
            for (const auto& child : parent.children_) {
                const QModelIndex index = model.indexOf(*child, 0);
                if (child->childCount() > 0) {
                    tree = true;
                    view.setExpanded(index, child->expanded_);
                    (*this)(*child);
                }
            }
        }
    };
    Apply{*state_->model, view, tree}(*root_);
    view.setRootIsDecorated(tree);
    {
        // Setting the indicator must not be taken for a change made by the user. It marks just the
        // first sort column.
        CodeMove sync(state_->headerSyncs);
        QHeaderView& header = *view.header();
        header.setSortIndicatorShown(sortOrder_.count() > 0);
        if (sortOrder_.count() > 0)
            header.setSortIndicator(sortOrder_.at(0).index(),
                                    sortOrder_.at(0).sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    if (focusedRecord)
        if (ReportRow* row = rows_.find(*focusedRecord)) {
            // The column is -1 when nothing was current before; column 0 is used then.
            const QModelIndex index = state_->model->indexOf(*row, std::max(0, focusedColumn));
            view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        }
    view.viewport()->update();
}

void ReportControl::redrawControl() {
    // Items and the painter call this at any time, so it has to bear being called while state_
    // does not exist.
    if (state_) state_->view->viewport()->update();
}

bool ReportControl::multipleSelection() const {
    return state_->view->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void ReportControl::setMultipleSelection(bool multiple) {
    state_->view->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                                            : QAbstractItemView::SingleSelection);
}

ReportRow* ReportControl::focusedRow() const { return state_->model->row(state_->view->currentIndex()); }

void ReportControl::setFocusedRow(ReportRow* row) {
    CodeMove move(state_->codeMoves);
    QItemSelectionModel& selection = *state_->view->selectionModel();
    // A row inside a closed branch has index -1 and is treated like null: focus and selection are
    // both cleared.
    if (!row || row->index_ < 0) {
        selection.clearCurrentIndex();
        selection.clearSelection();
        return;
    }
    // Keeps the current column while moving to another row. Unlike userFocus, this path does not
    // ask FocusChanging.
    const int column = std::max(0, state_->view->currentIndex().column());
    const QModelIndex index = state_->model->indexOf(*row, column);
    selection.setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    state_->view->scrollTo(index);
}

ReportColumn* ReportControl::focusedColumn() const { return state_->model->column(state_->view->currentIndex()); }

void ReportControl::setFocusedColumn(ReportColumn* column) {
    CodeMove move(state_->codeMoves);
    const QModelIndex current = state_->view->currentIndex();
    // A column can be focused just within a current row; without one the call does nothing.
    if (!column || !current.isValid()) return;
    // NoUpdate moves the focus cell and leaves the selected rows as they are.
    state_->view->selectionModel()->setCurrentIndex(current.siblingAtColumn(column->index()),
                                                    QItemSelectionModel::NoUpdate);
}

std::vector<ReportRow*> ReportControl::selectedRows() const {
    std::vector<ReportRow*> out;
    // Going through rows_ gives the result in display order.
    for (ReportRow* row : rows_.rows_)
        if (row->selected()) out.push_back(row);
    return out;
}

bool ReportRow::selected() const {
    // A row in a closed branch has no place on display and counts as not selected.
    if (index_ < 0 || !grid_) return false;
    const QModelIndex index = grid_->state_->model->indexOf(*this, 0);
    return grid_->state_->view->selectionModel()->isRowSelected(index.row(), index.parent());
}

void ReportRow::setSelected(bool selected) {
    if (index_ < 0 || !grid_) return;
    CodeMove move(grid_->state_->codeMoves);
    const QModelIndex index = grid_->state_->model->indexOf(*this, 0);
    // Adds or removes this one row and leaves the others and the focus alone, which matters with
    // multiple selection.
    grid_->state_->view->selectionModel()->select(
        index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void ReportRow::setExpanded(bool expanded) {
    // Set before the view is touched, so that the signal coming back finds nothing left to do.
    expanded_ = expanded;
    if (record_) record_->setExpanded(expanded);
    // The root, or a row without a grid, has no place in the view.
    if (!grid_ || !parent_) return;
    auto& state = *grid_->state_;
    if (!record_) {
        std::string key;
        std::vector<const ReportRow*> chain;
        // The chain is gathered from this row upwards and read backwards, so the key runs from the
        // outermost group to this one as in RowBuilder::addGroups. The root is left out.
        for (const ReportRow* r = this; r && r->parent_; r = r->parent_) chain.push_back(r);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) key += "\n" + (*it)->groupCaption_;
        if (expanded)
            state.collapsedGroups.erase(key);
        else
            state.collapsedGroups.insert(key);
    }
    const QModelIndex index = state.model->indexOf(*this, 0);
    // When the user clicked the expand mark, the view has already changed and needs no second
    // call.
    if (state.view->isExpanded(index) != expanded) {
        CodeMove move(state.codeMoves);
        state.view->setExpanded(index, expanded);
    }
    // Opening or closing shifts the numbers of all rows below, so the list is built anew.
    grid_->indexRows();
}

// --- columns and the header ---

void ReportControl::columnsReset() {
    CodeMove move(state_->codeMoves);
    state_->model->beginResetModel();
    root_->children_.clear();
    rows_.rows_.clear();
    // The reset tells the view about the current columns, so announceColumns must not insert them
    // a second time.
    state_->model->announced = columns_.count();
    state_->model->endResetModel();
    state_->columnNotices.raise("Changed");
}

// The view lays its header out again at each column it is told of, so columns added one after
// another are told at once: before anything reads the view, or when the event loop next runs.
void ReportControl::columnAdded() {
    // One pending call is enough, since announceColumns takes in all the columns added by the time
    // it runs.
    if (state_->announcePending) return;
    state_->announcePending = true;
    // With this as the context object, the call is dropped if the control is destroyed first.
    QTimer::singleShot(0, this, [this] { announceColumns(); });
}

void ReportControl::announceColumns() {
    state_->announcePending = false;
    GridModel& model = *state_->model;
    // announced counts the columns the view has been told of. With 2 announced and 5 present,
    // columns 2 to 4 are inserted.
    const int from = model.announced;
    const int to = columns_.count();
    if (from >= to) return;
    model.beginInsertColumns(QModelIndex(), from, to - 1);
    // Qt expects the model's count to change between the begin and end calls.
    model.announced = to;
    model.endInsertColumns();
    // Settings made before the announcement were passed over by columnChanged for lack of a
    // section, so they are applied now.
    for (int i = from; i < to; ++i) columnChanged(columns_.at(i));
}

void ReportControl::columnChanged(const ReportColumn& column) {
    CodeMove sync(state_->headerSyncs);
    QTreeView& view = *state_->view;
    QHeaderView& header = *view.header();
    const int logical = column.index();
    // The column has not been announced yet; announceColumns will come back to it.
    if (logical >= header.count()) return;
    header.setSectionHidden(logical, !column.visible());
    header.resizeSection(logical, column.width());
    header.setSectionResizeMode(logical, column.resizable() ? QHeaderView::Interactive : QHeaderView::Fixed);
    // The first column marked as the tree column carries the indentation and marks; with none
    // marked, column 0 does.
    auto tree = std::ranges::find_if(columns_, [](const auto& c) { return c->treeColumn(); });
    view.setTreePosition(tree == columns_.end() ? 0 : (*tree)->index());
    state_->model->headerDataChanged(Qt::Horizontal, logical, logical);
    // With automatic sizing one changed weight alters the share of all the visible columns.
    fitColumns();
    view.viewport()->update();
    state_->columnNotices.raise("Changed");
}

void ReportControl::showColumnAt(ReportColumn& column, int visualIndex) {
    announceColumns();
    {
        CodeMove sync(state_->headerSyncs);
        QHeaderView& header = *state_->view->header();
        const int logical = column.index();
        // Positions out of range are pulled to the nearest end: with 4 sections, 9 becomes 3 and
        // -2 becomes 0.
        const int to = std::clamp(visualIndex, 0, header.count() - 1);
        header.moveSection(header.visualIndex(logical), to);
    }
    // The move above was silent, so it is this call, through columnChanged, that tells the
    // listeners.
    column.setVisible(true);
}

int ReportColumn::visualIndex() const {
    // A column that is still waiting has no section and so no visual position.
    grid_->announceColumns();
    return grid_->state_->view->header()->visualIndex(index());
}

void ReportControl::fontsChanged() {
    state_->view->header()->setFont(paintManager_.captionFont());
    state_->view->setFont(paintManager_.textFont());
    // Without columns the range would run from 0 to -1, so the notice is skipped.
    if (columns_.count() > 0) state_->model->headerDataChanged(Qt::Horizontal, 0, columns_.count() - 1);
    state_->view->viewport()->update();
}

// --- what the user does ---

RowMetrics ReportControl::metrics(const ReportRow& row, int column) {
    RowMetrics m;
    const ReportColumn* col = column >= 0 && column < columns_.count() ? &columns_.at(column) : nullptr;
    const ReportRecordItem* item = row.record_ && col ? row.record_->findItem(col->itemIndex()) : nullptr;
    m.text = row.isGroupRow() ? row.groupCaption_ : (item ? item->text() : std::string());
    m.bold = row.isGroupRow() || (item && item->bold());
    // This runs while painting, so the arguments are not packed when nobody listens.
    if (!events_.hasHandlers()) return m;
    // Group rows report item -1. The last four arguments are read back after the event, which lets
    // the handler change the text, both colours and the bold flag.
    Args args{Variant(static_cast<int32_t>(row.index_)),
              Variant(static_cast<int32_t>(row.isGroupRow() || !col ? -1 : col->itemIndex())), Variant(m.text),
              Variant(m.foreColor), Variant(m.backColor), Variant(m.bold)};
    events_.raise("BeforeDrawRow", args);
    // A handler may leave a value that does not convert, and the error then goes to the caller;
    // GridView::drawRow catches it.
    m.text = automation::CStr(args[2]);
    m.foreColor = automation::CLng(args[3]);
    m.backColor = automation::CLng(args[4]);
    m.bold = automation::CBool(args[5]);
    return m;
}

namespace {
bool raiseFocusChanging(automation::EventSource& events, const ReportRow& row, const ReportColumn* column) {
    // The third argument starts as False, and a handler that sets it to True refuses the move.
    Args args{Variant(static_cast<int32_t>(row.index())), Variant(static_cast<int32_t>(column ? column->itemIndex() : -1)),
              Variant(false)};
    events.raise("FocusChanging", args);
    return !automation::CBool(args[2]);
}
}  // namespace

bool ReportControl::userFocus(ReportRow& row, ReportColumn* column) {
    // Asked once here, since setting the current index directly passes through neither
    // mousePressEvent nor moveCursor. No CodeMove is held, so SelectionChanged follows as for a
    // user's own move.
    if (!raiseFocusChanging(events_, row, column)) return false;
    const QModelIndex index = state_->model->indexOf(row, column ? column->index() : 0);
    state_->view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    state_->view->scrollTo(index);
    return true;
}

bool ReportControl::userEdit(ReportRow& row, ReportColumn& column, Variant value) {
    if (!state_->model->cellEditable(row, column)) return false;
    Args args{Variant(static_cast<int32_t>(row.index())), Variant(static_cast<int32_t>(column.itemIndex())),
              std::move(value), Variant(false)};
    events_.raise("ValueChanging", args);
    // The handler refused the edit: nothing is stored and ValueChanged is not raised.
    if (automation::CBool(args[3])) return false;
    // The value is read back from the arguments, so a handler can correct what was typed before it
    // is stored.
    row.record_->item(column.itemIndex()).setValue(args[2]);
    events_.raise("ValueChanged", static_cast<int32_t>(row.index()), static_cast<int32_t>(column.itemIndex()));
    return true;
}

void ReportControl::userDoubleClick(ReportRow& row, ReportColumn* column) {
    // Errors from the handler pass to the caller; the connection made in the constructor wraps
    // this call in whenUnhandled.
    events_.raise("RowDblClick", static_cast<int32_t>(row.index()),
                  static_cast<int32_t>(column ? column->itemIndex() : -1));
}

// --- the view ---

GridView::GridView(ReportControl& grid, QWidget* parent) : QTreeView(parent), grid_(grid) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // A double click belongs to the RowDblClick event and must not also open or close the row.
    setExpandsOnDoubleClick(false);
    setItemsExpandable(true);
    // Just the starting state; populate turns the marks on when there is a tree to show.
    setRootIsDecorated(false);
    setIndentation(14);
}

void GridView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    // The shares depend on the viewport width, which is up to date once the base class has handled
    // the event.
    grid_.fitColumns();
}

void GridView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    auto* model = static_cast<GridModel*>(this->model());
    ReportRow* row = model->row(index);
    if (!row || !row->isGroupRow()) return QTreeView::drawRow(painter, option, index);
    RowMetrics m;
    try {
        // An error from the drawing event must not open a message box in the middle of painting,
        // so the plain caption is drawn instead.
        m = grid_.metrics(*row, -1);
    } catch (const automation::ComError&) {
        m.text = row->groupCaption();
    }
    const QRect area = option.rect;
    const bool current = selectionModel()->isRowSelected(index.row(), index.parent());
    // A colour of -1 means that none was chosen, and the palette decides.
    const QColor back = m.backColor != -1 ? colorOf(m.backColor) : palette().color(QPalette::Button);
    painter->fillRect(area, current ? palette().color(QPalette::Highlight) : back);
    const int tree = std::max(0, columnViewportPosition(treePosition()));
    // Each level moves the group in by one indentation of 14 pixels, so a group at level 2 starts
    // 28 pixels right of the tree column.
    const int left = tree + indentation() * row->level();
    QStyleOptionViewItem branch = option;
    branch.rect = QRect(left, area.top(), indentation(), area.height());
    branch.state = QStyle::State_Item | QStyle::State_Children;
    if (isExpanded(index)) branch.state |= QStyle::State_Open;
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, this);
    QFont font = grid_.paintManager().textFont();
    font.setBold(m.bold);
    // The painter is shared with the rows drawn after this one, so font and pen are put back
    // below.
    painter->save();
    painter->setFont(font);
    painter->setPen(current ? palette().color(QPalette::HighlightedText)
                            : (m.foreColor != -1 ? colorOf(m.foreColor) : palette().color(QPalette::ButtonText)));
    painter->drawText(area.adjusted(left + indentation() + 2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      QString::fromStdString(m.text));
    painter->restore();
}

bool GridView::allowMove(const QModelIndex& to) {
    auto* model = static_cast<GridModel*>(this->model());
    ReportRow* row = model->row(to);
    // The question is about changing rows; moving within the current row, or to no row at all,
    // passes without the event.
    if (!row || (currentIndex().isValid() && model->row(currentIndex()) == row)) return true;
    // Stays false if the handler fails, so an error keeps the focus where it was.
    bool allowed = false;
    whenUnhandled([&] { allowed = raiseFocusChanging(grid_.events(), *row, model->column(to)); });
    return allowed;
}

void GridView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex to = indexAt(event->position().toPoint());
    if (to.isValid() && !allowMove(to)) {
        // The press never reaches the base class, so a refused move changes neither focus nor
        // selection and starts no editing.
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex to = QTreeView::moveCursor(action, modifiers);
    // Returning the current index makes the key press a move to the same place.
    return allowMove(to) ? to : currentIndex();
}

void GridView::keyPressEvent(QKeyEvent* event) {
    const int code = forms::vbKeyCode(event->key());
    // Keys without a code of this kind raise no KeyDown and go straight to the view.
    if (code != 0) {
        Args args{Variant(static_cast<int16_t>(code)),
                  Variant(static_cast<int16_t>(forms::vbShiftState(event->modifiers().toInt())))};
        whenUnhandled([&] { grid_.events().raise("KeyDown", args); });
        // A handler swallows the key by setting its code to 0.
        if (automation::CInt(args[0]) == 0) return;
    }
    QTreeView::keyPressEvent(event);
}

void GridView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    const std::string& text = grid_.paintManager().noItemsText();
    if (model()->rowCount(QModelIndex()) > 0 || text.empty()) return;
    // Opened after the base class has finished painting, since a widget takes one active painter
    // at a time.
    QPainter painter(viewport());
    painter.setFont(grid_.paintManager().textFont());
    painter.setPen(palette().color(QPalette::Text));
    const QRect area = viewport()->rect().adjusted(4, 8, -4, 0);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(text));
}

}  // namespace controls
