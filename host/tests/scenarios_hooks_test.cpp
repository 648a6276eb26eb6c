// The hook interface driven by the ERP host: every member called, the dispatch and logging of the
// menu and sales operations, the error traps, the debug log, the shut-down and the change of company.
#include <gtest/gtest.h>
#include <scenario_testing/scenario_testing.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace st = scenario_testing;
namespace fs = std::filesystem;
using st::Json;
using Relogio = std::chrono::system_clock;

// The members of the interface, in interface order.
constexpr std::array<std::string_view, 39> kInterface{
    "App_OnAntesEntrar",
    "App_OnEntrar",
    "App_OnAntesSair",
    "App_OnSair",
    "App_OnOperacao",
    "App_OnConnectionValidate",
    "Compras_OnAbrir",
    "Compras_OnAntesAbrir",
    "Compras_OnAntesAnular",
    "Compras_OnAntesFechar",
    "Compras_OnAntesGravar",
    "Compras_OnAnular",
    "Compras_OnFechar",
    "Compras_OnGravar",
    "Compras_OnLer",
    "Compras_OnLimpar",
    "Compras_OnOperacao",
    "Compras_OnValidarLinha",
    "Compras_OnCampoValidar",
    "Vendas_OnAbrir",
    "Vendas_OnAntesAbrir",
    "Vendas_OnAntesAnular",
    "Vendas_OnAntesFechar",
    "Vendas_OnAntesGravar",
    "Vendas_OnAnular",
    "Vendas_OnFechar",
    "Vendas_OnGravar",
    "Vendas_OnLer",
    "Vendas_OnLimpar",
    "Vendas_OnOperacao",
    "Vendas_OnOperacaoEx",
    "Vendas_OnValidarLinha",
    "Vendas_OnCampoValidar",
    "Vendas_OnCampoValidarEx",
    "OnVistaComprasOperacao",
    "OnVistaComprasGravar",
    "OnVistaComprasAnular",
    "OnVistaVendasOperacao",
    "ConnectDisconnectApiNext",
};

constexpr std::string_view kTituloValidacao = "Validação da ligação ao Servidor";
constexpr std::string_view kDialogoLigacao = "LogonBaseDados";

// The title of a hook's error message.
std::string tituloDaArmadilha(std::string_view gancho) {
    // The Ex members report their errors under the name without Ex, so a failure in
    // Vendas_OnOperacaoEx is looked for under Vendas_OnOperacao; the others use their own name.
    if (gancho == "Vendas_OnOperacaoEx") return "Vendas_OnOperacao";
    if (gancho == "Vendas_OnCampoValidarEx") return "Vendas_OnCampoValidar";
    return std::string(gancho);
}

// Each scenario of these tests is run through here, which puts the password check on every
// transcript. It is an EXPECT because ASSERT needs a function returning void, and because the run
// still has to go back to the caller.
st::RunResult correr(const std::string& nome, const st::RunOptions& opcoes = {}) {
    auto run = st::runScenarioFile(st::scenarioFile("hooks/" + nome), opcoes);
    // The demo settings file's password for the adapter's log-on.
    EXPECT_EQ(std::string::npos, run.transcript.find("demo1234")) << nome << " shows a password";
    return run;
}

// With the default text a box matches whatever follows Erro and a space; a caller that knows the
// wording passes it whole.
Json caixaDeErro(std::string_view titulo, const std::string& texto = "Erro <any>") {
    return {{"event", "msgbox"}, {"style", 48}, {"title", titulo}, {"text", texto}};
}

// The question of ConnectDisconnectApiNext while the interface is on (the demo settings log on),
// answered No: nothing else happens.
Json perguntaDesligarNao() {
    return {{"event", "msgbox"},
            {"style", 36},
            {"title", "Ligação SageNext API"},
            {"text", "A API SageNext encontra-se ligada. Pretende desligar?"},
            {"answer", 7}};
}

// --- every call as expected -------------------------------------------------------------------

