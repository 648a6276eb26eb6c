/*
 * Exercises the session's document members against a real test database, from the call to the rows
 * it leaves. Each test starts connected; the insertion helper keeps the resulting key in chave_,
 * and the query helpers use that key to find the header and lines just written. Refusals are
 * checked through the false answer and the last error, and the last tests build a document through
 * late-bound objects instead of the flat arguments.
 */
#include <automation/com_error.h>
#include <erp/api/recusas.h>
#include <erp/erros.h>

#include "sessao_teste.h"
#include "ventrisk/registos.h"

namespace {

using automation::Array;
using automation::Record;
using automation::Variant;
using automation::VarType;
using ventrisk_teste::SessaoTeste;

// Builds a text array whose first index is `base`: {"a", "b"} with base 1 has indices 1 and 2,
// with base 0 indices 0 and 1. Callers may use either, so the tests cover both.
Array textos(std::vector<std::string> v, int32_t base = 1) {
    std::vector<Variant> e(v.begin(), v.end());
    return Array(VarType::String, base, std::move(e));
}
Array numeros(std::vector<double> v, int32_t base = 1) {
    std::vector<Variant> e(v.begin(), v.end());
    return Array(VarType::Double, base, std::move(e));
}

// Members are public because the case table further down calls inserir from lambdas that receive
// the fixture by reference, which protected access would not allow.
class VentriskDocumentos : public SessaoTeste {
public:
    // The base must be set up first, as it provides the session that ligar() connects. The fatal
    // assertion skips the test body when the connection fails.
    void SetUp() override {
        SessaoTeste::SetUp();
        ASSERT_TRUE(ligar());
    }

    // An order of C001 with the lines given; answers the success flag.
    bool inserir(Array artigos, Array nomes, Array quantidades, Array precos, Array notas = {},
                 const std::string& tipo = "ENC", const std::string& data = "") {
        bool ok = false;
        // The arguments are by-value copies, since the session takes the arrays by non-const
        // reference and could not bind to temporaries.
        sessao_->InserirDocumento(1, 6, tipo, "1", "1", "C001", "PROC-7", "VN-22", data, "Observação", "A1",
                                  false, "3", artigos, nomes, quantidades, precos, notas, chave_, ok);
        return ok;
    }

    // Gives a table and condition, without SELECT, so that it serves both contar and linha; linha
    // adds the line number to it. Meaningful only after an insertion has filled chave_, and the
    // values are joined without escaping, so the keys must hold no quotes.
    std::string ondeLinhas() {
        const auto c = maker::chaveDoRegisto(chave_);
        return "DOCGCLIN WHERE TPDOCUM = '" + c.tipo + "' AND SERIE = '" + c.serie +
               "' AND NNUMDOC = " + std::to_string(c.numero) + " AND ANO = " + std::to_string(c.ano);
    }
    std::string ondeCab() {
        const auto c = maker::chaveDoRegisto(chave_);
        return "DOCGCCAB WHERE TPDOC = '" + c.tipo + "' AND SERIE = '" + c.serie +
               "' AND NNUMDOC = " + std::to_string(c.numero) + " AND ANO = " + std::to_string(c.ano);
    }
    // NUMLINHA counts written lines from 1, text lines included, so n is not an index into the
    // arrays passed in.
    Variant linha(int n, const std::string& coluna) {
        return valor("SELECT " + coluna + " FROM " + ondeLinhas() + " AND NUMLINHA = " + std::to_string(n));
    }

