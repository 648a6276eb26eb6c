/*
 * Checks the text helpers by direct calls on UTF-8 samples: splitting at a separator, cutting by
 * character position, telling blank texts and doubling single quotes.
 */
#include "texto.h"

#include <gtest/gtest.h>

#include "marcas.h"

namespace {

namespace texto = lumarck::texto;

TEST(Texto, SplitsAsTheSystemSplitsValues) {
    struct Caso {
        const char* texto;
        std::vector<std::string> partes;
    };
    // An empty text splits into no parts at all, while the two separators of "|A|" give three, the
    // outer ones empty.
    const Caso casos[] = {
        {"A|B|C", {"A", "B", "C"}}, {"", {}}, {"A", {"A"}}, {"A||B", {"A", "", "B"}}, {"|A|", {"", "A", ""}},
    };
    for (const Caso& c : casos) EXPECT_EQ(texto::dividir(c.texto, '|'), c.partes) << c.texto;
}

TEST(Texto, CutsTextsByCharactersNotBytes) {
    EXPECT_EQ(texto::comprimento("Série"), 5u);
    EXPECT_EQ(texto::esquerda("Série", 3), "Sér");
    EXPECT_EQ(texto::direita("Série", 3), "rie");
    // Positions count from 1, so 2 starts at the é.
    EXPECT_EQ(texto::meio("Série", 2, 2), "ér");
    EXPECT_EQ(texto::meio("abc", 5, 2), "");
    EXPECT_EQ(texto::semPrimeiros("01Ção", 2), "Ção");
    EXPECT_EQ(texto::esquerda("ab", 10), "ab");
    EXPECT_EQ(texto::direita("ab", 10), "ab");
}

TEST(Texto, BlankMeansSpacesOnly) {
    EXPECT_TRUE(texto::emBranco(""));
    EXPECT_TRUE(texto::emBranco("   "));
    EXPECT_FALSE(texto::emBranco(" x "));
    EXPECT_EQ(texto::aspasDobradas("O'Neil's"), "O''Neil''s");
}

}  // namespace
