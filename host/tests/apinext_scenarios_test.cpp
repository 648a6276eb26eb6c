// The adapter connection through the real extension and the real tarvel server on a fresh demo
// company: scenarios played by erp-host, and the ERP's workstation in this very process where a
// test must act on the server between two steps (a disconnect ending it, a crash, a hang).
#include <demo/company.h>
#include <forms/application.h>
#include <forms/interaction.h>
#include <forms/msgbox.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <profile/profile.h>
#include <scenario_testing/scenario_testing.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/observadores.h"
#include "host/posto.h"
#include "host/sessao.h"
#include "host/transcricao.h"
#include "testsupport/temp_dir.h"

namespace {

namespace st = scenario_testing;
namespace fs = std::filesystem;
using st::Json;
using namespace std::chrono_literals;

constexpr std::string_view kTitulo = "Ligação SageNext API";
constexpr std::string_view kTituloLogOn = "Ligação ao Servidor/Sage Next";
constexpr std::string_view kLogOnFalhou = "Erro. Não foi possivel ligar ao Sage Next";
constexpr std::string_view kLigadaDesligar = "A API SageNext encontra-se ligada. Pretende desligar?";
constexpr std::string_view kDesligadaLigar = "A API SageNext encontra-se desligada. Pretende ligar?";
constexpr std::string_view kAgoraLigada = "A API SageNext encontra-se agora, ligada.";
constexpr std::string_view kAgoraDesligada = "A API SageNext encontra-se agora, desligada.";
constexpr auto kLimite = 10s;

// --- the server processes of this test ----------------------------------------------------------

bool temVariavel(const fs::path& environ, const std::string& marca) {
    std::ifstream in(environ, std::ios::binary);
    for (std::string variavel; std::getline(in, variavel, '\0');)
        if (variavel == marca) return true;
    return false;
}

// The live tarvel processes of this build serving this test's runtime folder (every test process
// has its own, so other tests' servers are never seen).
std::vector<pid_t> servidoresTarvel() {
    const fs::path programa = fs::canonical(testsupport::outputDir() / "tarvel");
    const std::string marca = std::string("XDG_RUNTIME_DIR=") + std::getenv("XDG_RUNTIME_DIR");
    std::vector<pid_t> encontrados;
    std::error_code erro;
    for (const auto& entrada : fs::directory_iterator("/proc", erro)) {
        const std::string nome = entrada.path().filename().string();
        if (nome.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code semExe;
        if (fs::read_symlink(entrada.path() / "exe", semExe) != programa || semExe) continue;
        if (temVariavel(entrada.path() / "environ", marca)) encontrados.push_back(std::stoi(nome));
    }
    return encontrados;
}

// True once the process has ended; false when it outlives the limit.
bool terminou(pid_t pid, std::chrono::milliseconds limite) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return errno == ESRCH;
    pollfd p{fd, POLLIN, 0};
    int n;
    while ((n = ::poll(&p, 1, static_cast<int>(limite.count()))) < 0 && errno == EINTR) {
    }
    ::close(fd);
    return n > 0;
}

// Every server of this test has gone within the limit; one that has not is killed, so that a
// failed test leaves nothing behind.
::testing::AssertionResult semServidores(std::chrono::milliseconds limite = kLimite) {
    std::vector<pid_t> restantes;
    for (pid_t pid : servidoresTarvel())
        if (!terminou(pid, limite)) restantes.push_back(pid);
    if (restantes.empty()) return ::testing::AssertionSuccess();
    auto falha = ::testing::AssertionFailure() << "tarvel still running:";
    for (pid_t pid : restantes) {
        ::kill(pid, SIGKILL);
        falha << " " << pid;
    }
    return falha;
}

pid_t oServidor() {
    const auto servidores = servidoresTarvel();
    EXPECT_EQ(servidores.size(), 1u);
    return servidores.empty() ? 0 : servidores.front();
}

// --- transcripts --------------------------------------------------------------------------------

Json caixa(int estilo, std::string_view titulo, std::string_view texto, int resposta) {
    return {{"event", "msgbox"}, {"style", estilo}, {"title", titulo}, {"text", texto}, {"answer", resposta}};
}
Json pergunta(std::string_view texto, int resposta) {
    return caixa(forms::vbYesNo | forms::vbQuestion, kTitulo, texto, resposta);
}
Json informacao(std::string_view texto) { return caixa(forms::vbInformation, kTitulo, texto, forms::vbOK); }
Json avisoLogOn() { return caixa(forms::vbExclamation, kTituloLogOn, kLogOnFalhou, forms::vbOK); }

struct Chamada {
    std::vector<Json> caixas;  // the boxes shown while it ran
    Json retorno;              // its hook_returned or hook_error
};

// Each call of a hook, in order, with the boxes it showed.
std::vector<Chamada> chamadas(const std::vector<Json>& eventos, std::string_view gancho) {
    std::vector<Chamada> encontradas;
    bool dentro = false;
    for (const auto& e : eventos) {
        const std::string tipo = e.value("event", "");
        const bool doGancho = e.value("hook", "") == gancho;
        if (tipo == "hook" && doGancho) {
            encontradas.push_back({});
            dentro = true;
        } else if (dentro && (tipo == "hook_returned" || tipo == "hook_error") && doGancho) {
            encontradas.back().retorno = e;
            dentro = false;
        } else if (dentro && tipo == "msgbox") {
            encontradas.back().caixas.push_back(e);
        }
    }
    return encontradas;
}

::testing::AssertionResult caixasSao(const Chamada& chamada, const std::vector<Json>& esperadas) {
    std::string vistas;
    for (const auto& c : chamada.caixas) vistas += "  " + c.dump() + "\n";
    if (chamada.caixas.size() != esperadas.size())
        return ::testing::AssertionFailure() << esperadas.size() << " boxes expected, seen:\n" << vistas;
    for (std::size_t i = 0; i < esperadas.size(); ++i) {
        std::string porque;
        if (!st::matches(chamada.caixas[i], esperadas[i], &porque))
            return ::testing::AssertionFailure() << "box " << i + 1 << ": " << porque << "\nseen:\n"
                                                 << vistas;
    }
    return ::testing::AssertionSuccess();
}

Json retornoDeEntrar(bool bError) {
    return {
        {"event", "hook_returned"}, {"hook", "App_OnEntrar"}, {"args", {"DEMO", "demo", "<number>", bError}}};
}

// --- scenarios played by erp-host ---------------------------------------------------------------

class CenariosApiNext : public ::testing::Test {
protected:
    void TearDown() override {
        // erp-host has gone; its server follows it once the connection drops.
        EXPECT_TRUE(semServidores());
    }

