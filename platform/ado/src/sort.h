#pragma once
// ADO sort keys: "FIELD [ASC|DESC], ...".
#include <string_view>
#include <vector>

#include "record_data.h"

namespace ado {

struct SortKey {
    std::size_t field;
    bool descending;
};

// Raises 3001 on a malformed text and 3265 on an unknown field; "" answers no keys.
std::vector<SortKey> parseSort(std::string_view text, const std::vector<FieldMeta>& fields);

// Orders row numbers by the keys; rows that compare equal keep their order.
void sortRows(std::vector<uint32_t>& rows, const std::vector<SortKey>& keys, const RecordData& data);

}  // namespace ado
