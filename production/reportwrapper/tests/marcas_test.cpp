/*
 * Checks how substituirMarcas replaces placeholders in an expression with pieces of field values.
 * A placeholder is @, a two-digit field position, a letter and two two-digit numbers. The values
 * come from a callback, here campo, which fails for positions it does not know.
 */
#include "marcas.h"

#include <gtest/gtest.h>

#include "automation/com_error.h"

namespace {

using lumarck::substituirMarcas;

std::string campo(int posicao) {
    switch (posicao) {
        case 1:
            return "ABCDEF";
        case 2:
            return "O'Neil";
        case 3:
            return "tem @01X0000 dentro";
        default:
            throw automation::ComError(automation::errSubscript, "no field " + std::to_string(posicao));
    }
}

TEST(Marcas, EachLetterCutsTheFieldsValue) {
    struct Caso {
        const char* expressao;
        const char* resultado;
    };
    // L and R take that many characters from the left or right; M takes a start, counted from 1,
    // and a length, so 0203 gives BCD. Cuts longer than the value stop at its end, and X or an
    // unlisted letter gives it whole.
    const Caso casos[] = {
        {"@01L0300", "ABC"},    {"@01R0200", "EF"},       {"@01M0203", "BCD"},
        {"@01X0000", "ABCDEF"}, {"=X@01L0200Y", "=XABY"}, {"@01L0100-@01R0100", "A-F"},
        {"@01M0599", "EF"},     {"@01L0900", "ABCDEF"},   {"sem marcas", "sem marcas"},
        {"@01l0300", "ABCDEF"},  // letters are compared in their case
    };
    for (const Caso& c : casos)
        EXPECT_EQ(substituirMarcas(c.expressao, campo, false), c.resultado) << c.expressao;
}

TEST(Marcas, ValuesPutIntoSqlHaveTheirQuotesDoubled) {
    EXPECT_EQ(substituirMarcas("NOME='@02X0000'", campo, true), "NOME='O''Neil'");
    EXPECT_EQ(substituirMarcas("NOME='@02X0000'", campo, false), "NOME='O'Neil'");
}

TEST(Marcas, AValueHoldingAPlaceholderIsNotReplacedAgain) {
    EXPECT_EQ(substituirMarcas("[@03X0000]", campo, false), "[tem @01X0000 dentro]");
}

TEST(Marcas, MalformedPlaceholdersFail) {
    struct Caso {
        const char* expressao;
        int32_t numero;
    };
    // A start of 0 is refused for M, and the callback's own error for field 9 passes through
    // unchanged.
    const Caso casos[] = {
        {"@0", automation::errTypeMismatch},          {"x@01L03", automation::errTypeMismatch},
        {"@AAL0300", automation::errTypeMismatch},    {"@01L0X00", automation::errTypeMismatch},
        {"@01M0003", automation::errInvalidArgument}, {"@09X0000", automation::errSubscript},
    };
    for (const Caso& c : casos) {
        try {
            substituirMarcas(c.expressao, campo, false);
            ADD_FAILURE() << c.expressao;
        } catch (const automation::ComError& e) {
            EXPECT_EQ(e.number(), c.numero) << c.expressao;
        }
    }
}

}  // namespace
