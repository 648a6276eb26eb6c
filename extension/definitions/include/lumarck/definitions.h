#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "lumarck/result.h"

// Helpers shared by the subsystems: the key sender, rounding and the typed values a user types into
// search criteria.
namespace lumarck {

// How the typed-value helpers group ADO's DataTypeEnum numbers.
enum class AdoTypeGroup { Whole, Decimal, DateTime, Text, Boolean, Other };

AdoTypeGroup adoTypeGroup(std::int32_t adoType);

// Sends keys in SendKeys notation ("{TAB}") to the control that has the focus. They arrive once
// control returns to the event loop; a malformed key string raises error 5.
void EnviaTeclas(std::string_view keys);

// floor(value * 10^decimals + 0.5) / 10^decimals in Double: halves go towards plus infinity.
// A result beyond Double raises error 6.
double Arredonda(double value, std::int16_t decimals);

// The text of an SQL literal for a typed-in value: numbers with "." for ",", dates as
// "yyyy-MM-dd", texts unchanged, anything else "".
std::string FormataValorSQL(std::string_view value, std::int32_t adoType);

// Sucesso, or Erro with the group's message; ErroNum stays 0.
ResultRef ValidaValor(std::string_view value, std::int32_t adoType);
// Sucesso when the value is one or more digits 0 to 9 and nothing else.
ResultRef ValidaInteiro(std::string_view value);
// Sucesso when the value is digits with at most one "." and is neither empty nor "." alone.
ResultRef ValidaDecimal(std::string_view value);

}  // namespace lumarck
