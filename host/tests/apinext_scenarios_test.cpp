// The adapter connection through the real extension and the real tarvel server on a fresh demo
// company: scenarios played by erp-host, and the ERP's workstation in this very process where a
// test must act on the server between two steps (a disconnect ending it, a crash, a hang).
#include <ado/connection.h>
#include <ado/recordset.h>
#include <ado/trace.h>
#include <automation/convert.h>
#include <demo/company.h>
#include <erp/empresa.h>
#include <forms/application.h>
#include <forms/interaction.h>
#include <forms/msgbox.h>
#include <gtest/gtest.h>
#include <lista/lista_selecao.h>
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
#include <iterator>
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

// The texts from here on hold no placeholder, so they are compared character by character with the
// boxes shown, accents and punctuation included.
constexpr std::string_view kTitulo = "Ligação SageNext API";
constexpr std::string_view kTituloLogOn = "Ligação ao Servidor/Sage Next";
constexpr std::string_view kLogOnFalhou = "Erro. Não foi possivel ligar ao Sage Next";
constexpr std::string_view kLigadaDesligar = "A API SageNext encontra-se ligada. Pretende desligar?";
constexpr std::string_view kDesligadaLigar = "A API SageNext encontra-se desligada. Pretende ligar?";
constexpr std::string_view kAgoraLigada = "A API SageNext encontra-se agora, ligada.";
constexpr std::string_view kAgoraDesligada = "A API SageNext encontra-se agora, desligada.";
// Bounds each wait for a server. It is in seconds, so where poll needs an int it is converted to
// milliseconds first: count() on it directly would give 10, not 10000.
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
    // The exe link under /proc names the resolved file, so the path to compare with must have its
    // symbolic links resolved as well.
    const fs::path programa = fs::canonical(testsupport::outputDir() / "tarvel");
    // XDG_RUNTIME_DIR must be set for the test process: the result of getenv goes straight into a
    // string.
    const std::string marca = std::string("XDG_RUNTIME_DIR=") + std::getenv("XDG_RUNTIME_DIR");
    std::vector<pid_t> encontrados;
    std::error_code erro;
    for (const auto& entrada : fs::directory_iterator("/proc", erro)) {
        const std::string nome = entrada.path().filename().string();
        // Entries of /proc whose names are not all digits are no processes.
        if (nome.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code semExe;
        // The link cannot be read when the process has just ended or belongs to another user; such
        // entries are passed over rather than reported.
        if (fs::read_symlink(entrada.path() / "exe", semExe) != programa || semExe) continue;
        if (temVariavel(entrada.path() / "environ", marca)) encontrados.push_back(std::stoi(nome));
    }
    return encontrados;
}

