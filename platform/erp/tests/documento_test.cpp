/*
 * Exercises the document object in memory, with no database, mostly through late-bound calls by
 * member name as a script would make them. Each test builds its own document, reads or assigns
 * members with automation::get, let and call, and then checks the result by name or in the C++
 * fields behind it. Conversions, error numbers and line numbering are thus checked on both faces
 * of the same object.
 */
#include "erp/documento.h"

#include <automation/com_error.h>
#include <gtest/gtest.h>

namespace {

using automation::Variant;

// Only the four parts of the key are filled in, so whatever else a test reads is still at its
// default.
std::shared_ptr<erp::DocumentoErp> documento() {
    auto d = std::make_shared<erp::DocumentoErp>();
    d->cab().TipoDocumento = "ENC";
    d->cab().Serie = "1";
    d->cab().NossoNoDocumento = 5;
    d->cab().ano = 2024;
    return d;
}

automation::ObjectRef cabDe(const automation::ObjectRef& d) { return automation::get(d, "Cab").asObject(); }

TEST(DocumentoErp, CabecalhoLidoPorNomeComOsTiposDasPartes) {
    auto d = documento();
    d->cab().Data = automation::makeDate(2024, 3, 2);
    const auto cab = cabDe(d);
    EXPECT_EQ(Variant("ENC"), automation::get(cab, "tipodocumento"));
    EXPECT_EQ(Variant(int32_t(5)), automation::get(cab, "NossoNoDocumento"));
    EXPECT_EQ(Variant(int16_t(2024)), automation::get(cab, "ano"));
    EXPECT_EQ(Variant(automation::makeDate(2024, 3, 2)), automation::get(cab, "Data"));
    // A date that was not set reads as Null.
    EXPECT_TRUE(automation::get(cab, "DataCarga").isNull());
}

struct Atribuicao {
    std::string membro;
    Variant valor;
    Variant lido;
};

TEST(DocumentoErp, CabecalhoAtribuidoPorNomeConverteParaOTipoDoCampo) {
    // Each value goes in with one type and must come back with the field's own: "2,5" with a
    // decimal comma reads as 2.5, the day-first text "14-02-2024" as 14 February, and the number
    // 12 as the text "12".
    const Atribuicao casos[] = {
        {"Data", Variant("14-02-2024"), Variant(automation::makeDate(2024, 2, 14))},
        {"TipoPreco", Variant(6), Variant(int16_t(6))},
        {"Moeda", Variant("EUR"), Variant("EUR")},
        {"IvaIncluido", Variant(int16_t(1)), Variant(true)},
        {"DescontoCabecalho", Variant("2,5"), Variant(2.5)},
        {"Observacoes", Variant::null(), Variant("")},
        {"DataDescarga", Variant(), Variant::null()},
        {"sector", Variant(12), Variant("12")},
    };
    for (const auto& c : casos) {
        // A new document for each case keeps one assignment from showing in the next. The
        // document's own reference ends with this statement, so the header must stay usable
        // without it.
        const auto cab = cabDe(documento());
        automation::let(cab, c.membro, c.valor);
        EXPECT_EQ(c.lido, automation::get(cab, c.membro)) << c.membro;
    }
}

TEST(DocumentoErp, MembroDesconhecidoOuValorInvalidoFalha) {
    const auto cab = cabDe(documento());
    try {
        automation::get(cab, "NaoExiste");
        // A non-fatal failure, so that the second check still runs when this one fails.
        ADD_FAILURE();
    } catch (const automation::ComError& e) {
        EXPECT_EQ(automation::errMemberNotFound, e.number());
    }
    try {
        automation::let(cab, "ano", Variant("dois mil"));
        ADD_FAILURE();
    } catch (const automation::ComError& e) {
        EXPECT_EQ(automation::errTypeMismatch, e.number());
    }
}

TEST(DocumentoErp, LinhasBaseUmComItemPorOmissao) {
    auto d = documento();
    for (const char* artigo : {"A", "B"}) {
        auto l = std::make_shared<erp::LinhaDocumentoErp>();
        l->Artigo = artigo;
        d->adicionaLinha(l);
    }
    const auto linhas = automation::get(d, "Linhas").asObject();
    EXPECT_EQ(Variant(int32_t(2)), automation::get(linhas, "Count"));
    // Positions count from 1, so 2 answers "B", the second line added, which adicionaLinha also
    // numbered 2.
    const auto segunda = automation::get(linhas, "", 2).asObject();
    EXPECT_EQ(Variant("B"), automation::get(segunda, "Artigo"));
    EXPECT_EQ(Variant(int32_t(2)), automation::get(segunda, "NumeroDaLinha"));
    // The positions just outside the valid range 1 to 2.
    for (int fora : {0, 3}) {
        try {
            automation::get(linhas, "Item", fora);
            ADD_FAILURE() << fora;
        } catch (const automation::ComError& e) {
            EXPECT_EQ(automation::errSubscript, e.number());
        }
    }
}

TEST(DocumentoErp, NumeroDaLinhaSoSeLe) {
    auto l = std::make_shared<erp::LinhaDocumentoErp>();
    automation::let(l, "Quantidade", Variant("6,5"));
    EXPECT_EQ(6.5, l->Quantidade);
    EXPECT_THROW(automation::let(l, "NumeroDaLinha", Variant(3)), automation::ComError);
}

TEST(DocumentoErp, NovasLinhasNumeradasDepoisDasAnuladas) {
    auto d = documento();
    d->marcarGravado(d->cab().chave(), 7);  // a cancelled line 7 is not in Linhas
    auto existente = std::make_shared<erp::LinhaDocumentoErp>();
    existente->NumeroDaLinha = 2;
    existente->ordem = 4;
    // Unlike adicionaLinha, acrescentar takes the line as it stands, so it keeps number 2 and
    // order 4.
    d->linhas().acrescentar(existente);
    auto nova = std::make_shared<erp::LinhaDocumentoErp>();
    d->adicionaLinha(nova);
    // The number follows the highest one stored, 7 + 1 = 8, and not the 2 of the line present; the
    // order follows the lines present, 4 + 1 = 5.
    EXPECT_EQ(8, nova->NumeroDaLinha);
    EXPECT_EQ(5, nova->ordem);
}

TEST(DocumentoErp, OrigemECertificacao) {
    auto d = documento();
    automation::let(d, "ORIGEM", Variant(3));
    EXPECT_EQ(3, d->ORIGEM);
    EXPECT_EQ(Variant(false), automation::call(d, "IsDocumentoCertificacao"));
    d->definirCertificacao(true);
    EXPECT_EQ(Variant(true), automation::call(d, "IsDocumentoCertificacao"));
}

}  // namespace
