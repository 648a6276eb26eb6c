#pragma once
// ADO filter criteria: "FIELD op value" joined with AND and OR, with parentheses.
// Operators = <> < > <= >= LIKE; values 'text', #date#, numbers and NULL; LIKE takes * or %
// for any run of characters. Texts compare without regard to case.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "record_data.h"

namespace ado {

class RowFilter {
public:
    // Raises 3001 on a malformed criteria text and 3265 on an unknown field.
    static std::unique_ptr<RowFilter> compile(std::string_view criteria, const std::vector<FieldMeta>& fields);
    virtual ~RowFilter() = default;
    // Keeps, in their order, the rows that pass.
    virtual void keep(std::vector<uint32_t>& rows, const RecordData& data) const = 0;
};

}  // namespace ado