// Stops the process held by `processo` and waits until every thread of it has stopped: the signal
// only asks, and a thread already running may first answer a call that came in meanwhile.
bool parar(int processo, pid_t pid, std::chrono::milliseconds limite) {
    // Signalling through the pidfd reaches this very process, even if its number has since been
    // given to another one. The call fails when the process is gone.
    if (::syscall(SYS_pidfd_send_signal, processo, SIGSTOP, nullptr, 0) != 0) return false;
    const auto fim = std::chrono::steady_clock::now() + limite;
    const fs::path tarefas = "/proc/" + std::to_string(pid) + "/task";
    while (std::chrono::steady_clock::now() < fim) {
        bool todas = true;
        std::error_code erro;
        for (const auto& tarefa : fs::directory_iterator(tarefas, erro)) {
            std::ifstream stat(tarefa.path() / "stat");
            const std::string texto((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            // The program name stands in parentheses and may itself contain a closing one, so the
            // last is sought. In "1234 (tarvel) T 1" it is at index 12, and the state letter, T
            // for stopped, at 14.
            const auto fecho = texto.rfind(')');
            // A thread that ended before its file could be read counts as not stopped, and the
            // next round looks again.
            if (fecho == std::string::npos || fecho + 2 >= texto.size() || texto[fecho + 2] != 'T') todas = false;
        }
        // If the folder cannot be listed the loop may see no thread and leave todas true; erro
        // keeps that from passing as stopped.
        if (todas && !erro) return true;
        ::usleep(1000);
    }
    return false;
}

// True once the process has ended; false when it outlives the limit.
bool terminou(pid_t pid, std::chrono::milliseconds limite) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    // ESRCH says that no such process exists any more, which is the answer hoped for; another
    // error counts as not ended.
    if (fd < 0) return errno == ESRCH;
    // A pidfd becomes readable when its process ends, whether or not that process is a child of
    // this one, which waitpid would require.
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
    // The list is taken once, and each server in it gets the whole limit in turn, so several stuck
    // ones add up their waits.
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

// Expects exactly one server and answers 0 when there is none. Callers must stop on 0 before using
// kill, where it would mean the test's own process group.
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
    // The style is one number made of the buttons and the icon, so both must agree with the box
    // shown.
    return caixa(forms::vbYesNo | forms::vbQuestion, kTitulo, texto, resposta);
}
Json informacao(std::string_view texto) { return caixa(forms::vbInformation, kTitulo, texto, forms::vbOK); }
Json avisoLogOn() { return caixa(forms::vbExclamation, kTituloLogOn, kLogOnFalhou, forms::vbOK); }

// What the box checks need of one hook call; retorno stays null when the hook began and never
// ended.
struct Chamada {
    std::vector<Json> caixas;  // the boxes shown while it ran
    Json retorno;              // its hook_returned or hook_error
};

// Each call of a hook, in order, with the boxes it showed.
std::vector<Chamada> chamadas(const std::vector<Json>& eventos, std::string_view gancho) {
    // Only an end event naming the same hook closes a call, so boxes shown by another hook running
    // inside it are counted with it.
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
    // Count and order must both agree, so an empty list of expected boxes says that the call
    // showed none.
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

// The matcher compares array lengths, so the hook must return exactly these four arguments; the
// third may be whatever number it is.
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
        // Searches the raw text rather than the parsed events, so a password counts in whatever
        // field it appears, even on a line that is no JSON.
        for (std::string_view segredo : {"demo1234", "errada!"})
            EXPECT_EQ(run.transcript.find(segredo), std::string::npos) << nome << " shows a password";
        return run;
    }
};

// Both operations are answered No, and the second question still speaks of a connection that is
// on: that is how "changes nothing" is seen.
TEST_F(CenariosApiNext, TheStartUpLogsOnWithoutAMessageAndNoChangesNothing) {
    const auto run = correr("arranque_ligado.json");
    ASSERT_EQ(run.exitCode, 0) << run.describe();
    const auto entrar = chamadas(run.events, "App_OnEntrar");
    // Fatal, unlike the checks after it, because the first element is used next.
    ASSERT_EQ(entrar.size(), 1u);
    EXPECT_TRUE(caixasSao(entrar[0], {}));
    EXPECT_TRUE(st::matches(entrar[0].retorno, retornoDeEntrar(false)));
    const auto operacoes = chamadas(run.events, "App_OnOperacao");
    ASSERT_EQ(operacoes.size(), 2u);
    for (const auto& operacao : operacoes)
        EXPECT_TRUE(caixasSao(operacao, {pergunta(kLigadaDesligar, forms::vbNo)}));
    // Matched as a subsequence: the In and Out lines here are those of the first operation, and
    // other events may lie between.
    EXPECT_TRUE(st::containsInOrder(run, {{{"event", "log"}, {"line", "<time> App_OnEntrar False"}},
                                          {{"event", "log"}, {"line", "<time> App_OnOperacao In 2015"}},
                                          {{"event", "log"}, {"line", "<time> App_OnOperacao Out 2015"}},
                                          {{"event", "log"}, {"line", "<time> App_OnSair"}}}));
    const auto sair = chamadas(run.events, "App_OnSair");
    ASSERT_EQ(sair.size(), 1u);
    EXPECT_TRUE(caixasSao(sair[0], {}));
}

