/*
 * Turns the type text of a column declaration into an ADO type with its size, precision and scale,
 * and sorts ADO types into broad groups. A declaration is split into an upper-case name and its
 * bracket arguments, the name is looked up in a fixed table, and the arguments then refine the row
 * found. Names outside the table fall back to a guess from the fragments they contain, so every
 * declaration gets some type and none is rejected. Nothing here keeps state between calls.
 */
#include "ado/types.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "ado/sql_tokenizer.h"

namespace ado {
namespace {

// A text column declared without a length; SQLite keeps no length of its own.
constexpr long kTextWithoutLength = 255;
constexpr long kLongText = 2147483647;
// Half of kLongText, rounded down: the limit counts two-byte characters, not bytes.
constexpr long kLongWideText = 1073741823;

// Names are matched whole and in upper case. A row with size 0 relies on the text and binary
// branch of fieldTypeFromDeclared to fill the size in; any other type would keep the 0.
struct TypeRow {
    std::string_view name;
    DataTypeEnum type;
    long size;  // bytes for fixed types; 0: the declared length
};

// SQL Server's type names as the company database declares them.
constexpr TypeRow kTypes[] = {
    {"NVARCHAR", adVarWChar, 0},        {"VARCHAR", adVarChar, 0},       {"NCHAR", adWChar, 0},
    {"CHAR", adChar, 0},                {"CHARACTER", adChar, 0},        {"NTEXT", adLongVarWChar, kLongWideText},
    {"TEXT", adLongVarChar, kLongText}, {"INT", adInteger, 4},           {"INTEGER", adInteger, 4},
    {"SMALLINT", adSmallInt, 2},        {"TINYINT", adUnsignedTinyInt, 1}, {"BIGINT", adBigInt, 8},
    {"FLOAT", adDouble, 8},             {"DOUBLE", adDouble, 8},         {"REAL", adSingle, 4},
    {"MONEY", adCurrency, 8},           {"SMALLMONEY", adCurrency, 8},   {"DECIMAL", adNumeric, 19},
    {"NUMERIC", adNumeric, 19},         {"BIT", adBoolean, 2},           {"BOOLEAN", adBoolean, 2},
    {"DATETIME", adDBTimeStamp, 16},    {"DATETIME2", adDBTimeStamp, 16}, {"SMALLDATETIME", adDBTimeStamp, 16},
    {"DATE", adDBDate, 6},              {"TIME", adDBTime, 6},           {"UNIQUEIDENTIFIER", adGUID, 16},
    {"VARBINARY", adVarBinary, 0},      {"BINARY", adBinary, 0},         {"IMAGE", adLongVarBinary, kLongText},
    {"BLOB", adLongVarBinary, kLongText},
};

struct Declared {
    std::string name;           // upper case, blanks between words kept single
    std::vector<std::string> args;  // what stands between the brackets
};

// "Decimal(10, 2)" gives the name DECIMAL and the args "10" and "2". Without a bracket args stays
// empty, while "()" gives one empty argument. Text after the closing bracket is dropped, and a
// missing closing bracket takes the rest of the text.
Declared split(std::string_view text) {
    Declared d;
    const auto open = text.find('(');
    std::string head = sql::upperAscii(text.substr(0, open));
    head.erase(std::remove(head.begin(), head.end(), '\t'), head.end());
    while (!head.empty() && head.back() == ' ') head.pop_back();
    while (!head.empty() && head.front() == ' ') head.erase(head.begin());
    d.name = head;
    if (open == std::string_view::npos) return d;
    const auto close = text.find(')', open);
    std::string inner(text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
    std::size_t start = 0;
    for (std::size_t comma; (comma = inner.find(',', start)) != std::string::npos; start = comma + 1)
        d.args.push_back(inner.substr(start, comma - start));
    d.args.push_back(inner.substr(start));
    for (auto& a : d.args) {
        // number() rejects a leading blank, so the " 2" of "10, 2" must lose it first.
        a.erase(std::remove(a.begin(), a.end(), ' '), a.end());
        a = sql::upperAscii(a);
    }
    return d;
}

// The whole string must be a number that fits: empty, "MAX", "12X" and overflowing values all give
// the fallback.
long number(const std::string& s, long fallback) {
    long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() ? v : fallback;
}

bool isText(DataTypeEnum t) {
    return t == adVarWChar || t == adVarChar || t == adWChar || t == adChar;
}

// The order of the tests decides: a name holding both INT and CHAR is an integer. Bracket
// arguments don't reach this function, so VARCHAR2(30) becomes adVarWChar with size 255, not 30.
FieldType byAffinity(const std::string& name) {
    if (name.find("INT") != std::string::npos) return {adInteger, 4};
    if (name.find("CHAR") != std::string::npos || name.find("CLOB") != std::string::npos ||
        name.find("TEXT") != std::string::npos)
        return {adVarWChar, kTextWithoutLength};
    if (name.find("REAL") != std::string::npos || name.find("FLOA") != std::string::npos ||
        name.find("DOUB") != std::string::npos)
        return {adDouble, 8};
    if (name.empty() || name.find("BLOB") != std::string::npos) return {adLongVarBinary, kLongText};
    return {adNumeric, 19, 18, 0};
}

}  // namespace

FieldType fieldTypeFromDeclared(std::string_view declared) {
    const Declared d = split(declared);
    std::string base = d.name;
    if (base == "DOUBLE PRECISION") base = "DOUBLE";
    // NATIONAL CHARACTER VARYING(40) becomes NVARCHAR here and keeps its 40, since the arguments
    // were split off before.
    if (base.starts_with("NATIONAL CHAR")) base = base.find("VARYING") != std::string::npos ? "NVARCHAR" : "NCHAR";
    const auto row = std::find_if(std::begin(kTypes), std::end(kTypes), [&](const TypeRow& r) { return r.name == base; });
    if (row == std::end(kTypes)) return byAffinity(base);

    FieldType t{row->type, row->size};
    const std::string first = d.args.empty() ? std::string() : d.args[0];
    if (isText(t.type) || t.type == adVarBinary || t.type == adBinary) {
        if (first == "MAX") {
            t.type = t.type == adVarWChar ? adLongVarWChar : t.type == adVarChar ? adLongVarChar : adLongVarBinary;
            t.definedSize = t.type == adLongVarWChar ? kLongWideText : kLongText;
        } else {
            // Also covers a missing or unreadable length, for binary types too: plain VARBINARY
            // gets 255.
            t.definedSize = number(first, kTextWithoutLength);
        }
    } else if (t.type == adNumeric) {
        // DECIMAL(10,2) gives precision 10 and scale 2; plain DECIMAL gives 18 and 0. The size
        // stays 19 either way.
        t.precision = static_cast<unsigned char>(number(first, 18));
        t.numericScale = static_cast<unsigned char>(d.args.size() > 1 ? number(d.args[1], 0) : 0);
    }
    return t;
}

// Takes a plain int, so values outside the enum are accepted and land in Other, along with GUID
// and binary types.
TypeGroup typeGroup(int type) {
    switch (type) {
        case adSmallInt: case adInteger: case adTinyInt: case adUnsignedTinyInt: case adUnsignedSmallInt:
        case adUnsignedInt: case adBigInt: case adUnsignedBigInt:
            return TypeGroup::Whole;
        case adSingle: case adDouble: case adCurrency: case adDecimal: case adNumeric: case adVarNumeric:
            return TypeGroup::Decimal;
        case adDate: case adDBDate: case adDBTime: case adDBTimeStamp:
            return TypeGroup::Date;
        case adBSTR: case adChar: case adWChar: case adVarChar: case adLongVarChar: case adVarWChar:
        case adLongVarWChar:
            return TypeGroup::Text;
        case adBoolean:
            return TypeGroup::Boolean;
        default:
            return TypeGroup::Other;
    }
}

}  // namespace ado
