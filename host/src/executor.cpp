/*
 * Runs a scenario of steps against the ERP host with no visible window and turns the outcome into
 * an exit code. The text is parsed into a Cenario, and an Execucao then prepares folders and
 * environment, opens the session, starts the watchers, runs the steps in order and closes down.
 * What happens goes to the transcript as events, and failures are also counted and written to the
 * error stream. The order of the setup matters, since the session, the watchers and the Qt objects
 * each rely on what was prepared before them.
 */
#include "host/executor.h"

#include <automation/com_error.h>
#include <automation/paths.h>
#include <demo/company.h>
#include <erp/empresa.h>
#include <forms/application.h>
#include <forms/interaction.h>
#include <profile/profile.h>

#include <QtGlobal>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "argumentos.h"
#include "host/cenario.h"
#include "host/observadores.h"
#include "host/posto.h"
#include "host/sessao.h"
#include "host/transcricao.h"
#include "host/vigias.h"
#include "provisao.h"

namespace host {
namespace fs = std::filesystem;

using automation::Variant;

namespace {

// The step as the scenario wrote it, less the texts its actions type: a password typed into a
// window would otherwise reach the transcript. The action events show each text (masked where secret).
Json semTextos(Json passo) {
    // The parameter is a copy, so erasing here leaves the scenario's own step and the texts it
    // still has to type untouched.
    if (passo.contains("actions") && passo["actions"].is_array())
        for (auto& accao : passo["actions"])
            if (accao.is_object() && accao.contains("text")) accao.erase("text");
    return passo;
}

// The state of one run. Members are destroyed in reverse order of declaration, so argumentos_ and
// posto_, both built from *sessao_, go before the session, and ambiente_ outlives all three.
class Execucao {
public:
    Execucao(Cenario cenario, const fs::path& pasta, const OpcoesExecucao& opcoes)
        : cenario_(std::move(cenario)), pasta_(pasta), opcoes_(opcoes), transcricao_(opcoes.transcricao) {}

    int correr();

private:
    void prepararPastas();
    void vigiar();
    bool correrPassos();
    void verPendentes();
    void evento(std::string_view tipo, const std::string& mensagem);
    void registarSegredos();
    std::vector<fs::path> registosDebug();
    void recolher();
    void recolherFicheiros();

    void passo(const PassoCenario& p, std::size_t indice);
    void fazer(const PassoHook& p);
    void fazer(const PassoOperacao& p);
    void fazer(const PassoResposta& p);
    void fazer(const PassoJanela& p);
    void fazer(const PassoAbrirDocumento& p);
    void fechar();

    void falha(const std::string& texto);

