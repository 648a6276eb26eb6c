/*
 * Turns a recordset into a RowSource: a column list fixed at construction, and a next() that fills
 * one row of values per call. recordsetRows picks the typed reader for an ado::Recordset and the
 * by-name reader for other objects. Both move the recordset's own cursor, so code that moves it
 * between two calls of next() changes which rows come out. Values stand in the order of columns(),
 * because the field objects and the columns are collected in the same loop.
 */
#include <utility>

#include "ado/recordset.h"
#include "automation/convert.h"
#include "automation/object.h"
#include "reports/data.h"
#include "reports/errors.h"

namespace reports {

namespace {

using automation::ObjectRef;
using automation::Variant;

// Any recordset reached by member name: ADO's Fields, BOF/EOF, MoveFirst and MoveNext. Field
// objects follow the current record, as ADO's do, so they are fetched once.
class LateBoundRows : public RowSource {
public:
    explicit LateBoundRows(ObjectRef recordset) : recordset_(std::move(recordset)) {
        ObjectRef fields = automation::get(recordset_, "Fields").asObject();
        int32_t count = automation::CLng(automation::get(fields, "Count"));
        for (int32_t i = 0; i < count; ++i) {
            ObjectRef field = automation::get(fields, "Item", i).asObject();
            columns_.push_back({automation::CStr(automation::get(field, "Name")),
                                automation::CLng(automation::get(field, "Type")),
                                automation::CLng(automation::get(field, "DefinedSize"))});
            fields_.push_back(std::move(field));
        }
    }

    const std::vector<Column>& columns() const override { return columns_; }

    bool next(std::vector<Variant>& row) override {
        if (!started_) {
            started_ = true;
            // In ADO, BOF and EOF are both true only when there are no records, and MoveFirst
            // would then raise an error, so an empty recordset ends here.
            bool empty = automation::CBool(automation::get(recordset_, "BOF")) &&
                         automation::CBool(automation::get(recordset_, "EOF"));
            if (empty) return false;
            // The first call rewinds, so reading starts at the first record wherever the cursor
            // was left.
            automation::call(recordset_, "MoveFirst");
        } else {
            automation::call(recordset_, "MoveNext");
        }
        if (automation::CBool(automation::get(recordset_, "EOF"))) return false;
        row.clear();
        for (const ObjectRef& field : fields_) row.push_back(automation::get(field, "Value"));
        return true;
    }

private:
    ObjectRef recordset_;
    std::vector<ObjectRef> fields_;
    std::vector<Column> columns_;
    bool started_ = false;
};

// The ado stand-in's recordset, read through its typed interface.
class AdoRows : public RowSource {
public:
    explicit AdoRows(std::shared_ptr<ado::Recordset> recordset) : recordset_(std::move(recordset)) {
        auto count = static_cast<std::size_t>(recordset_->fields().count());
        for (std::size_t i = 0; i < count; ++i) {
            auto field = recordset_->field(i);
            columns_.push_back({field->name(), field->type(), static_cast<int32_t>(field->definedSize())});
            fields_.push_back(std::move(field));
        }
    }

    const std::vector<Column>& columns() const override { return columns_; }

    bool next(std::vector<Variant>& row) override {
        // started_ tells the first call from the later ones and is never reset: one object gives
        // one pass. Stop calling after the first false, since another call would move on from the
        // end.
        if (!started_) {
            started_ = true;
            if (recordset_->bof() && recordset_->eof()) return false;
            recordset_->moveFirst();
        } else {
            recordset_->moveNext();
        }
        if (recordset_->eof()) return false;
        row.clear();
        for (const auto& field : fields_) row.push_back(field->value());
        return true;
    }

private:
    std::shared_ptr<ado::Recordset> recordset_;
    std::vector<std::shared_ptr<ado::Field>> fields_;
    std::vector<Column> columns_;
    bool started_ = false;
};

}  // namespace

std::unique_ptr<RowSource> recordsetRows(const ObjectRef& recordset) {
    // Tested before the choice of reader, because both constructors read the field list at once.
    if (!recordset) fail(errNoData, "The recordset given to the report is Nothing");
    if (auto typed = std::dynamic_pointer_cast<ado::Recordset>(recordset))
        return std::make_unique<AdoRows>(typed);
    return std::make_unique<LateBoundRows>(recordset);
}

}  // namespace reports