    static st::RunResult correr(const std::string& nome) {
        auto run = st::runScenarioFile(st::scenarioFile("apinext/" + nome));
        for (std::string_view segredo : {"demo1234", "errada!"})
            EXPECT_EQ(run.transcript.find(segredo), std::string::npos) << nome << " shows a password";
        return run;
    }
};

TEST_F(CenariosApiNext, TheStartUpLogsOnWithoutAMessageAndNoChangesNothing) {
    const auto run = correr("arranque_ligado.json");
    ASSERT_EQ(run.exitCode, 0) << run.describe();
    const auto entrar = chamadas(run.events, "App_OnEntrar");
    ASSERT_EQ(entrar.size(), 1u);
    EXPECT_TRUE(caixasSao(entrar[0], {}));
    EXPECT_TRUE(st::matches(entrar[0].retorno, retornoDeEntrar(false)));
    const auto operacoes = chamadas(run.events, "App_OnOperacao");
    ASSERT_EQ(operacoes.size(), 2u);
    for (const auto& operacao : operacoes)
        EXPECT_TRUE(caixasSao(operacao, {pergunta(kLigadaDesligar, forms::vbNo)}));
    EXPECT_TRUE(st::containsInOrder(run, {{{"event", "log"}, {"line", "<time> App_OnEntrar False"}},
                                          {{"event", "log"}, {"line", "<time> App_OnOperacao In 2015"}},
                                          {{"event", "log"}, {"line", "<time> App_OnOperacao Out 2015"}},
                                          {{"event", "log"}, {"line", "<time> App_OnSair"}}}));
    const auto sair = chamadas(run.events, "App_OnSair");
    ASSERT_EQ(sair.size(), 1u);
    EXPECT_TRUE(caixasSao(sair[0], {}));
}

TEST_F(CenariosApiNext, AWrongPasswordWarnsOnceAndTheSwitchThenOffersToConnect) {
    const auto run = correr("password_errada.json");
    ASSERT_EQ(run.exitCode, 0) << run.describe();
    const auto entrar = chamadas(run.events, "App_OnEntrar");
    ASSERT_EQ(entrar.size(), 1u);
    EXPECT_TRUE(caixasSao(entrar[0], {avisoLogOn()}));
    EXPECT_TRUE(st::matches(entrar[0].retorno, retornoDeEntrar(false)));
    const auto operacoes = chamadas(run.events, "App_OnOperacao");
    ASSERT_EQ(operacoes.size(), 2u);
    // A connect refused again: its warning is the only message, no "agora, ligada.".
    EXPECT_TRUE(caixasSao(operacoes[0], {pergunta(kDesligadaLigar, forms::vbYes), avisoLogOn()}));
    EXPECT_TRUE(caixasSao(operacoes[1], {pergunta(kDesligadaLigar, forms::vbNo)}));
    EXPECT_TRUE(st::containsNone(run, {{"event", "msgbox"}, {"text", kAgoraLigada}}));
    EXPECT_TRUE(caixasSao(chamadas(run.events, "App_OnSair").at(0), {}));
}

TEST_F(CenariosApiNext, TheSwitchDisconnectsAndConnectsAgain) {
    const auto run = correr("desligar_ligar.json");
    ASSERT_EQ(run.exitCode, 0) << run.describe();
    const auto operacoes = chamadas(run.events, "App_OnOperacao");
    ASSERT_EQ(operacoes.size(), 3u);
    EXPECT_TRUE(
        caixasSao(operacoes[0], {pergunta(kLigadaDesligar, forms::vbYes), informacao(kAgoraDesligada)}));
    EXPECT_TRUE(caixasSao(operacoes[1], {pergunta(kDesligadaLigar, forms::vbYes), informacao(kAgoraLigada)}));
    EXPECT_TRUE(caixasSao(operacoes[2], {pergunta(kLigadaDesligar, forms::vbNo)}));
    EXPECT_TRUE(caixasSao(chamadas(run.events, "App_OnSair").at(0), {}));
}

TEST_F(CenariosApiNext, AfterADisconnectTheShutDownDoesNotLogOff) {
    const auto run = correr("desligar_sair.json");
    // A log-off on the released adapter would fail the shut-down with a box nobody answers.
    ASSERT_EQ(run.exitCode, 0) << run.describe();
    const auto sair = chamadas(run.events, "App_OnSair");
    ASSERT_EQ(sair.size(), 1u);
    EXPECT_TRUE(caixasSao(sair[0], {}));
    EXPECT_TRUE(st::matches(sair[0].retorno, {{"event", "hook_returned"}, {"args", {false}}}));
}

TEST_F(CenariosApiNext, TheShutDownLogsOffWhileOn) {
    const auto run = correr("sair_ligado.json");
    ASSERT_EQ(run.exitCode, 0) << run.describe();
    EXPECT_TRUE(caixasSao(chamadas(run.events, "App_OnSair").at(0), {}));
    const auto interruptor = chamadas(run.events, "ConnectDisconnectApiNext");
    ASSERT_EQ(interruptor.size(), 1u);
    EXPECT_TRUE(caixasSao(interruptor[0], {pergunta(kDesligadaLigar, forms::vbNo)}));
}

// --- the ERP's workstation in this process -------------------------------------------------------

class ApiNextNoPosto : public ::testing::Test {
protected:
    void SetUp() override {
        const auto ficheiros = demo::createCompany(demo::defaultCompanyFolder(), "DEMO", {.overwrite = true});
        ASSERT_TRUE(profile::writeString(ficheiros.settings, "Api Next", "Login", "demo"));
        ASSERT_TRUE(profile::writeString(ficheiros.settings, "Api Next", "Password", "demo1234"));
        observadores_.emplace(transcricao_);
        sessao_.emplace("DEMO", "demo");
        posto_.emplace(*sessao_, transcricao_, false);
        posto_->abrir();
    }