// The refused log-on still lets App_OnEntrar return with false as its last argument; the failure
// shows in the warning and in the switch's question, which now offers to connect.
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
    // at(0) throws if the hook was not called, which the test framework reports as a failure,
    // where plain indexing would be undefined.
    EXPECT_TRUE(caixasSao(chamadas(run.events, "App_OnSair").at(0), {}));
}

// Each question tells the state the previous answer left: on, then off after the first Yes, then
// on again after the second.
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
    // The question offering to connect shows that the connection was off when the switch ran.
    EXPECT_TRUE(caixasSao(interruptor[0], {pergunta(kDesligadaLigar, forms::vbNo)}));
}

// --- the ERP's workstation in this process -------------------------------------------------------

class ApiNextNoPosto : public ::testing::Test {
protected:
    // Each test gets a new company in place of the last one's, with the log-on data written to its
    // settings before the session is built.
    void SetUp() override {
        const auto ficheiros = demo::createCompany(demo::defaultCompanyFolder(), "DEMO", {.overwrite = true});
        ASSERT_TRUE(profile::writeString(ficheiros.settings, "Api Next", "Login", "demo"));
        ASSERT_TRUE(profile::writeString(ficheiros.settings, "Api Next", "Password", "demo1234"));
        // The observers come before the session and go after it, so they span its whole life; the
        // workstation is given the session and therefore comes last.
        observadores_.emplace(transcricao_);
        sessao_.emplace("DEMO", "demo");
        posto_.emplace(*sessao_, transcricao_, false);
        posto_->abrir();
    }

    void TearDown() override {
        // Taken down by hand, in the reverse of the order in SetUp, so that the checks below also
        // cover whatever closing does.
        posto_.reset();
        sessao_.reset();
        observadores_.reset();
        EXPECT_FALSE(driver().failed()) << driver().failureMessage();
        // An answer still queued means that a box the test foresaw was never shown.
        EXPECT_TRUE(driver().pending().empty());
        EXPECT_EQ(texto_.str().find("demo1234"), std::string::npos);
        // Last, because the server ends only after the connection held by the workstation has
        // dropped.
        EXPECT_TRUE(semServidores());
    }

    static forms::Interaction& driver() { return forms::Interaction::instance(); }
    // Queue the answers before the call that shows the boxes, in the order they will appear: the
    // test gets control back only when that call returns.
    static void responder(int resposta, std::string_view titulo) {
        driver().queueAnswer({resposta, std::string(titulo)});
    }

    // Parses the whole transcript again at each call, so the result is up to date but earlier
    // copies do not grow. A line that is no JSON throws here.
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
    // Works only while the connection is off: the first answer is for the question, the second for
    // the notice that it is on.
    void ligarOutraVez() {
        responder(forms::vbYes, kTitulo);
        responder(forms::vbOK, kTitulo);
        posto_->operacaoMenu(2015);
        EXPECT_TRUE(
            caixasSao(ultimaOperacao(), {pergunta(kDesligadaLigar, forms::vbYes), informacao(kAgoraLigada)}));
    }
    // The switch fails on a server that is gone: the operation's own message, and soon.
    void desligarFalha(std::chrono::milliseconds limite) {
        // The question still calls the connection on, since the extension learns of the loss only
        // by using it. The failed switch leaves it off, which is why ligarOutraVez can follow
        // directly.
        responder(forms::vbYes, kTitulo);
        responder(forms::vbOK, "App_OnOperacao");
        const auto inicio = std::chrono::steady_clock::now();
        posto_->operacaoMenu(2015);
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, limite);
        // The text varies with the failure, so it is left open here and only its beginning is
        // checked below.
        EXPECT_TRUE(caixasSao(ultimaOperacao(),
                              {pergunta(kLigadaDesligar, forms::vbYes),
                               caixa(forms::vbExclamation, "App_OnOperacao", "<any>", forms::vbOK)}));
        const std::string mensagem = ultimaOperacao().caixas.back().value("text", "");
        EXPECT_TRUE(mensagem.starts_with("Erro ")) << mensagem;
    }

    forms::ApplicationGuard aplicacao_;
    forms::Interaction::Session interacao_ = driver().activate();
    std::ostringstream texto_;
    // Holds a pointer to texto_, which must therefore be declared before it and so be destroyed
    // after it.
    host::Transcricao transcricao_{&texto_};
    // These three are optional so that SetUp can build them once the company exists and TearDown
    // can choose the order in which they go.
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
    // Looks at the whole list, since the wait above followed just the one process known from the
    // log-on.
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
    // Waits until the process is really gone, so that the switch meets a dead server and not one
    // still ending.
    ASSERT_TRUE(terminou(servidor, kLimite));
    desligarFalha(kLimite);
    // The workstation carries on, and the switch starts a new server.
    ligarOutraVez();
    EXPECT_NE(oServidor(), servidor);
    posto_->fechar(true);
    // After the recovery the shut-down must run once and without a box, as if nothing had
    // happened.
    const auto sair = chamadas(eventos(), "App_OnSair");
    ASSERT_EQ(sair.size(), 1u);
    EXPECT_TRUE(caixasSao(sair[0], {}));
}

