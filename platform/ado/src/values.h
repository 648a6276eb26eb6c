#pragma once
// Stored cells to Variants and back, by the field's ADO type.
#include <automation/variant.h>

#include "driver.h"
#include "record_data.h"

namespace ado {

automation::Variant toVariant(const Cell& cell, const FieldMeta& field);

// Converts a value for a column's field; raises -2147217887 when it does not fit the field's type or
// size. Texts are kept in `storage`.
Cell fromVariant(const automation::Variant& value, std::size_t column, RecordData& storage);

// The value as the batch save binds it.
driver::Param toParam(const Cell& cell);

// Orders two cells of one field: Nulls first, numbers by value, texts without regard to case.
int compareCells(const Cell& a, const Cell& b);
// The two parts of that order: 0 Null or Empty, 1 a number or date, 2 a text; and the value a
// number or date is ordered by.
int orderRank(const Cell& c);
double orderNumber(const Cell& c);

}  // namespace ado
