// The start-up of the extension driven by the ERP host: the company check, the settings file, the
// database reader's log-on dialog, a database that does not open and bad values from the ERP.
#include <gtest/gtest.h>
#include <scenario_testing/scenario_testing.h>

#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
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

// One call of a hook: its "hook" event, what happened during it and its "hook_returned".
struct Chamada {
    Json antes;
    std::vector<Json> durante;
    Json depois;
};

std::vector<Chamada> chamadas(const st::RunResult& run, std::string_view gancho) {
    std::vector<Chamada> encontradas;
    Chamada* aberta = nullptr;
    for (const auto& e : run.events) {
        const std::string tipo = e.value("event", "");
        if (!aberta) {
            if (tipo == "hook" && e.value("hook", "") == gancho) {
                encontradas.push_back({e, {}, Json()});
                aberta = &encontradas.back();
            }
            continue;
        }
        if ((tipo == "hook_returned" || tipo == "hook_error") && e.value("hook", "") == gancho) {
            aberta->depois = e;
            aberta = nullptr;
        } else {
            aberta->durante.push_back(e);
        }
    }
    return encontradas;
}

std::size_t contar(const st::RunResult& run, const Json& padrao) {
    std::size_t n = 0;
    for (const auto& e : run.events) n += st::matches(e, padrao) ? 1 : 0;
    return n;
}

// The events, one for one, match the expected ones.
::testing::AssertionResult exatamente(const std::vector<Json>& eventos, const std::vector<Json>& esperados) {
    std::string lista;
    for (const auto& e : eventos) lista += "  " + e.dump() + "\n";
    if (eventos.size() != esperados.size())
        return ::testing::AssertionFailure()
               << esperados.size() << " events expected, " << eventos.size() << " found:\n"
               << lista;
    for (std::size_t i = 0; i < eventos.size(); ++i) {
        std::string porque;
        if (!st::matches(eventos[i], esperados[i], &porque))
            return ::testing::AssertionFailure() << "event " << i << ": " << porque << "\n" << lista;
    }
    return ::testing::AssertionSuccess();
}

Json linhaRegisto(const std::string& texto) { return {{"event", "log"}, {"line", "<time> " + texto}}; }

Json caixaDeErro(std::string_view titulo, const std::string& texto = "Erro <any>") {
    return {{"event", "msgbox"}, {"style", 48}, {"title", titulo}, {"text", texto}};
}

// The run's folder, kept by erp-host for the test to look into and removed afterwards.
class PastaDaCorrida {
public:
    explicit PastaDaCorrida(const st::RunResult& run) {
        const auto inicio = run.eventsOf("start");
        if (!inicio.empty()) caminho_ = inicio.front().value("run_dir", "");
    }
    ~PastaDaCorrida() {
        std::error_code erro;
        if (!caminho_.empty()) fs::remove_all(caminho_, erro);
    }
    PastaDaCorrida(const PastaDaCorrida&) = delete;
    PastaDaCorrida& operator=(const PastaDaCorrida&) = delete;
    const fs::path& caminho() const { return caminho_; }

private:
    fs::path caminho_;
};

