#include "codec.h"

#include <limits>

namespace automation::channel {

namespace {

constexpr int kTagRecord = static_cast<int>(VarType::UserDefinedType);
constexpr int kTagArray = static_cast<int>(VarType::Array);
// Each Variant level is two CBOR levels; values this deep come only from a hostile peer, and the
// parser recurses per level.
constexpr std::size_t kMaxDepth = 128;
// The most one frame may spend on its values (see BoundedDom): a few tens of megabytes at worst.
constexpr std::size_t kMaxFrameCost = std::size_t{1} << 18;

void writeTag(CborWriter& out, VarType type, std::size_t parts) {
    out.array(parts);
    out.natural(static_cast<uint64_t>(type));
}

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
    if (!object) return writeTag(out, VarType::Object, 1);
    const ObjectToken token = marshal.exportObject(object);
    writeTag(out, VarType::Object, token.typeName.empty() ? 3 : 4);
    out.natural(static_cast<uint64_t>(token.owner));
    out.natural(token.handle);
    if (!token.typeName.empty()) out.text(token.typeName);
}

const Json& item(const Json& j, std::size_t index) {
    if (index >= j.size()) malformed("value too short");
    return j[index];
}

// An integer within [low, high]; high is never negative here.
int64_t integer(const Json& j, int64_t low, int64_t high) {
    if (j.is_number_unsigned()) {
        const auto v = j.get<uint64_t>();
        if (v <= static_cast<uint64_t>(high)) return static_cast<int64_t>(v);
    } else if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        if (v >= low && v <= high) return v;
    }
    malformed("integer out of range");
}

double number(const Json& j) {
    if (!j.is_number()) malformed("number expected");
    return j.get<double>();
}

const std::string& text(const Json& j) {
    if (!j.is_string()) malformed("text expected");
    return j.get_ref<const std::string&>();
}

const Json& list(const Json& j) {
    if (!j.is_array()) malformed("array expected");
    return j;
}

Variant decodeRecord(const Json& j, ObjectMarshal& marshal) {
    Record record(text(item(j, 1)));
    const Json& names = list(item(j, 2));
    const Json& values = list(item(j, 3));
    if (names.size() != values.size()) malformed("record fields and values differ");
    for (std::size_t i = 0; i < names.size(); ++i) record.add(text(names[i]), decodeVariant(values[i], marshal));
    return Variant(std::move(record));
}