// What one hook call must do: the debug-log lines it writes, the boxes it shows and, when it fails,
// its trap's message, nothing else; its arguments come back as they went, except the flag it sets.
struct Esperado {
    std::string gancho{};
    std::vector<std::string> linhas{};
    std::string titulo{};        // of the error message; empty: no message
    std::vector<Json> caixas{};  // shown before its lines
    // Position in the hook's arguments, from 0, of the flag it sets; -1 when all the arguments
    // must come back unchanged.
    int indiceFlag = -1;
    bool flag = false;
    bool livre = false;  // its work comes with later modules: only answering without an error counts
};

// Not a lax expectation: with the other fields at their defaults, verificar fails on any box or
// log line and on any changed argument.
Esperado nada(std::string_view gancho) { return {.gancho = std::string(gancho)}; }
// The flag is the fourth argument, at index 3, and the same value must appear in the log line.
Esperado entrar(bool bError = false) {
    return {.gancho = "App_OnEntrar",
            .linhas = {bError ? "App_OnEntrar True" : "App_OnEntrar False"},
            .indiceFlag = 3,
            .flag = bError};
}
Esperado sair() { return {.gancho = "App_OnSair", .linhas = {"App_OnSair"}, .indiceFlag = 0, .flag = false}; }
Esperado operacao(const std::string& numero) {
    return {.gancho = "App_OnOperacao",
            .linhas = {"App_OnOperacao In " + numero, "App_OnOperacao Out " + numero}};
}
// No log lines are set, so the hook must fail before it writes any. Without indiceFlag the
// arguments, a flag among them, must come back as they went.
Esperado erro(std::string_view gancho, int indiceFlag = -1, bool flag = false) {
    return {.gancho = std::string(gancho),
            .titulo = tituloDaArmadilha(gancho),
            .indiceFlag = indiceFlag,
            .flag = flag};
}

// Judges one call on three points: how it ended, what happened during it, and what its arguments
// became. An ASSERT that fails leaves only this function, so the caller's loop still checks the
// remaining calls.
void verificar(const st::HookCall& chamada, const Esperado& esperado) {
    SCOPED_TRACE(chamada.call.dump());
    ASSERT_EQ(esperado.gancho, chamada.call.value("hook", ""));
    ASSERT_EQ("hook_returned", chamada.ended.value("event", "")) << chamada.ended.dump();
    // Comes after the check of the ending, so that even a free call must have returned without an
    // error.
    if (esperado.livre) return;
    std::vector<Json> eventos;
    // The list is built in the order the events must come: the trap's box, then any other boxes,
    // then the log lines.
    if (!esperado.titulo.empty()) eventos.push_back(caixaDeErro(esperado.titulo));
    eventos.insert(eventos.end(), esperado.caixas.begin(), esperado.caixas.end());
    for (const auto& linha : esperado.linhas) eventos.push_back(st::logLine(linha));
    EXPECT_TRUE(st::matchesExactly(chamada.during, eventos));
    // Starts from the arguments as sent and replaces only the flag. For entrar() that is index 3
    // set to False; a change in any of the others is then a mismatch.
    Json argumentos = chamada.call["args"];
    if (esperado.indiceFlag >= 0) argumentos[static_cast<std::size_t>(esperado.indiceFlag)] = esperado.flag;
    std::string porque;
    EXPECT_TRUE(st::matches(chamada.ended["args"], argumentos, &porque)) << porque;
}

// esperados[i] belongs to the i-th hook call of the scenario file, so a step added there needs its
// entry at the same place here.
struct CenarioDeChamadas {
    const char* cenario;
    std::vector<Esperado> esperados;
    friend void PrintTo(const CenarioDeChamadas& c, std::ostream* os) { *os << c.cenario; }
};

class ChamadasDeGanchos : public ::testing::TestWithParam<CenarioDeChamadas> {};

