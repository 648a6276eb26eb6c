/*
 * Turns an ADO sort text into field indexes and directions, then orders row numbers by them.
 * parseSort splits the text at commas and resolves each item against the field list. sortRows
 * first works out comparable values for the key columns, sorts small items that carry the first
 * key with them, and writes the row numbers back; the rows' data is not moved.
 */
#include "sort.h"

#include <automation/convert.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "ado/sql_tokenizer.h"
#include "errors.h"
#include "values.h"

namespace ado {
namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Splits at commas outside brackets.
std::vector<std::string_view> items(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    bool bracket = false;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // The pass at i == text.size() closes the last item. "a,,b" gives an empty item in the
        // middle, which key refuses.
        if (i == text.size() || (text[i] == ',' && !bracket)) {
            out.push_back(trimmed(text.substr(start, i - start)));
            start = i + 1;
        } else if (text[i] == '[') {
            bracket = true;
        } else if (text[i] == ']') {
            bracket = false;
        }
    }
    return out;
}

// Strips the direction word from the end, then the brackets, and looks the rest up by name. The
// first field that matches wins.
SortKey key(std::string_view item, const std::vector<FieldMeta>& fields) {
    bool descending = false;
    auto endsWith = [&](std::string_view word) {
        // An item that is nothing but the word is a field name, so "DESC" sorts by a field called
        // DESC.
        if (item.size() <= word.size() || !sql::equalsNoCase(item.substr(item.size() - word.size()), word)) return false;
        const char before = item[item.size() - word.size() - 1];
        // The word must stand apart: "[Name]DESC" has a direction, while "PRODESC" is a name as a
        // whole.
        if (!std::isspace(static_cast<unsigned char>(before)) && before != ']') return false;
        item = trimmed(item.substr(0, item.size() - word.size()));
        return true;
    };
    if (endsWith("DESC")) descending = true;
    else endsWith("ASC");
    std::string name(item);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    // Also catches "[]", which is empty once its brackets are gone.
    if (name.empty()) err::badArguments();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (automation::equalsText(fields[i].name, name)) return {i, descending};
    err::itemNotFound();
}

}  // namespace

std::vector<SortKey> parseSort(std::string_view text, const std::vector<FieldMeta>& fields) {
    std::vector<SortKey> keys;
    // Tested before splitting, because items answers one empty item even for an empty text.
    if (trimmed(text).empty()) return keys;
    for (auto item : items(text)) keys.push_back(key(item, fields));
    return keys;
}

namespace {

// One sort column's order, worked out once per row rather than at every comparison: its rank,
// its number (exact for whole numbers) and its text folded to lower case.
struct ColumnOrder {
    // The vectors are indexed by row number, not by place in the view, so they span the whole of
    // data; entries of rows outside the view stay zero and are not read.
    std::vector<uint8_t> rank;
    std::vector<uint8_t> whole;
    std::vector<int64_t> integer;
    std::vector<double> number;
    std::vector<std::string> text;

    ColumnOrder(const std::vector<uint32_t>& rows, std::size_t field, const RecordData& data)
        : rank(data.rowCount()), whole(data.rowCount()), integer(data.rowCount()), number(data.rowCount()) {
        for (uint32_t r : rows) {
            const Cell cell = data.cell(r, field);
            rank[r] = static_cast<uint8_t>(orderRank(cell));
            if (rank[r] == 1) {
                // Whole numbers keep their integer beside the double, because a double cannot tell
                // 9007199254740993 from 9007199254740992.
                whole[r] = cell.kind == CellKind::Integer;
                if (whole[r]) integer[r] = cell.i;
                number[r] = orderNumber(cell);
            } else if (rank[r] == 2) {
                // Sized at the first text cell, so a column without text costs no strings.
                if (text.empty()) text.resize(data.rowCount());
                text[r] = automation::toLowerText(cell.textView());
            }
        }
    }

    // As compareCells compares the two rows' cells.
    int compare(uint32_t a, uint32_t b) const {
        // The rank decides between cells of different sorts; values are compared within one rank,
        // and two cells of rank 0 are equal.
        if (rank[a] != rank[b]) return rank[a] < rank[b] ? -1 : 1;
        if (rank[a] == 0) return 0;
        if (rank[a] == 2) return text[a].compare(text[b]);
        if (whole[a] && whole[b]) return integer[a] < integer[b] ? -1 : integer[a] > integer[b] ? 1 : 0;
        return number[a] < number[b] ? -1 : number[a] > number[b] ? 1 : 0;
    }
};

// A row with its first key's rank and number beside it, so the sort's most frequent comparison
// reads the item it moves rather than columns elsewhere.
struct Item {
    // The member to read depends on whole, so both must be set together.
    union {
        int64_t integer;  // whole
        double number;    // otherwise
    };
    uint32_t row;
    uint8_t rank;
    bool whole;
};

// As ColumnOrder::compare, for the numbers; texts are compared by the column.
int compareItems(const Item& a, const Item& b, const ColumnOrder& column) {
    if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
    if (a.rank == 0) return 0;
    if (a.rank == 2) return column.compare(a.row, b.row);
    if (a.whole && b.whole) return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
    const double x = a.whole ? static_cast<double>(a.integer) : a.number;
    const double y = b.whole ? static_cast<double>(b.integer) : b.number;
    return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace

void sortRows(std::vector<uint32_t>& rows, const std::vector<SortKey>& keys, const RecordData& data) {
    // Without keys the rows keep the order they came in.
    if (keys.empty()) return;
    std::vector<ColumnOrder> orders;
    orders.reserve(keys.size());
    for (const auto& k : keys) orders.emplace_back(rows, k.field, data);
    const ColumnOrder& first = orders.front();
    std::vector<Item> items(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const uint32_t r = rows[i];
        Item& item = items[i];
        item.row = r;
        item.rank = first.rank[r];
        item.whole = first.whole[r] != 0;
        if (item.whole) item.integer = first.integer[r];
        else item.number = first.number[r];
    }
    const bool firstDescending = keys.front().descending;
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        const int c = compareItems(a, b, first);
        // Descending turns the test round instead of reversing the result, so equal rows keep
        // their order in both directions.
        if (c != 0) return firstDescending ? c > 0 : c < 0;
        // Later keys are looked at when the first one ties, and they read the columns by row
        // number.
        for (std::size_t i = 1; i < keys.size(); ++i) {
            const int d = orders[i].compare(a.row, b.row);
            if (d != 0) return keys[i].descending ? d > 0 : d < 0;
        }
        return false;
    });
    for (std::size_t i = 0; i < items.size(); ++i) rows[i] = items[i].row;
}

}  // namespace ado