Variant decodeArray(const Json& j, ObjectMarshal& marshal) {
    const auto elementType = static_cast<VarType>(integer(item(j, 1), 0, kTagArray - 1));
    const auto lower = static_cast<int32_t>(integer(item(j, 2), std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
    const Json& items = list(item(j, 3));
    std::vector<Variant> elements;
    elements.reserve(items.size());
    for (const auto& v : items) elements.push_back(decodeVariant(v, marshal));
    return Variant(Array(elementType, lower, std::move(elements)));
}

Variant decodeObject(const Json& j, ObjectMarshal& marshal) {
    if (j.size() == 1) return Variant::nothing();
    ObjectToken token;
    token.owner = static_cast<Owner>(integer(item(j, 1), 0, 1));
    token.handle = static_cast<uint64_t>(integer(item(j, 2), 1, std::numeric_limits<int64_t>::max()));
    if (j.size() > 3) token.typeName = text(j[3]);
    return Variant(marshal.importObject(token));
}

// Builds the DOM from parser events, refusing nesting beyond kMaxDepth before the parser recurses
// into it, and sizing each array once from the length CBOR gives (capped by the bytes there are).
//
// What one frame may cost in memory is bounded too: every value counts one and a container four
// (it allocates), against a budget of twice the frame's bytes with a fixed ceiling, so a frame of
// nothing but empty maps or of millions of tiny values is refused before it is built.
class BoundedDom {
public:
    BoundedDom(Json& root, std::size_t bytes)
        : root_(root), bytes_(bytes), budget_(std::min(kMaxFrameCost, 1024 + 2 * bytes)) {}

    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(Json::number_integer_t v) { return put(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return put(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return put(v); }
    bool string(Json::string_t& v) { return put(std::move(v)); }
    bool binary(Json::binary_t& v) { return put(Json::binary(std::move(v))); }
    bool start_array(std::size_t n) {
        if (!open(Json::value_t::array)) return false;
        if (n != static_cast<std::size_t>(-1)) stack_.back()->get_ref<Json::array_t&>().reserve(std::min({n, bytes_, budget_}));
        return true;
    }
    bool end_array() { return close(); }
    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool key(Json::string_t& k) {
        slot_ = &stack_.back()->get_ref<Json::object_t&>()[k];
        return true;
    }
    bool end_object() { return close(); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&) {
        return false;
    }

private:
    template <class V>
    Json* place(V&& value) {
        if (stack_.empty()) {
            root_ = Json(std::forward<V>(value));
            return &root_;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            auto& items = top.get_ref<Json::array_t&>();
            items.emplace_back(std::forward<V>(value));
            return &items.back();
        }
        *slot_ = Json(std::forward<V>(value));
        return slot_;
    }
    bool spend(std::size_t cost) {
        if (cost > budget_) return false;
        budget_ -= cost;
        return true;
    }
    template <class V>
    bool put(V&& value) {
        if (!spend(1)) return false;
        place(std::forward<V>(value));
        return true;
    }
    bool open(Json::value_t type) {
        if (stack_.size() >= kMaxDepth || !spend(4)) return false;
        stack_.push_back(place(type));
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    Json& root_;
    std::size_t bytes_;
    std::size_t budget_;
    std::vector<Json*> stack_;  // an array's last element stays put while it is being filled
    Json* slot_ = nullptr;
};

}  // namespace

void writeVariant(CborWriter& out, const Variant& v, ObjectMarshal& marshal) {
    if (v.isArray()) return writeArray(out, v.asArray(), marshal);
    switch (v.type()) {
        case VarType::Empty:
        case VarType::Null:
        case VarType::Error: return writeTag(out, v.type(), 1);
        case VarType::Boolean: return out.boolean(*v.get_if<bool>());
        case VarType::Integer:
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

Variant decodeTagged(const Json& j, ObjectMarshal& marshal) {
    if (j.empty()) malformed("value expected");
    switch (integer(j[0], 0, kTagArray)) {
        case static_cast<int>(VarType::Empty): return Variant();
        case static_cast<int>(VarType::Null): return Variant::null();
        case static_cast<int>(VarType::Error): return Variant::missing();
        case static_cast<int>(VarType::Integer):
            return Variant(static_cast<int16_t>(integer(item(j, 1), INT16_MIN, INT16_MAX)));
        case static_cast<int>(VarType::Single): return Variant(static_cast<float>(number(item(j, 1))));
        case static_cast<int>(VarType::Currency): return Variant(Currency{integer(item(j, 1), INT64_MIN, INT64_MAX)});
        case static_cast<int>(VarType::Date): return Variant(Date{number(item(j, 1))});
        case static_cast<int>(VarType::Object): return decodeObject(j, marshal);
        case kTagRecord: return decodeRecord(j, marshal);
        case kTagArray: return decodeArray(j, marshal);
        default: malformed("unknown value kind");
    }
}

}  // namespace

Variant decodeVariant(const Json& j, ObjectMarshal& marshal) {
    switch (j.type()) {
        case Json::value_t::boolean: return Variant(j.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return Variant(static_cast<int32_t>(integer(j, INT32_MIN, INT32_MAX)));
        case Json::value_t::number_float: return Variant(j.get<double>());
        case Json::value_t::string: return Variant(j.get_ref<const std::string&>());
        case Json::value_t::array: return decodeTagged(j, marshal);
        default: malformed("value expected");
    }
}

Args decodeArgs(const Json& j, ObjectMarshal& marshal) {
    Args args;
    args.reserve(list(j).size());
    for (const auto& v : j) args.push_back(decodeVariant(v, marshal));
    return args;
}

Json fromFrame(std::span<const uint8_t> payload) {
    Json root;
    BoundedDom sax(root, payload.size());
    bool ok = false;
    try {
        ok = Json::sax_parse(payload.begin(), payload.end(), &sax, Json::input_format_t::cbor);
    } catch (const Json::exception&) {
        ok = false;
    }
    if (!ok) malformed("unreadable message");
    return root;
}

}  // namespace automation::channel