TEST_P(ChamadasDeGanchos, CadaChamadaFazSoOQueLheCabe) {
    const auto& caso = GetParam();
    const auto run = correr(caso.cenario);
    ASSERT_EQ(0, run.exitCode) << run.describe();
    const auto feitas = st::hookCalls(run);
    // Has to be an ASSERT, since the loop indexes esperados by the calls made.
    ASSERT_EQ(caso.esperados.size(), feitas.size()) << run.describe();
    for (std::size_t i = 0; i < feitas.size(); ++i) verificar(feitas[i], caso.esperados[i]);
    // Looks at the whole run, so errors outside a hook call are caught too.
    EXPECT_TRUE(st::containsNone(run, {{"event", "hook_error"}}));
    EXPECT_TRUE(st::containsNone(run, {{"event", "error"}}));
}

// Every member once, the start-up first and the shut-down last.
std::vector<Esperado> todosOsGanchos() {
    std::vector<std::string_view> ordem(kInterface.begin(), kInterface.end());
    // kInterface has the two shut-down members near its start; they are taken out and put back at
    // the end, so the order is that of the calls in the scenario and the count stays 39.
    std::erase_if(ordem, [](std::string_view g) { return g == "App_OnAntesSair" || g == "App_OnSair"; });
    ordem.push_back("App_OnAntesSair");
    ordem.push_back("App_OnSair");
    std::vector<Esperado> esperados;
    for (const auto gancho : ordem) {
        // Members that log, ask, set a flag or are free have a branch of their own; a name added
        // to kInterface falls to nada and so must leave no trace.
        if (gancho == "App_OnEntrar")
            esperados.push_back(entrar());
        else if (gancho == "App_OnSair")
            esperados.push_back(sair());
        else if (gancho == "App_OnOperacao")
            esperados.push_back(operacao("2004"));
        else if (gancho == "App_OnConnectionValidate")
            esperados.push_back({.gancho = "App_OnConnectionValidate", .indiceFlag = 3, .flag = false});
        else if (gancho == "ConnectDisconnectApiNext")
            esperados.push_back({.gancho = std::string(gancho), .caixas = {perguntaDesligarNao()}});
        else if (gancho == "Vendas_OnCampoValidarEx" || gancho == "Vendas_OnGravar")
            esperados.push_back({.gancho = std::string(gancho), .livre = true});
        else
            esperados.push_back(nada(gancho));
    }
    return esperados;
}

// Every member with an error trap, one argument too many: the trap's message and nothing else.
std::vector<Esperado> argumentoAMais() {
    // This gives 38 entries, the interface without ConnectDisconnectApiNext. No flag index is
    // passed, so here even App_OnEntrar must return its arguments untouched, unlike in armadilhas,
    // where its flag comes back True.
    std::vector<Esperado> esperados;
    for (const auto gancho : kInterface)
        if (gancho != "ConnectDisconnectApiNext") esperados.push_back(erro(gancho));
    return esperados;
}

// 23 calls: the start, the 11 numbers from 2004 to 2014, seven single ones, three that fail and
// the exit. The single ones include numbers outside that range, a negative one and the largest
// 32-bit one, and each must still log its In and Out and do nothing more.
std::vector<Esperado> operacoesApp() {
    std::vector<Esperado> esperados{entrar()};
    for (int numero = 2004; numero <= 2014; ++numero) esperados.push_back(operacao(std::to_string(numero)));
    for (const char* numero : {"2016", "1999", "0", "-2001", "2147483647", "2012", "2008"})
        esperados.push_back(operacao(numero));
    for (int i = 0; i < 3; ++i) esperados.push_back(erro("App_OnOperacao"));
    esperados.push_back(sair());
    return esperados;
}

// Unlike App_OnOperacao, the sales operations leave no line in the log, and these 13 calls show no
// box either.
std::vector<Esperado> operacoesVendas() {
    std::vector<Esperado> esperados{entrar()};
    for (int i = 0; i < 13; ++i) esperados.push_back(nada("Vendas_OnOperacao"));
    esperados.push_back(sair());
    return esperados;
}