    Cenario cenario_;
    fs::path pasta_;
    OpcoesExecucao opcoes_;
    Transcricao transcricao_;
    std::vector<std::unique_ptr<Ambiente>> ambiente_;
    // These are optional because they cannot be built in the constructor: correr() and vigiar()
    // fill them once the folders and variables are in place.
    std::optional<SessaoErp> sessao_;
    std::optional<PostoErp> posto_;
    std::optional<Argumentos> argumentos_;
    std::optional<VigiaRegistoDebug> registo_;
    std::optional<VigiaFicheiros> ficheiros_;
    // Write time of the settings file when pastaRegisto_ was last read from it; a different time
    // makes registosDebug() read it again.
    fs::file_time_type horaDefinicoes_;
    std::string pastaRegisto_;
    int falhas_ = 0;
};

void Execucao::falha(const std::string& texto) {
    // Counted even when there is no error stream, because a count above zero is what makes the run
    // end as failed.
    ++falhas_;
    if (opcoes_.erros) *opcoes_.erros << "erp-host: " << texto << '\n';
}

// Gives the transcript the two passwords of the settings file as secrets. correr() calls it before
// the start event, so they are known before a step can bring them up. A missing settings file
// leaves nothing to register.
void Execucao::registarSegredos() {
    std::error_code erro;
    const fs::path ficheiro = sessao_->ficheiroDefinicoes();
    if (!fs::exists(ficheiro, erro)) return;
    for (const auto& [seccao, chave] : {std::pair{"Ligação", "PassWord"}, std::pair{"Api Next", "Password"}})
        transcricao_.segredo(profile::readString(ficheiro, seccao, chave, "", 1024));
}

// Lists the debug logs to follow: the fixed one first, then the one in the folder named by the
// settings. It runs at each poll of the watcher, so the settings are read again only when their
// write time has changed. If the time cannot be read, the last known folder stays in use.
std::vector<fs::path> Execucao::registosDebug() {
    std::vector<fs::path> registos{registoDebugFixo()};
    std::error_code erro;
    const fs::path definicoes = sessao_->ficheiroDefinicoes();
    const auto hora = fs::last_write_time(definicoes, erro);
    // Compared with != and not >, so a settings file replaced by an older one is noticed too.
    if (!erro && hora != horaDefinicoes_) {
        horaDefinicoes_ = hora;
        pastaRegisto_ = profile::readString(definicoes, "Api Next", "perclog", "", 1024);
    }
    if (!pastaRegisto_.empty()) registos.push_back(registoDebugNaPasta(pastaRegisto_));
    return registos;
}

void Execucao::recolher() {
    if (!registo_) return;
    for (auto& linha : registo_->novasLinhas()) {
        Json e = novoEvento("log");
        e["line"] = std::move(linha);
        transcricao_.evento(std::move(e));
    }
}

void Execucao::recolherFicheiros() {
    if (!ficheiros_) return;
    for (const auto& f : ficheiros_->alterados()) {
        // With an error code, file_size does not throw when a file disappears between the scan and
        // this call.
        std::error_code erro;
        Json e = novoEvento("file");
        e["path"] = f.string();
        e["size"] = fs::file_size(f, erro);
        transcricao_.evento(std::move(e));
    }
}

void Execucao::fazer(const PassoHook& p) {
    // A named variable is needed because chamar() takes the arguments by reference and the hook
    // may write into them.
    automation::Args args = argumentos_->doPasso(p);
    posto_->extensao()->chamar(p.hook, args);
}

void Execucao::fazer(const PassoOperacao& p) {
    // Without a document the operation goes through the menu. With one, the hook is called
    // directly with the document and the number, the same pair the buttons of the document window
    // send.
    if (!p.documento) return posto_->operacaoMenu(p.numero);
    automation::Args args{Variant(argumentos_->documento(*p.documento)), Variant(p.numero)};
    posto_->extensao()->chamar("Vendas_OnOperacao", args);
}

// Only queues the answer, so this step has to come before the one that opens the message box. An
// answer left over is reported by verPendentes().
void Execucao::fazer(const PassoResposta& p) { forms::Interaction::instance().queueAnswer(p.resposta); }

void Execucao::fazer(const PassoJanela& p) {
    auto& interacao = forms::Interaction::instance();
    // With agora the actions are carried out at once, so the window must already be there.
    // Otherwise they wait in the queue for a later step to open it.
    if (p.agora)
        interacao.perform(p.janela, p.acoes);
    else
        interacao.queueActions(p.janela, p.acoes);
}

void Execucao::fazer(const PassoAbrirDocumento& p) { posto_->abrirDocumento(chaveDeJson(p.documento)); }

// Runs one step: records it, dispatches on its type to the matching fazer(), then collects the
// files it changed. Indexes count from 1 in the transcript and messages, so the step at index 0 is
// reported as step 1.
void Execucao::passo(const PassoCenario& p, std::size_t indice) {
    Json e = novoEvento("step");
    e["index"] = indice + 1;
    e["step"] = semTextos(p.origem);
    transcricao_.evento(std::move(e));
    try {
        std::visit([this](const auto& passo) { fazer(passo); }, p.passo);
    } catch (const forms::InteractionFailure&) {
        // Passed on to correr(), because an interaction that went wrong ends the run, unlike the
        // errors below. This handler comes first so that the general one cannot take the
        // exception.
        throw;
    } catch (const std::exception& erro) {
        // A ComError (a document that does not exist, a value VB cannot convert) or a scenario
        // mistake: told, and the run goes on with the next step.
        Json falhou = novoEvento("error");
        falhou["step"] = indice + 1;
        falhou["message"] = erro.what();
        transcricao_.evento(std::move(falhou));
        falha("step " + std::to_string(indice + 1) + ": " + erro.what());
    }
    // Lets pending Qt events finish first, so that files they write are credited to this step and
    // not to the next.
    forms::flushEvents();
    recolherFicheiros();
}

void Execucao::fechar() {
    posto_->fechar(false);
    if (posto_->principal()) posto_->principal()->hide();
    // Closing can still write logs and files, so the two collections come after it and after the
    // events it leaves behind.
    forms::flushEvents();
    recolher();
    recolherFicheiros();
}

// Points the environment at the run's own folder. It has to run before the session is created. The
// guards stay in ambiente_, so they last as long as the run.
void Execucao::prepararPastas() {
    if (cenario_.privado()) {
        ambiente_.push_back(
            std::make_unique<Ambiente>(automation::kSharedDirVariable, (pasta_ / "shared").string()));
        ambiente_.push_back(std::make_unique<Ambiente>("XDG_STATE_HOME", (pasta_ / "state").string()));
    }
    // A print folder chosen by the caller is kept. Otherwise one is made here, and vigiar()
    // depends on that: it builds a path straight from this variable, which must not be null.
    if (!std::getenv("LUMARCK_PRINT_DIR")) {
        fs::create_directories(pasta_ / "print");
        ambiente_.push_back(std::make_unique<Ambiente>("LUMARCK_PRINT_DIR", (pasta_ / "print").string()));
    }
    // Provisioning comes last, once the variables for the shared and state folders are set.
    if (cenario_.privado()) provisionarEmpresa(cenario_);
}

void Execucao::vigiar() {
    std::vector<fs::path> vigiadas{pasta_, std::getenv("LUMARCK_PRINT_DIR"), automation::stateDir()};
    std::error_code erro;
    // The companies folder joins the watched ones only if it exists; the error code turns a failed
    // check into a plain no.
    if (fs::is_directory(erp::pastaEmpresas(), erro)) vigiadas.push_back(erp::pastaEmpresas());
    ficheiros_.emplace(vigiadas);
    registo_.emplace([this] { return registosDebug(); });
    // New debug lines are collected ahead of an event, so a line logged during a hook stands
    // before the event that reports the hook's return.
    transcricao_.antesDeCadaEvento([this] { recolher(); });
}

// Records a problem that belongs to the run and not to one step, and counts it as a failure.
void Execucao::evento(std::string_view tipo, const std::string& mensagem) {
    Json e = novoEvento(tipo);
    e["message"] = mensagem;
    transcricao_.evento(std::move(e));
    falha(mensagem);
}

// Returns true only when the whole list of steps was gone through. On false, correr() skips
// verPendentes(), since answers left over from a run cut short say nothing about the scenario.
bool Execucao::correrPassos() {
    try {
        posto_->abrir();
    } catch (const automation::ComError& e) {
        evento("error", "Solucao cannot be created: " + e.description());
        return false;
    }
    for (std::size_t i = 0; i < cenario_.passos.size(); ++i) {
        passo(cenario_.passos[i], i);
        // Steps after a failed interaction would act on windows in an unknown state, so they are
        // not run.
        if (forms::Interaction::instance().failed()) return false;
    }
    return true;
}

void Execucao::verPendentes() {
    const auto pendentes = forms::Interaction::instance().pending();
    if (pendentes.empty()) return;
    // Two leftovers "a" and "b" give "queued for the run and never used: a; b;", reported as one
    // failure and not two.
    std::string texto = "queued for the run and never used:";
    for (const auto& p : pendentes) texto += " " + p + ";";
    evento("failure", texto);
}

int Execucao::correr() {
    prepararPastas();
    sessao_.emplace(cenario_.empresa, cenario_.utilizador);
    argumentos_.emplace(*sessao_);
    registarSegredos();
    // The application must exist before a widget is created. It is local to this method, so it
    // ends before the members of Execucao do.
    forms::ApplicationGuard aplicacao;
    auto sessaoInteracao = forms::Interaction::instance().activate();
    Observadores observadores(transcricao_);
    vigiar();

    Json inicio = novoEvento("start");
    inicio["company"] = cenario_.empresa;
    inicio["user"] = cenario_.utilizador;
    inicio["run_dir"] = pasta_.string();
    inicio["company_dir"] = erp::pastaEmpresas().string();
    transcricao_.evento(std::move(inicio));

    posto_.emplace(*sessao_, transcricao_, false);
    try {
        if (correrPassos()) verPendentes();
    } catch (const forms::InteractionFailure& f) {
        falha(f.what());
    }
    auto& interacao = forms::Interaction::instance();
    if (interacao.failed()) falha("the run stopped: " + interacao.failureMessage());
    // Errors stopped inside Extensao::chamar() never reach passo(), so they are not in falhas_ and
    // are fetched here on their own.
    const int escapados = posto_->extensao() ? posto_->extensao()->errosEscapados() : 0;
    fechar();

    // All three must hold: with falhas_ at 0 but one escaped error, the run still ends as failed.
    const bool ok = falhas_ == 0 && escapados == 0 && !interacao.failed();
    Json fim = novoEvento("end");
    fim["ok"] = ok;
    transcricao_.evento(std::move(fim));
    // The callback uses the watchers of this object, so it is taken off once the last event is
    // written.
    transcricao_.antesDeCadaEvento({});
    // The posto is destroyed here and not with the other members, because its windows must be gone
    // before aplicacao leaves scope.
    posto_.reset();
    forms::flushEvents();
    return ok ? kExecucaoCorreta : kExecucaoFalhou;
}

// The offscreen platform warns about every window it keeps off the screen; the rest is passed on.
QtMessageHandler anteriorQt = nullptr;
void mensagemQt(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.contains("propagateSizeHints")) return;
    if (anteriorQt) anteriorQt(tipo, contexto, texto);
}

int correrTexto(const std::string& texto, const OpcoesExecucao& opcoes) {
    anteriorQt = qInstallMessageHandler(mensagemQt);
    // Declared before the Execucao, so the folder object outlives the run that works in it.
    PastaExecucao pasta(opcoes.manterPasta);
    Fichas fichas{pasta.caminho().string(), automation::companyFolder(pasta.caminho() / "shared").string()};
    Cenario cenario = lerCenario(texto, fichas);
    // Whether the company is private is known only after parsing, yet parsing already needs the
    // company folder. The first pass assumes the private one; for a shared company the folder is
    // corrected and the text is parsed again.
    if (!cenario.privado()) {
        fichas.pastaEmpresa = erp::pastaEmpresas().string();
        cenario = lerCenario(texto, fichas);
    }
    Execucao execucao(std::move(cenario), pasta.caminho(), opcoes);
    return execucao.correr();
}

}  // namespace

