/*
 * Drives SageNextApi by member name, as a late-bound client does, and checks what reached the
 * library by reading the doubles' journal. Each test starts from a new scenario, sets the answers
 * or failures it needs, makes its calls and compares entries such as "Sessao1.DefinirModo(4)". The
 * first tests cover log-on and log-off, the later ones the forwarded document members. Tests that
 * loop over cases install the doubles again for each round, so the numbering starts at 1 every
 * time.
 */
#include "tarvel/sage_next_api.h"

#include <automation/com_error.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dobros.h"

namespace {

using automation::Array;
using automation::ObjectRef;
using automation::Record;
using automation::Variant;
using tarvel_teste::cenario;
using Diario = std::vector<std::string>;

// Gives each test a new scenario and an object that has not logged on.
class SageNextApi : public ::testing::Test {
protected:
    void SetUp() override {
        // The doubles must stand behind the library's identifiers before the first log-on, since
        // logOn creates its objects through them.
        tarvel_teste::instalarDobros();
        api_ = std::make_shared<tarvel::SageNextApi>();
    }

    void versao(const std::string& v) { automation::let(api_, "VersaoNext", v); }
    // Works for the log-on members that take just the file name: Iniciar and IniciarKasperky.
    bool iniciar(const char* membro = "Iniciar") {
        return automation::CBool(automation::call(api_, membro, kFicheiro));
    }
    // The journal from the first entry that starts with `inicio` on.
    static Diario desde(const std::string& inicio) {
        const auto& d = cenario().diario;
        auto it =
            std::find_if(d.begin(), d.end(), [&](const std::string& e) { return e.starts_with(inicio); });
        // Empty when no entry matches, so a comparison with expected entries fails instead of
        // reading past the end.
        return Diario(it, d.end());
    }
    // Matches whole entries, arguments included; a call made with other arguments does not count.
    static bool registado(const std::string& entrada) {
        const auto& d = cenario().diario;
        return std::find(d.begin(), d.end(), entrada) != d.end();
    }
    // Counts by ending, so one search covers all the numbered doubles: ".Desligar()" finds it for
    // Sessao1 as well as Sessao2.
    static int vezes(const std::string& fim) {
        const auto& d = cenario().diario;
        return static_cast<int>(
            std::count_if(d.begin(), d.end(), [&](const std::string& e) { return e.ends_with(fim); }));
    }