TEST_F(ApiNextNoPosto, AHungServerIsTheOperationsErrorOnceTheCallTimesOut) {
    // The variable is set only during the log-on, so the reconnection at the end runs without it.
    // The failing switch is then allowed 2 s for the call plus the usual 10 s, 12 s in all.
    const auto espera = 2000ms;
    ::setenv("LUMARCK_CALL_TIMEOUT_MS", std::to_string(espera.count()).c_str(), 1);
    const pid_t servidor = entrarLigado();
    ::unsetenv("LUMARCK_CALL_TIMEOUT_MS");
    ASSERT_NE(servidor, 0);
    // Held by a pidfd: once the server is gone its number may name another process, another
    // test's stopped server among them.
    const int processo = static_cast<int>(::syscall(SYS_pidfd_open, servidor, 0));
    ASSERT_GE(processo, 0);
    ASSERT_TRUE(parar(processo, servidor, kLimite));
    desligarFalha(espera + kLimite);
    // Let go (the call that timed out may have ended it already), the server finds its client gone
    // and ends; then the switch connects again.
    ::syscall(SYS_pidfd_send_signal, processo, SIGCONT, nullptr, 0);
    pollfd fim{processo, POLLIN, 0};
    // Exactly 1 means that the process ended in time; 0 would be the timeout and -1 an error.
    EXPECT_EQ(::poll(&fim, 1, static_cast<int>(std::chrono::milliseconds(kLimite).count())), 1);
    ::close(processo);
    ligarOutraVez();
    posto_->fechar(true);
}

// --- operation 2014 and the save hook through erp-host and tarvel --------------------------------

constexpr std::string_view kTituloImportacao = "Importação de Documentos Internos";

// The tests look documents up under the current year, so their expected keys are built from
// today's date rather than fixed.
std::string esteAno() { return std::to_string(automation::Year(automation::today())); }
// Day first with leading zeros, such as 05-03-2024, as the note in the documents has it.
std::string hoje() { return automation::Format(automation::Variant(automation::today()), "dd-MM-yyyy"); }

// One value of each row (text; "<null>" for Null).
std::vector<std::string> valores(ado::Connection& bd, const std::string& sql) {
    auto rs = bd.execute(sql);
    std::vector<std::string> lista;
    for (; !rs->eof(); rs->moveNext()) {
        const auto v = rs->field(std::size_t{0})->value();
        lista.push_back(v.isNull() ? "<null>" : automation::CStr(v));
    }
    return lista;
}
std::string valor(ado::Connection& bd, const std::string& sql) {
    const auto v = valores(bd, sql);
    return v.empty() ? "<none>" : v.front();
}
std::string observ(ado::Connection& bd, int numeroDi) {
    return valor(bd, "SELECT OBSERV FROM DOCGCCAB WHERE TPDOC = 'DI' AND NNUMDOC = " + std::to_string(numeroDi) +
                         " AND ANO = " + esteAno());
}
std::string notaEnc13() {
    // The two lines of the note are joined by CR LF, and the comparison is exact.
    return "AGENTE: C001 - Construções Ribeiro & Filhos, Lda.\r\nDESTINO: ENC-1-13 emitido em " + hoje();
}

