#pragma once
// A client-side static recordset: every row is read at Open, changes stay in memory until
// UpdateBatch writes them to the base table in one transaction.
#include <automation/object.h>

#include <memory>
#include <string>
#include <string_view>

#include "ado/field.h"
#include "ado/types.h"

namespace ado {

class Connection;
class RecordData;
class RecordsetCore;

class Recordset : public automation::Dispatchable<Recordset> {
public:
    Recordset();
    static std::shared_ptr<Recordset> create() { return std::make_shared<Recordset>(); }
    static const automation::MemberTable<Recordset>& members();
    std::string typeName() const override { return "Recordset"; }

    // A query on an open connection; the text is sent as the system wrote it.
    void open(std::string_view sql, const std::shared_ptr<Connection>& connection);
    // A disconnected recordset of the fields appended so far.
    void open();
    void close();
    ObjectStateEnum state() const;

    long recordCount() const;
    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    Fields& fields() { return *fields_; }
    const std::shared_ptr<Fields>& fieldsObject() const { return fields_; }
    std::shared_ptr<Field> field(std::size_t index) { return fields_->item(index); }
    std::shared_ptr<Field> field(std::string_view name) { return fields_->item(name); }
    // rs("NAME") of the current row.
    automation::Variant value(std::string_view fieldName) const;
    void setValue(std::string_view fieldName, const automation::Variant& value);

    void addNew();
    void update();
    void cancelUpdate();
    void deleteCurrent();
    EditModeEnum editMode() const;
    // Writes the added, changed and deleted rows; raises with the driver's message and
    // leaves the database as it was when any of them fails.
    void updateBatch();

    // ADO criteria; "" removes the filter. The cursor moves to the first row that passes.
    void setFilter(std::string_view criteria);
    std::string filter() const;
    // "FIELD [ASC|DESC], ..."; "" restores the order the rows came in.
    void setSort(std::string_view keys);
    std::string sort() const;

    std::shared_ptr<Connection> activeConnection() const;
    void setActiveConnection(std::shared_ptr<Connection> connection);
    std::string source() const;

    // Bytes held for the rows (cells, texts, row states), for memory measurements.
    std::size_t memoryUsed() const;

private:
    friend class Connection;
    void adopt(RecordData rows, std::string_view sql, std::shared_ptr<Connection> connection);
    automation::Variant openLateBound(automation::Args& args);
    automation::Variant defaultMember(automation::Args& args, bool assign);

    std::shared_ptr<RecordsetCore> core_;
    std::shared_ptr<Fields> fields_;
    // Accepted for callers that set them; the cursor is always client-side, static, batch.
    int cursorLocation_ = 3, cursorType_ = 3, lockType_ = 4;
};

}  // namespace ado
