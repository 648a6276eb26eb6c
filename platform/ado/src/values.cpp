/*
 * Translates between stored cells and Variants, letting the field's ADO type decide and falling
 * back on the cell's own kind when the two disagree. Reading goes through toVariant, which picks a
 * helper by type group. Writing goes through fromVariant, which settles Null and unsupported kinds
 * first, then lets convert do the work and turns a conversion error into the one "multiple-step"
 * error. Texts written this way live in the RecordData passed in. The rest binds cells as driver
 * parameters and orders them.
 */
#include "values.h"

#include <automation/com_error.h>
#include <automation/convert.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "errors.h"

namespace ado {
namespace {

using automation::Variant;

// An Integer prints exactly; a Real keeps 15 significant digits, so 0.1 + 0.2 reads "0.3". The
// longest such output, with sign and exponent, fits the 32 bytes.
std::string numberText(const Cell& c) {
    if (c.kind == CellKind::Integer) return std::to_string(c.i);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", c.d);
    return buffer;
}

// The cell's own kind, when the field's type does not say otherwise.
Variant natural(const Cell& c) {
    switch (c.kind) {
        case CellKind::Empty: return Variant();
        case CellKind::Null: return Variant::null();
        case CellKind::Integer:
            // A whole number outside 32 bits becomes a Double: 3000000000 does not fit int32_t.
            if (c.i >= std::numeric_limits<int32_t>::min() && c.i <= std::numeric_limits<int32_t>::max())
                return Variant(static_cast<int32_t>(c.i));
            return Variant(static_cast<double>(c.i));
        case CellKind::Real: return Variant(c.d);
        case CellKind::Text: return Variant(c.textView());
        case CellKind::Date: return Variant(automation::Date{c.d});
        case CellKind::Currency: return Variant(automation::Currency{c.i});
        case CellKind::Boolean: return Variant(c.i != 0);
    }
    return Variant();
}

// Currency holds a scaled integer, so 125000 gives 12.5. The cast comes before the division to
// keep the fraction.
double numberOf(const Cell& c) {
    switch (c.kind) {
        case CellKind::Integer:
        case CellKind::Boolean: return static_cast<double>(c.i);
        case CellKind::Currency: return static_cast<double>(c.i) / automation::Currency::scale;
        default: return c.d;
    }
}

bool isNumberCell(const Cell& c) {
    return c.kind == CellKind::Integer || c.kind == CellKind::Real || c.kind == CellKind::Currency ||
           c.kind == CellKind::Boolean;
}

// Small types answer 16 bits when the number fits; otherwise natural picks 32 bits or a Double.
// BIGINT and unsigned int answer a Double even for 5, so the Variant's type does not vary from row
// to row.
Variant wholeValue(const Cell& c, DataTypeEnum type) {
    if (c.kind != CellKind::Integer) return natural(c);
    const bool small = type == adSmallInt || type == adTinyInt || type == adUnsignedTinyInt;
    if (small && c.i >= std::numeric_limits<int16_t>::min() && c.i <= std::numeric_limits<int16_t>::max())
        return Variant(static_cast<int16_t>(c.i));
    // No 64-bit whole Variant: BIGINT answers a Double, exact up to 2^53.
    if (type == adBigInt || type == adUnsignedBigInt || type == adUnsignedInt) return Variant(static_cast<double>(c.i));
    return natural(c);
}

// A Currency cell in a Currency field hands over its scaled integer untouched; going through a
// double could lose digits of large amounts.
Variant decimalValue(const Cell& c, DataTypeEnum type) {
    if (!isNumberCell(c)) return natural(c);
    if (type == adCurrency)
        return c.kind == CellKind::Currency ? Variant(automation::Currency{c.i})
                                            : Variant(automation::Currency::fromDouble(numberOf(c)));
    if (type == adSingle) return Variant(static_cast<float>(numberOf(c)));
    return Variant(numberOf(c));
}

// Being noreturn lets fromVariant end in a call to this without returning a Cell.
[[noreturn]] void doesNotFit() { err::raise(err::kMultipleStep, "Multiple-step operation generated errors. Check each status value."); }

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" is two bytes but counts
// as one. Field sizes are compared with this count, not with bytes.
std::size_t characters(std::string_view utf8) {
    std::size_t n = 0;
    for (char ch : utf8) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

bool limitsLength(DataTypeEnum t) { return t == adVarWChar || t == adVarChar || t == adWChar || t == adChar; }

int64_t wholeNumber(const Variant& v, DataTypeEnum type) {
    switch (type) {
        case adSmallInt: return automation::CInt(v);
        case adInteger: return automation::CLng(v);
        case adTinyInt:
        case adUnsignedTinyInt: {
            const int16_t n = automation::CInt(v);
            // CInt has already refused what 16 bits cannot hold; this narrows to one byte. 200
            // overflows adTinyInt but passes as adUnsignedTinyInt, and -1 the other way round.
            const int low = type == adTinyInt ? -128 : 0, high = type == adTinyInt ? 127 : 255;
            if (n < low || n > high) automation::raise(automation::errOverflow);
            return n;
        }
        default: {
            // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
            const double d = automation::roundHalfEven(automation::CDbl(v));
            // The upper bound is exclusive because 2^63 is a double but not an int64_t, and
            // casting it would be undefined. Written as a negated range, the test also catches
            // NaN, which fails both comparisons.
            if (!(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)) automation::raise(automation::errOverflow);
            return static_cast<int64_t>(d);
        }
    }
}

Cell convert(const Variant& v, std::size_t column, RecordData& storage) {
    const FieldMeta& field = storage.fields()[column];
    const DataTypeEnum type = field.type.type;
    switch (typeGroup(type)) {
        case TypeGroup::Text: {
            const std::string s = automation::CStr(v);
            // The length is checked before storeText, so a text that is too long is refused
            // without being stored. A definedSize of zero or less means no limit.
            if (limitsLength(type) && field.type.definedSize > 0 &&
                characters(s) > static_cast<std::size_t>(field.type.definedSize))
                doesNotFit();
            return Cell::text(storage.storeText(s, column));
        }
        case TypeGroup::Whole: return Cell::integer(wholeNumber(v, type));
        case TypeGroup::Decimal:
            if (type == adCurrency) return Cell::currency(automation::CCur(v).scaled);
            if (type == adSingle) return Cell::real(automation::CSng(v));
            return Cell::real(automation::CDbl(v));
        case TypeGroup::Date: return Cell::date(automation::CDate(v).serial);
        case TypeGroup::Boolean: return Cell::boolean(automation::CBool(v));
        case TypeGroup::Other: break;
    }
    return Cell::text(storage.storeText(automation::CStr(v), column));
}

}  // namespace

Variant toVariant(const Cell& c, const FieldMeta& field) {
    if (c.isNullish()) return natural(c);
    const DataTypeEnum type = field.type.type;
    switch (typeGroup(type)) {
        // In a text field a stored number reads as text, so Integer 7 gives "7"; Currency keeps
        // its own type.
        case TypeGroup::Text: return isNumberCell(c) && c.kind != CellKind::Currency ? Variant(numberText(c)) : natural(c);
        case TypeGroup::Whole: return wholeValue(c, type);
        case TypeGroup::Decimal: return decimalValue(c, type);
        case TypeGroup::Boolean: return isNumberCell(c) ? Variant(numberOf(c) != 0) : natural(c);
        default: return natural(c);
    }
}

Cell fromVariant(const Variant& value, std::size_t column, RecordData& storage) {
    // Empty is stored as Null, so the difference between the two is lost on the way in.
    if (value.isNull() || value.isEmpty()) return Cell::null();
    if (value.isObject() || value.isRecord() || value.isArray() || value.isMissing()) doesNotFit();
    try {
        return convert(value, column, storage);
    } catch (const automation::ComError&) {
        doesNotFit();
    }
}

driver::Param toParam(const Cell& c) {
    using Kind = driver::Param::Kind;
    switch (c.kind) {
        case CellKind::Integer:
        case CellKind::Boolean: return {Kind::Integer, c.i, 0, {}};
        case CellKind::Real: return {Kind::Real, 0, c.d, {}};
        // Bound as the real amount, not the scaled integer: 125000 goes out as 12.5.
        case CellKind::Currency: return {Kind::Real, 0, numberOf(c), {}};
        case CellKind::Date: return {Kind::DateTime, 0, c.d, {}};
        // The text is copied, so the parameter does not depend on the cell's storage.
        case CellKind::Text: return {Kind::Text, 0, 0, std::string(c.textView())};
        default: return {};
    }
}

int orderRank(const Cell& c) { return c.isNullish() ? 0 : c.kind == CellKind::Text ? 2 : 1; }

double orderNumber(const Cell& c) { return c.kind == CellKind::Date ? c.d : numberOf(c); }

int compareCells(const Cell& a, const Cell& b) {
    const int ra = orderRank(a), rb = orderRank(b);
    // Different ranks settle the order without looking at values, so a number sorts before a text
    // whatever either holds.
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    if (ra == 2) return automation::compareText(a.textView(), b.textView());
    // Two Integers are compared as 64-bit values; as doubles, 2^53 and 2^53 + 1 would come out
    // equal.
    if (a.kind == CellKind::Integer && b.kind == CellKind::Integer) return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
    const double x = orderNumber(a), y = orderNumber(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace ado