TEST_F(CenariosApiNext, TwoInternalDocumentsBecomeANewOrderAndItsSaveNotesThem) {
    st::RunOptions opcoes;
    // The database is read after the host has ended, so the host must leave its run folder behind.
    opcoes.keepRunFolder = true;
    const auto run = st::runScenarioFile(st::scenarioFile("importacao/importar_dois.json"), opcoes);
    // Made before the first fatal check, so that the folder is removed even when the test stops
    // early.
    const st::KeptRunFolder pasta(run);
    ASSERT_EQ(run.exitCode, 0) << run.describe();
    const auto operacoes = chamadas(run.events, "Vendas_OnOperacao");
    ASSERT_EQ(operacoes.size(), 2u);
    EXPECT_TRUE(caixasSao(operacoes[0], {caixa(forms::vbInformation, kTituloImportacao,
                                               "Foi criado o documento ENC-1-13-" + esteAno(), forms::vbOK)}));
    // The second list offered the rest and was closed: nothing more happens.
    EXPECT_TRUE(caixasSao(operacoes[1], {}));
    EXPECT_TRUE(caixasSao(chamadas(run.events, "Vendas_OnGravar").at(0), {}));
    // The list opens, the transaction commits, and only then does the list open again: the order
    // shows that the import was complete before the rest was offered.
    EXPECT_TRUE(st::containsInOrder(run, {{{"event", "window_shown"}, {"window", "ListaSelecao"},
                                           {"caption", "Selecção do Documento a Importar"}},
                                          {{"event", "sql"}, {"sql", "BEGIN TRANSACTION"}},
                                          {{"event", "sql"}, {"sql", "COMMIT TRANSACTION"}},
                                          {{"event", "window_shown"}, {"window", "ListaSelecao"}},
                                          {{"event", "document_saved"}},
                                          {{"event", "hook_returned"}, {"hook", "Vendas_OnGravar"}}}));

    ASSERT_FALSE(pasta.path().empty());
    const auto bd = erp::abrirBaseDadosEmpresa(pasta.path() / "shared" / "marvolt" / "PELTA.DEMO");
    const std::string enc13 = " WHERE TPDOC = 'ENC' AND SERIE = '1' AND NNUMDOC = 13 AND ANO = " + esteAno();
    // The header table calls the document type TPDOC and the line table TPDOCUM, hence two
    // conditions for the same document.
    const std::string lin13 = " WHERE TPDOCUM = 'ENC' AND SERIE = '1' AND NNUMDOC = 13 AND ANO = " + esteAno();
    EXPECT_EQ(valor(*bd, "SELECT TERCEIRO FROM DOCGCCAB" + enc13), "C001");
    EXPECT_EQ(valores(*bd, "SELECT ifnull(ORDOC || ORNUM || '/' || ORLINHA, '') FROM DOCGCLIN" + lin13 +
                               " ORDER BY ORDENACA"),
              (std::vector<std::string>{"0/0", "DI1/1", "DI1/2", "DI1/3", "0/0", "0/0", "DI2/1", "DI2/2"}));
    EXPECT_EQ(valor(*bd, "SELECT CONTRAMARCA FROM U_ZUL_VNDCAB" + enc13), "Moradia Nogueiró");
    // The save gave the copied lines' extension rows the header's counter-mark.
    EXPECT_EQ(valores(*bd, "SELECT NUMLINHA || ':' || CATEGORIA || ':' || CONTRAMARCA FROM U_ZUL_VNDLIN" + lin13 +
                               " ORDER BY NUMLINHA"),
              (std::vector<std::string>{"2:STD:Moradia Nogueiró", "3:STD:Moradia Nogueiró", "7:OBRA:Moradia Nogueiró",
                                        "8:OBRA:Moradia Nogueiró"}));
    // Both source documents must carry the same note and be marked as converted; the trace names
    // the one that failed.
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(observ(*bd, n), notaEnc13());
        EXPECT_EQ(valor(*bd, "SELECT [CONVERT] FROM DOCGCCAB WHERE TPDOC = 'DI' AND NNUMDOC = " + std::to_string(n) +
                                 " AND ANO = " + esteAno()),
                  "True");
    }
}

