#pragma once
// Destination 4: e-mail, the report exported to FicheiroPDF and handed to the mail client.
#include "execucao.h"

namespace lumarck {

class DestinoEmail {
public:
    explicit DestinoEmail(const Execucao& execucao) : e_(execucao) {}
    bool enviar(bool pedidosEcran);

private:
    const Execucao& e_;
};

}  // namespace lumarck
