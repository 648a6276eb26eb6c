/*
 * Holds the parts of the row store that are not inline: defining fields, adding blocks, typing
 * expression columns and tracking changed rows. Fields are defined first, rows are then appended
 * and filled, and finishFill runs after the last row. Text cells point into the arena, so they are
 * good only until clear, which defineFields also calls.
 */
#include "record_data.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace ado {
namespace {

constexpr std::size_t kArenaBlock = 64 * 1024;
// An expression that answered no value at all (no rows, or only Nulls).
constexpr FieldType kUntypedExpression{adVarWChar, 255};

std::size_t characters(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The length test comes first so that only a text with both date and time can pass.
bool isFullDateTime(std::string_view text) { return text.size() == 19 && dt::parseSerial(text).has_value(); }

}  // namespace

// Kinds must match before values do: Integer 1 and Real 1.0 differ. Texts compare by content, not
// by address, and two Nulls count as the same.
bool Cell::sameAs(const Cell& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
        case CellKind::Empty:
        case CellKind::Null: return true;
        case CellKind::Real:
        case CellKind::Date: return d == other.d;
        case CellKind::Text: return textView() == other.textView();
        default: return i == other.i;
    }
}

// Starts a new block and leaves the rest of the current one unused. Older blocks stay where they
// are, which keeps the texts already handed out valid. A text larger than 64 KB gets a block of
// its own size.
void TextArena::grow(std::size_t atLeast) {
    const std::size_t size = std::max(atLeast, kArenaBlock);
    auto block = std::make_unique_for_overwrite<char[]>(size);
    // A stored cell packs the address in 48 bits, as wide as user space on the platforms we build for.
    if ((reinterpret_cast<uintptr_t>(block.get() + size) >> 48) != 0)
        throw std::length_error("text storage beyond 48-bit addresses");
    blocks_.push_back(std::move(block));
    cursor_ = blocks_.back().get();
    free_ = size;
    reserved_ += size;
}

void RecordData::defineColumns(const std::vector<ColumnDesc>& columns) {
    std::vector<FieldMeta> fields;
    fields.reserve(columns.size());
    for (const auto& c : columns) {
        // The driver's own type wins over the declared one; a column with neither is typed by its
        // values in finishFill.
        FieldMeta f{c.name, c.type.value_or(fieldTypeFromDeclared(c.declaredType)),
                    !c.type && c.declaredType.empty()};
        if (f.typedByValues) f.type = kUntypedExpression;
        fields.push_back(std::move(f));
    }
    defineFields(std::move(fields));
}

void RecordData::defineFields(std::vector<FieldMeta> fields) {
    // Old rows go first, since their blocks are laid out for the old width.
    clear();
    fields_ = std::move(fields);
    parsesDates_.clear();
    lastText_.assign(fields_.size(), {});
    // Columns typed by their values are not parsed on arrival: whether they hold dates is known
    // only once all rows are in.
    for (const auto& f : fields_) parsesDates_.push_back(!f.typedByValues && typeGroup(f.type.type) == TypeGroup::Date);
}

void RecordData::clear() {
    blocks_.clear();
    status_.clear();
    originals_.clear();
    arena_.clear();
    // These views point into the arena just cleared; left in place, storeText would compare
    // against freed memory.
    lastText_.assign(fields_.size(), {});
}

// The arrays start uninitialised; appendRow marks each new row's cells Empty. With 3 columns a
// block has 1024 x 3 = 3072 cells.
void RecordData::addBlock() {
    const std::size_t cells = kRowsPerBlock * std::max<std::size_t>(width(), 1);
    blocks_.push_back({std::make_unique_for_overwrite<uint64_t[]>(cells), std::make_unique_for_overwrite<CellKind[]>(cells)});
}

std::vector<Cell> RecordData::cells(std::size_t r) const {
    std::vector<Cell> out;
    out.reserve(width());
    for (std::size_t c = 0; c < width(); ++c) out.push_back(cell(r, c));
    return out;
}

// Takes at most width() cells, and any text among them must already be in this arena.
void RecordData::setCells(std::size_t r, const std::vector<Cell>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) set(r, c, cells[c]);
}

// Text outranks real, and real outranks integer: a column of 1 and 2.5 becomes adDouble. Nulls
// have no say, and a column of nothing else keeps the type defineColumns gave it.
void RecordData::finishFill() {
    for (std::size_t f = 0; f < width(); ++f) {
        FieldMeta& meta = fields_[f];
        if (!meta.typedByValues) continue;
        bool anyText = false, anyReal = false, anyInteger = false, allDateTimes = true, wide = false;
        std::size_t longest = 0;
        for (std::size_t r = 0; r < rowCount(); ++r) {
            const Cell c = cell(r, f);
            switch (c.kind) {
                case CellKind::Text:
                    anyText = true;
                    longest = std::max(longest, characters(c.textView()));
                    allDateTimes = allDateTimes && isFullDateTime(c.textView());
                    break;
                case CellKind::Real: anyReal = true; break;
                case CellKind::Integer:
                    anyInteger = true;
                    // One value outside 32 bits, such as 3000000000, makes the whole column
                    // adBigInt.
                    wide = wide || c.i > std::numeric_limits<int32_t>::max() || c.i < std::numeric_limits<int32_t>::min();
                    break;
                default: break;
            }
        }
        // A single text of another form keeps the whole column as text. anyText is needed too,
        // because allDateTimes stays true when no text was seen.
        if (anyText && !anyReal && !anyInteger && allDateTimes) {
            meta.type = {adDBTimeStamp, 16};
            for (std::size_t r = 0; r < rowCount(); ++r) {
                const Cell c = cell(r, f);
                if (c.kind == CellKind::Text) set(r, f, Cell::date(*dt::parseSerial(c.textView())));
            }
        } else if (anyText) {
            // Measured in characters, and at least 1 even when all texts are empty.
            meta.type = {adVarWChar, static_cast<long>(std::max<std::size_t>(longest, 1))};
        } else if (anyReal) {
            meta.type = {adDouble, 8};
        } else if (anyInteger) {
            meta.type = wide ? FieldType{adBigInt, 8} : FieldType{adInteger, 4};
        }
    }
}

// Answers null for a row with nothing kept. The pointer leads to the row's cells in column order
// and holds until acceptChanges or clear.
const Cell* RecordData::original(std::size_t r) const {
    auto it = originals_.find(r);
    return it == originals_.end() ? nullptr : it->second.data();
}

// try_emplace ignores a second call for the same row, so later edits don't replace the values
// first read.
void RecordData::keepOriginal(std::size_t r, const std::vector<Cell>& cells) {
    originals_.try_emplace(r, cells);
}

void RecordData::acceptChanges() {
    originals_.clear();
    for (auto& s : status_) {
        // Deleted rows are marked Gone rather than removed, so the numbers of the other rows stay
        // the same.
        if (s == RowStatus::Deleted) s = RowStatus::Gone;
        else if (s != RowStatus::Gone) s = RowStatus::Unchanged;
    }
}

// Counts whole blocks, filled or not: 2 blocks of 5 columns take 2 x 1024 x 5 x 9 = 92160 bytes.
// Kept originals and field descriptions are not included.
std::size_t RecordData::memoryUsed() const {
    return blocks_.size() * kRowsPerBlock * width() * (sizeof(uint64_t) + sizeof(CellKind)) + status_.capacity() +
           arena_.bytesReserved();
}

}  // namespace ado