int executarCenarioTexto(const std::string& texto, const OpcoesExecucao& opcoes) {
    // The last argument 0 keeps a platform already chosen in the environment. Qt reads the
    // variable when the application is created, so it is set before the run.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    try {
        // A run that ends normally returns its own code, correct or failed. An exception that gets
        // this far is printed and gives kCenarioInvalido instead.
        return correrTexto(texto, opcoes);
    } catch (const ErroCenario& e) {
        if (opcoes.erros) *opcoes.erros << "erp-host: " << e.what() << '\n';
    } catch (const demo::CompanyError& e) {
        if (opcoes.erros) *opcoes.erros << "erp-host: database: " << e.what() << '\n';
    } catch (const automation::ComError& e) {
        if (opcoes.erros) *opcoes.erros << "erp-host: " << e.description() << '\n';
    } catch (const std::exception& e) {
        if (opcoes.erros) *opcoes.erros << "erp-host: " << e.what() << '\n';
    }
    return kCenarioInvalido;
}

int executarCenario(const fs::path& ficheiro, const OpcoesExecucao& opcoes) {
    try {
        // executarCenarioTexto() handles its own exceptions, so the ErroCenario caught below comes
        // from reading the file.
        return executarCenarioTexto(lerFicheiroCenario(ficheiro), opcoes);
    } catch (const ErroCenario& e) {
        if (opcoes.erros) *opcoes.erros << "erp-host: " << e.what() << '\n';
        return kCenarioInvalido;
    }
}

}  // namespace host
