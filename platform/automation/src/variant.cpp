/*
 * Implements the value types behind late-bound calls: variants, records, arrays, currency and
 * dates. Dates are day counts from 1899-12-30 with the time as a fraction, converted to and from
 * calendar parts through day numbers based on 1970. Records and arrays sit behind shared pointers,
 * and the non-const accessors make a private copy before a shared one can be changed. Accessors
 * never convert: a wrong type raises an error.
 */
#include "automation/variant.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

#include "automation/com_error.h"
#include "automation/convert.h"

namespace automation {

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian), after H. Hinnant.
int64_t daysFromCivil(int64_t y, int m, int d) {
    // Years run from March here, so January and February count with the year before and the leap
    // day comes last.
    y -= m <= 2;
    // Eras are 400-year blocks of 146097 days; the adjustment makes the division round down for
    // negative years too.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, from 0: 1 March gives 0 and 1 January gives 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Shifts the origin from 1 March of year 0 to 1970-01-01. That date itself has era 4 and doe
    // 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil: the same shift, eras and March-based years, undone in reverse
// order.
void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, so the last day of a leap year doesn't spill
    // into the next year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month number counted from March as 0, so 10 and 11 are January and February, which the lines
    // below move into the next calendar year.
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

constexpr int64_t kEpochOffset = 25569;  // days from 1899-12-30 to 1970-01-01

}  // namespace

Currency Currency::fromDouble(double value) {
    const double scaled = roundHalfEven(value * scale);
    // Checked before the cast, because converting NaN, an infinity or a value beyond int64_t to an
    // integer is undefined. The limit lies just under the largest int64_t.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2233720368547e18) raise(errOverflow);
    return Currency{static_cast<int64_t>(scaled)};
}

bool isValidDate(int year, int month, int day) {
    // The month must be checked before it is used as an index below.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = month == 2 && leap ? 29 : days[month - 1];
    return day <= last;
}

Date makeDate(int year, int month, int day, int hour, int minute, int second) {
    if (!isValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        raise(errInvalidArgument);
    const double days = static_cast<double>(daysFromCivil(year, month, day) + kEpochOffset);
    // Noon on 1970-01-01 gives 25569.5. For 06:00 on 1899-12-29 the day is -1 and the time 0.25,
    // which gives -1.25.
    const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before 1899-12-30 VB keeps the time as a positive fraction of a negative day count.
    return Date{days >= 0 ? days + time : days - time};
}

DateParts toParts(Date date) {
    double whole = std::trunc(date.serial);
    // The fraction is taken without its sign, to match makeDate: -1.25 is day -1 at 06:00.
    double fraction = std::fabs(date.serial - whole);
    // Rounding to whole seconds absorbs the small error of a binary fraction; cutting off could
    // show a time one second early.
    int64_t seconds = std::llround(fraction * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += date.serial >= 0 ? 1 : -1;
    }
    DateParts p;
    civilFromDays(static_cast<int64_t>(whole) - kEpochOffset, p.year, p.month, p.day);
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    return p;
}

Date now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return makeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    local.tm_sec);
}

// Dropping the fraction leaves midnight of the current local day.
Date today() { return Date{std::trunc(now().serial)}; }

Variant::Variant(Record v) : value_(std::make_shared<Record>(std::move(v))) {}
Variant::Variant(Array v) : value_(std::make_shared<Array>(std::move(v))) {}

VarType Variant::type() const {
    // Indexed by the position of the stored alternative, so the order here must follow the order
    // of types in value_.
    static constexpr VarType kinds[] = {VarType::Empty,    VarType::Null,   VarType::Error,  VarType::Boolean,
                                        VarType::Integer,  VarType::Long,   VarType::Single, VarType::Double,
                                        VarType::Currency, VarType::Date,   VarType::String, VarType::Object,
                                        VarType::UserDefinedType, VarType::Array};
    if (isArray()) {
        // An array reports the Array flag combined with its element type, so comparing the result
        // with VarType::Array alone is not enough.
        return static_cast<VarType>(static_cast<int32_t>(VarType::Array) |
                                    static_cast<int32_t>(std::get<std::shared_ptr<Array>>(value_)->elementType));
    }
    return kinds[value_.index()];
}

// Booleans and dates are not numbers here, though currency is; callers that accept them test for
// them separately.
bool Variant::isNumber() const {
    return std::holds_alternative<int16_t>(value_) || std::holds_alternative<int32_t>(value_) ||
           std::holds_alternative<float>(value_) || std::holds_alternative<double>(value_) ||
           std::holds_alternative<Currency>(value_);
}

