#pragma once
// ADO's enumerations as the system's code and its late-bound callers use them.
#include <string_view>

namespace ado {

enum DataTypeEnum : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adVariant = 12,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adBigInt = 20,
    adUnsignedBigInt = 21,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarNumeric = 139,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

enum ObjectStateEnum : int { adStateClosed = 0, adStateOpen = 1 };

enum EditModeEnum : int { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4 };

enum FilterGroupEnum : int { adFilterNone = 0 };

// The groups by which types are compared across drivers (and typed values checked).
enum class TypeGroup { Whole, Decimal, Date, Text, Boolean, Other };
TypeGroup typeGroup(int type);

// A column's ADO type and sizes, from the type its table declares.
struct FieldType {
    DataTypeEnum type = adVarWChar;
    long definedSize = 0;
    unsigned char precision = 0;
    unsigned char numericScale = 0;
};

// "NVARCHAR(50)" -> adVarWChar, 50; "DECIMAL(18,4)" -> adNumeric, precision 18, scale 4;
// an unknown name falls back on SQLite's affinity rules.
FieldType fieldTypeFromDeclared(std::string_view declared);

}  // namespace ado
