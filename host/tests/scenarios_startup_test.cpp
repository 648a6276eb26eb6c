// The start-up of the extension driven by the ERP host: the company check, the settings file, the
// database reader's log-on dialog, the adapter that does not log on, a database that does not open
// and bad values from the ERP.
#include <gtest/gtest.h>
#include <scenario_testing/scenario_testing.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace st = scenario_testing;
namespace fs = std::filesystem;
using st::Json;
using Relogio = std::chrono::system_clock;

constexpr std::string_view kTituloLigacao = "Ligação ao Servidor";
constexpr std::string_view kDialogoLigacao = "LogonBaseDados";

// Passwords of the demo settings file and of these scenarios' settings: never in a transcript.
constexpr std::array<std::string_view, 2> kSegredos{"demo1234", "S3gr;edo"};
// A password a scenario types in the log-on dialog: only the step that types it may show it.
constexpr std::string_view kPalavraEscrita = "Pal;avra";

st::RunResult correr(const std::string& nome, const st::RunOptions& opcoes = {}) {
    auto run = st::runScenarioFile(st::scenarioFile("startup/" + nome), opcoes);
    for (const auto segredo : kSegredos)
        EXPECT_EQ(std::string::npos, run.transcript.find(segredo))
            << nome << " shows a password: " << segredo;
    for (const auto& e : run.events) {
        if (e.value("event", "") == "step") continue;
        EXPECT_EQ(std::string::npos, e.dump().find(kPalavraEscrita)) << nome << ": " << e.dump();
    }
    return run;
}

std::size_t contar(const st::RunResult& run, const Json& padrao) {
    std::size_t n = 0;
    for (const auto& e : run.events) n += st::matches(e, padrao) ? 1 : 0;
    return n;
}

Json caixaDeErro(std::string_view titulo, const std::string& texto = "Erro <any>") {
    return {{"event", "msgbox"}, {"style", 48}, {"title", titulo}, {"text", texto}};
}

// The adapter does not log on: the start-up warns and goes on.
Json avisoApiNext() {
    return caixaDeErro("Ligação ao Servidor/Sage Next", "Erro. Não foi possivel ligar ao Sage Next");
}

// --- the company check and the reader's completion ------------------------------------------

struct SemPerguntas {
    const char* cenario;
    bool bError;
    friend void PrintTo(const SemPerguntas& c, std::ostream* os) { *os << c.cenario; }
};

// Neither dialog nor message: the start-up writes its line and nothing else happens during it.
class ArranqueSemPerguntas : public ::testing::TestWithParam<SemPerguntas> {};

TEST_P(ArranqueSemPerguntas, SoEscreveALinhaDoRegisto) {
    const auto& caso = GetParam();
    const auto run = correr(caso.cenario);
    ASSERT_EQ(0, run.exitCode) << run.describe();
    const auto entradas = st::hookCalls(run, "App_OnEntrar");
    ASSERT_EQ(1u, entradas.size()) << run.describe();
    EXPECT_TRUE(st::matchesExactly(entradas[0].during,
                                   {st::logLine(caso.bError ? "App_OnEntrar True" : "App_OnEntrar False")}));
    EXPECT_TRUE(st::matches(entradas[0].ended["args"], {"DEMO", "demo", "<number>", caso.bError}))
        << entradas[0].ended.dump();
    EXPECT_TRUE(st::containsNone(run, {{"event", "msgbox"}}));
    EXPECT_TRUE(st::containsNone(run, {{"event", "window_shown"}, {"window", kDialogoLigacao}}));
}

INSTANTIATE_TEST_SUITE_P(VerificacaoDaEmpresa, ArranqueSemPerguntas,
                         ::testing::Values(SemPerguntas{"empresa_igual.json", false},
                                           SemPerguntas{"empresa_outra.json", true},
                                           SemPerguntas{"empresa_letras.json", true}),
                         [](const auto& info) {
                             std::string nome = info.param.cenario;
                             return nome.substr(0, nome.find('.'));
                         });