// The texts of a debug log's lines; each line must be "dd-MM-yyyy hh:mm:ss text" ending in CR LF,
// stamped with the local time between `desde` and `ate`.
std::vector<std::string> textosDoRegisto(const fs::path& ficheiro, Relogio::time_point desde,
                                         Relogio::time_point ate) {
    std::ifstream entrada(ficheiro, std::ios::binary);
    std::ostringstream conteudo;
    conteudo << entrada.rdbuf();
    const std::string texto = conteudo.str();
    std::vector<std::string> textos;
    static const std::regex kLinha(R"((\d{2})-(\d{2})-(\d{4}) (\d{2}):(\d{2}):(\d{2}) ([^\r\n]*))");
    std::size_t pos = 0;
    while (pos < texto.size()) {
        const auto fim = texto.find("\r\n", pos);
        if (fim == std::string::npos) {
            ADD_FAILURE() << "a line of " << ficheiro << " does not end in CR LF: " << texto.substr(pos);
            break;
        }
        const std::string linha = texto.substr(pos, fim - pos);
        pos = fim + 2;
        std::smatch m;
        if (!std::regex_match(linha, m, kLinha)) {
            ADD_FAILURE() << "not a debug-log line: \"" << linha << "\"";
            continue;
        }
        std::tm quando{};
        quando.tm_mday = std::stoi(m[1]);
        quando.tm_mon = std::stoi(m[2]) - 1;
        quando.tm_year = std::stoi(m[3]) - 1900;
        quando.tm_hour = std::stoi(m[4]);
        quando.tm_min = std::stoi(m[5]);
        quando.tm_sec = std::stoi(m[6]);
        quando.tm_isdst = -1;
        const auto instante = Relogio::from_time_t(std::mktime(&quando));
        EXPECT_GE(instante, std::chrono::floor<std::chrono::seconds>(desde) - std::chrono::seconds(1))
            << linha;
        EXPECT_LE(instante, ate + std::chrono::seconds(1)) << linha;
        textos.push_back(m[7]);
    }
    return textos;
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
    const auto entradas = chamadas(run, "App_OnEntrar");
    ASSERT_EQ(1u, entradas.size()) << run.describe();
    EXPECT_TRUE(exatamente(entradas[0].durante,
                           {linhaRegisto(caso.bError ? "App_OnEntrar True" : "App_OnEntrar False")}));
    EXPECT_TRUE(st::matches(entradas[0].depois["args"], {"DEMO", "demo", "<number>", caso.bError}))
        << entradas[0].depois.dump();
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
    friend void PrintTo(const ComDialogo& c, std::ostream* os) { *os << c.cenario; }
};

// The reader lacks a server, database or user: its dialog is shown once, then the values it gives
// are used as they are.
class ArranqueComDialogo : public ::testing::TestWithParam<ComDialogo> {};

TEST_P(ArranqueComDialogo, PedeUmaVezEUsaOQueVier) {
    const auto& caso = GetParam();
    const auto run = correr(caso.cenario);
    ASSERT_EQ(0, run.exitCode) << run.describe();
    EXPECT_EQ(1u, contar(run, {{"event", "window_shown"}, {"window", kDialogoLigacao}})) << run.describe();
    const auto entradas = chamadas(run, "App_OnEntrar");
    ASSERT_EQ(1u, entradas.size()) << run.describe();
    std::vector<Json> esperados{{{"event", "window_shown"}, {"window", kDialogoLigacao}, {"modal", true}},
                                {{"event", "window_hidden"}, {"window", kDialogoLigacao}}};
    if (caso.bError) esperados.push_back(caixaDeErro(kTituloLigacao));
    esperados.push_back(linhaRegisto(caso.bError ? "App_OnEntrar True" : "App_OnEntrar False"));
    EXPECT_TRUE(st::containsInOrder(entradas[0].durante, esperados));
    EXPECT_EQ(caso.bError ? 1u : 0u, contar(run, {{"event", "msgbox"}})) << run.describe();
    EXPECT_TRUE(st::matches(entradas[0].depois["args"], {"DEMO", "demo", "<number>", caso.bError}))
        << entradas[0].depois.dump();
}

INSTANTIATE_TEST_SUITE_P(LeitorDaLigacao, ArranqueComDialogo,
                         ::testing::Values(ComDialogo{"empresa_sem_base_dados.json", false},
                                           ComDialogo{"sem_ficheiro.json", false},
                                           ComDialogo{"ficheiro_incompleto.json", false},
                                           ComDialogo{"completar_servidor.json", true},
                                           ComDialogo{"completar_utilizador.json", false},
                                           ComDialogo{"completar_valores.json", false}),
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
    const PastaDaCorrida pasta(run);
    ASSERT_EQ(0, run.exitCode) << run.describe();
    ASSERT_FALSE(pasta.caminho().empty()) << run.describe();
    EXPECT_EQ(textosDoRegisto(pasta.caminho() / "state" / "lumarck" / "DEBUG_PELTA.TXT", desde, ate),
              (std::vector<std::string>{"App_OnEntrar False", "App_OnOperacao In 2004",
                                        "App_OnOperacao Out 2004", "App_OnSair"}));
    EXPECT_TRUE(st::containsInOrder(run, {{{"event", "action"},
                                           {"window", kDialogoLigacao},
                                           {"control", "txtPassword"},
                                           {"text", "********"}}}));
    EXPECT_FALSE(fs::exists(pasta.caminho() / "shared" / "marvolt" / "PELTA.DEMO"));
    EXPECT_TRUE(st::containsNone(run, {{"event", "file"}, {"path", "<any>PELTA.DEMO"}}));
}