// The reference leads into this variant, so it ends when the variant is destroyed or given another
// value.
const std::string& Variant::asString() const {
    if (auto p = std::get_if<std::string>(&value_)) return *p;
    raise(errTypeMismatch);
}

bool Variant::asBoolean() const {
    if (auto p = std::get_if<bool>(&value_)) return *p;
    raise(errTypeMismatch);
}

const ObjectRef& Variant::asObject() const {
    if (auto p = std::get_if<ObjectRef>(&value_)) return *p;
    raise(errTypeMismatch);
}

const Record& Variant::asRecord() const {
    if (auto p = std::get_if<std::shared_ptr<Record>>(&value_)) return **p;
    raise(errTypeMismatch);
}

Record& Variant::asRecord() {
    auto p = std::get_if<std::shared_ptr<Record>>(&value_);
    if (!p) raise(errTypeMismatch);
    // Copy on write: when another variant shares the record, this one gets its own copy first, so
    // the change stays here. The const version never copies.
    if (p->use_count() > 1) *p = std::make_shared<Record>(**p);
    return **p;
}

const Array& Variant::asArray() const {
    if (auto p = std::get_if<std::shared_ptr<Array>>(&value_)) return **p;
    raise(errTypeMismatch);
}

Array& Variant::asArray() {
    auto p = std::get_if<std::shared_ptr<Array>>(&value_);
    if (!p) raise(errTypeMismatch);
    // Same rule as for records: a shared array is copied before it can be changed.
    if (p->use_count() > 1) *p = std::make_shared<Array>(**p);
    return **p;
}

bool operator==(const Variant& a, const Variant& b) {
    // Types must match exactly, so an Integer 1 and a Long 1 are not equal.
    if (a.value_.index() != b.value_.index()) return false;
    if (a.isRecord()) {
        const Record& x = a.asRecord();
        const Record& y = b.asRecord();
        // Compared by content, not by pointer. Field order and the case of names count here,
        // unlike in the lookup by name.
        return x.typeName == y.typeName && x.names == y.names && x.values == y.values;
    }
    if (a.isArray()) {
        const Array& x = a.asArray();
        const Array& y = b.asArray();
        return x.elementType == y.elementType && x.lowerBound == y.lowerBound && x.elements == y.elements;
    }
    return std::visit(
        [&](const auto& x) {
            using X = std::decay_t<decltype(x)>;
            // These kinds carry no data, so having the same kind is enough.
            if constexpr (std::is_same_v<X, Variant::EmptyTag> || std::is_same_v<X, Variant::NullTag> ||
                          std::is_same_v<X, Variant::MissingTag>)
                return true;
            else
                return x == std::get<X>(b.value_);
        },
        a.value_);
}

// Names and values are parallel lists and must grow together. Duplicates aren't checked; a lookup
// finds the first. Returning the record lets calls be chained.
Record& Record::add(std::string name, Variant value) {
    names.push_back(std::move(name));
    values.push_back(std::move(value));
    return *this;
}

bool Record::has(std::string_view name) const {
    for (const auto& n : names)
        if (equalsText(n, name)) return true;
    return false;
}

// Ignores case and searches from the start; an unknown name raises an error, so callers that
// aren't sure ask has first.
Variant& Record::field(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (equalsText(names[i], name)) return values[i];
    raise(errMemberNotFound, "Member not found: " + std::string(name));
}

// Dropping const is harmless here, as the other version only searches and the result is const
// again.
const Variant& Record::field(std::string_view name) const { return const_cast<Record*>(this)->field(name); }

Variant& Array::at(int32_t index) {
    if (index < lowerBound || index > ubound()) raise(errSubscript);
    // Indexes count from the lower bound: with lower bound 1, index 3 is the third element, at
    // position 2.
    return elements[static_cast<std::size_t>(index - lowerBound)];
}

const Variant& Array::at(int32_t index) const { return const_cast<Array*>(this)->at(index); }

void Array::redimPreserve(int32_t upper) {
    // One below the lower bound is allowed and gives an empty array.
    if (upper < lowerBound - 1) raise(errSubscript);
    // Both bounds are included: 0 to 4 makes five elements. Existing ones keep their place, new
    // ones are default variants, and shrinking drops the tail.
    elements.resize(static_cast<std::size_t>(upper - lowerBound + 1));
}

}  // namespace automation
