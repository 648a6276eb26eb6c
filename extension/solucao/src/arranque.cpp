// Start-up, change of company and shut-down of Solucao.
#include <exception>

#include "lumarck/solucao/armadilha.h"
#include "automation/convert.h"
#include "forms/library.h"
#include "forms/msgbox.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/solucao/configuracao.h"
#include "lumarck/solucao/solucao.h"
#include "lumarck/solucao/string_ligacao.h"
#include "objetos_ostrelim.h"
#include "lumarck/solucao/estado.h"

namespace lumarck {
namespace {

constexpr std::string_view kTituloLigacao = "Ligação ao Servidor";
constexpr std::string_view kTituloValidacao = "Validação da ligação ao Servidor";
// Starts with CR LF, so it stands on a line of its own below the message it is appended to.
constexpr std::string_view kDesactivada = "\r\nA Solução vao ser desactivada.";

// Replaces all four values, even where the reader gives an empty one.
void lerValores(maker::OstrelimLeitorLigacao& leitor, LigacaoBD& ligacao) {
    ligacao.servidor = leitor.ServidorBD();
    ligacao.baseDados = leitor.BaseDadosBD();
    ligacao.utilizador = leitor.UtilizadorBD();
    ligacao.password = leitor.PasswordBD();
}

// An empty password does not count as missing, so it alone never makes the reader ask.
bool faltaValor(const LigacaoBD& ligacao) {
    return ligacao.baseDados.empty() || ligacao.servidor.empty() || ligacao.utilizador.empty();
}

}  // namespace

// All three values are converted before any is used. In App_OnConnectionValidate a failed
// conversion therefore leaves the session as it was.
Solucao::Identidade Solucao::identidadeDe(const V& sEmpresa, const V& sUtilizador, const V& HandleJanela) {
    Identidade nova;
    nova.utilizador = automation::CStr(sUtilizador);
    nova.empresa = automation::CStr(sEmpresa);
    nova.janela = automation::CLng(HandleJanela);
    return nova;
}

void Solucao::adoptar(const Identidade& identidade) {
    estado_->utilizador = identidade.utilizador;
    estado_->empresa = identidade.empresa;
    estado_->janela = identidade.janela;
}

Solucao::Identidade Solucao::identidade() const {
    return {estado_->utilizador, estado_->empresa, estado_->janela};
}

void Solucao::App_OnEntrar(V& sEmpresa, V& sUtilizador, V& HandleJanela, V& bError) {
    // Until the connection answers, the start-up has failed: an error half-way must not pass for success.
    bError = true;
    // The user and the company are kept even when the window handle does not convert.
    estado_->utilizador = automation::CStr(sUtilizador);
    estado_->empresa = automation::CStr(sEmpresa);
    estado_->janela = automation::CLng(HandleJanela);
    bError = !pLigarServidor();
    escreveLog("App_OnEntrar " + automation::CStr(bError));
}

// The result comes from `ligado`, not from armadilha, which also answers true when the connection
// was refused without an error. After an error `ligado` is still false.
bool Solucao::pLigarServidor() {
    bool ligado = false;
    armadilha(kTituloLigacao, [&] { ligado = pLigarServidorSemTrap(); });
    return ligado;
}

// The order matters: the settings give the file that pLigarBaseDados reads, and the adapter logs
// on once the database is open. The company check must come before pLigarBaseDados, which
// overwrites ligacaoBD. With a database named in the file and empresaApiNext "01", a session on
// "02" is refused; with no database named, the check is skipped.
bool Solucao::pLigarServidorSemTrap() {
    pLerConfiguracao();
    // A file that names its database belongs to one ERP company only.
    if (!estado_->ligacaoBD.baseDados.empty() && estado_->empresaApiNext != estado_->empresa) return false;
    if (!pLigarBaseDados(estado_->ficheiroConfiguracao)) return false;
    // Empty when no module registered an adapter; the start-up then goes on without one.
    if (const auto ligar = registos_.ligacaoAdaptador().ligar) ligar();
    DalComandos::SetDataAccess(estado_->dataAccess);
    return true;
}

// Needs estado_->empresa to be set already, since the file name is made from it. Each field is
// replaced, so a key missing in the new file reads "" and does not keep the former company's
// value.
void Solucao::pLerConfiguracao() {
    const std::string pasta = pastaConfiguracao(forms::libraryFolderOf(&pastaConfiguracao));
    estado_->ficheiroConfiguracao = caminhoConfiguracao(pasta, estado_->empresa);
    const Configuracao lida = lerConfiguracao(estado_->ficheiroConfiguracao);
    estado_->ligacaoBD = {lida.servidor, lida.baseDados, lida.utilizador, lida.password};
    estado_->empresaApiNext = lida.empresaApiNext;
    estado_->pastaLog = lida.pastaLog;
    estado_->destinos = lida.destinos;
    estado_->mapas = lida.mapas;
}

// The reader goes through the same file and its values take the place of those pLerConfiguracao
// stored, so Sessao::ligacaoBD shows what was really used to connect.
bool Solucao::pLigarBaseDados(const std::string& ficheiro) {
    estado_->dataAccess = novoOstrelim<maker::OstrelimDataAccess>();
    auto leitor = novoOstrelim<maker::OstrelimLeitorLigacao>();
    leitor->LerFicheiro(ficheiro);
    LigacaoBD& valores = estado_->ligacaoBD;
    lerValores(*leitor, valores);
    if (faltaValor(valores)) {
        // The reader asks for what is missing; what it then gives is used as it is.
        leitor->Preparar(0);
        leitor->Completar();
        lerValores(*leitor, valores);
    }
    const std::string ligacao =
        pCriarStringLigacao("MSDataShape", "SQLOLEDB", valores.servidor, valores.baseDados,
                            valores.utilizador, valores.password);
    bool ok = false;
    estado_->dataAccess->AbrirLigacao(ligacao, ok);
    return ok;
}

// The field is emptied before the close is tried, so the session no longer offers the object even
// if FecharLigacao throws. With nothing open it does nothing and still answers true.
bool Solucao::pDesligarBaseDados() {
    if (auto dataAccess = std::exchange(estado_->dataAccess, nullptr)) {
        try {
            bool ok = false;
            dataAccess->FecharLigacao(ok);
        } catch (const std::exception&) {
            // Closing is best effort; the object goes anyway.
        }
    }
    return true;
}

// The adapter logs off first, while the database is still open: the reverse of the start-up.
// `ligada` may be empty, so it is tested before it is called.
bool Solucao::pDesligarServidor() {
    if (const LigacaoAdaptador& adaptador = registos_.ligacaoAdaptador(); adaptador.ligada && adaptador.ligada())
        adaptador.desligar();
    return pDesligarBaseDados();
}

void Solucao::App_OnSair(V& bError) {
    pDesligarServidor();
    bError = false;
    for (const auto& sair : registos_.aoSair()) sair();
    escreveLog("App_OnSair");
}

// A change of company reconnects to the new company; when that fails the solution stays off and
// keeps the identity it had.
void Solucao::App_OnConnectionValidate(V& sEmpresa, V& sUtilizador, V& HandleJanela, V& bError) {
    const Identidade nova = identidadeDe(sEmpresa, sUtilizador, HandleJanela);
    // Must be taken before pValidarLigacaoServidor, which overwrites the identity while it tries
    // the new company.
    const Identidade anterior = identidade();
    if (!pValidarLigacaoServidor(nova)) {
        adoptar(anterior);
        bError = true;
        return;
    }
    adoptar(nova);
    bError = false;
}

// With the same company the connection is left alone, and the caller's adoptar only brings in the
// new user and window. Otherwise the user is told first and the reconnection is tried afterwards.
bool Solucao::pValidarLigacaoServidor(const Identidade& nova) {
    if (nova.empresa == estado_->empresa) return true;
    bool ligado = false;
    armadilha(kTituloValidacao, [&] {
        forms::MsgBox(
            "Erro. " + nova.empresa + " Não está configurada para a solução." + std::string(kDesactivada),
            forms::vbExclamation, kTituloValidacao);
        // Must come before pLigarServidor, which picks the settings file by estado_->empresa;
        // without it the former company's file would be read again.
        adoptar(nova);
        pDesligarServidor();
        // pLigarServidor has its own trap, so an error in it is shown under its own title and
        // comes back as false; the message below then follows as a second box.
        ligado = pLigarServidor();
        if (!ligado)
            forms::MsgBox("Erro. Não foi possivel estabelecer a ligação à empresa " + nova.empresa + "." +
                              std::string(kDesactivada),
                          forms::vbExclamation, kTituloValidacao);
    });
    return ligado;
}

}  // namespace lumarck