// The server killed or hung in the middle of an import: the operation's error, nothing written;
// then the switch drops the dead interface, connects again, and the import goes through.
class ImportacaoNoPosto : public ApiNextNoPosto {
protected:
    // Acts on the server when the extension reads the lines of the second picked document.
    void aMeioDaImportacao(std::function<void()> agir) {
        // setTraceHook hands back the hook it replaces, which is kept so that it can be called
        // from this one and restored in TearDown.
        anterior_ = ado::setTraceHook([this, agir = std::move(agir)](std::string_view sql) {
            // Passes the statement on first, so whoever was listening before still hears it.
            if (anterior_) anterior_(sql);
            // Relies on the exact spacing of the SQL. The blank after the 2 matters: without it
            // NNUMDOC=20 would match as well. feito_ lets this act once, so the second import of
            // the test runs undisturbed.
            if (!feito_ && sql.find("FROM       [DOCGCLIN] ") != std::string_view::npos &&
                sql.find("NNUMDOC=2 ") != std::string_view::npos) {
                feito_ = true;
                agir();
            }
        });
    }
    void TearDown() override {
        // An earlier hook goes back before the base class takes the workstation down, so that
        // closing no longer passes through the lambda, which refers to this fixture.
        if (anterior_) ado::setTraceHook(std::move(anterior_));
        ApiNextNoPosto::TearDown();
    }

    // The caller names the title of the closing box: that of the failure message or that of the
    // success notice. The choices in the window are queued first, since it opens while the hook
    // runs.
    void importar(const std::string& tituloDoFim) {
        driver().queueActions(maker::lista_names::kWindow,
                              {forms::WindowAction::chooseRowsByText(maker::lista_names::kList,
                                                                     {"DI|1|1|" + esteAno(), "DI|2|1|" + esteAno()}),
                               forms::WindowAction::click(maker::lista_names::kOk)});
        responder(forms::vbOK, tituloDoFim);
        // The cast is needed because a braced list does not allow narrowing from int to int16_t.
        const auto documento = sessao_->abrirDocumento({"ENC", "1", 1, static_cast<int16_t>(std::stoi(esteAno()))});
        automation::Args args{automation::Variant(automation::ObjectRef(documento)), automation::Variant(int32_t(2014))};
        posto_->extensao()->chamar("Vendas_OnOperacao", args);
    }
    Chamada ultimaImportacao() const { return chamadas(eventos(), "Vendas_OnOperacao").back(); }

    // Looks for the would-be order 13 in both main tables and both extension tables, then checks
    // that the two source documents are untouched.
    void nadaEscrito() {
        auto& bd = sessao_->baseDados();
        const std::string chave = " NNUMDOC = 13 AND ANO = " + esteAno();
        EXPECT_EQ(valor(bd, "SELECT COUNT(*) FROM DOCGCCAB WHERE TPDOC = 'ENC' AND" + chave), "0");
        EXPECT_EQ(valor(bd, "SELECT COUNT(*) FROM DOCGCLIN WHERE TPDOCUM = 'ENC' AND" + chave), "0");
        EXPECT_EQ(valor(bd, "SELECT COUNT(*) FROM U_ZUL_VNDCAB WHERE TPDOC = 'ENC' AND" + chave), "0");
        EXPECT_EQ(valor(bd, "SELECT COUNT(*) FROM U_ZUL_VNDLIN WHERE TPDOCUM = 'ENC' AND" + chave), "0");
        EXPECT_EQ(observ(bd, 1), "Levantamento feito pelo Sr. Almeida");
        // A sum of 0 shows that neither document is marked. If the rows themselves were missing,
        // SUM would be Null and the check would fail too.
        EXPECT_EQ(valor(bd, "SELECT SUM([CONVERT]) FROM DOCGCCAB WHERE TPDOC = 'DI' AND NNUMDOC IN (1, 2) AND ANO = " +
                                esteAno()),
                  "0");
    }

