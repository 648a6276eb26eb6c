/*
 * Converts Variants to CBOR items and back, recursing through records and arrays. On the way out
 * writeVariant() picks a form by type, and containers call writeArgs(), which calls writeVariant()
 * for each element. On the way in readVariant() looks at the next item's kind: plain items become
 * values directly, and an array goes through readTagged(), whose first part says what the rest
 * mean. The readers share one CborReader, so parts must be read in exactly the order they were
 * written; a writer and its reader have to change together.
 */
#include "codec.h"

#include <limits>

namespace automation::channel {

namespace {

constexpr int kTagRecord = static_cast<int>(VarType::UserDefinedType);
constexpr int kTagArray = static_cast<int>(VarType::Array);

// `parts` counts the tag itself, and the caller must write parts - 1 more items.
void writeTag(CborWriter& out, VarType type, std::size_t parts) {
    out.array(parts);
    out.natural(static_cast<uint64_t>(type));
}

// Four parts: tag, type name, field names, values. The names form an array of their own ahead of
// the values, so the reader can compare the two counts before decoding a value.
void writeRecord(CborWriter& out, const Record& record, ObjectMarshal& marshal) {
    writeTag(out, VarType::UserDefinedType, 4);
    out.text(record.typeName);
    out.array(record.names.size());
    for (const auto& name : record.names) out.text(name);
    writeArgs(out, record.values, marshal);
}

void writeArray(CborWriter& out, const Array& array, ObjectMarshal& marshal) {
    writeTag(out, VarType::Array, 4);
    out.natural(static_cast<uint64_t>(array.elementType));
    out.integer(array.lowerBound);
    writeArgs(out, array.elements, marshal);
}

void writeObject(CborWriter& out, const ObjectRef& object, ObjectMarshal& marshal) {
    // No object is the tag alone, 1 part; otherwise owner and handle make it 3, and a type name 4.
    // readObject() tells these apart by the size.
    if (!object) return writeTag(out, VarType::Object, 1);
    const ObjectToken token = marshal.exportObject(object);
    writeTag(out, VarType::Object, token.typeName.empty() ? 3 : 4);
    out.natural(static_cast<uint64_t>(token.owner));
    out.natural(token.handle);
    if (!token.typeName.empty()) out.text(token.typeName);
}

Variant readRecord(Parts& parts, ObjectMarshal& marshal) {
    Record record(std::string(parts.next().text()));
    Parts names(parts.next());
    // These views point into the payload, which outlasts this function; the copies are made when
    // the fields are added.
    std::vector<std::string_view> fields;
    fields.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) fields.push_back(names.next().text());
    // Ends the names before the values open, as both Parts move the same reader.
    names.end();
    Parts values(parts.next());
    if (values.size() != fields.size()) malformed("record fields and values differ");
    for (const auto field : fields) record.add(std::string(field), readVariant(values.next(), marshal));
    values.end();
    return Variant(std::move(record));
}

Variant readArray(Parts& parts, ObjectMarshal& marshal) {
    // The upper bound leaves the array tag itself out as an element type.
    const auto elementType = static_cast<VarType>(parts.next().integer(0, kTagArray - 1));
    const auto lower = static_cast<int32_t>(
        parts.next().integer(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    std::vector<Variant> elements;
    readArgs(parts.next(), marshal, elements);
    return Variant(Array(elementType, lower, std::move(elements)));
}

Variant readObject(Parts& parts, ObjectMarshal& marshal) {
    if (parts.size() == 1) return Variant::nothing();
    ObjectToken token;
    token.owner = static_cast<Owner>(parts.next().integer(0, 1));
    token.handle = static_cast<uint64_t>(parts.next().integer(1, std::numeric_limits<int64_t>::max()));
    if (parts.size() > 3) token.typeName = std::string(parts.next().text());
    return Variant(marshal.importObject(token));
}

}  // namespace

void writeVariant(CborWriter& out, const Variant& v, ObjectMarshal& marshal) {
    // The plain kinds most arguments are, before the kind is worked out.
    if (const auto* text = v.get_if<std::string>()) return out.text(*text);
    if (const auto* number = v.get_if<int32_t>()) return out.integer(*number);
    // Arrays are taken here since the switch has no case for them and would end in the raise
    // below.
    if (v.isArray()) return writeArray(out, v.asArray(), marshal);
    switch (v.type()) {
        case VarType::Empty:
        case VarType::Null:
        case VarType::Error: return writeTag(out, v.type(), 1);
        case VarType::Boolean: return out.boolean(*v.get_if<bool>());
        case VarType::Integer:
            // Tagged because a bare integer reads back as Long: Integer 5 goes out as [Integer,
            // 5]. Single is tagged likewise, since a bare float reads back as Double.
            writeTag(out, VarType::Integer, 2);
            return out.integer(*v.get_if<int16_t>());
        case VarType::Long: return out.integer(*v.get_if<int32_t>());
        case VarType::Single:
            writeTag(out, VarType::Single, 2);
            return out.number(*v.get_if<float>());
        case VarType::Double: return out.number(*v.get_if<double>());
        case VarType::Currency:
            writeTag(out, VarType::Currency, 2);
            return out.integer(v.get_if<Currency>()->scaled);
        case VarType::Date:
            writeTag(out, VarType::Date, 2);
            return out.number(v.get_if<Date>()->serial);
        case VarType::String: return out.text(v.asString());
        case VarType::Object: return writeObject(out, v.asObject(), marshal);
        case VarType::UserDefinedType: return writeRecord(out, v.asRecord(), marshal);
        default: break;
    }
    raise(errTypeMismatch, "A value of this kind cannot cross to another process");
}

void writeArgs(CborWriter& out, const Args& args, ObjectMarshal& marshal) {
    out.array(args.size());
    for (const auto& v : args) writeVariant(out, v, marshal);
}

namespace {

Variant readTaggedParts(Parts& parts, ObjectMarshal& marshal) {
    if (parts.size() == 0) malformed("value expected");
    switch (parts.next().integer(0, kTagArray)) {
        case static_cast<int>(VarType::Empty): return Variant();
        case static_cast<int>(VarType::Null): return Variant::null();
        // Error is written as a bare tag with no further detail, so it comes back as the missing
        // value.
        case static_cast<int>(VarType::Error): return Variant::missing();
        case static_cast<int>(VarType::Integer): return Variant(static_cast<int16_t>(parts.next().integer(INT16_MIN, INT16_MAX)));
        case static_cast<int>(VarType::Single): return Variant(static_cast<float>(parts.next().number()));
        case static_cast<int>(VarType::Currency): return Variant(Currency{parts.next().integer(INT64_MIN, INT64_MAX)});
        case static_cast<int>(VarType::Date): return Variant(Date{parts.next().number()});
        case static_cast<int>(VarType::Object): return readObject(parts, marshal);
        case kTagRecord: return readRecord(parts, marshal);
        case kTagArray: return readArray(parts, marshal);
        default: malformed("unknown value kind");
    }
}

Variant readTagged(CborReader& in, ObjectMarshal& marshal) {
    Parts parts(in);
    Variant value = readTaggedParts(parts, marshal);
    // Skips parts the case above did not read, so a longer array still decodes, and closes the
    // nesting level.
    parts.end();
    return value;
}

}  // namespace

Variant readVariant(CborReader& in, ObjectMarshal& marshal) {
    switch (in.peek()) {
        case CborReader::Kind::Boolean: return Variant(in.boolean());
        case CborReader::Kind::Natural:
        // A bare integer is a Long, so one outside 32 bits, such as 3000000000, is refused rather
        // than widened.
        case CborReader::Kind::Negative: return Variant(static_cast<int32_t>(in.integer(INT32_MIN, INT32_MAX)));
        case CborReader::Kind::Float: return Variant(in.number());
        case CborReader::Kind::Text: return Variant(in.text());
        case CborReader::Kind::Array: return readTagged(in, marshal);
    }
    malformed("value expected");
}

void readArgs(CborReader& in, ObjectMarshal& marshal, Args& args) {
    args.clear();
    const std::size_t count = in.array();
    // array() has already capped count by the bytes and the budget left, so the reservation is
    // bounded by the frame and not by the claimed length.
    args.reserve(count);
    for (std::size_t i = 0; i < count; ++i) args.push_back(readVariant(in, marshal));
    in.leave();
}

Variant decodeVariant(std::span<const uint8_t> payload, ObjectMarshal& marshal) {
    CborReader in(payload);
    Variant value = readVariant(in, marshal);
    // Without this, bytes after the value would go unnoticed.
    in.finish();
    return value;
}

}  // namespace automation::channel
