/*
 * Keeps a table of rows in memory behind a movable cursor. Rows arrive through openQuery, adopt or
 * addNew and stay in data_; view_ lists their row numbers in filter and sort order, and pos_
 * indexes view_, not data_. setValue writes straight into the row after saving a snapshot, update
 * turns the difference into a row status, and cancelUpdate puts the snapshot back. Moves,
 * filtering, sorting and batch saving finish a pending edit first, so an open edit belongs to the
 * row under the cursor.
 */
#include "recordset_core.h"

#include <automation/convert.h>

#include <numeric>

#include "ado/connection.h"
#include "batch_save.h"
#include "errors.h"
#include "values.h"

namespace ado {

using automation::Variant;

void RecordsetCore::requireOpen() const {
    if (!open_) err::objectClosed();
}

void RecordsetCore::openQuery(std::string_view sql, std::shared_ptr<Connection> connection) {
    if (open_) err::objectOpen();
    if (!connection || connection->state() != adStateOpen)
        err::raise(err::kConnectionUnusable,
                   "The connection cannot be used to perform this operation. It is either closed or invalid in this "
                   "context.");
    // The query fills a separate object, so one that raises leaves the fields and rows held here
    // as they were.
    RecordData fresh;
    connection->query(sql, fresh);
    adopt(std::move(fresh), sql, std::move(connection));
}

void RecordsetCore::adopt(RecordData rows, std::string_view sql, std::shared_ptr<Connection> connection) {
    // A text that answers no columns ran as a command; the recordset stays closed, as ADO's does.
    if (rows.width() == 0) return;
    data_ = std::move(rows);
    connection_ = std::move(connection);
    source_ = std::string(sql);
    becomeOpen();
}

void RecordsetCore::openDisconnected() {
    if (open_) err::objectOpen();
    data_.clear();
    source_.clear();
    becomeOpen();
}

void RecordsetCore::becomeOpen() {
    // Field indexes taken before this open may now point at other columns; the new number lets
    // their holders notice.
    ++generation_;
    open_ = true;
    edit_ = adEditNone;
    filter_.reset();
    filterText_.clear();
    sortKeys_.clear();
    sortText_.clear();
    indexNames();
    rebuildView();
}

void RecordsetCore::close() {
    requireOpen();
    open_ = false;
    ++generation_;
    edit_ = adEditNone;
    snapshot_.clear();
    view_.clear();
    filter_.reset();
    filterText_.clear();
    sortKeys_.clear();
    sortText_.clear();
    // A disconnected recordset keeps its appended fields for the next Open, as ADO does.
    if (source_.empty()) {
        // An empty source_ marks the disconnected case. The list is copied out first because
        // defineFields replaces the one inside data_; byName_ stays right, since names and order
        // do not change.
        auto fields = data_.fields();
        data_.defineFields(std::move(fields));
    } else {
        data_ = RecordData();
        byName_.clear();
    }
    source_.clear();
}

void RecordsetCore::appendField(const std::string& name, DataTypeEnum type, long definedSize) {
    if (open_) err::notAllowedInContext();
    if (name.empty() || definedSize < 0) err::badArguments();
    if (byName_.count(name))
        err::raise(err::kAlreadyInCollection, "Object is already in collection. Cannot append.");
    auto fields = data_.fields();
    FieldType t{type, definedSize};
    // The caller gives no precision, so numeric and decimal fields start with 18 digits.
    if (type == adNumeric || type == adDecimal) t.precision = 18;
    fields.push_back({name, t, false});
    data_.defineFields(std::move(fields));
    indexNames();
    ++generation_;
}

void RecordsetCore::indexNames() {
    byName_.clear();
    // try_emplace keeps the first of several columns with the same name, which is also the one the
    // slower search in fieldIndex would find.
    for (std::size_t i = 0; i < data_.width(); ++i) byName_.try_emplace(data_.fields()[i].name, i);
}

std::size_t RecordsetCore::fieldIndex(std::string_view name) const {
    auto it = byName_.find(name);
    if (it != byName_.end()) return it->second;
    // The index folds ASCII only; accented names ("Número") are compared letter by letter.
    const auto& fields = data_.fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (automation::equalsText(fields[i].name, name)) return i;
    err::itemNotFound();
}

// Deleted and Gone rows keep their place in data_, so row numbers do not shift, and are merely
// left out of the view. The filter runs before the sort, which then has fewer rows to order. The
// cursor goes back to the first row.
void RecordsetCore::rebuildView() {
    view_.clear();
    view_.reserve(data_.rowCount());
    for (std::size_t r = 0; r < data_.rowCount(); ++r) {
        const RowStatus s = data_.status(r);
        if (s != RowStatus::Deleted && s != RowStatus::Gone) view_.push_back(static_cast<uint32_t>(r));
    }
    if (filter_) filter_->keep(view_, data_);
    sortRows(view_, sortKeys_, data_);
    pos_ = 0;
    currentDeleted_ = false;
}

long RecordsetCore::recordCount() const {
    requireOpen();
    return static_cast<long>(view_.size());
}

bool RecordsetCore::bof() const {
    requireOpen();
    // An empty view is at both ends at once: bof and eof both answer true, whatever pos_ holds.
    return view_.empty() || pos_ < 0;
}

bool RecordsetCore::eof() const {
    requireOpen();
    return view_.empty() || pos_ >= static_cast<long>(view_.size());
}

void RecordsetCore::finishEdit() {
    if (edit_ != adEditNone) update();
}

void RecordsetCore::moveFirst() {
    requireOpen();
    finishEdit();
    if (view_.empty()) err::noCurrentRecord();
    pos_ = 0;
    currentDeleted_ = false;
}

void RecordsetCore::moveLast() {
    requireOpen();
    finishEdit();
    if (view_.empty()) err::noCurrentRecord();
    pos_ = static_cast<long>(view_.size()) - 1;
    currentDeleted_ = false;
}

void RecordsetCore::moveNext() {
    requireOpen();
    finishEdit();
    if (currentDeleted_) {
        currentDeleted_ = false;  // the rows after the deleted one moved up under the cursor
        return;
    }
    if (eof()) err::noCurrentRecord();
    // From BOF the step goes from -1 to 0. On the last of 3 rows it goes from 2 to 3, which is
    // EOF, and one more call raises.
    ++pos_;
}

void RecordsetCore::movePrevious() {
    requireOpen();
    finishEdit();
    // After a delete pos_ already names the row that moved up, so one step back is right even from
    // 0, where it gives -1, BOF.
    if (!currentDeleted_ && bof()) err::noCurrentRecord();
    currentDeleted_ = false;
    --pos_;
}

std::size_t RecordsetCore::currentRow() const {
    requireOpen();
    if (currentDeleted_ || bof() || eof()) err::noCurrentRecord();
    return view_[static_cast<std::size_t>(pos_)];
}

Variant RecordsetCore::value(std::size_t field) const {
    const std::size_t r = currentRow();
    return toVariant(data_.cell(r, field), data_.fields()[field]);
}

// Looks for the oldest known value: the kept original of a modified row first, then the snapshot
// of an edit still open, then the cell itself. A New row has no earlier value and answers an empty
// Variant.
Variant RecordsetCore::originalValue(std::size_t field) const {
    const std::size_t r = currentRow();
    if (data_.status(r) == RowStatus::New) return Variant();
    const Cell* original = data_.original(r);
    const Cell cell = original ? original[field] : (edit_ == adEditInProgress ? snapshot_[field] : data_.cell(r, field));
    return toVariant(cell, data_.fields()[field]);
}

void RecordsetCore::setValue(std::size_t field, const Variant& value) {
    const std::size_t r = currentRow();
    // Converted before anything changes, so a value that cannot be converted starts no edit.
    const Cell cell = fromVariant(value, field, data_);
    if (edit_ == adEditNone) {
        // Taken at the first write of an edit, so later writes do not overwrite it. In add mode
        // edit_ is already set and no snapshot is needed, because cancelling drops the whole row.
        snapshot_ = data_.cells(r);
        edit_ = adEditInProgress;
    }
    data_.set(r, field, cell);
}

void RecordsetCore::addNew() {
    requireOpen();
    finishEdit();
    if (data_.width() == 0) err::notAllowedInContext();
    const std::size_t r = data_.appendRow(RowStatus::New);
    // Saved before pos_ moves, for cancelUpdate. The new row stands at the end of the view,
    // whatever filter and sort say, until the next rebuildView.
    positionBeforeAdd_ = pos_;
    view_.push_back(static_cast<uint32_t>(r));
    pos_ = static_cast<long>(view_.size()) - 1;
    currentDeleted_ = false;
    edit_ = adEditAdd;
}

void RecordsetCore::update() {
    requireOpen();
    if (edit_ == adEditInProgress) {
        const std::size_t r = view_[static_cast<std::size_t>(pos_)];
        bool changed = false;
        for (std::size_t c = 0; c < data_.width() && !changed; ++c) changed = !data_.cell(r, c).sameAs(snapshot_[c]);
        // Writing the same values back leaves the row Unchanged. A Modified row keeps the original
        // from its first edit, and a New row stays New, so neither is touched here.
        if (changed && data_.status(r) == RowStatus::Unchanged) {
            data_.keepOriginal(r, snapshot_);
            data_.setStatus(r, RowStatus::Modified);
        }
    }
    edit_ = adEditNone;
    snapshot_.clear();
}

void RecordsetCore::cancelUpdate() {
    requireOpen();
    if (edit_ == adEditAdd) {
        data_.setStatus(view_[static_cast<std::size_t>(pos_)], RowStatus::Gone);
        view_.erase(view_.begin() + pos_);
        // With 3 rows and the cursor on 1, addNew moves pos_ to 3 and this brings it back to 1.
        pos_ = std::min<long>(positionBeforeAdd_, static_cast<long>(view_.size()));
    } else if (edit_ == adEditInProgress) {
        data_.setCells(view_[static_cast<std::size_t>(pos_)], snapshot_);
    }
    edit_ = adEditNone;
    snapshot_.clear();
}

void RecordsetCore::deleteCurrent() {
    const std::size_t r = currentRow();
    // Puts the old values back before the row is marked. In this mode cancelUpdate does not move
    // the cursor, so r is still the current row.
    if (edit_ == adEditInProgress) cancelUpdate();
    edit_ = adEditNone;
    data_.setStatus(r, data_.status(r) == RowStatus::New ? RowStatus::Gone : RowStatus::Deleted);
    view_.erase(view_.begin() + pos_);
    // pos_ now names the following row, or the end of the view; the flag makes currentRow raise
    // until a move or addNew clears it.
    currentDeleted_ = true;
}

void RecordsetCore::updateBatch() {
    requireOpen();
    finishEdit();
    if (!connection_ || source_.empty())
        err::raise(err::kConnectionUnusable,
                   "The connection cannot be used to perform this operation. It is either closed or invalid in this "
                   "context.");
    saveBatch(*connection_, source_, data_);
    // Reached when saveBatch returns normally, so a save that raises does not mark the changes as
    // accepted.
    data_.acceptChanges();
}

void RecordsetCore::setFilter(std::string_view criteria) {
    requireOpen();
    finishEdit();
    // Compiled before the text is stored, so criteria that raise leave the old filter and its text
    // in force.
    filter_ = criteria.empty() ? nullptr : RowFilter::compile(criteria, data_.fields());
    filterText_ = std::string(criteria);
    rebuildView();
}

void RecordsetCore::setSort(std::string_view keys) {
    requireOpen();
    finishEdit();
    sortKeys_ = parseSort(keys, data_.fields());
    sortText_ = std::string(keys);
    rebuildView();
}

}  // namespace ado
