/*
 * Drives a session through log-on, refusal, reconnection and log-off, and checks what each leaves
 * behind. Most tests go through the fixture's ligar and ultimoErro; the refusals are a table of
 * cases run by one parameterised test. Two suites share the fixture: VentriskLigar covers log-on
 * and what follows it, VentriskSemLigacao what a session does before any log-on. Trace hooks
 * collect the SQL text to show that passwords stay out of it.
 */
#include <ado/trace.h>
#include <automation/com_error.h>
#include <erp/api/erros_api.h>

#include <functional>
#include <vector>

#include "sessao_teste.h"
#include "ventrisk/erros.h"

namespace {

using automation::Variant;
using ventrisk_teste::kPassword;
using ventrisk_teste::SessaoTeste;

using VentriskLigar = SessaoTeste;

TEST_F(VentriskLigar, UtilizadorEPalavraPasseCertosLigam) {
    EXPECT_TRUE(ligar());
    EXPECT_TRUE(sessao_->ligado());
    EXPECT_EQ(0, ultimoErro().first);
}

// Only the user code ignores case; the PalavraPasseComMaiusculas case below shows that the
// password does not.
TEST_F(VentriskLigar, UtilizadorSemDiferencaDeMaiusculasComoNaBaseDeDados) { EXPECT_TRUE(ligar("DEMO")); }

struct CasoFalha {
    const char* nome;
    std::string utilizador, password, empresa;
    int32_t modo;
    int32_t erro;  // 0: any number
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// contents of the struct.
void PrintTo(const CasoFalha& c, std::ostream* os) { *os << c.nome; }

class VentriskLigarFalha : public SessaoTeste, public ::testing::WithParamInterface<CasoFalha> {};

// A refused log-on answers false, never an error, and its reason never holds the password.
TEST_P(VentriskLigarFalha, DevolveFalsoSemErroEComARazao) {
    const auto& c = GetParam();
    sessao_->DefinirModo(c.modo);
    std::vector<std::string> sql;
    // The hook writes into the local vector, so the previous hook has to be back before the vector
    // goes away. EXPECT_NO_THROW does not leave the test, so the restore below runs even when
    // Ligar throws.
    const auto anterior = ado::setTraceHook([&](std::string_view s) { sql.emplace_back(s); });
    // Starts true, so that a Ligar which never wrote its result would fail the check below.
    bool ligado = true;
    EXPECT_NO_THROW(sessao_->Ligar(c.empresa, "", pasta_.path().string(), c.utilizador, c.password, ligado));
    ado::setTraceHook(anterior);
    EXPECT_FALSE(ligado);
    EXPECT_FALSE(sessao_->ligado());
    const auto [numero, texto] = ultimoErro();
    EXPECT_NE(0, numero);
    if (c.erro != 0) {
        EXPECT_EQ(c.erro, numero);
    }
    EXPECT_FALSE(texto.empty());
    // Searching for an empty text gives position 0 in any string, never npos, so the case with an
    // empty password has to skip these checks.
    if (!c.password.empty()) {
        EXPECT_EQ(std::string::npos, texto.find(c.password));
        for (const auto& s : sql) EXPECT_EQ(std::string::npos, s.find(c.password)) << s;
    }
}

// An unknown user with the right password gets the same number as a wrong password, so the error
// does not tell which of the two was wrong. The quotes in o'brien and x'y must end as refused
// credentials too, not as an SQL error. A company name with a path in it is refused as an
// argument, and mode 0 is not a known mode. The names become part of the test names, so they must
// be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Casos, VentriskLigarFalha,
    ::testing::Values(
        CasoFalha{"PalavraPasseErrada", "demo", "demo12345", "DEMO", 4, maker::errCredenciais},
        CasoFalha{"PalavraPasseVazia", "demo", "", "DEMO", 4, maker::errCredenciais},
        CasoFalha{"PalavraPasseComMaiusculas", "demo", "DEMO1234", "DEMO", 4, maker::errCredenciais},
        CasoFalha{"UtilizadorDesconhecido", "ana", kPassword, "DEMO", 4, maker::errCredenciais},
        CasoFalha{"UtilizadorVazio", "", kPassword, "DEMO", 4, maker::errCredenciais},
        CasoFalha{"UtilizadorComPlica", "o'brien", "x'y", "DEMO", 4, maker::errCredenciais},
        CasoFalha{"EmpresaSemFicheiro", "demo", kPassword, "OUTRA", 4, 0},
        CasoFalha{"EmpresaComBarra", "demo", kPassword, "../DEMO", 4, automation::errInvalidArgument},
        CasoFalha{"ModoDesconhecido", "demo", kPassword, "DEMO", 0, maker::errVersaoDesconhecida}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(VentriskLigar, PalavraPasseCertaNuncaChegaAoSql) {
    std::vector<std::string> sql;
    const auto anterior = ado::setTraceHook([&](std::string_view s) { sql.emplace_back(s); });
    ASSERT_TRUE(ligar());
    ado::setTraceHook(anterior);
    // With no statement collected the loop below would pass without checking anything.
    ASSERT_FALSE(sql.empty());
    for (const auto& s : sql) EXPECT_EQ(std::string::npos, s.find(kPassword)) << s;
}

TEST_F(VentriskLigar, HashGuardadoVazioOuEstragadoNuncaConfere) {
    // The stored value is in turn empty, the plain password itself, and text that starts like an
    // Argon2id hash but is broken off.
    for (const char* hash : {"", "demo1234", "$argon2id$v=19$m=65536,t=2,p=1$estragado"}) {
        sqlite(std::string("UPDATE UTILIZADORES SET PALAVRAPASSE = '") + hash + "' WHERE CODIGO = 'demo'");
        // Offers the stored text as the password, which a plain comparison would accept. The next
        // line offers the usual password; for "demo1234" both are the same text, and it must still
        // be refused.
        EXPECT_FALSE(ligar("demo", hash)) << hash;
        EXPECT_FALSE(ligar()) << hash;
    }
}

TEST_F(VentriskLigar, ModosConhecidosLigamTodos) {
    for (int32_t modo : {1, 2, 3, 4}) {
        // The session is still connected from the previous round, so each mode is also set and
        // used over an open connection.
        sessao_->DefinirModo(modo);
        EXPECT_TRUE(ligar()) << modo;
        EXPECT_EQ(modo, sessao_->modo());
    }
}

TEST_F(VentriskLigar, PastaVaziaProcuraNaPastaDasEmpresasDoErp) {
    // The company OUTRA is created in the default company folder and not in pasta_, so the empty
    // folder argument below has to lead there.
    const auto noErp = demo::createCompany(demo::defaultCompanyFolder(), "OUTRA");
    bool ligado = false;
    sessao_->Ligar("OUTRA", "", "", "demo", kPassword, ligado);
    EXPECT_TRUE(ligado);
}

TEST_F(VentriskLigar, NovaLigacaoTerminaAAnteriorEOsSeusObjetos) {
    ASSERT_TRUE(ligar());
    // This reference outlives the first connection. The object stays callable, but it is tied to
    // the connection that made it and answers with an error once that one ends, even though the
    // session is connected again.
    automation::ObjectRef documento;
    sessao_->NovoDocumentoComercial(documento);
    ASSERT_TRUE(ligar());
    try {
        automation::call(documento, "Validar");
        ADD_FAILURE();
    } catch (const automation::ComError& e) {
        EXPECT_EQ(erp::errLigacaoTerminada, e.number());
    }
}

TEST_F(VentriskLigar, LigacaoFalhadaTerminaAAnterior) {
    ASSERT_TRUE(ligar());
    // A refused attempt also closes the connection that was open, so a caller cannot fall back on
    // the old one.
    EXPECT_FALSE(ligar("demo", "errada"));
    EXPECT_FALSE(sessao_->ligado());
}

TEST_F(VentriskLigar, DesligarTerminaEPodeRepetirSe) {
    ASSERT_TRUE(ligar());
    automation::ObjectRef documento;
    sessao_->NovoDocumentoComercial(documento);
    bool desligado = false;
    sessao_->Desligar(desligado);
    EXPECT_TRUE(desligado);
    EXPECT_FALSE(sessao_->ligado());
    EXPECT_THROW(automation::call(documento, "Validar"), automation::ComError);
    // Logging off again with nothing left to close is allowed and still reports success.
    sessao_->Desligar(desligado);
    EXPECT_TRUE(desligado);
}

// An object that counts every call made on it.
class Espiao : public automation::Object {
public:
    Variant invoke(std::string_view, automation::CallKind, automation::Args&) override {
        ++chamadas;
        return {};
    }
    int chamadas = 0;
};

TEST_F(VentriskLigar, ObjetoDeAcessoADadosEGuardadoENuncaChamado) {
    auto espiao = std::make_shared<Espiao>();
    // Set before the log-on, so both the log-on and the document insert below run with the spy in
    // place. The session must hand the same object back and yet make no call on it.
    sessao_->DefinirDataAccess(Variant(espiao));
    ASSERT_TRUE(ligar());
    bool ok = false;
    automation::Array artigos(automation::VarType::String, 1, {Variant("CX-JAN-A45")});
    automation::Array nomes(automation::VarType::String, 1, {Variant("")});
    automation::Array quantidades(automation::VarType::Double, 1, {Variant(1.0)});
    automation::Array precos(automation::VarType::Double, 1, {Variant(385.0)});
    automation::Array notas;
    automation::Record chave;
    sessao_->InserirDocumento(1, 0, "ENC", "1", "1", "C001", "", "", "", "", "A1", false, "", artigos, nomes,
                              quantidades, precos, notas, chave, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Variant(espiao), sessao_->dataAccess());
    EXPECT_EQ(0, espiao->chamadas);
}

using VentriskSemLigacao = SessaoTeste;

TEST_F(VentriskSemLigacao, MembrosQuePedemLigacaoFalham) {
    automation::ObjectRef objeto;
    automation::Array a;
    automation::Record r;
    bool ok = true;
    // Each case pairs a member name, used in failure messages, with a call on arguments left empty
    // or at simple values. The missing connection has to be the error reported, ahead of any
    // complaint about those arguments.
    const std::pair<const char*, std::function<void()>> casos[] = {
        {"NovoDocumentoComercial", [&] { sessao_->NovoDocumentoComercial(objeto); }},
        {"NovaLinhaDocumento", [&] { sessao_->NovaLinhaDocumento(objeto); }},
        {"NovoDocumentoContabilistico", [&] { sessao_->NovoDocumentoContabilistico(objeto); }},
        {"NovoDocumentoFinanceiro", [&] { sessao_->NovoDocumentoFinanceiro(objeto); }},
        {"NovaLinhaContaCorrente", [&] { sessao_->NovaLinhaContaCorrente(objeto); }},
        {"CriarObjeto", [&] { sessao_->CriarObjeto("SageApiNextPlus.LotesLinha", objeto); }},
        {"InserirDocumento",
         [&] {
             sessao_->InserirDocumento(1, 0, "ENC", "", "1", "C001", "", "", "", "", "", false, "", a, a, a,
                                       a, a, r, ok);
         }},
        {"InserirNotaCredito",
         [&] {
             sessao_->InserirNotaCredito(1, "FAC 1/1", "", 0, "NC", "", "1", "C001", "", "", "", "", "",
                                         false, "", a, a, a, a, a, r, ok);
         }},
        {"RemoverDocumento", [&] { sessao_->RemoverDocumento(1, r, r, ok); }},
    };
    for (const auto& [nome, chamar] : casos) {
        try {
            chamar();
            // Reached only when the call did not throw. It records the failure without leaving the
            // test, so the remaining members are still tried.
            ADD_FAILURE() << nome;
        } catch (const automation::ComError& e) {
            EXPECT_EQ(maker::errSessaoDesligada, e.number()) << nome;
            EXPECT_EQ(maker::kFonteSessao, e.source()) << nome;
        }
    }
}

TEST_F(VentriskSemLigacao, MembrosDeConfiguracaoNaoPedemLigacao) {
    sessao_->DefinirUsaDescricao(false);
    sessao_->DefinirUsaPrecoUnitario(false);
    // Starts true, so the false below shows that the member wrote its answer without a connection.
    bool ligada = true;
    sessao_->ObterLigacaoContabilidade(ligada);
    EXPECT_FALSE(ligada);
    EXPECT_EQ(0, ultimoErro().first);
}

TEST_F(VentriskSemLigacao, LigarPorNomeDevolveOSucessoNoUltimoArgumento) {
    automation::Args args{Variant("DEMO"), Variant(""),        Variant(pasta_.path().string()),
                          Variant("demo"), Variant(kPassword), Variant(false)};
    // Called by name, the output parameter comes back through the argument list: args[5] goes in
    // as false and is overwritten with the result.
    automation::call(sessao_, "Ligar", args);
    EXPECT_EQ(Variant(true), args[5]);
}

}  // namespace
