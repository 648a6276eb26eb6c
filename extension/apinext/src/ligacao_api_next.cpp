#include "lumarck/apinext/ligacao_api_next.h"

#include <string>

#include "automation/channel/client.h"
#include "automation/channel/errors.h"
#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/object.h"
#include "automation/registry.h"
#include "forms/msgbox.h"
#include "lumarck/solucao/modulos.h"
#include "lumarck/solucao/solucao.h"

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

void ligarAPedido(EstadoSolucao& estado) {
    pLigarApiNext(estado, estado.ficheiroConfiguracao);
    if (estado.apiLigada) informar("ligada.");
}

void desligarAPedido(EstadoSolucao& estado) {
    pDesligarApiNext(estado);
    // The server process ends once it holds no other object.
    estado.apiNext = nullptr;
    informar("desligada.");
}

const Registo registo = registarLigacaoApiNext({
    .ligar = [](Solucao& solucao) { pLigarApiNext(solucao.estado(), solucao.estado().ficheiroConfiguracao); },
    .desligar = [](Solucao& solucao) { pDesligarApiNext(solucao.estado()); },
    .ligarDesligar = [](Solucao& solucao) { ConnectDisconnectApiNext(solucao.estado()); },
});

}  // namespace

bool pLigarApiNext(EstadoSolucao& estado, const std::string& ficheiro) {
    ativarServidoresLocais();
    estado.apiNext = automation::createObject(kClsidSageNextApi);
    automation::let(estado.apiNext, "VersaoNext", std::string(kVersaoNext));
    if (automation::CBool(automation::call(estado.apiNext, "Iniciar", ficheiro))) {
        automation::set(estado.apiNext, "DataAccess", estado.dataAccess);
        estado.apiLigada = true;
    } else {
        forms::MsgBox(kLogOnFalhou, forms::vbExclamation, kTituloLogOn);
    }
    return true;
}

bool pDesligarApiNext(EstadoSolucao& estado) {
    try {
        automation::call(estado.apiNext, "Terminar");
    } catch (const automation::ComError& erro) {
        // A dead server keeps nothing to log off; forgetting it lets the user connect again.
        if (servidorPerdido(erro)) {
            estado.apiNext = nullptr;
            estado.apiLigada = false;
        }
        throw;
    }
    estado.apiLigada = false;
    return true;
}

void ConnectDisconnectApiNext(EstadoSolucao& estado) {
    const bool ligada = estado.apiLigada;
    if (forms::MsgBox(pergunta(ligada), forms::vbYesNo | forms::vbQuestion, kTituloInterruptor) !=
        forms::vbYes)
        return;
    if (ligada)
        desligarAPedido(estado);
    else
        ligarAPedido(estado);
}

}  // namespace lumarck