struct ComDialogo {
    const char* cenario;
    bool bError;
    bool semApiNext;  // the adapter cannot log on with the values of this start-up
    friend void PrintTo(const ComDialogo& c, std::ostream* os) { *os << c.cenario; }
};

// The reader lacks a server, database or user: its dialog is shown once, then the values it gives
// are used as they are. A start-up that failed does not reach the adapter; one that opened the
// database but whose adapter cannot log on warns once and goes on.
class ArranqueComDialogo : public ::testing::TestWithParam<ComDialogo> {};

TEST_P(ArranqueComDialogo, PedeUmaVezEUsaOQueVier) {
    const auto& caso = GetParam();
    const auto run = correr(caso.cenario);
    ASSERT_EQ(0, run.exitCode) << run.describe();
    EXPECT_EQ(1u, contar(run, {{"event", "window_shown"}, {"window", kDialogoLigacao}})) << run.describe();
    const auto entradas = st::hookCalls(run, "App_OnEntrar");
    ASSERT_EQ(1u, entradas.size()) << run.describe();
    std::vector<Json> caixas;
    if (caso.bError) caixas.push_back(caixaDeErro(kTituloLigacao));
    if (caso.semApiNext) caixas.push_back(avisoApiNext());
    std::vector<Json> esperados{{{"event", "window_shown"}, {"window", kDialogoLigacao}, {"modal", true}},
                                {{"event", "window_hidden"}, {"window", kDialogoLigacao}}};
    esperados.insert(esperados.end(), caixas.begin(), caixas.end());
    esperados.push_back(st::logLine(caso.bError ? "App_OnEntrar True" : "App_OnEntrar False"));
    EXPECT_TRUE(st::containsInOrder(entradas[0].during, esperados));
    // These boxes and no other in the whole run.
    EXPECT_TRUE(st::matchesExactly(run.eventsOf("msgbox"), caixas)) << run.describe();
    EXPECT_TRUE(st::matches(entradas[0].ended["args"], {"DEMO", "demo", "<number>", caso.bError}))
        << entradas[0].ended.dump();
}

INSTANTIATE_TEST_SUITE_P(LeitorDaLigacao, ArranqueComDialogo,
                         ::testing::Values(ComDialogo{"empresa_sem_base_dados.json", false, true},
                                           ComDialogo{"sem_ficheiro.json", false, true},
                                           ComDialogo{"ficheiro_incompleto.json", false, true},
                                           ComDialogo{"completar_servidor.json", true, false},
                                           ComDialogo{"completar_utilizador.json", false, false},
                                           ComDialogo{"completar_valores.json", false, true}),
                         [](const auto& info) {
                             std::string nome = info.param.cenario;
                             return nome.substr(0, nome.find('.'));
                         });

// Without a settings file the log has no folder: its lines go to the fixed file, which stands for
// "C:\DEBUG_PELTA.TXT" in the run's state folder; the settings file is not created.
TEST(ArranqueSemFicheiro, RegistoNoFicheiroFixo) {
    st::RunOptions opcoes;
    opcoes.keepRunFolder = true;
    const auto desde = Relogio::now();
    const auto run = correr("sem_ficheiro.json", opcoes);
    const auto ate = Relogio::now();
    const st::KeptRunFolder pasta(run);
    ASSERT_EQ(0, run.exitCode) << run.describe();
    ASSERT_FALSE(pasta.path().empty()) << run.describe();
    EXPECT_EQ(st::debugLogTexts(pasta.path() / "state" / "lumarck" / "DEBUG_PELTA.TXT", desde, ate),
              (std::vector<std::string>{"App_OnEntrar False", "App_OnOperacao In 2004",
                                        "App_OnOperacao Out 2004", "App_OnSair"}));
    EXPECT_TRUE(st::containsInOrder(run, {{{"event", "action"},
                                           {"window", kDialogoLigacao},
                                           {"control", "txtPassword"},
                                           {"text", "********"}}}));
    EXPECT_FALSE(fs::exists(pasta.path() / "shared" / "marvolt" / "PELTA.DEMO"));
    EXPECT_TRUE(st::containsNone(run, {{"event", "file"}, {"path", "<any>PELTA.DEMO"}}));
}

