#pragma once
// One column of a recordset, and the collection of them.
#include <automation/object.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ado/types.h"

namespace ado {

class RecordsetCore;

class Field : public automation::Dispatchable<Field> {
public:
    Field(std::shared_ptr<RecordsetCore> core, std::size_t index, unsigned generation);
    static const automation::MemberTable<Field>& members();
    std::string typeName() const override { return "Field"; }

    std::string name() const;
    DataTypeEnum type() const;
    long definedSize() const;
    int precision() const;
    int numericScale() const;

    // The current row's value; 3021 without a current row.
    automation::Variant value() const;
    void setValue(const automation::Variant& value);
    // The value as read from the database (Empty on a row added since).
    automation::Variant originalValue() const;

private:
    std::size_t checkedIndex() const;

    std::shared_ptr<RecordsetCore> core_;
    std::size_t index_;
    unsigned generation_;
};

class Fields : public automation::Dispatchable<Fields> {
public:
    explicit Fields(std::shared_ptr<RecordsetCore> core);
    static const automation::MemberTable<Fields>& members();
    std::string typeName() const override { return "Fields"; }

    long count() const;
    // By 0-based ordinal or by name without regard to case; 3265 when there is none.
    std::shared_ptr<Field> item(const automation::Variant& indexOrName);
    std::shared_ptr<Field> item(std::size_t index);
    std::shared_ptr<Field> item(std::string_view name);

    // Only on a closed recordset (it becomes a disconnected one when opened).
    void append(const std::string& name, DataTypeEnum type, long definedSize = 0);

private:
    std::shared_ptr<RecordsetCore> core_;
    std::vector<std::shared_ptr<Field>> cache_;
    unsigned cachedGeneration_ = ~0u;
};

}  // namespace ado
