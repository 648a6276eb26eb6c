/*
 * Sorts ADO type numbers into groups and lets the group decide how a typed-in value is turned into
 * SQL text or checked. FormataValorSQL and ValidaValor both go through adoTypeGroup, so a change
 * to the table reaches both at once. The checks hand back a fresh Result; for whole and decimal
 * numbers ValidaValor adds the error text, since ValidaInteiro and ValidaDecimal leave it empty.
 * Rounding and key sending use none of this.
 */
#include "lumarck/definitions.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/variant.h"
#include "forms/keys.h"

namespace lumarck {
namespace {

// Searched from the front, so the order is free, but a number listed twice would take its first
// group. A number not listed counts as Other: no SQL text, and every value valid.
constexpr std::pair<std::int32_t, AdoTypeGroup> kAdoGroups[] = {
    {2, AdoTypeGroup::Whole},      {3, AdoTypeGroup::Whole},      {16, AdoTypeGroup::Whole},
    {17, AdoTypeGroup::Whole},     {18, AdoTypeGroup::Whole},     {19, AdoTypeGroup::Whole},
    {20, AdoTypeGroup::Whole},     {21, AdoTypeGroup::Whole},     {4, AdoTypeGroup::Decimal},
    {5, AdoTypeGroup::Decimal},    {6, AdoTypeGroup::Decimal},    {14, AdoTypeGroup::Decimal},
    {131, AdoTypeGroup::Decimal},  {139, AdoTypeGroup::Decimal},  {7, AdoTypeGroup::DateTime},
    {133, AdoTypeGroup::DateTime}, {134, AdoTypeGroup::DateTime}, {135, AdoTypeGroup::DateTime},
    {8, AdoTypeGroup::Text},       {129, AdoTypeGroup::Text},     {130, AdoTypeGroup::Text},
    {200, AdoTypeGroup::Text},     {201, AdoTypeGroup::Text},     {202, AdoTypeGroup::Text},
    {203, AdoTypeGroup::Text},     {11, AdoTypeGroup::Boolean},
};

// Compares bytes, so it depends on no locale, and the bytes of a UTF-8 digit such as "٣" fail.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// VB's Trim: spaces only.
std::string_view trimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

double finiteOrOverflow(double x) {
    if (!std::isfinite(x)) automation::raise(automation::errOverflow);
    return x;
}

ResultRef resultOf(bool valid, std::string_view messageWhenInvalid = {}) {
    auto result = newResult();
    if (!valid) {
        result->setTipo(EnumResult::Erro);
        result->setMensagem(std::string(messageWhenInvalid));
    }
    return result;
}

ResultRef withMessageOnError(ResultRef result, std::string_view message) {
    if (result->tipo() == EnumResult::Erro) result->setMensagem(std::string(message));
    return result;
}

bool convertsToBoolean(std::string_view value) {
    try {
        automation::CBool(automation::Variant(value));
        return true;
    } catch (const automation::ComError&) {
        return false;
    }
}

// Trims for the test and the conversion only: " 25-12-2024 " gives "2024-12-25", while a text that
// is no date comes back with its blanks.
std::string dateLiteral(std::string_view value) {
    const automation::Variant trimmed(trimSpaces(value));
    if (!automation::IsDate(trimmed)) return std::string(value);
    return automation::Format(automation::Variant(automation::CDate(trimmed)), "yyyy-MM-dd");
}

}  // namespace

AdoTypeGroup adoTypeGroup(std::int32_t adoType) {
    const auto* found = std::find_if(std::begin(kAdoGroups), std::end(kAdoGroups),
                                     [adoType](const auto& entry) { return entry.first == adoType; });
    return found == std::end(kAdoGroups) ? AdoTypeGroup::Other : found->second;
}

void EnviaTeclas(std::string_view keys) { forms::SendKeys(keys); }

// With 2 decimals 1.005 becomes 100.49999999999999, plus 0.5 just under 101, floor 100, so 1.0.
// Negative decimals round to tens and up: 123.456 with -1 goes through 12.3456, 12.8456 and 12 to
// 120.
double Arredonda(double value, std::int16_t decimals) {
    const double scale = finiteOrOverflow(std::pow(10.0, decimals));
    const double scaled = finiteOrOverflow(value * scale + 0.5);
    // A scale that underflows to 0 makes 0 / 0, which VB reports as an overflow too.
    return finiteOrOverflow(std::floor(scaled) / scale);
}

std::string FormataValorSQL(std::string_view value, std::int32_t adoType) {
    switch (adoTypeGroup(adoType)) {
        case AdoTypeGroup::Whole:
        case AdoTypeGroup::Decimal: {
            std::string number(trimSpaces(value));
            std::replace(number.begin(), number.end(), ',', '.');
            return number;
        }
        case AdoTypeGroup::DateTime:
            return dateLiteral(value);
        case AdoTypeGroup::Text:
            return std::string(value);
        case AdoTypeGroup::Boolean:
        case AdoTypeGroup::Other:
            return {};
    }
    return {};
}

// Numbers are checked as typed, blanks included, so " 1" is no valid Whole value.
ResultRef ValidaValor(std::string_view value, std::int32_t adoType) {
    switch (adoTypeGroup(adoType)) {
        case AdoTypeGroup::Whole:
            return withMessageOnError(ValidaInteiro(value), "Inteiro inválido.");
        case AdoTypeGroup::Decimal:
            return withMessageOnError(ValidaDecimal(value), "Décimal inválido.");
        case AdoTypeGroup::DateTime:
            return resultOf(automation::IsDate(automation::Variant(value)), "Data inválida.");
        case AdoTypeGroup::Boolean:
            return resultOf(convertsToBoolean(value), "Booleano inválido.");
        case AdoTypeGroup::Text:
        case AdoTypeGroup::Other:
            return newResult();
    }
    return newResult();
}

// all_of is true for an empty range, hence the separate test. Length is not limited, so a value
// that passes may still be too big for an integer type.
ResultRef ValidaInteiro(std::string_view value) {
    return resultOf(!value.empty() && std::all_of(value.begin(), value.end(), isDigit));
}

// Counting the points refuses "1.2.3" and testing the characters refuses "1,5"; "." passes both
// and needs its own test. ".5" and "5." are valid.
ResultRef ValidaDecimal(std::string_view value) {
    const auto points = std::count(value.begin(), value.end(), '.');
    const bool digitsElsewhere =
        std::all_of(value.begin(), value.end(), [](char c) { return c == '.' || isDigit(c); });
    return resultOf(!value.empty() && value != "." && points <= 1 && digitsElsewhere);
}

}  // namespace lumarck
