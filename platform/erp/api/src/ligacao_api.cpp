/*
 * Holds the company database for the API objects and hands it out until terminar is called; after
 * that, asking for it raises errLigacaoTerminada.
 */
#include "erp/api/ligacao_api.h"

#include <ado/connection.h>
#include <automation/com_error.h>

#include <utility>

#include "erp/api/erros_api.h"

namespace erp {

LigacaoApi::LigacaoApi(std::shared_ptr<ado::Connection> bd, std::string utilizador)
    : bd_(std::move(bd)), utilizador_(std::move(utilizador)) {}

LigacaoApi::~LigacaoApi() {
    try {
        terminar();
    } catch (...) {
        // Closing a connection that already failed has nothing left to report.
    }
}

ado::Connection& LigacaoApi::bd() const {
    if (!bd_) automation::raise(errLigacaoTerminada, "A ligação à empresa foi terminada.", kFonteApi);
    return *bd_;
}

void LigacaoApi::terminar() {
    // bd_ is emptied before the close, so the connection counts as ended even if close throws, and
    // a second call finds null and does nothing.
    const auto bd = std::exchange(bd_, nullptr);
    if (bd && bd->state() == ado::adStateOpen) bd->close();
}

}  // namespace erp
