#include "lumarck/apinext/ligacao_api_next.h"

#include <string>

#include "automation/channel/client.h"
#include "automation/channel/errors.h"
#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/object.h"
#include "automation/registry.h"
#include "forms/msgbox.h"

namespace lumarck {
namespace {

constexpr std::string_view kTituloLogOn = "Ligação ao Servidor/Sage Next";
constexpr std::string_view kLogOnFalhou = "Erro. Não foi possivel ligar ao Sage Next";
constexpr std::string_view kTituloInterruptor = "Ligação SageNext API";
constexpr std::string_view kEncontraSe = "A API SageNext encontra-se ";

// The adapter lives in a server process of its own; creating it must be able to start one.
void ativarServidoresLocais() {
    static const bool ativado = (automation::channel::installLocalActivator(), true);
    static_cast<void>(ativado);
}

// COM's failures of the call itself: the server died, hung or is no longer connected. Its adapter
// holds no log-on any more and can never log off.
bool servidorPerdido(const automation::ComError& erro) {
    namespace c = automation::channel;
    const auto n = erro.number();
    return n == c::errServerUnavailable || n == c::errCallFailed || n == c::errDisconnected;
}

std::string pergunta(bool ligada) {
    return std::string(kEncontraSe) + (ligada ? "ligada." : "desligada.") + " Pretende " +
           (ligada ? "desligar?" : "ligar?");
}

void informar(std::string_view estado) {
    forms::MsgBox(std::string(kEncontraSe) + "agora, " + std::string(estado), forms::vbInformation,
                  kTituloInterruptor);
}

}  // namespace

ModuloApiNext::ModuloApiNext(const Sessao& sessao, Registos& registos) : sessao_(sessao) {
    registos.ligacaoAdaptador({
        .ligar = [this] { pLigarApiNext(sessao_.ficheiroConfiguracao()); },
        .desligar = [this] { pDesligarApiNext(); },
        .ligarDesligar = [this] { ConnectDisconnectApiNext(); },
        .ligada = [this] { return ligada_; },
    });
}

bool ModuloApiNext::pLigarApiNext(const std::string& ficheiro) {
    ativarServidoresLocais();
    apiNext_ = automation::createObject(kClsidSageNextApi);
    automation::let(apiNext_, "VersaoNext", std::string(kVersaoNext));
    if (automation::CBool(automation::call(apiNext_, "Iniciar", ficheiro))) {
        automation::set(apiNext_, "DataAccess", automation::ObjectRef(sessao_.dataAccess()));
        ligada_ = true;
    } else {
        forms::MsgBox(kLogOnFalhou, forms::vbExclamation, kTituloLogOn);
    }
    return true;
}

bool ModuloApiNext::pDesligarApiNext() {
    try {
        automation::call(apiNext_, "Terminar");
    } catch (const automation::ComError& erro) {
        // A dead server keeps nothing to log off; forgetting it lets the user connect again.
        if (servidorPerdido(erro)) {
            apiNext_ = nullptr;
            ligada_ = false;
        }
        throw;
    }
    ligada_ = false;
    return true;
}

void ModuloApiNext::ConnectDisconnectApiNext() {
    const bool ligada = ligada_;
    if (forms::MsgBox(pergunta(ligada), forms::vbYesNo | forms::vbQuestion, kTituloInterruptor) !=
        forms::vbYes)
        return;
    if (ligada) {
        pDesligarApiNext();
        // The server process ends once it holds no other object.
        apiNext_ = nullptr;
        informar("desligada.");
    } else {
        pLigarApiNext(sessao_.ficheiroConfiguracao());
        if (ligada_) informar("ligada.");
    }
}

}  // namespace lumarck