// --- failures -------------------------------------------------------------------------------

TEST(ArranqueFalhado, BaseDadosQueNaoAbre) {
    const auto run = correr("base_dados_falta.json");
    ASSERT_EQ(0, run.exitCode) << run.describe();
    const auto entradas = chamadas(run, "App_OnEntrar");
    ASSERT_EQ(1u, entradas.size()) << run.describe();
    EXPECT_TRUE(exatamente(entradas[0].durante, {caixaDeErro(kTituloLigacao, "Erro <any>FALTA.db<any>"),
                                                 linhaRegisto("App_OnEntrar True")}));
    EXPECT_TRUE(st::matches(entradas[0].depois["args"], {"DEMO", "demo", "<number>", true}))
        << entradas[0].depois.dump();
    EXPECT_TRUE(st::containsNone(run, {{"event", "window_shown"}, {"window", kDialogoLigacao}}));
    // The host goes on: the next operation and the shut-down do their usual work.
    EXPECT_TRUE(st::containsInOrder(run, {linhaRegisto("App_OnOperacao In 2004"),
                                          linhaRegisto("App_OnOperacao Out 2004"),
                                          linhaRegisto("App_OnSair"),
                                          {{"event", "end"}, {"ok", true}}}));
    EXPECT_EQ(1u, contar(run, {{"event", "msgbox"}})) << run.describe();
}

TEST(ArranqueFalhado, CodigoDeEmpresaQueSaiDaPasta) {
    const auto run = correr("empresa_invalida.json");
    ASSERT_EQ(0, run.exitCode) << run.describe();
    const auto entradas = chamadas(run, "App_OnEntrar");
    const std::vector<std::string> codigos{"A/B", "..", "../DEMO"};
    ASSERT_EQ(codigos.size(), entradas.size()) << run.describe();
    for (std::size_t i = 0; i < codigos.size(); ++i) {
        SCOPED_TRACE(codigos[i]);
        EXPECT_TRUE(exatamente(entradas[i].durante, {caixaDeErro(kTituloLigacao, "Erro <any>" + codigos[i]),
                                                     linhaRegisto("App_OnEntrar True")}));
        EXPECT_TRUE(st::matches(entradas[i].depois["args"], {codigos[i], "demo", "<number>", true}))
            << entradas[i].depois.dump();
    }
    EXPECT_TRUE(st::containsNone(run, {{"event", "hook_error"}}));
    EXPECT_TRUE(st::containsInOrder(run, {linhaRegisto("App_OnOperacao In 2004"),
                                          linhaRegisto("App_OnOperacao Out 2004"),
                                          linhaRegisto("App_OnSair"),
                                          {{"event", "released"}},
                                          {{"event", "end"}, {"ok", true}}}));
}

// A handle that is no number fails before the connection: the hooks' common message, no dialog,
// no line; bError comes back True, so the failure is never taken for success.
TEST(ArranqueFalhado, JanelaQueNaoENumero) {
    const auto run = correr("janela_invalida.json");
    ASSERT_EQ(0, run.exitCode) << run.describe();
    const auto entradas = chamadas(run, "App_OnEntrar");
    ASSERT_EQ(2u, entradas.size()) << run.describe();
    EXPECT_TRUE(exatamente(entradas[0].durante, {caixaDeErro("App_OnEntrar")}));
    EXPECT_TRUE(st::matches(entradas[0].depois,
                            {{"event", "hook_returned"}, {"args", {"DEMO", "demo", "janela", true}}}))
        << entradas[0].depois.dump();
    EXPECT_TRUE(exatamente(entradas[1].durante, {linhaRegisto("App_OnEntrar False")}));
    EXPECT_TRUE(st::matches(entradas[1].depois["args"], {"DEMO", "demo", "<number>", false}))
        << entradas[1].depois.dump();
}

}  // namespace
