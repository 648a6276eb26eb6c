/*
 * Drives the document object by member name, as a caller of the interface would: line suggestions,
 * adding lines, certification by type, and Validar. Each test starts from a fresh demo company and
 * from encomenda(), an ENC order of customer C001 in series 1 that has no lines yet. Wrong use of
 * the interface is expected to raise a ComError, while a document that fails a check gives a code
 * and a message.
 */
#include <automation/com_error.h>

#include <functional>

#include "empresa_teste.h"
#include "erp/api/erros_api.h"
#include "erp/api/recusas.h"

namespace {

using automation::Variant;
using erp_api_teste::EmpresaTeste;

using ApiDocumentoComercial = EmpresaTeste;

// One case: with only this flag set, membro must become esperado and the other members must keep
// what they had.
struct Sugestao {
    int bandeira;  // 0..6, the flag set alone
    const char* membro;
    Variant esperado;
};

TEST_F(ApiDocumentoComercial, CadaBandeiraDeSugereValoresLinPreencheSoOSeuValor) {
    const Sugestao casos[] = {
        {0, "Descricao", Variant("Janela de batente em alumínio série 45")},
        {1, "PrecoUnitario", Variant(385.0)},
        {2, "PrecoUnitarioIntroduzido", Variant(385.0)},
        {3, "Quantidade", Variant(1.0)},
        {4, "QuantidadeOrigem", Variant(1.0)},
        {5, "TaxaDesconto", Variant(0.0)},
        {6, "Desconto", Variant(0.0)},
    };
    // Position i here is also flag i of the call and entry i of antes, so the three must stay in
    // the same order.
    const char* membros[] = {"Descricao",  "PrecoUnitario",    "PrecoUnitarioIntroduzido",
                             "Quantidade", "QuantidadeOrigem", "TaxaDesconto",
                             "Desconto"};
    // Each starting value differs from its suggestion, so a member that was filled shows. Both
    // quantities start at 0 because a quantity already given is not replaced.
    const Variant antes[] = {Variant("antes"), Variant(1.5),  Variant(2.5), Variant(0.0),
                             Variant(0.0),     Variant(10.0), Variant(3.0)};
    for (const auto& c : casos) {
        // A new document and line per case keep one case's suggestion from showing up in the next.
        auto d = encomenda();
        auto l = novaLinha();
        automation::let(l, "Artigo", "cx-jan-a45");  // codes compare without regard to case
        for (int i = 0; i < 7; ++i) automation::let(l, membros[i], antes[i]);
        automation::Args args{Variant(l)};
        // Adds seven booleans after the line, exactly one of them true: case 3 sends false, false,
        // false, true, false, false, false.
        for (int i = 0; i < 7; ++i) args.emplace_back(i == c.bandeira);
        automation::call(d, "SugereValoresLin", args);
        for (int i = 0; i < 7; ++i) {
            // Checks all seven members, not just the chosen one, so a flag that also fills a
            // neighbour fails the test. In case 1, PrecoUnitario becomes 385 while
            // PrecoUnitarioIntroduzido must still be 2.5.
            const Variant esperado = i == c.bandeira ? c.esperado : antes[i];
            EXPECT_EQ(esperado, automation::get(l, membros[i])) << c.membro << " / " << membros[i];
        }
        // The line has an article, so it must come out with type 1 whichever flag was set.
        EXPECT_EQ(Variant(int16_t(1)), automation::get(l, "TipoDeLinha"));
    }
}

TEST_F(ApiDocumentoComercial, SugestaoDeQuantidadeNaoSubstituiUmaQuantidadeDada) {
    auto d = encomenda();
    auto l = novaLinha();
    automation::let(l, "Artigo", "CX-JAN-A45");
    automation::let(l, "Quantidade", 4);
    automation::call(d, "SugereValoresLin", l, true, true, true, true, true, true, true);
    // With all flags on, the given 4 survives, while QuantidadeOrigem, which was never set, takes
    // the suggested 1. The two quantities are judged separately.
    EXPECT_EQ(Variant(4.0), automation::get(l, "Quantidade"));
    EXPECT_EQ(Variant(1.0), automation::get(l, "QuantidadeOrigem"));
}

TEST_F(ApiDocumentoComercial, LinhaSemArtigoPassaASerDeTextoEArtigoDesconhecidoNadaSugere) {
    auto d = encomenda();
    auto texto = novaLinha();
    automation::call(d, "SugereValoresLin", texto, true, true, true, true, true, true, true);
    // Without an article the line turns into type 4 and stays without a description, although all
    // the suggestions were asked for.
    EXPECT_EQ(Variant(int16_t(4)), automation::get(texto, "TipoDeLinha"));
    EXPECT_EQ(Variant(""), automation::get(texto, "Descricao"));

    auto desconhecido = novaLinha();
    // The demo company has no such article. The call raises nothing: the line stays of type 1 with
    // an empty description and a price of 0, and it is Validar that later refuses it.
    automation::let(desconhecido, "Artigo", "CX-ESP-001");
    automation::call(d, "SugereValoresLin", desconhecido, true, true, true, true, true, true, true);
    EXPECT_EQ(Variant(int16_t(1)), automation::get(desconhecido, "TipoDeLinha"));
    EXPECT_EQ(Variant(""), automation::get(desconhecido, "Descricao"));
    EXPECT_EQ(Variant(0.0), automation::get(desconhecido, "PrecoUnitario"));
}

TEST_F(ApiDocumentoComercial, SugereValoresLinPedeUmaLinhaESeteBandeiras) {
    auto d = encomenda();
    auto l = novaLinha();
    // Gives the number of the error raised, or 0 when the call goes through, so a missing error
    // shows as a plain mismatch in the comparisons below.
    const auto numeroDe = [&](automation::Args args) {
        try {
            automation::call(d, "SugereValoresLin", args);
        } catch (const automation::ComError& e) {
            return e.number();
        }
        return 0;
    };
    // Three kinds of misuse, each with its own error: too few arguments, an object that is not a
    // line (the document's header), and a value that is not an object at all.
    EXPECT_EQ(automation::errWrongArguments, numeroDe({Variant(l), Variant(true)}));
    EXPECT_EQ(automation::errTypeMismatch,
              numeroDe({Variant(cab(d)), true, true, true, true, true, true, true}));
    EXPECT_EQ(automation::errObjectRequired,
              numeroDe({Variant("linha"), true, true, true, true, true, true, true}));
}

TEST_F(ApiDocumentoComercial, AdicionaLinhaNumeraAsLinhasEDevolveONumero) {
    auto d = encomenda();
    for (int32_t esperado = 1; esperado <= 3; ++esperado) {
        auto l = novaLinha();
        EXPECT_EQ(Variant(esperado), automation::call(d, "AdicionaLinha", l));
        // The number is both returned and written on the caller's own line object, so the two must
        // agree.
        EXPECT_EQ(Variant(esperado), automation::get(l, "NumeroDaLinha"));
    }
    EXPECT_EQ(Variant(int32_t(3)), automation::get(automation::get(d, "Linhas").asObject(), "Count"));
}

TEST_F(ApiDocumentoComercial, AMesmaLinhaNaoEntraDuasVezes) {
    auto d = encomenda();
    auto l = novaLinha();
    automation::call(d, "AdicionaLinha", l);
    try {
        automation::call(d, "AdicionaLinha", l);
        // Reached only when the second call raised nothing, which is itself the failure.
        ADD_FAILURE();
    } catch (const automation::ComError& e) {
        EXPECT_EQ(erp::errLinhaRepetida, e.number());
    }
    // The refused call must leave the collection as it was, with the line in it once.
    EXPECT_EQ(Variant(int32_t(1)), automation::get(automation::get(d, "Linhas").asObject(), "Count"));
}

struct CasoCertificacao {
    const char* tipo;
    bool certificado;
};

TEST_F(ApiDocumentoComercial, CertificacaoSegueOTipoAtualDoCabecalho) {
    // XYZ is not a type of the demo company, as the Validar cases show; here it must give false
    // rather than an error.
    const CasoCertificacao casos[] = {{"FAC", true}, {"GR", true},   {"NC", true},  {"ENC", false},
                                      {"DI", false}, {"REQ", false}, {"XYZ", false}};
    // One document serves all the cases and only its type changes, so an answer remembered from an
    // earlier type would fail.
    auto d = encomenda();
    for (const auto& c : casos) {
        automation::let(cab(d), "TipoDocumento", c.tipo);
        EXPECT_EQ(Variant(c.certificado), automation::call(d, "IsDocumentoCertificacao")) << c.tipo;
    }
}

// preparar spoils a fresh order in one way; codigo and mensagem are what Validar must then report.
// The fixture is passed in so that a case can add lines with its helpers.
struct CasoRecusa {
    const char* nome;
    std::function<void(EmpresaTeste&, const automation::ObjectRef&)> preparar;
    erp::CodigoRecusa codigo;
    const char* mensagem;
};

class ApiValidar : public EmpresaTeste {};

TEST_F(ApiValidar, RecusaComOCodigoEAMensagemDoPrimeiroProblema) {
    using erp::CodigoRecusa;
    using D = const automation::ObjectRef&;
    // The cases that spoil the header add no lines, so they would also be refused for having none.
    // Getting the header's own code shows that those checks come before the lines. The ECF case
    // moves the search to the suppliers, where C001 is not found.
    const CasoRecusa casos[] = {
        {"tipo", [](EmpresaTeste&, D d) { automation::let(cab(d), "TipoDocumento", "XYZ"); },
         CodigoRecusa::TipoInexistente, "O tipo de documento 'XYZ' não existe."},
        {"série", [](EmpresaTeste&, D d) { automation::let(cab(d), "Serie", "9"); },
         CodigoRecusa::SerieInexistente, "A série '9' não existe para o tipo de documento 'ENC'."},
        {"série de outro tipo",
         [](EmpresaTeste&, D d) {
             // Series 2 does exist for ENC, so the refusal comes from its pairing with FAC and not
             // from the series alone.
             automation::let(cab(d), "Serie", "2");
             automation::let(cab(d), "TipoDocumento", "FAC");
         },
         CodigoRecusa::SerieInexistente, "A série '2' não existe para o tipo de documento 'FAC'."},
        {"cliente", [](EmpresaTeste&, D d) { automation::let(cab(d), "Terceiro", "C999"); },
         CodigoRecusa::TerceiroInexistente, "O cliente 'C999' não existe."},
        {"cliente que só é fornecedor",
         [](EmpresaTeste&, D d) { automation::let(cab(d), "Terceiro", "F001"); },
         CodigoRecusa::TerceiroInexistente, "O cliente 'F001' não existe."},
        {"fornecedor", [](EmpresaTeste&, D d) { automation::let(cab(d), "TipoDocumento", "ECF"); },
         CodigoRecusa::TerceiroInexistente, "O fornecedor 'C001' não existe."},
        {"sem cliente", [](EmpresaTeste&, D d) { automation::let(cab(d), "Terceiro", ""); },
         CodigoRecusa::TerceiroInexistente, "O documento não indica o cliente."},
        {"sem linhas", [](EmpresaTeste&, D) {}, CodigoRecusa::SemLinhas, "O documento não tem linhas."},
        {"linha de artigo sem artigo",
         [](EmpresaTeste& t, D d) {
             // A valid first line puts the faulty one at number 2, which shows that the message
             // names the right line.
             t.linhaArtigo(d, "CX-JAN-A45", 1);
             // This line skips SugereValoresLin on purpose: that call would turn a line without an
             // article into a text line, which needs none.
             auto l = t.novaLinha();
             automation::let(l, "Quantidade", 1);
             automation::call(d, "AdicionaLinha", l);
         },
         CodigoRecusa::ArtigoEmFalta, "A linha 2 não indica o artigo."},
        {"artigo", [](EmpresaTeste& t, D d) { t.linhaArtigo(d, "CX-ESP-001", 1); },
         CodigoRecusa::ArtigoInexistente, "O artigo 'CX-ESP-001' da linha 1 não existe."},
        {"quantidade zero",
         [](EmpresaTeste& t, D d) {
             t.linhaTexto(d, "x");
             t.linhaArtigo(d, "CX-JAN-A45", 0);
         },
         CodigoRecusa::QuantidadeInvalida, "A quantidade da linha 2 tem de ser maior do que zero."},
        {"quantidade negativa", [](EmpresaTeste& t, D d) { t.linhaArtigo(d, "CX-JAN-A45", -2); },
         CodigoRecusa::QuantidadeInvalida, "A quantidade da linha 1 tem de ser maior do que zero."},
    };
    for (const auto& c : casos) {
        auto d = encomenda();
        c.preparar(*this, d);
        EXPECT_EQ(Variant(erp::numeroRecusa(c.codigo)), automation::call(d, "Validar")) << c.nome;
        EXPECT_EQ(Variant(c.mensagem), automation::get(d, "UltimaMensagem")) << c.nome;
    }
}

TEST_F(ApiValidar, DocumentoCorretoDevolveZeroELimpaAMensagem) {
    auto d = encomenda();
    // The order has no lines yet, so this refusal leaves a message behind; the successful call
    // below must clear it.
    EXPECT_NE(Variant(int32_t(0)), automation::call(d, "Validar"));
    linhaTexto(d, "Texto livre");
    linhaArtigo(d, "CX-JAN-A45", 2);
    EXPECT_EQ(Variant(int32_t(0)), automation::call(d, "Validar"));
    EXPECT_EQ(Variant(""), automation::get(d, "UltimaMensagem"));
}

TEST_F(ApiValidar, DocumentoDeUmaLigacaoTerminadaFalha) {
    auto d = encomenda();
    linhaArtigo(d, "CX-JAN-A45", 2);
    // Ends the connection that the document shares, so Validar must raise an error instead of
    // returning a refusal code.
    ligacao_->terminar();
    try {
        automation::call(d, "Validar");
        ADD_FAILURE();
    } catch (const automation::ComError& e) {
        EXPECT_EQ(erp::errLigacaoTerminada, e.number());
    }
}

}  // namespace
