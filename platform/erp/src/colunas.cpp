/*
 * Converts single field values between C++ types and automation Variants, and renders the same
 * types as SQL literal text. The C++ type of the value picks the overload, so callers need no type
 * tags. On the way in, Null and Empty both collapse to the blank value of the type; on the way
 * out, only an unset date becomes Null or NULL.
 */
#include "erp/colunas.h"

#include <automation/com_error.h>
#include <automation/convert.h>

#include <array>
#include <charconv>
#include <cstdio>

namespace erp {

using automation::Variant;

namespace {

bool semValor(const Variant& v) { return v.isNull() || v.isEmpty(); }

}  // namespace

Variant paraVariant(const std::string& v) { return Variant(v); }
Variant paraVariant(int16_t v) { return Variant(v); }
Variant paraVariant(int32_t v) { return Variant(v); }
Variant paraVariant(double v) { return Variant(v); }
Variant paraVariant(bool v) { return Variant(v); }
Variant paraVariant(const DataOpcional& v) { return v ? Variant(*v) : Variant::null(); }

// The difference between Null and blank text is lost here: a Null read into a string gives N''
// from literalSql afterwards, not NULL.
void deVariant(const Variant& v, std::string& out) {
    out = semValor(v) ? std::string() : automation::CStr(v);
}
void deVariant(const Variant& v, int16_t& out) { out = semValor(v) ? int16_t(0) : automation::CInt(v); }
void deVariant(const Variant& v, int32_t& out) { out = semValor(v) ? 0 : automation::CLng(v); }
void deVariant(const Variant& v, double& out) { out = semValor(v) ? 0.0 : automation::CDbl(v); }
void deVariant(const Variant& v, bool& out) { out = semValor(v) ? false : automation::CBool(v); }
void deVariant(const Variant& v, DataOpcional& out) {
    if (semValor(v))
        out.reset();
    else
        out = automation::CDate(v);
}

// Doubling each quote keeps it inside the literal: D'1 becomes N'D''1'. The N prefix marks the
// text as Unicode.
std::string literalSql(const std::string& v) {
    std::string out = "N'";
    for (char c : v) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

std::string literalSql(int16_t v) { return std::to_string(v); }
std::string literalSql(int32_t v) { return std::to_string(v); }
std::string literalSql(bool v) { return v ? "1" : "0"; }

std::string literalSql(double v) {
    // The shortest text that reads back as the same double, always with "." as the decimal point.
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
    if (ec != std::errc()) automation::raise(automation::errOverflow);
    // to_chars writes no terminating zero, so the end pointer alone sets the length.
    return std::string(buffer.data(), end);
}

std::string literalSql(const DataOpcional& v) {
    if (!v) return "NULL";
    const automation::DateParts p = automation::toParts(*v);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "'%04d-%02d-%02d %02d:%02d:%02d'", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return buffer;
}

}  // namespace erp