// --- failures -------------------------------------------------------------------------------

TEST(ArranqueFalhado, BaseDadosQueNaoAbre) {
    const auto run = correr("base_dados_falta.json");
    ASSERT_EQ(0, run.exitCode) << run.describe();
    const auto entradas = st::hookCalls(run, "App_OnEntrar");
    ASSERT_EQ(1u, entradas.size()) << run.describe();
    EXPECT_TRUE(st::matchesExactly(
        entradas[0].during,
        {caixaDeErro(kTituloLigacao, "Erro <any>FALTA.db<any>"), st::logLine("App_OnEntrar True")}));
    EXPECT_TRUE(st::matches(entradas[0].ended["args"], {"DEMO", "demo", "<number>", true}))
        << entradas[0].ended.dump();
    EXPECT_TRUE(st::containsNone(run, {{"event", "window_shown"}, {"window", kDialogoLigacao}}));
    // The host goes on: the next operation and the shut-down do their usual work.
    EXPECT_TRUE(st::containsInOrder(run, {st::logLine("App_OnOperacao In 2004"),
                                          st::logLine("App_OnOperacao Out 2004"),
                                          st::logLine("App_OnSair"),
                                          {{"event", "end"}, {"ok", true}}}));
    EXPECT_EQ(1u, contar(run, {{"event", "msgbox"}})) << run.describe();
}

TEST(ArranqueFalhado, CodigoDeEmpresaQueSaiDaPasta) {
    const auto run = correr("empresa_invalida.json");
    ASSERT_EQ(0, run.exitCode) << run.describe();
    const auto entradas = st::hookCalls(run, "App_OnEntrar");
    const std::vector<std::string> codigos{"A/B", "..", "../DEMO"};
    ASSERT_EQ(codigos.size(), entradas.size()) << run.describe();
    for (std::size_t i = 0; i < codigos.size(); ++i) {
        SCOPED_TRACE(codigos[i]);
        EXPECT_TRUE(st::matchesExactly(
            entradas[i].during,
            {caixaDeErro(kTituloLigacao, "Erro <any>" + codigos[i]), st::logLine("App_OnEntrar True")}));
        EXPECT_TRUE(st::matches(entradas[i].ended["args"], {codigos[i], "demo", "<number>", true}))
            << entradas[i].ended.dump();
    }
    EXPECT_TRUE(st::containsNone(run, {{"event", "hook_error"}}));
    EXPECT_TRUE(st::containsInOrder(run, {st::logLine("App_OnOperacao In 2004"),
                                          st::logLine("App_OnOperacao Out 2004"),
                                          st::logLine("App_OnSair"),
                                          {{"event", "released"}},
                                          {{"event", "end"}, {"ok", true}}}));
}

// A handle that is no number fails before the connection: the hooks' common message, no dialog,
// no line; bError comes back True, so the failure is never taken for success.
TEST(ArranqueFalhado, JanelaQueNaoENumero) {
    const auto run = correr("janela_invalida.json");
    ASSERT_EQ(0, run.exitCode) << run.describe();
    const auto entradas = st::hookCalls(run, "App_OnEntrar");
    ASSERT_EQ(2u, entradas.size()) << run.describe();
    EXPECT_TRUE(st::matchesExactly(entradas[0].during, {caixaDeErro("App_OnEntrar")}));
    EXPECT_TRUE(st::matches(entradas[0].ended,
                            {{"event", "hook_returned"}, {"args", {"DEMO", "demo", "janela", true}}}))
        << entradas[0].ended.dump();
    EXPECT_TRUE(st::matchesExactly(entradas[1].during, {st::logLine("App_OnEntrar False")}));
    EXPECT_TRUE(st::matches(entradas[1].ended["args"], {"DEMO", "demo", "<number>", false}))
        << entradas[1].ended.dump();
}

}  // namespace
