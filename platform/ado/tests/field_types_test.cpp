/*
 * Checks how declared SQL column types, date texts and query results turn into ADO field types and
 * Variant values. The first tests call the conversion functions directly, starting with a table of
 * declarations that runs through fieldTypeFromDeclared. The ColumnTypes tests go through the
 * fixture's database instead: they run a query and read types, sizes and values from its
 * recordset, so their expectations depend on the tables TIPOS and DOCGCCAB.
 */
#include <automation/convert.h>

#include "ado/types.h"
#include "datetime.h"
#include "test_db.h"

namespace {

using automation::VarType;
using automation::Variant;

struct DeclaredCase {
    const char* declared;
    ado::DataTypeEnum type;
    long definedSize;
};

void PrintTo(const DeclaredCase& c, std::ostream* os) { *os << c.declared; }

class DeclaredTypes : public testing::TestWithParam<DeclaredCase> {};

TEST_P(DeclaredTypes, GiveTheAdoTypeAndSize) {
    const auto t = ado::fieldTypeFromDeclared(GetParam().declared);
    EXPECT_EQ(t.type, GetParam().type);
    EXPECT_EQ(t.definedSize, GetParam().definedSize);
}

// Letter case and spaces around the length do not matter, and text after the type such as COLLATE
// is ignored. NVARCHAR without a length gets 255, and CLOB ends up with that same type and size.
// UNSIGNED BIG INT answers adInteger with 4 bytes, not the adBigInt of BIGINT. Decimals have size
// 19 at precision 18 and at 9 alike.
const DeclaredCase kDeclared[] = {
    {"NVARCHAR(50)", ado::adVarWChar, 50},     {"nvarchar ( 25 )", ado::adVarWChar, 25},
    {"VARCHAR(20)", ado::adVarChar, 20},       {"CHAR(3)", ado::adChar, 3},
    {"NCHAR(4)", ado::adWChar, 4},             {"NVARCHAR(MAX)", ado::adLongVarWChar, 1073741823},
    {"NTEXT", ado::adLongVarWChar, 1073741823}, {"TEXT", ado::adLongVarChar, 2147483647},
    {"NVARCHAR", ado::adVarWChar, 255},        {"INT", ado::adInteger, 4},
    {"INTEGER", ado::adInteger, 4},            {"SMALLINT", ado::adSmallInt, 2},
    {"TINYINT", ado::adUnsignedTinyInt, 1},    {"BIGINT", ado::adBigInt, 8},
    {"FLOAT", ado::adDouble, 8},               {"REAL", ado::adSingle, 4},
    {"MONEY", ado::adCurrency, 8},             {"DECIMAL(18,4)", ado::adNumeric, 19},
    {"NUMERIC(9)", ado::adNumeric, 19},        {"BIT", ado::adBoolean, 2},
    {"DATETIME", ado::adDBTimeStamp, 16},      {"SMALLDATETIME", ado::adDBTimeStamp, 16},
    {"DATE", ado::adDBDate, 6},                {"VARCHAR(30) COLLATE NOCASE", ado::adVarChar, 30},
    {"UNSIGNED BIG INT", ado::adInteger, 4},   {"CLOB", ado::adVarWChar, 255},
};

INSTANTIATE_TEST_SUITE_P(Declared, DeclaredTypes, testing::ValuesIn(kDeclared));

// Shares only its name with the parameterized class: it has no GetParam, and it runs as
// DeclaredTypes while the table's cases run as Declared/DeclaredTypes.
TEST(DeclaredTypes, DecimalKeepsPrecisionAndScale) {
    const auto t = ado::fieldTypeFromDeclared("DECIMAL(18, 4)");
    EXPECT_EQ(t.precision, 18);
    EXPECT_EQ(t.numericScale, 4);
}

TEST(DeclaredTypes, GroupsOfTypes) {
    EXPECT_EQ(ado::typeGroup(ado::adUnsignedTinyInt), ado::TypeGroup::Whole);
    EXPECT_EQ(ado::typeGroup(ado::adCurrency), ado::TypeGroup::Decimal);
    EXPECT_EQ(ado::typeGroup(ado::adDBTimeStamp), ado::TypeGroup::Date);
    EXPECT_EQ(ado::typeGroup(ado::adLongVarWChar), ado::TypeGroup::Text);
    EXPECT_EQ(ado::typeGroup(ado::adBoolean), ado::TypeGroup::Boolean);
    EXPECT_EQ(ado::typeGroup(ado::adGUID), ado::TypeGroup::Other);
}

TEST(DateTexts, AgreeWithAutomationDates) {
    EXPECT_EQ(*ado::dt::parseSerial("2024-02-29 13:45:10"), automation::makeDate(2024, 2, 29, 13, 45, 10).serial);
    EXPECT_EQ(*ado::dt::parseSerial("1899-12-30"), 0.0);
    // Before day zero the whole part counts days backwards, but the fraction still runs forward
    // from midnight: day -1 at 06:00 is -1 and 0.25 written as -1.25, not -0.75. The next line
    // checks the way back.
    EXPECT_EQ(*ado::dt::parseSerial("1899-12-29 06:00"), -1.25);
    EXPECT_EQ(ado::dt::formatSerial(-1.25), "1899-12-29 06:00:00");
    // Texts are written to the whole second, rounded: 59.6 seconds becomes 60 and carries through
    // minute, hour, day, month and year.
    EXPECT_EQ(ado::dt::formatSerial(*ado::dt::parseSerial("2023-12-31T23:59:59.6")), "2024-01-01 00:00:00");
    // 2023 is no leap year, a month needs two digits and hour 24 is refused. Trailing characters
    // or an empty text give no value rather than a partial date.
    for (const char* bad : {"2023-02-29", "2023-13-01", "2023-1-01", "2023-01-01 24:00", "2023-01-01x", ""})
        EXPECT_FALSE(ado::dt::parseSerial(bad).has_value()) << bad;
}

using ColumnTypes = adotest::CompanyDb;

// The search builds its conditions from the field types of queries that may answer nothing.
TEST_F(ColumnTypes, KnownFromTheTableEvenWithNoRows) {
    auto rs = query("SELECT * FROM TIPOS WHERE 1 = 0");
    ASSERT_EQ(rs->recordCount(), 0);
    const std::pair<const char*, ado::DataTypeEnum> expected[] = {
        {"T_SMALL", ado::adSmallInt}, {"T_INT", ado::adInteger},          {"T_TINY", ado::adUnsignedTinyInt},
        {"T_BIG", ado::adBigInt},     {"T_FLOAT", ado::adDouble},         {"T_REAL", ado::adSingle},
        {"T_MONEY", ado::adCurrency}, {"T_DEC", ado::adNumeric},          {"T_BIT", ado::adBoolean},
        {"T_DATETIME", ado::adDBTimeStamp}, {"T_DATE", ado::adDBDate},    {"T_NVARCHAR", ado::adVarWChar},
        {"T_VARCHAR", ado::adVarChar}, {"T_CHAR", ado::adChar},           {"T_NCHAR", ado::adWChar},
        {"T_TEXT", ado::adLongVarChar}, {"T_NTEXT", ado::adLongVarWChar}};
    for (const auto& [name, type] : expected) EXPECT_EQ(rs->field(name)->type(), type) << name;
    EXPECT_EQ(rs->field("T_NVARCHAR")->definedSize(), 50);
}

TEST_F(ColumnTypes, ValuesBecomeTheVariantOfTheirType) {
    // One value per column, in table order. 9007199254740993 is 2^53 + 1, the first whole number a
    // double cannot hold, and the T_BIG check below depends on it.
    connection_->execute(
        "INSERT INTO TIPOS VALUES (-7, 70000, 200, 9007199254740993, 1.5, 0.25, 12.3456, 3, 1, "
        "'2022-05-10 08:30:00', '2022-05-10', 'texto', 'v', 'abc', 'nchr', 'longo', 'nlongo')");
    auto rs = query("SELECT * FROM TIPOS");
    const std::pair<const char*, VarType> kinds[] = {
        {"T_SMALL", VarType::Integer}, {"T_INT", VarType::Long},      {"T_TINY", VarType::Integer},
        {"T_BIG", VarType::Double},    {"T_FLOAT", VarType::Double},  {"T_REAL", VarType::Single},
        {"T_MONEY", VarType::Currency}, {"T_DEC", VarType::Double},   {"T_BIT", VarType::Boolean},
        {"T_DATETIME", VarType::Date}, {"T_DATE", VarType::Date},     {"T_NVARCHAR", VarType::String},
        {"T_CHAR", VarType::String},   {"T_NTEXT", VarType::String}};
    for (const auto& [name, kind] : kinds) EXPECT_EQ(rs->value(name).type(), kind) << name;
    EXPECT_EQ(rs->value("T_SMALL"), Variant(int16_t{-7}));
    // Currency counts ten-thousandths, so 12.3456 is held as 123456.
    EXPECT_EQ(rs->value("T_MONEY"), Variant(automation::Currency{123456}));
    EXPECT_EQ(rs->value("T_DEC"), Variant(3.0));
    EXPECT_EQ(rs->value("T_DATETIME"), Variant(automation::makeDate(2022, 5, 10, 8, 30, 0)));
    EXPECT_EQ(rs->value("T_DATE"), Variant(automation::makeDate(2022, 5, 10)));
    // 2^53 + 1 lies midway between two doubles and rounds to the even one, 2^53.
    EXPECT_EQ(rs->value("T_BIG"), Variant(9007199254740992.0)) << "BIGINT answers the nearest Double";
}

TEST_F(ColumnTypes, ExpressionsTakeTheirTypeFromTheirValues) {
    auto rs = query(
        "SELECT TPDOC + '-' + CONVERT(NVARCHAR(5), NNUMDOC) AS ENCOMENDA, COUNT(*) AS N, SUM(TOTDOC) AS TOTAL, "
        "MAX(DATA) AS ULTIMA, NULL AS NADA FROM DOCGCCAB GROUP BY TPDOC, NNUMDOC ORDER BY 1");
    EXPECT_EQ(rs->field("ENCOMENDA")->type(), ado::adVarWChar);
    // The length of the text ENC-12: an expression has no declaration, so its size follows the
    // text found and not the 5 of the CONVERT.
    EXPECT_EQ(rs->field("ENCOMENDA")->definedSize(), 6);
    EXPECT_EQ(rs->field("N")->type(), ado::adInteger);
    EXPECT_EQ(rs->field("TOTAL")->type(), ado::adDouble);
    EXPECT_EQ(rs->field("ULTIMA")->type(), ado::adDBTimeStamp);
    EXPECT_EQ(rs->value("ULTIMA"), Variant(automation::makeDate(2022, 6, 1)));
    // A column that holds only Null gives no type to go by and becomes text.
    EXPECT_EQ(rs->field("NADA")->type(), ado::adVarWChar);
    EXPECT_EQ(rs->value("ENCOMENDA"), Variant("ENC-12"));
}

TEST_F(ColumnTypes, ExpressionWithNoRowsIsText) {
    // Adding 123 would give a number, but without rows there is no value to judge by, so K falls
    // back to the type and size of an NVARCHAR without length.
    auto rs = query("SELECT CHAVE + 123 AS K FROM (SELECT 1 AS CHAVE) WHERE 1 = 0");
    EXPECT_EQ(rs->field("K")->type(), ado::adVarWChar);
    EXPECT_EQ(rs->field("K")->definedSize(), 255);
}

}  // namespace
