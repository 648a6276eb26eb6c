#pragma once
// The state behind a Recordset and its Field objects: rows, cursor, edit buffer, views.
#include <automation/object.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ado/types.h"
#include "filter.h"
#include "record_data.h"
#include "sort.h"

namespace ado {

class Connection;

class RecordsetCore {
public:
    bool isOpen() const { return open_; }
    // Changes whenever the field list may change; Field objects of an older one are stale.
    unsigned generation() const { return generation_; }

    void openQuery(std::string_view sql, std::shared_ptr<Connection> connection);
    void openDisconnected();
    // Rows a connection has already read for `sql`.
    void adopt(RecordData rows, std::string_view sql, std::shared_ptr<Connection> connection);
    void close();

    void appendField(const std::string& name, DataTypeEnum type, long definedSize);
    const std::vector<FieldMeta>& fields() const { return data_.fields(); }
    std::size_t fieldIndex(std::string_view name) const;  // 3265 when unknown

    long recordCount() const;
    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    automation::Variant value(std::size_t field) const;
    void setValue(std::size_t field, const automation::Variant& value);
    automation::Variant originalValue(std::size_t field) const;

    void addNew();
    void update();
    void cancelUpdate();
    void deleteCurrent();
    EditModeEnum editMode() const { return edit_; }
    void updateBatch();

    void setFilter(std::string_view criteria);
    const std::string& filter() const { return filterText_; }
    void setSort(std::string_view keys);
    const std::string& sort() const { return sortText_; }

    const std::shared_ptr<Connection>& connection() const { return connection_; }
    void setConnection(std::shared_ptr<Connection> c) { connection_ = std::move(c); }
    const std::string& source() const { return source_; }
    std::size_t memoryUsed() const { return data_.memoryUsed() + view_.capacity() * sizeof(uint32_t); }

private:
    void requireOpen() const;
    std::size_t currentRow() const;  // 3021 without one
    void finishEdit();               // the implicit Update of a move
    void rebuildView();
    void indexNames();
    void becomeOpen();

    RecordData data_;
    std::unordered_map<std::string, std::size_t, automation::NameHash, automation::NameEqual> byName_;
    std::vector<uint32_t> view_;  // rows in cursor order, after filter and sort
    long pos_ = 0;                // -1 BOF, view_.size() EOF
    bool currentDeleted_ = false;
    bool open_ = false;
    unsigned generation_ = 0;

    EditModeEnum edit_ = adEditNone;
    std::vector<Cell> snapshot_;  // the row before the edit in progress
    long positionBeforeAdd_ = 0;

    std::unique_ptr<RowFilter> filter_;
    std::string filterText_;
    std::vector<SortKey> sortKeys_;
    std::string sortText_;

    std::shared_ptr<Connection> connection_;
    std::string source_;
};

}  // namespace ado
