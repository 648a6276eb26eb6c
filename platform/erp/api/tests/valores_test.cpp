/*
 * Checks the money rules for document lines and totals: which countries are exempt from tax, how a
 * line's amounts follow from quantity, price and discount, and how Acumulador adds up lines
 * already valued by daLinha. Rounding is tested on its own at the end, since the expected cents
 * depend on it.
 */
#include "valores.h"

#include <gtest/gtest.h>

namespace {

using erp::valores::arredondar;

struct CasoPais {
    const char* pais;
    bool isento;
};

TEST(ApiValores, SoOsPaisesEstrangeirosFicamIsentos) {
    // Case and surrounding spaces do not matter, and an empty country counts as Portugal.
    const CasoPais casos[] = {{"PT", false}, {"pt", false}, {" PT ", false}, {"", false},
                              {"FR", true},  {"ES", true},  {"GB", true}};
    for (const auto& c : casos) EXPECT_EQ(c.isento, erp::valores::isentoIva(c.pais)) << c.pais;
}

struct CasoLinha {
    double quantidade, preco, taxa;
    bool isento;
    // bruto stays unrounded and valor is rounded to the cent after the discount: 3 × 0.333 =
    // 0.999, less 10 % is 0.8991, so 0.9. Here iva is the rate, not an amount.
    double bruto, valor, iva, volume;
};

TEST(ApiValores, LinhaLevaODescontoDaTaxaAoCentimoEOIvaDoArtigo) {
    // The price of 385 is not what counts: the second case takes 520 from the line. Volume does
    // come from the article, as 12 × 0.35 = 4.2.
    const erp::ArtigoErp artigo{"Janela", "UN", 385, 23, 0.35};
    const CasoLinha casos[] = {
        {3, 385, 0, false, 1155, 1155, 23, 1.05},
        {12, 520, 5, false, 6240, 5928, 23, 4.2},
        {2.8, 42.5, 0, true, 119, 119, 0, 0.98},
        {1, 10.005, 0, false, 10.005, 10.01, 23, 0.35},  // half a cent rounds away from zero
        {3, 0.333, 10, false, 0.999, 0.9, 23, 1.05},
    };
    for (const auto& c : casos) {
        erp::LinhaDocumentoErp l;
        l.Quantidade = c.quantidade;
        l.PrecoUnitario = c.preco;
        l.TaxaDesconto = c.taxa;
        const auto v = erp::valores::daLinha(l, &artigo, c.isento);
        EXPECT_DOUBLE_EQ(c.bruto, v.bruto);
        EXPECT_DOUBLE_EQ(c.valor, v.valor);
        EXPECT_DOUBLE_EQ(c.iva, v.iva);
        EXPECT_DOUBLE_EQ(c.volume, v.volume);
        EXPECT_EQ("UN", v.unidade);
    }
}

TEST(ApiValores, LinhaDeTextoNaoTemUnidadeNemIva) {
    erp::LinhaDocumentoErp l;
    const auto v = erp::valores::daLinha(l, nullptr, false);
    EXPECT_EQ("", v.unidade);
    EXPECT_EQ(0, v.iva);
    EXPECT_EQ(0, v.valor);
}

// FAC 1 of the demo company: 12 frames at 520 less 5 % and 8.4 m² of glass at 68.
TEST(ApiValores, TotaisComoOsDosDocumentosDaEmpresa) {
    const erp::ArtigoErp caixilho{"Janela", "UN", 520, 23, 0.42};
    const erp::ArtigoErp vidro{"Vidro", "M2", 68, 23, 0.02};
    erp::valores::Acumulador acumulador;
    erp::LinhaDocumentoErp a;
    a.Quantidade = 12;
    a.PrecoUnitario = 520;
    a.TaxaDesconto = 5;
    // The discount as an amount: 5 % of 12 × 520 = 6240.
    a.Desconto = 312;
    acumulador.somar(a, erp::valores::daLinha(a, &caixilho, false));
    erp::LinhaDocumentoErp b;
    b.Quantidade = 8.4;
    b.PrecoUnitario = 68;
    acumulador.somar(b, erp::valores::daLinha(b, &vidro, false));
    const auto t = acumulador.totais();
    // Goods are summed before discount: 6240 + 571.2.
    EXPECT_DOUBLE_EQ(6811.2, t.mercadoria);
    EXPECT_DOUBLE_EQ(312, t.descontoLinhas);
    EXPECT_DOUBLE_EQ(1494.82, t.iva);  // (5928 + 571.2) × 23 %
    EXPECT_DOUBLE_EQ(5.208, t.volume);
    // 6811.2 − 312 + 1494.82, with the tax already rounded from 1494.816.
    EXPECT_DOUBLE_EQ(7994.02, t.total);
}

TEST(ApiValores, ArredondaMetadesParaLongeDoZero) {
    // 0.125 is exact in binary, so this is a true half; rounding halves to even would give 0.12.
    EXPECT_DOUBLE_EQ(0.13, arredondar(0.125, 2));
    EXPECT_DOUBLE_EQ(-0.13, arredondar(-0.125, 2));
    EXPECT_DOUBLE_EQ(2.0, arredondar(1.5, 0));
    EXPECT_DOUBLE_EQ(1.235, arredondar(1.2345, 3));
}

}  // namespace