// The failed start comes first and logs nothing, and the normal one after it shows that the
// failure does not block a later start. Hooks with a flag are given the value it must have on
// return, True in one entry and False in another for App_OnConnectionValidate and
// Vendas_OnCampoValidar.
std::vector<Esperado> armadilhas() {
    return {erro("App_OnEntrar", 3, true),  // a start-up that fails is never reported as done
            entrar(),
            erro("App_OnConnectionValidate", 3, true),
            erro("App_OnConnectionValidate", 3, false),
            erro("App_OnOperacao"),
            erro("Vendas_OnOperacao"),
            erro("Vendas_OnOperacaoEx"),
            erro("Vendas_OnOperacaoEx"),
            erro("Vendas_OnCampoValidar", 3, true),
            erro("Vendas_OnCampoValidar", 3, false),
            erro("Vendas_OnCampoValidarEx", 4, true),
            erro("OnVistaComprasOperacao"),
            erro("OnVistaComprasOperacao"),
            erro("OnVistaVendasOperacao"),
            erro("OnVistaVendasOperacao"),
            sair()};
}

// The same four hooks twice over, eight calls that must be taken without the trap's message and
// without a log line.
std::vector<Esperado> argumentosAceites() {
    return {entrar(),
            nada("Vendas_OnOperacaoEx"),
            nada("Vendas_OnCampoValidar"),
            nada("OnVistaComprasOperacao"),
            nada("OnVistaVendasOperacao"),
            nada("Vendas_OnOperacaoEx"),
            nada("Vendas_OnCampoValidar"),
            nada("OnVistaComprasOperacao"),
            nada("OnVistaVendasOperacao"),
            sair()};
}

// In sair_duas_vezes the second App_OnSair must log its line just as the first does, and in
// sair_sem_entrar the hook works without any start-up before it.
INSTANTIATE_TEST_SUITE_P(Interface, ChamadasDeGanchos,
                         ::testing::Values(CenarioDeChamadas{"todos_ganchos.json", todosOsGanchos()},
                                           CenarioDeChamadas{"argumento_a_mais.json", argumentoAMais()},
                                           CenarioDeChamadas{"operacoes_app.json", operacoesApp()},
                                           CenarioDeChamadas{"operacoes_vendas.json", operacoesVendas()},
                                           CenarioDeChamadas{"armadilhas.json", armadilhas()},
                                           CenarioDeChamadas{"argumentos_aceites.json", argumentosAceites()},
                                           CenarioDeChamadas{"sair_duas_vezes.json",
                                                             {entrar(), sair(), sair()}},
                                           CenarioDeChamadas{"sair_sem_entrar.json", {sair(), sair()}}),
                         [](const auto& info) {
                             std::string nome = info.param.cenario;
                             return nome.substr(0, nome.find('.'));
                         });

// The scenario of every member really names each of them once.
TEST(Interface, TodosOsGanchosChamadosUmaVez) {
    const auto run = correr("todos_ganchos.json");
    ASSERT_EQ(0, run.exitCode) << run.describe();
    // A multiset keeps repeats, so a member called twice makes the comparison fail; a set would
    // hide it.
    std::multiset<std::string> chamados;
    for (const auto& c : st::hookCalls(run)) chamados.insert(c.call.value("hook", ""));
    EXPECT_EQ(chamados, std::multiset<std::string>(kInterface.begin(), kInterface.end()));
    // The only box of the run is the switch's question.
    EXPECT_TRUE(st::matchesExactly(run.eventsOf("msgbox"), {perguntaDesligarNao()}));
}

// --- the debug log ----------------------------------------------------------------------------

// Every debug log in a run's folders, relative to it.
std::set<std::string> registos(const fs::path& pasta) {
    std::set<std::string> encontrados;
    // With an error_code the iterator does not throw: a folder that cannot be read ends the loop,
    // and the set holds what was found up to then.
    std::error_code erro;
    for (fs::recursive_directory_iterator it(pasta, erro), fim; !erro && it != fim; it.increment(erro))
        if (it->path().filename() == "DEBUG_PELTA.TXT")
            encontrados.insert(fs::relative(it->path(), pasta).string());
    return encontrados;
}

