#pragma once
// The rows of a recordset, stored compactly: 9 bytes per value, texts in an arena of large
// blocks, field descriptions shared by all rows. A Cell is one value as read or written.
#include <algorithm>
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

// Append-only text storage; what it hands out stays put until the arena goes. A text of
// kLongText bytes or more carries its length in the 8 bytes before it, since a stored cell
// keeps only 16 bits of length.
class TextArena {
public:
    static constexpr std::size_t kLongText = 0xFFFF;

    std::string_view store(std::string_view text) {
        if (text.empty()) return {};  // memcpy from or to no storage is undefined, even of 0 bytes
        const std::size_t prefix = text.size() >= kLongText ? sizeof(uint64_t) : 0;
        if (text.size() + prefix > free_) grow(text.size() + prefix);
        if (prefix) {
            const uint64_t size = text.size();
            std::memcpy(cursor_, &size, sizeof size);
        }
        char* at = cursor_ + prefix;
        std::memcpy(at, text.data(), text.size());
        cursor_ += text.size() + prefix;
        free_ -= text.size() + prefix;
        return {at, text.size()};
    }
    void clear() {
        blocks_.clear();
        cursor_ = nullptr;
        free_ = 0;
        reserved_ = 0;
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

// Rows in blocks of kRowsPerBlock, so growing never moves a row and never needs twice the
// memory. A block keeps each column's values together: 8 bytes of value and 1 byte of kind
// per cell, a text as its arena address and length packed in the 8 bytes.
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

    Cell cell(std::size_t r, std::size_t column) const {
        const Block& b = blocks_[r / kRowsPerBlock];
        const std::size_t at = column * kRowsPerBlock + r % kRowsPerBlock;
        return decode(b.kinds[at], b.values[at]);
    }
    // A text cell must hold a text this recordset stored (storeText, putText).
    void set(std::size_t r, std::size_t column, const Cell& c) {
        Block& b = blocks_[r / kRowsPerBlock];
        const std::size_t at = column * kRowsPerBlock + r % kRowsPerBlock;
        b.kinds[at] = c.kind;
        b.values[at] = encode(c);
    }
    std::vector<Cell> cells(std::size_t r) const;
    void setCells(std::size_t r, const std::vector<Cell>& cells);

    // One column of one block's rows, for scans over many rows.
    struct Slice {
        const CellKind* kinds;
        const uint64_t* values;
    };
    Slice slice(std::size_t blockIndex, std::size_t column) const {
        const Block& b = blocks_[blockIndex];
        return {b.kinds.get() + column * kRowsPerBlock, b.values.get() + column * kRowsPerBlock};
    }
    static Cell decode(CellKind kind, uint64_t value) {
        Cell c = Cell::empty();
        c.kind = kind;
        if (kind == CellKind::Text) {
            c.p = reinterpret_cast<const char*>(static_cast<uintptr_t>(value >> kLengthBits));
            c.len = static_cast<uint32_t>(value & kLengthMask);
            if (c.len == TextArena::kLongText) {
                uint64_t size = 0;
                std::memcpy(&size, c.p - sizeof size, sizeof size);
                c.len = static_cast<uint32_t>(size);
            }
        } else {
            c.i = static_cast<int64_t>(value);
        }
        return c;
    }

    // A new row of Empty cells; answers its number.
    std::size_t appendRow(RowStatus status = RowStatus::Unchanged) {
        const std::size_t r = status_.size();
        if (r % kRowsPerBlock == 0) addBlock();
        status_.push_back(status);
        Block& b = blocks_.back();
        for (std::size_t c = 0; c < width(); ++c) b.kinds[c * kRowsPerBlock + r % kRowsPerBlock] = CellKind::Empty;
        return r;
    }

    // Driver values. Texts of date columns become dates once, here.
    void putText(Cell& cell, std::size_t column, std::string_view text) {
        if (parsesDates_[column]) {
            if (auto serial = dt::parseSerial(text)) {
                cell = Cell::date(*serial);
                return;
            }
        }
        cell = Cell::text(storeText(text, column));
    }
    std::string_view storeText(std::string_view text) { return arena_.store(text); }
    // Rows often repeat the row above (the lines of one document): a column's text equal to the
    // one it stored last shares its bytes.
    std::string_view storeText(std::string_view text, std::size_t column) {
        std::string_view& last = lastText_[column];
        if (last.size() != text.size() || last != text) last = arena_.store(text);
        return last;
    }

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
    static constexpr unsigned kLengthBits = 16;
    static constexpr uint64_t kLengthMask = (uint64_t{1} << kLengthBits) - 1;

    struct Block {
        std::unique_ptr<uint64_t[]> values;
        std::unique_ptr<CellKind[]> kinds;
    };

    static uint64_t encode(const Cell& c) {
        if (c.kind != CellKind::Text) return static_cast<uint64_t>(c.i);
        const uint64_t length = std::min<uint64_t>(c.len, TextArena::kLongText);
        return (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(c.p)) << kLengthBits) | length;
    }
    void addBlock();

    std::vector<FieldMeta> fields_;
    std::vector<uint8_t> parsesDates_;
    std::vector<std::string_view> lastText_;  // per column, in the arena
    std::vector<Block> blocks_;
    std::vector<RowStatus> status_;
    std::unordered_map<std::size_t, std::vector<Cell>> originals_;
    TextArena arena_;
};

}  // namespace ado
