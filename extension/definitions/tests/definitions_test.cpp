/*
 * Runs the typed-value helpers and the rounding over tables of cases. The formatting and
 * validation cases rely on the numbers the grouping test pins: 3 as whole, 5 and 131 as decimal,
 * 7, 133 and 135 as dates, 11 as Boolean, 72 as none of these. A Result is compared by its type
 * and message, and ErroNum, where tested, must stay 0.
 */
#include "lumarck/definitions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "automation/com_error.h"

namespace {

using lumarck::AdoTypeGroup;
using lumarck::EnumResult;

// Repeats the table by hand rather than reading it, so a moved or dropped entry fails. The last
// rows are numbers outside the table, among them neighbours of listed ones: 1 beside 2 and 128
// beside 129.
TEST(AdoTypeGroup, EveryNumberOfTheTableAndNothingElse) {
    struct Case {
        std::int32_t type;
        AdoTypeGroup group;
    };
    const Case cases[] = {
        {2, AdoTypeGroup::Whole},      {3, AdoTypeGroup::Whole},      {16, AdoTypeGroup::Whole},
        {17, AdoTypeGroup::Whole},     {18, AdoTypeGroup::Whole},     {19, AdoTypeGroup::Whole},
        {20, AdoTypeGroup::Whole},     {21, AdoTypeGroup::Whole},     {4, AdoTypeGroup::Decimal},
        {5, AdoTypeGroup::Decimal},    {6, AdoTypeGroup::Decimal},    {14, AdoTypeGroup::Decimal},
        {131, AdoTypeGroup::Decimal},  {139, AdoTypeGroup::Decimal},  {7, AdoTypeGroup::DateTime},
        {133, AdoTypeGroup::DateTime}, {134, AdoTypeGroup::DateTime}, {135, AdoTypeGroup::DateTime},
        {8, AdoTypeGroup::Text},       {129, AdoTypeGroup::Text},     {130, AdoTypeGroup::Text},
        {200, AdoTypeGroup::Text},     {201, AdoTypeGroup::Text},     {202, AdoTypeGroup::Text},
        {203, AdoTypeGroup::Text},     {11, AdoTypeGroup::Boolean},   {0, AdoTypeGroup::Other},
        {1, AdoTypeGroup::Other},      {72, AdoTypeGroup::Other},     {128, AdoTypeGroup::Other},
        {205, AdoTypeGroup::Other},    {-3, AdoTypeGroup::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(lumarck::adoTypeGroup(c.type), c.group) << c.type;
}

TEST(Arredonda, HalvesGoTowardsPlusInfinityInDouble) {
    struct Case {
        double value;
        std::int16_t decimals;
        double expected;
    };
    // -2.5 gives floor(-2.0) = -2, not -3. -1.235 times 100 falls just below -123.5, so adding 0.5
    // leaves it under -123 and the floor is -124.
    const Case cases[] = {
        {2.5, 0, 3.0},           {-2.5, 0, -2.0},      {1.005, 2, 1.0},  // 1.005 is held just below
        {2.345, 2, 2.35},        {-1.235, 2, -1.24},   {0.5, 0, 1.0},     {-0.5, 0, 0.0},
        {1234.5678, 2, 1234.57}, {123.456, -1, 120.0}, {-0.0001, 2, 0.0}, {7.0, 0, 7.0},
    };
    for (const auto& c : cases) {
        // Exact equality holds for the cases with 2 decimals: a whole number divided by 100 gives
        // the double nearest to the decimal, the same one the literal has.
        EXPECT_EQ(lumarck::Arredonda(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    }
}

TEST(Arredonda, ResultsBeyondDoubleRaiseOverflow) {
    struct Case {
        double value;
        std::int16_t decimals;
    };
    // Each case fails at a different step: 1e308 times 100 is infinite, 10^400 is infinite
    // already, and 10^-400 underflows to 0, which leaves 0 / 0.
    const Case cases[] = {{1e308, 2}, {1.0, 400}, {5.0, -400}};
    for (const auto& c : cases) {
        try {
            lumarck::Arredonda(c.value, c.decimals);
            // Reached only when nothing was raised. ADD_FAILURE lets the loop go on to the other
            // cases, where FAIL would leave the test.
            ADD_FAILURE() << c.value << " to " << c.decimals << " answered";
        } catch (const automation::ComError& error) {
            EXPECT_EQ(error.number(), automation::errOverflow);
        }
    }
}

TEST(FormataValorSQL, LiteralTextByGroup) {
    struct Case {
        const char* value;
        std::int32_t type;
        const char* expected;
    };
    // The blanks show which groups trim: numbers and recognised dates lose them, texts and
    // unrecognised dates keep them.
    const Case cases[] = {
        {" 1,5 ", 5, "1.5"},
        {"1.234,56", 131, "1.234.56"},  // every comma, as the callers expect
        {"  42  ", 3, "42"},
        {"\t7", 20, "\t7"},  // only spaces are blanks here
        {"25/12/2024", 135, "2024-12-25"},
        {" 25-12-2024 ", 7, "2024-12-25"},
        {"2024-12-25", 133, "2024-12-25"},
        {" not a date ", 7, " not a date "},
        {" a,b ", 200, " a,b "},
        {"O'Brien", 202, "O'Brien"},
        {"True", 11, ""},
        {"1", 72, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lumarck::FormataValorSQL(c.value, c.type), c.expected) << '"' << c.value << "\" " << c.type;
    }
}

TEST(ValidaInteiro, DigitsOnly) {
    struct Case {
        const char* value;
        EnumResult expected;
    };
    // The check looks at characters, not size: leading zeros and 30 digits pass, while a sign, a
    // blank or a separator fails. "٣" is a digit to Unicode but not one of 0 to 9.
    const Case cases[] = {
        {"", EnumResult::Erro},
        {"12a", EnumResult::Erro},
        {"-1", EnumResult::Erro},
        {"+1", EnumResult::Erro},
        {" 1", EnumResult::Erro},
        {"1.0", EnumResult::Erro},
        {"1,0", EnumResult::Erro},
        {"٣", EnumResult::Erro},
        {"007", EnumResult::Sucesso},
        {"0", EnumResult::Sucesso},
        {"123456789012345678901234567890", EnumResult::Sucesso},
    };
    for (const auto& c : cases) {
        const auto result = lumarck::ValidaInteiro(c.value);
        EXPECT_EQ(result->tipo(), c.expected) << '"' << c.value << '"';
        // Empty even after Erro, as the text is put in by ValidaValor.
        EXPECT_EQ(result->Mensagem(), "");
        EXPECT_EQ(result->ErroNum(), 0);
    }
}

TEST(ValidaDecimal, DigitsWithAtMostOnePoint) {
    struct Case {
        const char* value;
        EnumResult expected;
    };
    // Only the point separates decimals, so "1,5" fails; digits may be missing on one side of it
    // but not on both.
    const Case cases[] = {
        {"", EnumResult::Erro},      {".", EnumResult::Erro},     {"1.2.3", EnumResult::Erro},
        {"..", EnumResult::Erro},    {"1,5", EnumResult::Erro},   {"-1.5", EnumResult::Erro},
        {" 1.5", EnumResult::Erro},  {"1e5", EnumResult::Erro},   {".5", EnumResult::Sucesso},
        {"5.", EnumResult::Sucesso}, {"12", EnumResult::Sucesso}, {"0.25", EnumResult::Sucesso},
    };
    for (const auto& c : cases) {
        const auto result = lumarck::ValidaDecimal(c.value);
        EXPECT_EQ(result->tipo(), c.expected) << '"' << c.value << '"';
        EXPECT_EQ(result->Mensagem(), "");
    }
}

TEST(ValidaValor, ByGroupWithItsMessage) {
    struct Case {
        const char* value;
        std::int32_t type;
        EnumResult expected;
        const char* message;
    };
    // The same empty text fails as a number or Boolean and passes as text. 29/02/2024 is valid
    // because 2024 is a leap year; 31/02 exists in no year.
    const Case cases[] = {
        {"12", 3, EnumResult::Sucesso, ""},
        {"12a", 3, EnumResult::Erro, "Inteiro inválido."},
        {"", 21, EnumResult::Erro, "Inteiro inválido."},
        {"1.5", 5, EnumResult::Sucesso, ""},
        {"1,5", 131, EnumResult::Erro, "Décimal inválido."},
        {"29/02/2024", 135, EnumResult::Sucesso, ""},
        {"31/02/2024", 7, EnumResult::Erro, "Data inválida."},
        {"amanhã", 133, EnumResult::Erro, "Data inválida."},
        {"True", 11, EnumResult::Sucesso, ""},
        {"false", 11, EnumResult::Sucesso, ""},
        {"0", 11, EnumResult::Sucesso, ""},
        {"a", 11, EnumResult::Erro, "Booleano inválido."},
        {"", 11, EnumResult::Erro, "Booleano inválido."},
        {"anything at all", 200, EnumResult::Sucesso, ""},
        {"", 129, EnumResult::Sucesso, ""},
        {"x", 72, EnumResult::Sucesso, ""},
    };
    for (const auto& c : cases) {
        const auto result = lumarck::ValidaValor(c.value, c.type);
        EXPECT_EQ(result->tipo(), c.expected) << '"' << c.value << "\" " << c.type;
        EXPECT_EQ(result->Mensagem(), c.message) << '"' << c.value << "\" " << c.type;
        EXPECT_EQ(result->ErroNum(), 0);
    }
}

}  // namespace