struct Registo {
    const char* cenario;
    const char* ficheiro;  // where the lines go, in the run's folder; none: nowhere
    friend void PrintTo(const Registo& r, std::ostream* os) { *os << r.cenario; }
};

class RegistoDeDepuracao : public ::testing::TestWithParam<Registo> {};

TEST_P(RegistoDeDepuracao, LinhasDoArranqueDaOperacaoEDaSaida) {
    const auto& caso = GetParam();
    st::RunOptions opcoes;
    opcoes.keepRunFolder = true;
    // Taken on either side of the run, as the time limits that debugLogTexts is given for the
    // lines.
    const auto desde = Relogio::now();
    const auto run = correr(caso.cenario, opcoes);
    const auto ate = Relogio::now();
    const st::KeptRunFolder pasta(run);
    ASSERT_EQ(0, run.exitCode) << run.describe();
    // Without a folder registos would find nothing, and the case that expects no log file would
    // pass for the wrong reason.
    ASSERT_FALSE(pasta.path().empty()) << run.describe();
    EXPECT_TRUE(st::containsNone(run, {{"event", "msgbox"}}));
    EXPECT_TRUE(st::containsInOrder(run, {{{"event", "hook_returned"},
                                           {"hook", "App_OnEntrar"},
                                           {"args", {"DEMO", "demo", "<number>", false}}}}));

    const std::vector<std::string> linhas{"App_OnEntrar False", "App_OnOperacao In 2004",
                                          "App_OnOperacao Out 2004", "App_OnSair"};
    std::vector<Json> eventos;
    // Where no file is expected, eventos stays empty and the comparison at the end demands that
    // the transcript has no log event either.
    if (!caso.ficheiro) {
        EXPECT_EQ(registos(pasta.path()), std::set<std::string>{});
    } else {
        for (const auto& l : linhas) eventos.push_back(st::logLine(l));
        // The whole set is compared, so a second log file elsewhere in the folder fails as well.
        EXPECT_EQ(registos(pasta.path()), std::set<std::string>{caso.ficheiro});
        EXPECT_EQ(st::debugLogTexts(pasta.path() / caso.ficheiro, desde, ate), linhas);
    }
    EXPECT_TRUE(st::matchesExactly(run.eventsOf("log"), eventos));
}

INSTANTIATE_TEST_SUITE_P(PastaDoRegisto, RegistoDeDepuracao,
                         ::testing::Values(Registo{"registo_debug.json", "DEBUG_PELTA.TXT"},
                                           Registo{"registo_debug_barra.json", "DEBUG_PELTA.TXT"},
                                           Registo{"registo_debug_fixo.json",
                                                   "state/lumarck/DEBUG_PELTA.TXT"},
                                           Registo{"registo_debug_sem_pasta.json", nullptr}),
                         [](const auto& info) {
                             std::string nome = info.param.cenario;
                             return nome.substr(0, nome.find('.'));
                         });

// --- the change of company ------------------------------------------------------------------

