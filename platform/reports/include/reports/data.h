#pragma once
// The rows a report reads: a small row-source interface, its adapters and the table they fill.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/variant.h"

namespace reports {

struct Column {
    std::string name;
    int type = 202;  // an ADO DataTypeEnum code
    int32_t size = 0;
};

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual const std::vector<Column>& columns() const = 0;
    // Fills `row` with the next row's values, one per column; false after the last row.
    virtual bool next(std::vector<automation::Variant>& row) = 0;
};

// The rows of one table, read once; values are stored row after row.
class DataSet {
public:
    DataSet() = default;
    explicit DataSet(std::vector<Column> columns) : columns_(std::move(columns)) {}
    static DataSet read(RowSource& source);

    const std::vector<Column>& columns() const { return columns_; }
    std::size_t rowCount() const { return columns_.empty() ? 0 : values_.size() / columns_.size(); }
    const automation::Variant& value(std::size_t row, std::size_t column) const {
        return values_[row * columns_.size() + column];
    }
    // Without regard to case; -1 when absent.
    int find(std::string_view name) const;
    void append(std::vector<automation::Variant> row);

private:
    std::vector<Column> columns_;
    std::vector<automation::Variant> values_;
};

// A table read from its source as far as a report has come: the viewer shows its first page
// before the last row is read.
class RowFeed {
public:
    explicit RowFeed(std::unique_ptr<RowSource> source);

    // The rows read so far; the same table grows as more are read.
    std::shared_ptr<const DataSet> rows() const { return rows_; }
    // Reads until there are `count` rows or the source has no more.
    void readTo(std::size_t count);
    void readAll();
    bool done() const { return !source_; }
    // No more rows are read: the source goes, the rows read so far are all there are.
    void cutOff() { source_.reset(); }

private:
    std::unique_ptr<RowSource> source_;
    std::shared_ptr<DataSet> rows_;
    std::vector<automation::Variant> row_;
};

// JSON rows: a list of objects, one per row; the first row's keys are the columns, in order.
// CSV rows: a header line, then one line per row; "," or ";" separates, quotes as usual.
// Both infer ADO types: whole numbers adInteger, other numbers adDouble, true/false adBoolean,
// "yyyy-MM-dd[ hh:mm:ss]" texts adDBTimeStamp dates, everything else adVarWChar.
std::unique_ptr<RowSource> jsonRows(std::string_view text, std::string_view origin);
std::unique_ptr<RowSource> csvRows(std::string_view text, std::string_view origin);
// By the file's extension (.json or .csv); errBadRows when unreadable or malformed.
std::unique_ptr<RowSource> rowsFromFile(const std::filesystem::path& file);

// The rows of an ADO recordset (an ado::Recordset or any late-bound object answering Fields,
// EOF, MoveFirst and MoveNext), read from its first row; the recordset is left at its end.
std::unique_ptr<RowSource> recordsetRows(const automation::ObjectRef& recordset);

}  // namespace reports
