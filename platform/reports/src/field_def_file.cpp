// The field-definition file that describes a recordset's fields for report design.
#include <ado/types.h>

#include <string>
#include <utility>

#include "automation/paths.h"
#include "automation/save_file.h"
#include "reports/data.h"
#include "reports/runtime.h"

namespace reports {

namespace {

// Each type under its name in ado/types.h.
const std::pair<int, const char*> typeNames[] = {
    {ado::adEmpty, "adEmpty"},
    {ado::adSmallInt, "adSmallInt"},
    {ado::adInteger, "adInteger"},
    {ado::adSingle, "adSingle"},
    {ado::adDouble, "adDouble"},
    {ado::adCurrency, "adCurrency"},
    {ado::adDate, "adDate"},
    {ado::adBSTR, "adBSTR"},
    {ado::adBoolean, "adBoolean"},
    {ado::adVariant, "adVariant"},
    {ado::adDecimal, "adDecimal"},
    {ado::adTinyInt, "adTinyInt"},
    {ado::adUnsignedTinyInt, "adUnsignedTinyInt"},
    {ado::adUnsignedSmallInt, "adUnsignedSmallInt"},
    {ado::adUnsignedInt, "adUnsignedInt"},
    {ado::adBigInt, "adBigInt"},
    {ado::adUnsignedBigInt, "adUnsignedBigInt"},
    {ado::adGUID, "adGUID"},
    {ado::adBinary, "adBinary"},
    {ado::adChar, "adChar"},
    {ado::adWChar, "adWChar"},
    {ado::adNumeric, "adNumeric"},
    {ado::adDBDate, "adDBDate"},
    {ado::adDBTime, "adDBTime"},
    {ado::adDBTimeStamp, "adDBTimeStamp"},
    {ado::adVarNumeric, "adVarNumeric"},
    {ado::adVarChar, "adVarChar"},
    {ado::adLongVarChar, "adLongVarChar"},
    {ado::adVarWChar, "adVarWChar"},
    {ado::adLongVarWChar, "adLongVarWChar"},
    {ado::adVarBinary, "adVarBinary"},
    {ado::adLongVarBinary, "adLongVarBinary"},
};

// Gives the constant's name for a type code, searching the table from the top.
std::string typeName(int type) {
    for (const auto& [code, name] : typeNames)
        if (code == type) return name;
    // A code the table lacks is written as its decimal number, so the column still gets a type
    // entry.
    return std::to_string(type);
}

}  // namespace

// Writes one line per column, in the recordset's order: name, type and size with tabs between. A
// column "City" of type adVarChar and size 50 becomes "City", "adVarChar" and "50". Answers 1 once
// the file is written and 0 otherwise.
int32_t CreateFieldDefFile(const automation::Variant& recordset, const std::string& fileName,
                           bool overwrite) {
    try {
        // An object variant can still hold no object, so both are tested before asObject() is used
        // below.
        if (!recordset.isObject() || recordset.isNothing()) return 0;
        auto path = automation::nativePath(fileName);
        // The disk is asked about an existing file only when overwriting is not allowed. These
        // refusals come before the recordset is read.
        if (fileName.empty() || (!overwrite && std::filesystem::exists(path))) return 0;
        auto rows = recordsetRows(recordset.asObject());
        std::string text;
        for (const Column& column : rows->columns())
            text += column.name + '\t' + typeName(column.type) + '\t' + std::to_string(column.size) + "\r\n";
        // An empty result from replace() counts as success; anything else in it is reduced to 0.
        return automation::SaveFile::replace(path, text).empty() ? 1 : 0;
    } catch (const automation::ComError&) {
        // Automation errors, such as a failed read of the recordset, give the same 0 as a refusal,
        // so the caller cannot tell the causes apart.
        return 0;
    }
}

}  // namespace reports