TEST(ValidacaoDaLigacao, MesmaEmpresaNadaOutraEmpresaReliga) {
    st::RunOptions opcoes;
    opcoes.keepRunFolder = true;
    const auto desde = Relogio::now();
    const auto run = correr("validacao_ligacao.json", opcoes);
    const auto ate = Relogio::now();
    const st::KeptRunFolder pasta(run);
    ASSERT_EQ(0, run.exitCode) << run.describe();
    // The five calls depend on one another, since each is compared with the company the one before
    // left in force: DEMO stays, OUTRA fails, DEMO again, OUTRA succeeds, OUTRA again.
    const auto validacoes = st::hookCalls(run, "App_OnConnectionValidate");
    ASSERT_EQ(5u, validacoes.size()) << run.describe();
    // Expected before both attempts to change to OUTRA, the one that fails and the one that
    // succeeds; falhou follows only when the connection could not be made.
    const std::string aviso =
        "Erro. OUTRA Não está configurada para a solução.\r\nA Solução vao ser desactivada.";
    const std::string falhou =
        "Erro. Não foi possivel estabelecer a ligação à empresa OUTRA.\r\nA Solução vao ser desactivada.";

    // The same company, another user: nothing happens and bError comes back False.
    EXPECT_TRUE(st::matchesExactly(validacoes[0].during, {}));
    EXPECT_TRUE(st::matches(validacoes[0].ended["args"], {"DEMO", "outro", "<number>", false}));

    // Another company that cannot be reached: warned, tried, told; bError True.
    EXPECT_TRUE(
        st::matchesExactly(validacoes[1].during, {caixaDeErro(kTituloValidacao, aviso),
                                                  {{"event", "window_shown"}, {"window", kDialogoLigacao}},
                                                  {{"event", "action"}, {"control", "cmdCancelar"}},
                                                  {{"event", "window_hidden"}, {"window", kDialogoLigacao}},
                                                  caixaDeErro("Ligação ao Servidor"),
                                                  caixaDeErro(kTituloValidacao, falhou)}));
    EXPECT_TRUE(st::matches(validacoes[1].ended["args"], {"OUTRA", "outro", "<number>", true}));

    // The previous company came back: naming it again is no change.
    EXPECT_TRUE(st::matchesExactly(validacoes[2].during, {}));
    EXPECT_TRUE(st::matches(validacoes[2].ended["args"], {"DEMO", "demo", "<number>", false}));

    // Another company that can be reached: warned, connected; OUTRA has no settings file, so the
    // adapter does not log on: warned again, and the start-up goes on. bError False.
    const auto valor = [](const char* controlo, const char* texto) -> Json {
        return {{"event", "action"}, {"action", "set_text"}, {"control", controlo}, {"text", texto}};
    };
    // The same DEMO.db serves as the database of OUTRA, so the connection can succeed. The box
    // about Sage Next comes only when the log-on window has closed.
    EXPECT_TRUE(st::matchesExactly(
        validacoes[3].during,
        {caixaDeErro(kTituloValidacao, aviso),
         {{"event", "window_shown"}, {"window", kDialogoLigacao}},
         valor("txtServidor", "(sqlite)"),
         valor("txtBaseDados", "DEMO.db"),
         valor("txtUtilizador", "demo"),
         {{"event", "action"}, {"action", "click"}, {"control", "cmdOk"}},
         {{"event", "window_hidden"}, {"window", kDialogoLigacao}},
         caixaDeErro("Ligação ao Servidor/Sage Next", "Erro. Não foi possivel ligar ao Sage Next")}));
    // False although a box was shown: failing to log on to Sage Next does not count as a failed
    // change of company, unlike the failed connection of the second call.
    EXPECT_TRUE(st::matches(validacoes[3].ended["args"], {"OUTRA", "outro", "<number>", false}));

    // From then on OUTRA is the company compared with.
    EXPECT_TRUE(st::matchesExactly(validacoes[4].during, {}));
    EXPECT_TRUE(st::matches(validacoes[4].ended["args"], {"OUTRA", "outro", "<number>", false}));

    // The start-up of OUTRA read its settings (none), so the later lines go to the fixed file.
    ASSERT_FALSE(pasta.path().empty());
    // Only the first start writes App_OnEntrar; the start-up that the change of company brings
    // about adds no such line to either file.
    EXPECT_EQ(st::debugLogTexts(pasta.path() / "DEBUG_PELTA.TXT", desde, ate),
              std::vector<std::string>{"App_OnEntrar False"});
    EXPECT_EQ(st::debugLogTexts(pasta.path() / "state" / "lumarck" / "DEBUG_PELTA.TXT", desde, ate),
              (std::vector<std::string>{"App_OnOperacao In 2004", "App_OnOperacao Out 2004", "App_OnSair"}));
}

}  // namespace