    void TearDown() override {
        posto_.reset();
        sessao_.reset();
        observadores_.reset();
        EXPECT_FALSE(driver().failed()) << driver().failureMessage();
        EXPECT_TRUE(driver().pending().empty());
        EXPECT_EQ(texto_.str().find("demo1234"), std::string::npos);
        EXPECT_TRUE(semServidores());
    }

    static forms::Interaction& driver() { return forms::Interaction::instance(); }
    static void responder(int resposta, std::string_view titulo) {
        driver().queueAnswer({resposta, std::string(titulo)});
    }

    std::vector<Json> eventos() const {
        std::vector<Json> todos;
        std::istringstream linhas(texto_.str());
        for (std::string linha; std::getline(linhas, linha);) todos.push_back(Json::parse(linha));
        return todos;
    }
    // The last 2015 of the menu, with the boxes it showed.
    Chamada ultimaOperacao() const { return chamadas(eventos(), "App_OnOperacao").back(); }

    // Logged on at start-up: answers its server.
    pid_t entrarLigado() {
        EXPECT_FALSE(posto_->entrar());
        const auto entrar = chamadas(eventos(), "App_OnEntrar");
        EXPECT_TRUE(caixasSao(entrar.at(0), {}));
        return oServidor();
    }
    void ligarOutraVez() {
        responder(forms::vbYes, kTitulo);
        responder(forms::vbOK, kTitulo);
        posto_->operacaoMenu(2015);
        EXPECT_TRUE(
            caixasSao(ultimaOperacao(), {pergunta(kDesligadaLigar, forms::vbYes), informacao(kAgoraLigada)}));
    }
    // The switch fails on a server that is gone: the operation's own message, and soon.
    void desligarFalha(std::chrono::milliseconds limite) {
        responder(forms::vbYes, kTitulo);
        responder(forms::vbOK, "App_OnOperacao");
        const auto inicio = std::chrono::steady_clock::now();
        posto_->operacaoMenu(2015);
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, limite);
        EXPECT_TRUE(caixasSao(ultimaOperacao(),
                              {pergunta(kLigadaDesligar, forms::vbYes),
                               caixa(forms::vbExclamation, "App_OnOperacao", "<any>", forms::vbOK)}));
        const std::string mensagem = ultimaOperacao().caixas.back().value("text", "");
        EXPECT_TRUE(mensagem.starts_with("Erro ")) << mensagem;
    }

