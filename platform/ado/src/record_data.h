#pragma once
// The rows of a recordset, stored compactly: one 16-byte cell per value, texts in an arena
// of large blocks, field descriptions shared by all rows.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ado/types.h"
#include "datetime.h"

namespace ado {

enum class CellKind : uint8_t { Empty, Null, Integer, Real, Text, Date, Currency, Boolean };

struct Cell {
    union {
        int64_t i;      // Integer, Boolean (0/1), Currency (value x 10000)
        double d;       // Real, Date (automation serial)
        const char* p;  // Text, owned by the arena
    };
    uint32_t len;
    CellKind kind;

    static Cell empty() { return make(CellKind::Empty); }
    static Cell null() { return make(CellKind::Null); }
    static Cell integer(int64_t v) { Cell c = make(CellKind::Integer); c.i = v; return c; }
    static Cell real(double v) { Cell c = make(CellKind::Real); c.d = v; return c; }
    static Cell date(double serial) { Cell c = make(CellKind::Date); c.d = serial; return c; }
    static Cell currency(int64_t scaled) { Cell c = make(CellKind::Currency); c.i = scaled; return c; }
    static Cell boolean(bool v) { Cell c = make(CellKind::Boolean); c.i = v ? 1 : 0; return c; }
    static Cell text(std::string_view stored) {
        Cell c = make(CellKind::Text);
        c.p = stored.data();
        c.len = static_cast<uint32_t>(stored.size());
        return c;
    }

    std::string_view textView() const { return {p, len}; }
    bool isNullish() const { return kind == CellKind::Null || kind == CellKind::Empty; }
    bool sameAs(const Cell& other) const;

private:
    static Cell make(CellKind k) {
        Cell c;
        c.i = 0;
        c.len = 0;
        c.kind = k;
        return c;
    }
};
static_assert(sizeof(Cell) == 16);

// Append-only text storage; what it hands out stays put until the arena goes.
class TextArena {
public:
    std::string_view store(std::string_view text) {
        if (text.empty()) return {};  // memcpy from or to no storage is undefined, even of 0 bytes
        if (text.size() > free_) grow(text.size());
        char* at = cursor_;
        std::memcpy(at, text.data(), text.size());
        cursor_ += text.size();
        free_ -= text.size();
        return {at, text.size()};
    }
    void clear() {
        blocks_.clear();
        cursor_ = nullptr;
        free_ = 0;
    }
    std::size_t bytesReserved() const { return reserved_; }

private:
    void grow(std::size_t atLeast);
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* cursor_ = nullptr;
    std::size_t free_ = 0;
    std::size_t reserved_ = 0;
};

struct FieldMeta {
    std::string name;
    FieldType type;
    bool typedByValues = false;  // an expression column: its type comes from what it holds
};

// A column as a driver describes it before the rows come.
struct ColumnDesc {
    std::string name;
    std::string declaredType;         // empty for expressions
    std::optional<FieldType> type{};  // a driver that knows the ADO type itself sets it
};

enum class RowStatus : uint8_t { Unchanged, New, Modified, Deleted, Gone };

// Rows in blocks, so growing never moves a row and never needs twice the memory.
class RecordData {
public:
    static constexpr std::size_t kRowsPerBlock = 1024;

    // Fields and their types; drivers then add rows.
    void defineColumns(const std::vector<ColumnDesc>& columns);
    void defineFields(std::vector<FieldMeta> fields);
    void clear();

    const std::vector<FieldMeta>& fields() const { return fields_; }
    std::size_t width() const { return fields_.size(); }
    std::size_t rowCount() const { return status_.size(); }

    Cell* row(std::size_t r) { return blocks_[r / kRowsPerBlock].get() + (r % kRowsPerBlock) * width(); }
    const Cell* row(std::size_t r) const {
        return blocks_[r / kRowsPerBlock].get() + (r % kRowsPerBlock) * width();
    }

    // A new row of Empty cells.
    Cell* appendRow(RowStatus status = RowStatus::Unchanged) {
        const std::size_t r = status_.size();
        if (r % kRowsPerBlock == 0) addBlock();
        status_.push_back(status);
        return row(r);
    }

    // Driver values. Texts of date columns become dates once, here.
    void putText(Cell& cell, std::size_t column, std::string_view text) {
        if (parsesDates_[column]) {
            if (auto serial = dt::parseSerial(text)) {
                cell = Cell::date(*serial);
                return;
            }
        }
        cell = Cell::text(arena_.store(text));
    }
    std::string_view storeText(std::string_view text) { return arena_.store(text); }

    // After the last row: expression columns take their type from their values.
    void finishFill();

    RowStatus status(std::size_t r) const { return status_[r]; }
    void setStatus(std::size_t r, RowStatus s) { status_[r] = s; }

    // The values a changed row had when read, kept from its first change.
    const Cell* original(std::size_t r) const;
    void keepOriginal(std::size_t r, const std::vector<Cell>& cells);
    void acceptChanges();

    std::size_t memoryUsed() const;

private:
    void addBlock();

    std::vector<FieldMeta> fields_;
    std::vector<uint8_t> parsesDates_;
    std::vector<std::unique_ptr<Cell[]>> blocks_;
    std::vector<RowStatus> status_;
    std::unordered_map<std::size_t, std::vector<Cell>> originals_;
    TextArena arena_;
};

}  // namespace ado
