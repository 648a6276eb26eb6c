#pragma once
// The Variant that crosses late-bound boundaries, with VB's kinds.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace automation {

class Object;
using ObjectRef = std::shared_ptr<Object>;

// Currency: a fixed-point value with four decimals, as VB keeps it.
struct Currency {
    int64_t scaled = 0;  // value × 10000
    static constexpr int64_t scale = 10000;
    double toDouble() const { return static_cast<double>(scaled) / scale; }
    static Currency fromDouble(double value);  // rounds half to even at the fourth decimal; 6 on overflow
    friend bool operator==(Currency a, Currency b) { return a.scaled == b.scaled; }
};

// Date: days since 1899-12-30, the fraction being the time of day.
struct Date {
    double serial = 0;
    friend bool operator==(Date a, Date b) { return a.serial == b.serial; }
};

struct DateParts {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

bool isValidDate(int year, int month, int day);
Date makeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);  // 5 when invalid
DateParts toParts(Date date);
Date now();
Date today();

// VB's VarType numbers.
enum class VarType : int32_t {
    Empty = 0,
    Null = 1,
    Integer = 2,
    Long = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    String = 8,
    Object = 9,
    Error = 10,  // an omitted optional argument is an Error variant, as in VB
    Boolean = 11,
    Variant = 12,
    UserDefinedType = 36,
    Array = 8192,
};

struct Record;
struct Array;

class Variant {
public:
    struct EmptyTag {};
    struct NullTag {};
    struct MissingTag {};

    Variant() = default;
    Variant(bool v) : value_(v) {}
    Variant(int16_t v) : value_(v) {}
    Variant(int32_t v) : value_(v) {}
    Variant(float v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(Currency v) : value_(v) {}
    Variant(Date v) : value_(v) {}
    Variant(std::string v) : value_(std::move(v)) {}
    Variant(std::string_view v) : value_(std::string(v)) {}
    Variant(const char* v) : value_(std::string(v)) {}
    Variant(ObjectRef v) : value_(std::move(v)) {}
    template <class T>
        requires std::is_base_of_v<Object, T>
    Variant(std::shared_ptr<T> v) : value_(ObjectRef(std::move(v))) {}
    Variant(Record v);
    Variant(Array v);
    Variant(std::nullptr_t) : value_(ObjectRef()) {}  // Nothing

    static Variant null() { return Variant(NullTag{}); }
    static Variant missing() { return Variant(MissingTag{}); }
    static Variant nothing() { return Variant(ObjectRef()); }

    VarType type() const;
    bool isEmpty() const { return std::holds_alternative<EmptyTag>(value_); }
    bool isNull() const { return std::holds_alternative<NullTag>(value_); }
    bool isMissing() const { return std::holds_alternative<MissingTag>(value_); }
    bool isObject() const { return std::holds_alternative<ObjectRef>(value_); }
    bool isNothing() const { return isObject() && !std::get<ObjectRef>(value_); }
    bool isString() const { return std::holds_alternative<std::string>(value_); }
    bool isBoolean() const { return std::holds_alternative<bool>(value_); }
    bool isDate() const { return std::holds_alternative<Date>(value_); }
    bool isRecord() const { return std::holds_alternative<std::shared_ptr<Record>>(value_); }
    bool isArray() const { return std::holds_alternative<std::shared_ptr<Array>>(value_); }
    // A number kind: Integer, Long, Single, Double or Currency (not Boolean, not Date).
    bool isNumber() const;

    // Typed access raising 13 on another kind.
    const std::string& asString() const;
    bool asBoolean() const;
    const ObjectRef& asObject() const;  // Nothing allowed
    const Record& asRecord() const;
    Record& asRecord();  // detaches a shared copy
    const Array& asArray() const;
    Array& asArray();

    template <class T>
    const T* get_if() const { return std::get_if<T>(&value_); }

    // Exact equality of kind and value (for tests and keys; VB comparison is compare()).
    friend bool operator==(const Variant& a, const Variant& b);

private:
    explicit Variant(NullTag t) : value_(t) {}
    explicit Variant(MissingTag t) : value_(t) {}

    using Storage = std::variant<EmptyTag, NullTag, MissingTag, bool, int16_t, int32_t, float, double, Currency,
                                 Date, std::string, ObjectRef, std::shared_ptr<Record>, std::shared_ptr<Array>>;
    Storage value_;
};

// A user-defined type: named fields in declaration order, copied by value.
struct Record {
    std::string typeName;
    std::vector<std::string> names;
    std::vector<Variant> values;

    Record() = default;
    explicit Record(std::string type) : typeName(std::move(type)) {}
    Record& add(std::string name, Variant value);
    bool has(std::string_view name) const;
    Variant& field(std::string_view name);  // case-insensitive; 438 when unknown
    const Variant& field(std::string_view name) const;
};

// A one-dimensional array with any lower bound.
struct Array {
    VarType elementType = VarType::Variant;
    int32_t lowerBound = 0;
    std::vector<Variant> elements;

    Array() = default;
    Array(VarType type, int32_t lower, std::vector<Variant> items)
        : elementType(type), lowerBound(lower), elements(std::move(items)) {}
    int32_t lbound() const { return lowerBound; }
    int32_t ubound() const { return lowerBound + static_cast<int32_t>(elements.size()) - 1; }
    Variant& at(int32_t index);  // 9 out of range
    const Variant& at(int32_t index) const;
    void redimPreserve(int32_t upper);  // keeps the lower bound and the values that still fit
};

}  // namespace automation
