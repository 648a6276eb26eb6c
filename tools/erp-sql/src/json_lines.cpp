/*
 * Turns recordsets into JSON text, one compact value per output line. writeRecordset prints the
 * object from columnsOf first, then walks the cursor and sends each field's value through jsonOf
 * into an array for the row. writeCommandDone prints the single line for a text without rows. Both
 * print through line(), which escapes line breaks inside strings, so a value cannot split its
 * line.
 */
#include "json_lines.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace erpsql {
namespace {

using automation::Variant;
using automation::VarType;
using nlohmann::json;

std::string dateText(automation::Date date) {
    const auto p = automation::toParts(date);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second);
    return text;
}

// The shortest decimal of the Single, so 0.1f prints as 0.1.
double singleAsDouble(float value) {
    // Widening 0.1f directly would print 0.10000000149011612; going through the text "0.1" gives
    // the double nearest to 0.1.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

// Invalid UTF-8 becomes U+FFFD; the default handler would throw in the middle of the output.
std::string line(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

json jsonOf(const Variant& v) {
    switch (v.type()) {
        case VarType::Boolean:
            return v.asBoolean();
        case VarType::Integer:
            return *v.get_if<int16_t>();
        case VarType::Long:
            return *v.get_if<int32_t>();
        case VarType::Single:
            return singleAsDouble(*v.get_if<float>());
        case VarType::Double:
            return *v.get_if<double>();
        case VarType::Currency:
            return v.get_if<automation::Currency>()->toDouble();
        case VarType::Date:
            return dateText(*v.get_if<automation::Date>());
        case VarType::String:
            return v.asString();
        // Null, Empty and the types without a case above come out as null.
        default:
            return nullptr;
    }
}

json columnsOf(ado::Recordset& rs) {
    json columns = json::array();
    for (long i = 0; i < rs.fields().count(); ++i) {
        const auto field = rs.field(static_cast<std::size_t>(i));
        columns.push_back({{"name", field->name()}, {"type", static_cast<int>(field->type())}});
    }
    return {{"columns", columns}};
}

void writeRecordset(ado::Recordset& rs, std::ostream& out) {
    out << line(columnsOf(rs)) << '\n';
    // Without rows the columns line is the whole answer, and the cursor is not moved.
    if (rs.recordCount() == 0) return;
    const auto width = static_cast<std::size_t>(rs.fields().count());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        json row = json::array();
        for (std::size_t i = 0; i < width; ++i) row.push_back(jsonOf(rs.field(i)->value()));
        out << line(row) << '\n';
    }
}

void writeCommandDone(std::ostream& out) { out << line({{"ok", true}}) << '\n'; }

}  // namespace erpsql