    // The doubles do not open it; it appears only as text in the journal.
    static constexpr const char* kFicheiro = "C:\\Empresas\\PELTA.EMP";
    std::shared_ptr<tarvel::SageNextApi> api_;
};

TEST_F(SageNextApi, IniciarLeOFicheiroELigaPelaOrdemDoAlgoritmo) {
    versao("1GCO2022_40");
    EXPECT_TRUE(iniciar());
    // The entire journal is compared, so an extra call or a changed order fails. The reader goes
    // last because logOn holds it until it returns, and there is no "~Sessao1" because the object
    // keeps its session.
    const Diario esperado{
        "new Leitor1",
        "Leitor1.CarregarFicheiro(C:\\Empresas\\PELTA.EMP)",
        "Leitor1.Parametro1",
        "Leitor1.Parametro2",
        "Leitor1.Parametro3",
        "Leitor1.Utilizador",
        "Leitor1.Password",
        "new Sessao1",
        "Sessao1.DefinirDataAccess(Nothing)",
        "Sessao1.DefinirModo(4)",
        "Sessao1.Ligar(EMP,INST,/empresas,ana,pw)",
        "~Leitor1",
    };
    EXPECT_EQ(esperado, cenario().diario);
}

struct CasoVersao {
    const char* versao;
    int32_t modo;
};

TEST_F(SageNextApi, ModoPelaVersaoDaInterface) {
    // Unlike the direct test of modoDaVersao, lower case is accepted here because VersaoNext
    // raises it first. Spaces and partial versions still give 0.
    const CasoVersao casos[] = {{"BGCO", 1},     {"1GCO", 2},        {"1GCO2022", 3},   {"1GCO2022_40", 4},
                                {"bgco", 1},     {"1gco2022_40", 4}, {"1Gco2022", 3},   {"", 0},
                                {" 1GCO", 0},    {"1GCO ", 0},       {"1GCO2022_4", 0}, {"1GCO2022_400", 0},
                                {"1GCO2023", 0}, {"GCO", 0}};
    for (const auto& c : casos) {
        // The object of the round before is already gone at this point, so its log-off and release
        // went into the journal that is now discarded.
        tarvel_teste::instalarDobros();
        auto api = std::make_shared<tarvel::SageNextApi>();
        automation::let(api, "VersaoNext", c.versao);
        automation::call(api, "Iniciar", kFicheiro);
        EXPECT_TRUE(registado("Sessao1.DefinirModo(" + std::to_string(c.modo) + ")")) << c.versao;
    }
}

// VersaoNext is not called, so the stored version is still empty, and no table entry matches that.
TEST_F(SageNextApi, SemVersaoOModoE0) {
    iniciar();
    EXPECT_TRUE(registado("Sessao1.DefinirModo(0)"));
}

struct CasoCompletar {
    const char* nome;
    // Empties one value in what the reader will find; the lambdas capture nothing, so they convert
    // to a plain function pointer.
    void (*vazio)(tarvel_teste::ValoresFicheiro&);
    bool completa;
};

TEST_F(SageNextApi, CompletarLigacaoQuandoFaltaUmValorPreciso) {
    using V = tarvel_teste::ValoresFicheiro;
    // An empty second value must not trigger completion, while each of the other four must.
    const CasoCompletar casos[] = {
        {"nada em falta", [](V&) {}, false},
        {"segundo valor", [](V& v) { v.parametro2.clear(); }, false},
        {"primeiro valor", [](V& v) { v.parametro1.clear(); }, true},
        {"terceiro valor", [](V& v) { v.parametro3.clear(); }, true},
        {"utilizador", [](V& v) { v.utilizador.clear(); }, true},
        {"password", [](V& v) { v.password.clear(); }, true},
    };
    for (const auto& c : casos) {
        tarvel_teste::instalarDobros();
        // Has to come after the reset, which restores the default values, and before Iniciar,
        // because the reader copies them when it is created.
        c.vazio(cenario().lidos);
        auto api = std::make_shared<tarvel::SageNextApi>();
        automation::call(api, "Iniciar", kFicheiro);
        EXPECT_EQ(c.completa ? 1 : 0, vezes("CompletarLigacao")) << c.nome;
    }
}

TEST_F(SageNextApi, DepoisDeCompletarLeTudoOutraVezEUsaOsValoresComoEstao) {
    cenario().lidos.password.clear();
    // The fields are in declaration order: first parameter, second, third, user, password. The
    // second and third stay empty, so the values are still incomplete after completion.
    cenario().depoisDeCompletar = tarvel_teste::ValoresFicheiro{"EMP2", "", "", "rui", "novo"};
    EXPECT_TRUE(iniciar());
    const Diario esperado{
        "Leitor1.CompletarLigacao", "Leitor1.Parametro1", "Leitor1.Parametro2", "Leitor1.Parametro3",
        "Leitor1.Utilizador",       "Leitor1.Password",   "new Sessao1",
    };
    const Diario lido = desde("Leitor1.CompletarLigacao");
    // Compares just the first seven entries; the session calls that follow are checked below.
    EXPECT_EQ(esperado, Diario(lido.begin(), lido.begin() + static_cast<long>(esperado.size())));
    // Still incomplete after completing: the values go to Ligar as they are, with no second call.
    EXPECT_TRUE(registado("Sessao1.Ligar(EMP2,,,rui,novo)"));
    // One completion per log-on: the second reading is not tested again.
    EXPECT_EQ(1, vezes("CompletarLigacao"));
}

// The given user and password replace the file's in Ligar, yet the file's are still read, as the
// two reader entries show.
TEST_F(SageNextApi, IniciarExLigaComOUtilizadorEAPasswordDados) {
    automation::Args args{Variant(kFicheiro), Variant("rui"), Variant("outra")};
    EXPECT_EQ(Variant(true), automation::call(api_, "IniciarEx", args));
    EXPECT_TRUE(registado("Sessao1.Ligar(EMP,INST,/empresas,rui,outra)"));
    EXPECT_TRUE(registado("Leitor1.Utilizador"));
    EXPECT_TRUE(registado("Leitor1.Password"));
    EXPECT_EQ(0, vezes("CompletarLigacao"));
}

// The completeness test looks at the file's values, so an empty user there leads to a completion
// even though "rui" is given.
TEST_F(SageNextApi, IniciarExComUtilizadorVazioNoFicheiroAindaCompleta) {
    cenario().lidos.utilizador.clear();
    automation::Args args{Variant(kFicheiro), Variant("rui"), Variant("outra")};
    automation::call(api_, "IniciarEx", args);
    EXPECT_EQ(1, vezes("CompletarLigacao"));
    EXPECT_TRUE(registado("Sessao1.Ligar(EMP,INST,/empresas,rui,outra)"));
}

// After a refusal the session object is kept, and Terminar logs it off and releases it like any
// other.
TEST_F(SageNextApi, LigacaoRecusadaDevolveFalsoEGuardaOObjeto) {
    cenario().respostasLigar = {false};
    EXPECT_FALSE(iniciar());
    EXPECT_FALSE(registado("~Sessao1"));
    EXPECT_EQ(Variant(true), automation::call(api_, "Terminar"));
    EXPECT_EQ((Diario{"Sessao1.Desligar()", "~Sessao1"}), desde("Sessao1.Desligar"));
}

// The second log-on replaces the stored session, which releases the first with no Desligar. The
// second session is still held, while its reader went at the end of the log-on.
TEST_F(SageNextApi, IniciarDuasVezesLargaOPrimeiroSemDesligar) {
    iniciar();
    iniciar();
    EXPECT_TRUE(registado("~Sessao1"));
    EXPECT_FALSE(registado("Sessao1.Desligar()"));
    EXPECT_FALSE(registado("~Sessao2"));
    EXPECT_TRUE(registado("~Leitor2"));
}

TEST_F(SageNextApi, IniciarKasperkyFazSeisPassagensERespondeComASexta) {
    for (bool sexta : {true, false}) {
        tarvel_teste::instalarDobros();
        // The first five answers are the opposite of the sixth, so returning the result of any
        // other pass would fail the test in both rounds.
        cenario().respostasLigar = {!sexta, !sexta, !sexta, !sexta, !sexta, sexta};
        auto api = std::make_shared<tarvel::SageNextApi>();
        EXPECT_EQ(Variant(sexta), automation::call(api, "IniciarKasperky", kFicheiro));
        EXPECT_EQ(6, cenario().leitores);
        EXPECT_EQ(6, cenario().sessoes);
        EXPECT_EQ(6, vezes(".CarregarFicheiro(C:\\Empresas\\PELTA.EMP)"));
        // The five replaced sessions are released without a log-off, and the sixth is still held
        // because the object is alive.
        EXPECT_EQ(0, vezes(".Desligar()"));
        for (int i = 1; i <= 5; ++i) EXPECT_TRUE(registado("~Sessao" + std::to_string(i)));
        EXPECT_FALSE(registado("~Sessao6"));
    }
}

TEST_F(SageNextApi, TerminarSemLigacaoDevolveVerdadeENadaFaz) {
    EXPECT_EQ(Variant(true), automation::call(api_, "Terminar"));
    // Nothing at all is created by a log-off without a log-on, not even a reader.
    EXPECT_TRUE(cenario().diario.empty());
}

TEST_F(SageNextApi, TerminarDesligaELargaOObjeto) {
    iniciar();
    EXPECT_EQ(Variant(true), automation::call(api_, "Terminar"));
    EXPECT_EQ((Diario{"Sessao1.Desligar()", "~Sessao1"}), desde("Sessao1.Desligar"));
    // The second Terminar finds no session and must leave the journal at the same length while
    // still answering true.
    const auto antes = cenario().diario.size();
    EXPECT_EQ(Variant(true), automation::call(api_, "Terminar"));
    EXPECT_EQ(antes, cenario().diario.size());
}

TEST_F(SageNextApi, LargarOObjetoLigadoDesligaPrimeiro) {
    iniciar();
    // Drops the last reference, so the destructor runs here. It calls Terminar, which gives the
    // log-off followed by the release.
    api_.reset();
    EXPECT_EQ((Diario{"Sessao1.Desligar()", "~Sessao1"}), desde("Sessao1.Desligar"));
}

// Counts the calls made on it.
class Espiao : public automation::Object {
public:
    // Any late-bound use of the object would pass through here, so a count of zero shows that it
    // was handed on without being called.
    Variant invoke(std::string_view, automation::CallKind, automation::Args&) override {
        ++chamadas;
        return {};
    }
    std::string typeName() const override { return "OstrelimDataAccess"; }
    int chamadas = 0;
};

// The object is set between two log-ons: the first session got Nothing and is not updated, and the
// second receives the object.
TEST_F(SageNextApi, DataAccessPassaAoProximoLogOnENuncaEChamado) {
    auto espiao = std::make_shared<Espiao>();
    iniciar();
    automation::set(api_, "DataAccess", espiao);
    EXPECT_TRUE(registado("Sessao1.DefinirDataAccess(Nothing)"));
    iniciar();
    EXPECT_TRUE(registado("Sessao2.DefinirDataAccess(OstrelimDataAccess)"));
    EXPECT_EQ(0, espiao->chamadas);

    // The weak pointer does not keep the spy alive. Once the test's reference and the API object
    // are gone it must have expired, which shows that nothing else still holds it.
    std::weak_ptr<Espiao> largado = espiao;
    espiao.reset();
    api_.reset();
    EXPECT_TRUE(largado.expired()) << "released with the object";
}

struct CasoFonte {
    const char* membro;
    const char* falha;  // the double's member that raises
    const char* fonte;
};

TEST_F(SageNextApi, ErrosDoLogOnSobemComAFonteDoPasso) {
    // Covers failures in the reader and in the session, and both ends of the log-on.
    // IniciarKasperky is expected under the source name of Iniciar.
    const CasoFonte casos[] = {
        {"Iniciar", "CarregarFicheiro", "cNextDocComercial::Iniciar"},
        {"Iniciar", "Ligar", "cNextDocComercial::Iniciar"},
        {"IniciarKasperky", "DefinirModo", "cNextDocComercial::Iniciar"},
        {"IniciarEx", "Ligar", "cNextDocComercial::IniciarEx"},
        {"Terminar", "Desligar", "cNextDocComercial::ApiTermina"},
    };
    for (const auto& c : casos) {
        tarvel_teste::instalarDobros();
        auto api = std::make_shared<tarvel::SageNextApi>();
        // Terminar calls Desligar only when a session exists, so it needs a log-on first, made
        // before the failure is set.
        if (std::string(c.membro) == "Terminar") automation::call(api, "Iniciar", kFicheiro);
        // Raises with the source "Ventrisk". The checks below expect the number and description
        // unchanged and that source replaced by the step's own.
        cenario().falhar = [falha = std::string(c.falha)](const std::string& membro) {
            if (membro == falha) automation::raise(1234, "Falhou " + membro, "Ventrisk");
        };
        automation::Args args;
        // Terminar takes no arguments, the other members take the file name, and IniciarEx takes a
        // user and password after it.
        if (std::string(c.membro) != "Terminar") args.emplace_back(kFicheiro);
        if (std::string(c.membro) == "IniciarEx") {
            args.emplace_back("rui");
            args.emplace_back("x");
        }
        try {
            automation::call(api, c.membro, args);
            // Reached only if the call did not raise, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << c.membro;
        } catch (const automation::ComError& e) {
            EXPECT_EQ(1234, e.number()) << c.membro;
            EXPECT_EQ("Falhou " + std::string(c.falha), e.description()) << c.membro;
            EXPECT_EQ(c.fonte, e.source()) << c.membro;
        }
        // Cleared so that the log-off made when api goes at the end of the round does not meet the
        // failure.
        cenario().falhar = nullptr;
    }
}

// A failed log-off must leave the session in place: there is no release after the first call, and
// the second one logs off and releases it.
TEST_F(SageNextApi, TerminarQueFalhaGuardaOObjetoDoLogOn) {
    iniciar();
    cenario().falhar = [](const std::string& membro) {
        if (membro == "Desligar") automation::raise(9, "x");
    };
    EXPECT_THROW(automation::call(api_, "Terminar"), automation::ComError);
    EXPECT_FALSE(registado("~Sessao1"));
    cenario().falhar = nullptr;
    EXPECT_EQ(Variant(true), automation::call(api_, "Terminar"));
    EXPECT_TRUE(registado("~Sessao1"));
}

// The arguments of each member 7 to 21, as a client passes them.
struct Membro {
    const char* nome;
    automation::CallKind tipo;
    // Builds new arguments on each call, because members write back into them and one case must
    // not see the results of another.
    std::function<automation::Args()> argumentos;
};

// The order is relied on: the document tests take entries 0, 1 and 2 for the two inserts and the
// removal.
std::vector<Membro> membrosDocumentos() {
    using automation::CallKind;
    // The arguments of CF_DocGenInserir: 13 single values, then five lists of one element, then
    // the key. The series is thus at index 4, the first list at 13 and the key at 18.
    const auto listas = [] {
        automation::Args a{
            Variant(1),      Variant(6),    Variant("ENC"), Variant("1"),          Variant(int16_t(7)),
            Variant("C001"), Variant("P"),  Variant("VN"),  Variant("01-02-2024"), Variant("obs"),
            Variant("A1"),   Variant(true), Variant("V")};
        for (int i = 0; i < 5; ++i) a.emplace_back(Array(automation::VarType::String, 1, {Variant("x")}));
        a.emplace_back(Record("utNxtDocKey"));
        return a;
    };
    return {
        {"CF_DocGenInserir", CallKind::Method, listas},
        {"CF_DocNotaCreditoInserir", CallKind::Method,
         [listas] {
             auto a = listas();
             // The reference and the reason go in right after the origin and move the rest by two,
             // so the first list is at index 15 and the key at 20.
             a.insert(a.begin() + 1, {Variant("FAC 1"), Variant("motivo")});
             return a;
         }},
        {"CF_DocGenRemover", CallKind::Method,
         [] {
             return automation::Args{Variant(1), Variant(Record("utNxtDocKey").add("Numero", 3)),
                                     Variant(Record("utNextError"))};
         }},
        {"UsaDescricao", CallKind::Let, [] { return automation::Args{Variant(true)}; }},
        {"UsaPrecoUnitario", CallKind::Let, [] { return automation::Args{Variant(false)}; }},
        {"UltimoErro", CallKind::Method,
         [] {
             return automation::Args{Variant(0), Variant("")};
         }},
        {"NxtAlloc_DocumentoContabilistico", CallKind::Method, [] { return automation::Args{}; }},
        {"NxtAlloc_DocumentoComercial", CallKind::Method, [] { return automation::Args{}; }},
        {"NxtAlloc_DocumentosGcLin", CallKind::Method, [] { return automation::Args{}; }},
        {"NxtAlloc_DocumentosGcLotesLin", CallKind::Method, [] { return automation::Args{}; }},
        {"NxtAlloc_DocumentosGcNumSerieLin", CallKind::Method, [] { return automation::Args{}; }},
        {"NxtAlloc_DocumentoFinanceiro", CallKind::Method, [] { return automation::Args{}; }},
        {"NxtAlloc_DocumentosCcLin", CallKind::Method, [] { return automation::Args{}; }},
        {"CreateSageApiObject", CallKind::Method,
         [] { return automation::Args{Variant("SageApiNextPlus.LotesLinha")}; }},
        {"TemLigacaoContabilidade", CallKind::Method, [] { return automation::Args{}; }},
    };
}

TEST_F(SageNextApi, MembrosDeDocumentosSemLogOnFalhamCom91) {
    const auto membros = membrosDocumentos();
    // Guards the table: members 7 to 21 make 15, and one left out would otherwise go untested.
    ASSERT_EQ(15u, membros.size());
    // The first round runs before any log-on, the second after a log-on and log-off; both must
    // leave the object without a session.
    for (bool depoisDeTerminar : {false, true}) {
        if (depoisDeTerminar) {
            iniciar();
            automation::call(api_, "Terminar");
        }
        for (const auto& m : membros) {
            auto args = m.argumentos();
            try {
                // Goes through invoke with the kind from the table, since the table mixes methods
                // with Let properties.
                api_->invoke(m.nome, m.tipo, args);
                ADD_FAILURE() << m.nome;
            } catch (const automation::ComError& e) {
                EXPECT_EQ(automation::errObjectNotSet, e.number()) << m.nome;
            }
        }
    }
}

TEST_F(SageNextApi, ErroDaSessaoChegaAoClienteSemMudar) {
    iniciar();
    // Set after the log-on, which would otherwise fail itself. It raises for whichever member is
    // called, and it is still set when the fixture goes, where the destructor absorbs the error
    // from Desligar.
    cenario().falhar = [](const std::string&) {
        automation::raise(-2147221504 + 77, "Recusado", "Ventrisk.Sessao");
    };
    for (const auto& m : membrosDocumentos()) {
        auto args = m.argumentos();
        try {
            api_->invoke(m.nome, m.tipo, args);
            ADD_FAILURE() << m.nome;
        } catch (const automation::ComError& e) {
            EXPECT_EQ(-2147221504 + 77, e.number()) << m.nome;
            EXPECT_EQ("Recusado", e.description()) << m.nome;
            // The source must stay the session's own. This differs from the log-on members, which
            // put their step's name in its place.
            EXPECT_EQ("Ventrisk.Sessao", e.source()) << m.nome;
        }
    }
}

// Starts each test logged on with mode 4. Should the log-on fail, the fatal assertion in SetUp
// keeps the test body from running.
class SageNextApiDocumentos : public SageNextApi {
protected:
    void SetUp() override {
        SageNextApi::SetUp();
        versao("1GCO2022_40");
        ASSERT_TRUE(iniciar());
    }
};

struct CasoSerie {
    int16_t serie;
    const char* texto;
};

TEST_F(SageNextApiDocumentos, CfDocGenInserirPassaASerieComoTextoEOsArgumentosPelaOrdem) {
    // Includes a negative number, zero and the largest 16-bit value, each expected as plain
    // decimal text.
    const CasoSerie casos[] = {{7, "7"}, {-1, "-1"}, {0, "0"}, {32767, "32767"}};
    for (const auto& c : casos) {
        auto args = membrosDocumentos()[0].argumentos();
        // Index 4 is the series; every other argument keeps its value from the table.
        args[4] = Variant(c.serie);
        EXPECT_EQ(Variant(true), automation::call(api_, "CF_DocGenInserir", args));
        // The last five entries are the lengths of the lists, one element each.
        const std::vector<std::string> esperados{"1", "6",  "ENC",        "1",   c.texto, "C001",
                                                 "P", "VN", "01-02-2024", "obs", "A1",    "true",
                                                 "V", "1",  "1",          "1",   "1",     "1"};
        EXPECT_EQ(esperados, cenario().argumentosTexto) << c.serie;
    }
}

TEST_F(SageNextApiDocumentos, ListasEChaveEscritasPelaSessaoChegamAoCliente) {
    auto args = membrosDocumentos()[0].argumentos();
    automation::call(api_, "CF_DocGenInserir", args);
    // The double changed the first list and replaced the key; finding both in args shows that the
    // references reach back to the client's arguments.
    EXPECT_EQ(Variant("escrito pela sessão"), args[13].asArray().at(1));
    EXPECT_EQ(Variant(int32_t(77)), args[18].asRecord().field("Numero"));
}

TEST_F(SageNextApiDocumentos, CfDocNotaCreditoInserirPassaAReferenciaEOMotivoEmSegundoETerceiro) {
    auto args = membrosDocumentos()[1].argumentos();
    EXPECT_EQ(Variant(true), automation::call(api_, "CF_DocNotaCreditoInserir", args));
    // The order differs from the other insert only in "FAC 1" and "motivo", which follow the
    // origin; the price type 6 comes after them.
    const std::vector<std::string> esperados{"1",    "FAC 1", "motivo", "6",          "ENC", "1",  "7",
                                             "C001", "P",     "VN",     "01-02-2024", "obs", "A1", "true",
                                             "V",    "1",     "1",      "1",          "1",   "1"};
    EXPECT_EQ(esperados, cenario().argumentosTexto);
    EXPECT_EQ(Variant("escrito pela sessão"), args[15].asArray().at(1));
    EXPECT_EQ(Variant(int32_t(77)), args[20].asRecord().field("Numero"));
}

// The double answers false and fills the error record, so both results must come from the session.
// The entry "(1,3)" shows the origin and the Numero of the key passed in.
TEST_F(SageNextApiDocumentos, CfDocGenRemoverDevolveOSucessoEOErroDaSessao) {
    auto args = membrosDocumentos()[2].argumentos();
    EXPECT_EQ(Variant(false), automation::call(api_, "CF_DocGenRemover", args));
    EXPECT_TRUE(registado("Sessao1.RemoverDocumento(1,3)"));
    EXPECT_EQ(Variant("removido"), args[2].asRecord().field("Descricao"));
}

TEST_F(SageNextApiDocumentos, OpcoesEUltimoErroPassamASessao) {
    automation::let(api_, "UsaDescricao", true);
    automation::let(api_, "UsaPrecoUnitario", false);
    // Starts with values other than those the double writes, so the journal shows them going in
    // and the arguments show 42 and the new text coming out.
    automation::Args args{Variant(3), Variant("antes")};
    automation::call(api_, "UltimoErro", args);
    EXPECT_TRUE(registado("Sessao1.DefinirUsaDescricao(true)"));
    EXPECT_TRUE(registado("Sessao1.DefinirUsaPrecoUnitario(false)"));
    EXPECT_TRUE(registado("Sessao1.ObterUltimoErro(3,antes)"));
    EXPECT_EQ(Variant(int32_t(42)), args[0]);
    EXPECT_EQ(Variant("Último erro"), args[1]);
}

struct CasoAlocacao {
    const char* membro;
    const char* naSessao;  // what the session was asked, as the journal has it
};

// Checks which session member each allocation asks. The lot and serial number lines are expected
// through CriarObjeto with a fixed name.
TEST_F(SageNextApiDocumentos, CadaAlocacaoPedeASessaoOSeuObjeto) {
    const CasoAlocacao casos[] = {
        {"NxtAlloc_DocumentoContabilistico", "NovoDocumentoContabilistico()"},
        {"NxtAlloc_DocumentoComercial", "NovoDocumentoComercial()"},
        {"NxtAlloc_DocumentosGcLin", "NovaLinhaDocumento()"},
        {"NxtAlloc_DocumentosGcLotesLin", "CriarObjeto(SageApiNextPlus.LotesLinha)"},
        {"NxtAlloc_DocumentosGcNumSerieLin", "CriarObjeto(SageApiNextPlus.NumSerieLinha)"},
        {"NxtAlloc_DocumentoFinanceiro", "NovoDocumentoFinanceiro()"},
        {"NxtAlloc_DocumentosCcLin", "NovaLinhaContaCorrente()"},
    };
    for (const auto& c : casos) {
        const auto antes = cenario().diario.size();
        const Variant objeto = automation::call(api_, c.membro);
        ASSERT_TRUE(objeto.isObject() && !objeto.isNothing()) << c.membro;
        // Exactly one new entry, so an allocation makes a single call on the session.
        ASSERT_EQ(antes + 1, cenario().diario.size()) << c.membro;
        EXPECT_EQ(std::string("Sessao1.") + c.naSessao, cenario().diario.back()) << c.membro;
    }
}

// The double keeps one object per name, so the allocation member and CreateSageApiObject must give
// the same object when they ask for the same name.
TEST_F(SageNextApiDocumentos, LotesLinhaEOQueCreateSageApiObjectDa) {
    const Variant pelaApi = automation::call(api_, "CreateSageApiObject", "SageApiNextPlus.LotesLinha");
    const Variant lotes = automation::call(api_, "NxtAlloc_DocumentosGcLotesLin");
    EXPECT_EQ(pelaApi, lotes);
    EXPECT_EQ(cenario().objetosCriados.at("SageApiNextPlus.LotesLinha"), lotes.asObject());
    const Variant series = automation::call(api_, "NxtAlloc_DocumentosGcNumSerieLin");
    EXPECT_EQ(cenario().objetosCriados.at("SageApiNextPlus.NumSerieLinha"), series.asObject());
}

TEST_F(SageNextApiDocumentos, TemLigacaoContabilidadeEADaSessao) {
    // The fixture's log-on succeeded, so the double answers true.
    EXPECT_EQ(Variant(true), automation::call(api_, "TemLigacaoContabilidade"));
    // Starts a new scenario for a second object whose log-on is refused. The session is kept all
    // the same, so the question still reaches it and gets false, not an error.
    tarvel_teste::instalarDobros();
    cenario().respostasLigar = {false};
    auto api = std::make_shared<tarvel::SageNextApi>();
    automation::call(api, "Iniciar", kFicheiro);
    EXPECT_EQ(Variant(false), automation::call(api, "TemLigacaoContabilidade"));
}

}  // namespace
