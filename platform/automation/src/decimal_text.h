#pragma once
// Decimal digits of a double as VB sees them (at most 15 significant digits), for CStr and Format.
#include <string>

namespace automation {

struct DecimalDigits {
    bool negative = false;
    std::string digits;  // significant digits, no trailing zeros; "" for zero
    int exponent = 0;    // value = 0.d1d2d3... × 10^exponent
};

DecimalDigits decimalDigits(double value, int significant);
// Rounds half away from zero to `decimals` places after the point.
DecimalDigits roundDecimals(DecimalDigits d, int decimals);
// CStr's form: plain notation, the regional decimal, exponent form beyond 15 digits.
std::string decimalText(double value, int significant, char decimal);

}  // namespace automation
