/*
 * Checks the one-based array of eleven elements that carries a line's characteristics, both when
 * it is built from a line and when it is applied back. Most tests start from the same sample line,
 * alter an element or the field name, and compare the outcome. Together they fix the type and
 * order of the elements, the field names that go with an array, and the rule that a failed apply
 * leaves the line as it was.
 */
#include "erp/campos.h"

#include <automation/com_error.h>
#include <gtest/gtest.h>

namespace {

using automation::Array;
using automation::Variant;
using automation::VarType;

// Every field has a value that is distinct and not blank, so a swapped or forgotten element shows
// up in a comparison.
erp::CaracteristicasLinha exemplo() {
    erp::CaracteristicasLinha c;
    c.acabamento = 2;
    c.categoria = "STD";
    c.alteracao = 3;
    c.obsPt = "Vidro fosco";
    c.obsIdioma = "Frosted glass";
    c.colis = 0.5;
    c.tratamento = 4;
    c.volume = 0.42;
    c.codigoPautal = "7610";
    c.acabamentoNome = "Lacado branco";
    c.tratamentoNome = "Sublimação";
    return c;
}

TEST(Campos, LayoutTemOsTiposDaListaPelaOrdem) {
    const VarType esperados[] = {VarType::Integer, VarType::String, VarType::Integer, VarType::String,
                                 VarType::String,  VarType::Double, VarType::Integer, VarType::Double,
                                 VarType::String,  VarType::String, VarType::String};
    const auto layout = erp::layoutCampos();
    // ASSERT rather than EXPECT: with a different size, the loop could read past the end of the
    // expected types.
    ASSERT_EQ(std::size(esperados), layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
        EXPECT_EQ(static_cast<int32_t>(i + 1), layout[i].indice);
        EXPECT_EQ(esperados[i], erp::tipoElemento(layout[i])) << "element " << i + 1;
    }
}

TEST(Campos, CamposDaLinhaSaoBaseUmComOsValoresDaLinha) {
    const Array campos = erp::camposDaLinha(exemplo());
    EXPECT_EQ(1, campos.lbound());
    EXPECT_EQ(11, campos.ubound());
    const Variant esperados[] = {Variant(int16_t(2)),      Variant("STD"),
                                 Variant(int16_t(3)),      Variant("Vidro fosco"),
                                 Variant("Frosted glass"), Variant(0.5),
                                 Variant(int16_t(4)),      Variant(0.42),
                                 Variant("7610"),          Variant("Lacado branco"),
                                 Variant("Sublimação")};
    // The plain array counts from 0 and campos from 1, hence the shift by one.
    for (int32_t i = 1; i <= 11; ++i) EXPECT_EQ(esperados[i - 1], campos.at(i)) << "element " << i;
}

TEST(Campos, ArtigoDevolveOsOnzeElementos) {
    erp::CaracteristicasLinha linha;
    // Starting from a blank line, full equality shows that all eleven elements were copied. The
    // lower-case name shows that case does not matter.
    erp::aplicarCampos("artigo", erp::camposDaLinha(exemplo()), linha);
    EXPECT_EQ(exemplo(), linha);
}

struct Retorno {
    std::string campo;
    std::string acabamentoNome;
    std::string tratamentoNome;
};

// For these two fields element 1 comes back as the new name, though camposDaLinha puts the numeric
// finish there. Only the matching name changes; acabamento stays 2, and QUANTIDADE changes
// nothing.
TEST(Campos, AcabamentoETratamentoDevolvemSoONomeNoElementoUm) {
    const Retorno casos[] = {
        {"U_ZUL_VNDLIN.ACABAMENTO", "Novo nome", "Sublimação"},
        {"u_zul_vndlin.tratamento", "Lacado branco", "Novo nome"},
        {"QUANTIDADE", "Lacado branco", "Sublimação"},
    };
    for (const auto& c : casos) {
        Array campos = erp::camposDaLinha(exemplo());
        campos.at(1) = Variant("Novo nome");
        erp::CaracteristicasLinha linha = exemplo();
        erp::aplicarCampos(c.campo, campos, linha);
        EXPECT_EQ(c.acabamentoNome, linha.acabamentoNome) << c.campo;
        EXPECT_EQ(c.tratamentoNome, linha.tratamentoNome) << c.campo;
        EXPECT_EQ(2, linha.acabamento) << c.campo;
    }
}

TEST(Campos, ElementoDeOutroTipoOuEmFaltaFalhaSemMexerNaLinha) {
    struct Caso {
        int32_t numero;
        Array campos;
    };
    Array trocado = erp::camposDaLinha(exemplo());
    // Element 6 is a Double and the five before it are valid, so an apply that wrote as it went
    // would leave traces in the line.
    trocado.at(6) = Variant("muito");
    Array curto = erp::camposDaLinha(exemplo());
    // Elements 10 and 11 are now missing, and the first nine are still good.
    curto.elements.resize(9);
    Array nulo = erp::camposDaLinha(exemplo());
    nulo.at(1) = Variant::null();
    const Caso casos[] = {{automation::errTypeMismatch, trocado},
                          {automation::errSubscript, curto},
                          {automation::errInvalidNull, nulo}};
    for (const auto& c : casos) {
        erp::CaracteristicasLinha linha;
        try {
            erp::aplicarCampos(erp::kCampoArtigo, c.campos, linha);
            ADD_FAILURE() << "no error for " << c.numero;
        } catch (const automation::ComError& e) {
            EXPECT_EQ(c.numero, e.number());
        }
        // The line began blank and must still be blank after the error.
        EXPECT_EQ(erp::CaracteristicasLinha(), linha);
    }
}

TEST(Campos, ValoresSoltosTomamOTipoDoElemento) {
    // Loose values are converted by position: 42 becomes "42" in a text element and "2" becomes 2
    // in an Integer one. Empty turns into the blank value, Null stays Null, and elements without a
    // value are filled in, such as 0.0 for element 6.
    const Array campos =
        erp::camposDeValores({Variant(3), Variant(42), Variant("2"), Variant(), Variant::null()});
    EXPECT_EQ(Variant(int16_t(3)), campos.at(1));
    EXPECT_EQ(Variant("42"), campos.at(2));
    EXPECT_EQ(Variant(int16_t(2)), campos.at(3));
    EXPECT_EQ(Variant(""), campos.at(4));
    EXPECT_TRUE(campos.at(5).isNull());
    EXPECT_EQ(Variant(0.0), campos.at(6));
    EXPECT_EQ(11, campos.ubound());
    // Twelve values are one more than the layout holds.
    EXPECT_THROW(erp::camposDeValores(std::vector<Variant>(12, Variant(1))), automation::ComError);
    EXPECT_THROW(erp::camposDeValores({Variant("x")}), automation::ComError);
}

TEST(Campos, SoOsTresCamposDaLinhaLevamCampos) {
    EXPECT_TRUE(erp::validaComCampos("Artigo"));
    EXPECT_TRUE(erp::validaComCampos("U_ZUL_VNDLIN.ACABAMENTO"));
    EXPECT_TRUE(erp::validaComCampos("U_ZUL_VNDLIN.Tratamento"));
    // The column name alone is not enough; the table prefix is part of the field name.
    EXPECT_FALSE(erp::validaComCampos("ACABAMENTO"));
    EXPECT_FALSE(erp::validaComCampos("Quantidade"));
}

}  // namespace