    // The failed import, then the recovery through 2015 and a second import that goes through.
    void falhaERecupera(std::string_view causa, const std::function<void()>& antesDeLigar = {}) {
        importar("Vendas_OnOperacao");
        EXPECT_TRUE(caixasSao(ultimaImportacao(), {caixa(forms::vbExclamation, "Vendas_OnOperacao", "<any>",
                                                         forms::vbOK)}));
        const std::string mensagem = ultimaImportacao().caixas.back().value("text", "");
        // The message is checked in three parts: its fixed start, the cause given by the caller,
        // and the closing words that no document was created.
        EXPECT_TRUE(mensagem.starts_with("Erro A ligação à API do Sage 100c falhou (")) << mensagem;
        EXPECT_NE(mensagem.find(causa), std::string::npos) << mensagem;
        EXPECT_TRUE(mensagem.ends_with("Não foi criado nenhum documento.")) << mensagem;
        nadaEscrito();

        // The failed import leaves the switch believing it is connected, so the first use of 2015
        // fails once more and drops the interface.
        desligarFalha(kLimite);
        // Runs between the failed switch and the new connection, the point where a test can wait
        // for the old server to end.
        if (antesDeLigar) antesDeLigar();
        ligarOutraVez();
        // Picks the same two documents again, which works because nothing was written; the new
        // order is still number 13, so the failed attempt used up no number.
        importar(std::string(kTituloImportacao));
        EXPECT_TRUE(caixasSao(ultimaImportacao(), {caixa(forms::vbInformation, kTituloImportacao,
                                                         "Foi criado o documento ENC-1-13-" + esteAno(),
                                                         forms::vbOK)}));
        EXPECT_EQ(observ(sessao_->baseDados(), 1), notaEnc13());
        posto_->fechar(true);
    }

    ado::TraceHook anterior_;
    // Set just before the action runs, so that a statement traced during it cannot start it again.
    bool feito_ = false;
};

TEST_F(ImportacaoNoPosto, AServerKilledInTheMiddle) {
    const pid_t servidor = entrarLigado();
    ASSERT_NE(servidor, 0);
    // Runs inside the import, within the trace hook. A fatal check here leaves only the lambda,
    // and the import goes on.
    aMeioDaImportacao([servidor] {
        ASSERT_EQ(::kill(servidor, SIGKILL), 0);
        // Returns to the import only once the server is gone, so that its next call cannot still
        // be answered.
        ASSERT_TRUE(terminou(servidor, kLimite));
    });
    falhaERecupera("The RPC server is unavailable.");
}

TEST_F(ImportacaoNoPosto, AServerHungInTheMiddle) {
    ::setenv("LUMARCK_CALL_TIMEOUT_MS", "2000", 1);
    const pid_t servidor = entrarLigado();
    ::unsetenv("LUMARCK_CALL_TIMEOUT_MS");
    ASSERT_NE(servidor, 0);
    // Held by a pidfd from here on: once the server is gone its number may name another process.
    const int processo = static_cast<int>(::syscall(SYS_pidfd_open, servidor, 0));
    ASSERT_GE(processo, 0);
    // parar comes back when all the threads have stopped, so the import's next call runs into its
    // time limit.
    aMeioDaImportacao([processo, servidor] { ASSERT_TRUE(parar(processo, servidor, kLimite)); });
    // The call that timed out ended the hung server; then the switch connects again.
    falhaERecupera("The remote procedure call failed.", [processo] {
        // Waits on the pidfd for the old server to end, so that the new connection is not made
        // beside it.
        pollfd p{processo, POLLIN, 0};
        EXPECT_EQ(::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kLimite).count())), 1);
    });
    ::close(processo);
}

}  // namespace