    // Written by a successful insertion and left alone by a refused one.
    Record chave_;
};

TEST_F(VentriskDocumentos, InserirDocumentoEscreveOCabecalhoEAsLinhasEDaAChave) {
    // The second name is empty on purpose, to see the article's own description take its place,
    // and 3.5 shows that quantities keep their fraction.
    ASSERT_TRUE(inserir(textos({"CX-JAN-A45", "VD-DUP-4164"}), textos({"Janela da sala", ""}),
                        numeros({2, 3.5}), numeros({400, 40})));
    EXPECT_EQ(std::string(maker::kUtNxtDocKey), chave_.typeName);
    // 13 is the next number of ENC series 1 in the data the test starts from, so adding orders to
    // that data changes it. The year is taken from today because no date was passed.
    EXPECT_EQ(
        (erp::ChaveDocumento{"ENC", "1", 13, static_cast<int16_t>(automation::Year(automation::today()))}),
        maker::chaveDoRegisto(chave_));
    EXPECT_EQ(Variant("C001"), valor("SELECT TERCEIRO FROM " + ondeCab()));
    EXPECT_EQ(Variant("PROC-7"), valor("SELECT PROCESSO FROM " + ondeCab()));
    EXPECT_EQ(Variant("VN-22"), valor("SELECT VNUMDOC FROM " + ondeCab()));
    EXPECT_EQ(Variant("Observação"), valor("SELECT OBSERV FROM " + ondeCab()));
    EXPECT_EQ(Variant("3"), valor("SELECT VENDEDOR FROM " + ondeCab()));
    // The helper's default date is empty, and an empty date is stored as today's.
    EXPECT_EQ(Variant(automation::today()), valor("SELECT DATA FROM " + ondeCab()));
    EXPECT_EQ(2, contar(ondeLinhas()));
    EXPECT_EQ(Variant("Janela da sala"), linha(1, "DESCR"));
    EXPECT_EQ(Variant(400.0), linha(1, "PRUNIT"));
    EXPECT_EQ(Variant("A1"), linha(1, "ARMAZEM"));
    EXPECT_EQ(Variant("Vidro duplo 4+16+4"), linha(2, "DESCR"));  // no name given: the article's
    EXPECT_EQ(Variant(3.5), linha(2, "QUANT"));
    EXPECT_EQ(0, ultimoErro().first);
}

TEST_F(VentriskDocumentos, SemUsaDescricaoNemPrecoValemOsDoArtigo) {
    // With both options off, the name and the price of 400 passed below are ignored, and the
    // article's description and its price of 385 are written.
    sessao_->DefinirUsaDescricao(false);
    sessao_->DefinirUsaPrecoUnitario(false);
    ASSERT_TRUE(inserir(textos({"CX-JAN-A45"}), textos({"Janela da sala"}), numeros({2}), numeros({400})));
    EXPECT_EQ(Variant("Janela de batente em alumínio série 45"), linha(1, "DESCR"));
    EXPECT_EQ(Variant(385.0), linha(1, "PRUNIT"));
}

TEST_F(VentriskDocumentos, NotasEArtigosVaziosDaoLinhasDeTexto) {
    // The notes list is shorter than the lines: the second line has none.
    ASSERT_TRUE(inserir(textos({"CX-JAN-A45", "", "VD-DUP-4164"}, 0), textos({"", "Só texto", ""}, 0),
                        numeros({1, 0, 2}, 0), numeros({385, 0, 42.5}, 0), textos({"Nota da janela"}, 0)));
    // Three input lines give four rows: the first article, its note right after it, the text of
    // the line without an article, and the second article. The empty names of lines one and three
    // fall back to the article descriptions. All the lists are zero-based here, notes included.
    ASSERT_EQ(4, contar(ondeLinhas()));
    // The first value is the line type expected in TPLINHA: 1 for an article line, 4 for a text
    // line.
    const std::pair<int16_t, const char*> esperadas[] = {{1, "Janela de batente em alumínio série 45"},
                                                         {4, "Nota da janela"},
                                                         {4, "Só texto"},
                                                         {1, "Vidro duplo 4+16+4"}};
    int n = 1;
    for (const auto& [tipo, descricao] : esperadas) {
        EXPECT_EQ(Variant(tipo), linha(n, "TPLINHA")) << n;
        EXPECT_EQ(Variant(descricao), linha(n, "DESCR")) << n;
        // Text lines carry no warehouse, although A1 was given for the whole document.
        EXPECT_EQ(Variant(tipo == 4 ? "" : "A1"), linha(n, "ARMAZEM")) << n;
        ++n;
    }
}

// One refused insertion: a label for failure messages, the call to make, and the code and exact
// text expected as the last error.
struct Recusa {
    const char* nome;
    std::function<bool(VentriskDocumentos&)> inserir;
    erp::CodigoRecusa codigo;
    const char* mensagem;
};

TEST_F(VentriskDocumentos, DocumentoRecusadoDevolveFalsoComOErroENadaEscreve) {
    using erp::CodigoRecusa;
    const Recusa casos[] = {
        {"artigo",
         [](VentriskDocumentos& t) {
             // The message counts lines from 1, matching the one-based list used here.
             return t.inserir(textos({"NAO-HA"}), textos({""}), numeros({1}), numeros({1}));
         },
         CodigoRecusa::ArtigoInexistente, "O artigo 'NAO-HA' da linha 1 não existe."},
        {"listas",
         [](VentriskDocumentos& t) {
             // Two articles against a single name.
             return t.inserir(textos({"CX-JAN-A45", "VD-DUP-4164"}), textos({""}), numeros({1, 1}),
                              numeros({1, 1}));
         },
         CodigoRecusa::LinhasDesiguais,
         "As listas de artigos, nomes, quantidades e preços não têm o mesmo tamanho."},
        {"limites",
         [](VentriskDocumentos& t) {
             // Each list has one element, but the articles start at 0 and the others at 1. Equal
             // sizes are not enough: the bounds must agree too, and the refusal is the same as for
             // unequal sizes.
             return t.inserir(textos({"CX-JAN-A45"}, 0), textos({""}), numeros({1}), numeros({1}));
         },
         CodigoRecusa::LinhasDesiguais,
         "As listas de artigos, nomes, quantidades e preços não têm o mesmo tamanho."},
        {"data",
         [](VentriskDocumentos& t) {
             // Well formed, but February has no day 31, so the date has to be checked against the
             // calendar and not just for its shape.
             return t.inserir(textos({"CX-JAN-A45"}), textos({""}), numeros({1}), numeros({1}), {}, "ENC",
                              "31-02-2024");
         },
         CodigoRecusa::DataInvalida, "A data '31-02-2024' não é válida."},
        {"sem linhas",
         [](VentriskDocumentos& t) { return t.inserir(textos({}), textos({}), numeros({}), numeros({})); },
         CodigoRecusa::SemLinhas, "O documento não tem linhas."},
        {"tipo",
         [](VentriskDocumentos& t) {
             return t.inserir(textos({"CX-JAN-A45"}), textos({""}), numeros({1}), numeros({1}), {}, "XX");
         },
         CodigoRecusa::TipoInexistente, "O tipo de documento 'XX' não existe."},
    };
    // Counted before the loop and again after it, so a header left behind by any one of the cases
    // makes the final comparison fail.
    const int32_t cabecalhos = contar("DOCGCCAB");
    for (const auto& c : casos) {
        EXPECT_FALSE(c.inserir(*this)) << c.nome;
        // Read after each case, since the next insertion clears the last error before it starts.
        const auto [numero, texto] = ultimoErro();
        EXPECT_EQ(erp::numeroRecusa(c.codigo), numero) << c.nome;
        EXPECT_EQ(c.mensagem, texto) << c.nome;
    }
    EXPECT_EQ(cabecalhos, contar("DOCGCCAB"));
}

TEST_F(VentriskDocumentos, ValorQueNaoConverteDevolveFalsoComOErro) {
    // The quantity is text that is no number. This fails as a conversion error raised while the
    // document is built, not as a refusal, yet the caller sees the same false with a last error.
    EXPECT_FALSE(inserir(textos({"CX-JAN-A45"}), textos({""}), textos({"muitos"}), numeros({1})));
    EXPECT_EQ(automation::errTypeMismatch, ultimoErro().first);
}

TEST_F(VentriskDocumentos, NotaDeCreditoGuardaAReferenciaEOMotivo) {
    bool ok = false;
    // Named variables are needed because InserirNotaCredito takes its arrays by non-const
    // reference. The notes array stays empty, which is allowed.
    auto artigos = textos({"VD-TMP-10"});
    auto nomes = textos({""});
    auto quantidades = numeros({1});
    auto precos = numeros({68});
    Array notas;
    sessao_->InserirNotaCredito(1, "FAC 1/1", "Vidro riscado", 6, "NC", "1", "1", "C003", "", "", "", "",
                                "A1", false, "", artigos, nomes, quantidades, precos, notas, chave_, ok);
    ASSERT_TRUE(ok) << ultimoErro().second;
    // Credit notes are numbered apart from the orders: the next NC of series 1 is 2 in the
    // starting data.
    EXPECT_EQ(2, maker::chaveDoRegisto(chave_).numero);
    EXPECT_EQ(Variant("FAC 1/1"), valor("SELECT REFERENCE FROM " + ondeCab()));
    EXPECT_EQ(Variant("Vidro riscado"), valor("SELECT REASON FROM " + ondeCab()));
}

TEST_F(VentriskDocumentos, NotaDeCreditoDeUmTipoQueNaoECreditoERecusada) {
    // Starts true, so the check below proves that the refusal wrote false and did not just leave
    // the flag as it was.
    bool ok = true;
    auto artigos = textos({"VD-TMP-10"});
    auto nomes = textos({""});
    auto quantidades = numeros({1});
    auto precos = numeros({68});
    Array notas;
    // FAC is an existing type, so what is refused is its use for a credit note, not an unknown
    // code.
    sessao_->InserirNotaCredito(1, "FAC 1/1", "", 6, "FAC", "1", "1", "C003", "", "", "", "", "A1", false, "",
                                artigos, nomes, quantidades, precos, notas, chave_, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(std::make_pair(erp::numeroRecusa(erp::CodigoRecusa::TipoNaoCredito),
                             std::string("O tipo de documento 'FAC' não é de crédito.")),
              ultimoErro());
}

TEST_F(VentriskDocumentos, RemoverDocumentoApagaEDaOErroVazio) {
    ASSERT_TRUE(inserir(textos({"CX-JAN-A45"}), textos({""}), numeros({1}), numeros({1})));
    Record erro;
    bool ok = false;
    // Uses the key exactly as the insertion returned it, which also shows that the record survives
    // the round trip.
    sessao_->RemoverDocumento(1, chave_, erro, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(0, contar(ondeCab()));
    EXPECT_EQ(std::string(maker::kUtNextError), erro.typeName);
    // On success the error record is still filled, typed and zeroed, so a caller can read its
    // fields without first testing ok.
    EXPECT_EQ(Variant(int32_t(0)), erro.field("Numero"));
    EXPECT_EQ(Variant(""), erro.field("Descricao"));
}

TEST_F(VentriskDocumentos, RemoverDocumentoInexistenteDevolveFalsoEOErro) {
    // A well-formed key with no document behind it. The parts appear in the message in the order
    // type, series, number and year, as ENC-1-99-2001.
    chave_ = maker::registoChave({"ENC", "1", 99, 2001});
    Record erro;
    bool ok = true;
    sessao_->RemoverDocumento(1, chave_, erro, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Variant(erp::errDocumentoInexistente), erro.field("Numero"));
    EXPECT_EQ(Variant("O documento ENC-1-99-2001 não existe."), erro.field("Descricao"));
    EXPECT_EQ(erp::errDocumentoInexistente, ultimoErro().first);
}

TEST_F(VentriskDocumentos, ChaveSemOsCamposDevolveFalso) {
    // Has neither the expected type name nor any field. It is the missing field that fails, and
    // the error has to come back as false instead of reaching the caller as an exception.
    Record chave("outro");
    Record erro;
    bool ok = true;
    sessao_->RemoverDocumento(1, chave, erro, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(automation::errMemberNotFound, ultimoErro().first);
}

TEST_F(VentriskDocumentos, CadaMembroDeAlocacaoDaOSeuObjeto) {
    using Alocar = void (maker::VentriskSessao::*)(automation::ObjectRef&);
    // Pairs each allocation member, as a member pointer, with the type name its object must
    // report. All five share one signature, so a single loop can cover them.
    const std::pair<Alocar, const char*> casos[] = {
        {&maker::VentriskSessao::NovoDocumentoComercial, "DocumentoErp"},
        {&maker::VentriskSessao::NovaLinhaDocumento, "LinhaDocumentoErp"},
        {&maker::VentriskSessao::NovoDocumentoContabilistico, "DocumentoContabilistico"},
        {&maker::VentriskSessao::NovoDocumentoFinanceiro, "DocumentoFinanceiro"},
        {&maker::VentriskSessao::NovaLinhaContaCorrente, "LinhaContaCorrente"},
    };
    for (const auto& [alocar, tipo] : casos) {
        automation::ObjectRef objeto;
        ((*sessao_).*alocar)(objeto);
        ASSERT_TRUE(objeto) << tipo;
        EXPECT_EQ(tipo, objeto->typeName());
    }
    automation::ObjectRef lotes;
    sessao_->CriarObjeto("SageApiNextPlus.LotesLinha", lotes);
    EXPECT_EQ("LotesLinha", lotes->typeName());
    // Unlike the document operations, creating an unknown object raises to the caller and gives no
    // false answer.
    EXPECT_THROW(sessao_->CriarObjeto("SageApiNextPlus.Desconhecido", lotes), automation::ComError);
}

TEST_F(VentriskDocumentos, DocumentoAlocadoEInseridoPorNome) {
    automation::ObjectRef d;
    sessao_->NovoDocumentoComercial(d);
    // The header is reached through the document, so the values set on it here are the ones the
    // insertion uses.
    const auto cab = automation::get(d, "Cab").asObject();
    automation::let(cab, "TipoDocumento", "ENC");
    automation::let(cab, "Serie", "2");
    automation::let(cab, "Terceiro", "C002");
    automation::ObjectRef l;
    sessao_->NovaLinhaDocumento(l);
    automation::let(l, "Artigo", "ES-ENR-AL");
    // Called after Artigo is set, as the suggested values depend on the article, and before the
    // line is added to the document.
    automation::call(d, "SugereValoresLin", l, true, true, true, true, true, true, true);
    automation::call(d, "AdicionaLinha", l);
    // Inserir answers 0 for success; on failure the object's own last message is shown, since this
    // path does not go through the session's last error.
    ASSERT_EQ(Variant(int32_t(0)), automation::call(d, "Inserir"))
        << automation::CStr(automation::get(d, "UltimaMensagem"));
    // The number assigned by the insertion is written back to the header object, so a caller can
    // read it without querying the database.
    EXPECT_EQ(Variant(int32_t(2)), automation::get(cab, "NossoNoDocumento"));
    // Nothing above sets an operator, so the value must come from the connection the object was
    // created with.
    EXPECT_EQ(Variant("demo"),
              valor("SELECT OPERNEW FROM DOCGCCAB WHERE TPDOC = 'ENC' AND SERIE = '2' AND NNUMDOC = 2"));
}

}  // namespace