    forms::ApplicationGuard aplicacao_;
    forms::Interaction::Session interacao_ = driver().activate();
    std::ostringstream texto_;
    host::Transcricao transcricao_{&texto_};
    std::optional<host::Observadores> observadores_;
    std::optional<host::SessaoErp> sessao_;
    std::optional<host::PostoErp> posto_;
};

TEST_F(ApiNextNoPosto, TheServerProcessEndsAfterTheDisconnect) {
    const pid_t servidor = entrarLigado();
    ASSERT_NE(servidor, 0);
    responder(forms::vbYes, kTitulo);
    responder(forms::vbOK, kTitulo);
    posto_->operacaoMenu(2015);
    EXPECT_TRUE(
        caixasSao(ultimaOperacao(), {pergunta(kLigadaDesligar, forms::vbYes), informacao(kAgoraDesligada)}));
    EXPECT_TRUE(terminou(servidor, kLimite));
    EXPECT_TRUE(servidoresTarvel().empty());
    // A connect starts a server of its own again.
    ligarOutraVez();
    const pid_t outro = oServidor();
    EXPECT_NE(outro, servidor);
    posto_->fechar(true);
    EXPECT_TRUE(terminou(outro, kLimite));
}

TEST_F(ApiNextNoPosto, AKilledServerIsTheOperationsErrorAndTheNextSwitchConnectsAgain) {
    const pid_t servidor = entrarLigado();
    ASSERT_NE(servidor, 0);
    ASSERT_EQ(::kill(servidor, SIGKILL), 0);
    ASSERT_TRUE(terminou(servidor, kLimite));
    desligarFalha(kLimite);
    // The workstation carries on, and the switch starts a new server.
    ligarOutraVez();
    EXPECT_NE(oServidor(), servidor);
    posto_->fechar(true);
    const auto sair = chamadas(eventos(), "App_OnSair");
    ASSERT_EQ(sair.size(), 1u);
    EXPECT_TRUE(caixasSao(sair[0], {}));
}

TEST_F(ApiNextNoPosto, AHungServerIsTheOperationsErrorOnceTheCallTimesOut) {
    const auto espera = 2000ms;
    ::setenv("LUMARCK_CALL_TIMEOUT_MS", std::to_string(espera.count()).c_str(), 1);
    const pid_t servidor = entrarLigado();
    ::unsetenv("LUMARCK_CALL_TIMEOUT_MS");
    ASSERT_NE(servidor, 0);
    ASSERT_EQ(::kill(servidor, SIGSTOP), 0);
    desligarFalha(espera + kLimite);
    // Let go, the server finds its client gone and ends; then the switch connects again.
    ASSERT_EQ(::kill(servidor, SIGCONT), 0);
    EXPECT_TRUE(terminou(servidor, kLimite));
    ligarOutraVez();
    posto_->fechar(true);
}

}  // namespace
