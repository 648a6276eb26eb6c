// The field-definition file that describes a recordset's fields for report design.
#include <fstream>
#include <utility>

#include "automation/paths.h"
#include "reports/data.h"
#include "reports/runtime.h"

namespace reports {

namespace {

const std::pair<int, const char*> typeNames[] = {
    {0, "adEmpty"},
    {2, "adSmallInt"},
    {3, "adInteger"},
    {4, "adSingle"},
    {5, "adDouble"},
    {6, "adCurrency"},
    {7, "adDate"},
    {8, "adBSTR"},
    {11, "adBoolean"},
    {12, "adVariant"},
    {14, "adDecimal"},
    {16, "adTinyInt"},
    {17, "adUnsignedTinyInt"},
    {18, "adUnsignedSmallInt"},
    {19, "adUnsignedInt"},
    {20, "adBigInt"},
    {21, "adUnsignedBigInt"},
    {72, "adGUID"},
    {128, "adBinary"},
    {129, "adChar"},
    {130, "adWChar"},
    {131, "adNumeric"},
    {133, "adDBDate"},
    {134, "adDBTime"},
    {135, "adDBTimeStamp"},
    {139, "adVarNumeric"},
    {200, "adVarChar"},
    {201, "adLongVarChar"},
    {202, "adVarWChar"},
    {203, "adLongVarWChar"},
    {204, "adVarBinary"},
    {205, "adLongVarBinary"},
};

std::string typeName(int type) {
    for (const auto& [code, name] : typeNames)
        if (code == type) return name;
    return std::to_string(type);
}

}  // namespace

int32_t CreateFieldDefFile(const automation::Variant& recordset, const std::string& fileName,
                           bool overwrite) {
    try {
        if (!recordset.isObject() || recordset.isNothing()) return 0;
        auto path = automation::nativePath(fileName);
        if (fileName.empty() || (!overwrite && std::filesystem::exists(path))) return 0;
        auto rows = recordsetRows(recordset.asObject());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const Column& column : rows->columns())
            out << column.name << '\t' << typeName(column.type) << '\t' << column.size << "\r\n";
        out.close();
        return out ? 1 : 0;
    } catch (const automation::ComError&) {
        return 0;
    }
}

}  // namespace reports
