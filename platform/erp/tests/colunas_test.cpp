/*
 * Fixes the exact text of the SQL literals and the way Variants turn into field values, including
 * Null, Empty, rounding and out-of-range numbers.
 */
#include "erp/colunas.h"

#include <automation/com_error.h>
#include <gtest/gtest.h>

namespace {

using automation::Variant;

struct Literal {
    std::string esperado;
    std::string obtido;
};

TEST(Colunas, LiteraisSql) {
    // The explicit types select the overload. A bare "abc" would go to the bool version, because
    // pointer to bool is a standard conversion and ranks above constructing a std::string.
    const Literal casos[] = {
        {"N'abc'", erp::literalSql(std::string("abc"))},
        {"N'D''1'", erp::literalSql(std::string("D'1"))},
        {"N''", erp::literalSql(std::string())},
        {"-5", erp::literalSql(int16_t(-5))},
        {"2024", erp::literalSql(int32_t(2024))},
        {"0.1", erp::literalSql(0.1)},
        {"6.5", erp::literalSql(6.5)},
        {"-1250", erp::literalSql(-1250.0)},
        {"1", erp::literalSql(true)},
        {"0", erp::literalSql(false)},
        {"NULL", erp::literalSql(erp::DataOpcional())},
        {"'2024-02-14 09:30:05'",
         erp::literalSql(erp::DataOpcional(automation::makeDate(2024, 2, 14, 9, 30, 5)))},
    };
    for (const auto& c : casos) EXPECT_EQ(c.esperado, c.obtido);
}

TEST(Colunas, NullDaBaseDeDadosDaOValorVazioDoTipo) {
    // The variables start with values that are not blank, so a conversion that left its target
    // untouched would fail the checks. Variant() covers Empty; the other calls cover Null.
    std::string texto = "x";
    int16_t inteiro = 7;
    double real = 1.5;
    bool logico = true;
    erp::DataOpcional data = automation::today();
    erp::deVariant(Variant::null(), texto);
    erp::deVariant(Variant::null(), inteiro);
    erp::deVariant(Variant::null(), real);
    erp::deVariant(Variant(), logico);
    erp::deVariant(Variant::null(), data);
    EXPECT_EQ("", texto);
    EXPECT_EQ(0, inteiro);
    EXPECT_EQ(0.0, real);
    EXPECT_FALSE(logico);
    EXPECT_FALSE(data.has_value());
}

TEST(Colunas, ConversoesSeguemVb) {
    int16_t inteiro = 0;
    // An int16_t ends at 32767, so 40000 must raise an error instead of wrapping around.
    EXPECT_THROW(erp::deVariant(Variant(40000), inteiro), automation::ComError);
    EXPECT_THROW(erp::deVariant(Variant("abc"), inteiro), automation::ComError);
    erp::deVariant(Variant(2.5), inteiro);
    EXPECT_EQ(2, inteiro);  // half to even
    erp::DataOpcional data;
    // Day comes first in this text, and 14 could not be a month.
    erp::deVariant(Variant("14-02-2024"), data);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(automation::makeDate(2024, 2, 14), *data);
}

}  // namespace
