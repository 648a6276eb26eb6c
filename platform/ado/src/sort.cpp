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

SortKey key(std::string_view item, const std::vector<FieldMeta>& fields) {
    bool descending = false;
    auto endsWith = [&](std::string_view word) {
        if (item.size() <= word.size() || !sql::equalsNoCase(item.substr(item.size() - word.size()), word)) return false;
        const char before = item[item.size() - word.size() - 1];
        if (!std::isspace(static_cast<unsigned char>(before)) && before != ']') return false;
        item = trimmed(item.substr(0, item.size() - word.size()));
        return true;
    };
    if (endsWith("DESC")) descending = true;
    else endsWith("ASC");
    std::string name(item);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    if (name.empty()) err::badArguments();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (automation::equalsText(fields[i].name, name)) return {i, descending};
    err::itemNotFound();
}

}  // namespace

std::vector<SortKey> parseSort(std::string_view text, const std::vector<FieldMeta>& fields) {
    std::vector<SortKey> keys;
    if (trimmed(text).empty()) return keys;
    for (auto item : items(text)) keys.push_back(key(item, fields));
    return keys;
}

void sortRows(std::vector<uint32_t>& rows, const std::vector<SortKey>& keys, const RecordData& data) {
    if (keys.empty()) return;
    std::stable_sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) {
        const Cell* ra = data.row(a);
        const Cell* rb = data.row(b);
        for (const auto& k : keys) {
            const int c = compareCells(ra[k.field], rb[k.field]);
            if (c != 0) return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

}  // namespace ado
