#include "decimal_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace automation {

DecimalDigits decimalDigits(double value, int significant) {
    DecimalDigits d;
    if (value == 0 || !std::isfinite(value)) return d;
    d.negative = value < 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(value));
    // buf: "d.ddddde±XX"
    std::string mantissa;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') mantissa += *p;
    const int exp10 = std::atoi(p + 1);
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    d.digits = mantissa;
    d.exponent = exp10 + 1;
    return d;
}

DecimalDigits roundDecimals(DecimalDigits d, int decimals) {
    const int keep = d.exponent + decimals;  // digits that stay
    if (keep < 0 || d.digits.empty()) return keep < 0 ? DecimalDigits{} : d;
    if (static_cast<int>(d.digits.size()) <= keep) return d;
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d = DecimalDigits{};
    return d;
}

std::string decimalText(double value, int significant, char decimal) {
    const DecimalDigits d = decimalDigits(value, significant > 15 ? 15 : significant);
    if (d.digits.empty()) return "0";
    std::string out = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    const int limit = significant > 15 ? 15 : significant;
    if (d.exponent > limit || d.exponent < -limit + 1) {
        out += d.digits[0];
        if (n > 1) out += decimal + d.digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", d.exponent - 1 < 0 ? '-' : '+', std::abs(d.exponent - 1));
        return out + exp;
    }
    if (d.exponent <= 0) return out + "0" + decimal + std::string(static_cast<std::size_t>(-d.exponent), '0') + d.digits;
    if (n <= d.exponent) return out + d.digits + std::string(static_cast<std::size_t>(d.exponent - n), '0');
    return out + d.digits.substr(0, static_cast<std::size_t>(d.exponent)) + decimal +
           d.digits.substr(static_cast<std::size_t>(d.exponent));
}

}  // namespace automation
