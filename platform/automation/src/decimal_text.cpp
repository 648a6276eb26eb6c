/*
 * Turns a double into its significant decimal digits and a power of ten, then rounds or prints
 * those digits. Rounding works on the decimal text, not on the binary value, so a half is judged
 * by the digits a user would see. An empty digit string stands for zero throughout, and
 * decimalText prints it as "0".
 */
#include "decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace automation {

// 1234.5 at 15 digits is written as "1.23450000000000e+03"; without point and trailing zeros that
// leaves digits "12345" and exponent 4, that is 0.12345 × 10^4.
DecimalDigits decimalDigits(double value, int significant) {
    DecimalDigits d;
    if (value == 0 || !std::isfinite(value)) return d;
    d.negative = value < 0;
    // Correctly rounded, as printf's %e, without its locale and stream machinery: "d.ddddde±XX".
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                       significant - 1);
    const std::string_view text(buf, static_cast<std::size_t>(written.ptr - buf));
    const std::size_t e = text.find('e');
    char digits[32];
    std::size_t n = 0;
    for (std::size_t i = 0; i < e && n < sizeof digits; ++i)
        if (text[i] != '.') digits[n++] = text[i];
    while (n > 0 && digits[n - 1] == '0') --n;
    d.digits.assign(digits, n);
    int exp10 = 0;
    // from_chars accepts a '-' but no '+', so a plus sign is stepped over.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp10);
    d.exponent = exp10 + 1;
    return d;
}

DecimalDigits roundDecimals(DecimalDigits d, int decimals) {
    const int keep = d.exponent + decimals;  // digits that stay
    // Below 0 even the first digit lies too far right to round up, so the result is zero. At
    // exactly 0 the first digit decides: 0.5 to no decimals becomes 1.
    if (keep < 0 || d.digits.empty()) return keep < 0 ? DecimalDigits{} : d;
    if (static_cast<int>(d.digits.size()) <= keep) return d;
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        // Every kept digit was a 9, so the carry adds a place: 9.995 to two decimals goes from
        // "9995" to "1000" with exponent 2, which is 10.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // Resetting also drops the sign, so -0.04 to one decimal is plain zero.
    if (d.digits.empty()) d = DecimalDigits{};
    return d;
}

std::string decimalText(double value, int significant, char decimal) {
    const DecimalDigits d = decimalDigits(value, significant > 15 ? 15 : significant);
    if (d.digits.empty()) return "0";
    std::string out = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    const int limit = significant > 15 ? 15 : significant;
    // At 15 digits, 1E+14 still prints in full and 1E+15 takes the exponent form; on the small
    // side 1E-15 is the last plain one.
    if (d.exponent > limit || d.exponent < -limit + 1) {
        out += d.digits[0];
        if (n > 1) out += decimal + d.digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", d.exponent - 1 < 0 ? '-' : '+', std::abs(d.exponent - 1));
        return out + exp;
    }
    // Three plain layouts: "5" with exponent -1 gives 0.05, "12" with exponent 4 gives 1200, and
    // "125" with exponent 2 gives 12.5.
    if (d.exponent <= 0) return out + "0" + decimal + std::string(static_cast<std::size_t>(-d.exponent), '0') + d.digits;
    if (n <= d.exponent) return out + d.digits + std::string(static_cast<std::size_t>(d.exponent - n), '0');
    return out + d.digits.substr(0, static_cast<std::size_t>(d.exponent)) + decimal +
           d.digits.substr(static_cast<std::size_t>(d.exponent));
}

}  // namespace automation
