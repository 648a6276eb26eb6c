#pragma once
// Destination 2: the printer, by name or through the printer dialog, with the copies and the
// paper asked for.
#include "execucao.h"

namespace lumarck {

struct PaginaDoMapa;

class DestinoImpressora {
public:
    explicit DestinoImpressora(const Execucao& execucao) : e_(execucao) {}
    bool enviar(bool mostraMenuImpressora, bool pedidosEcran);

private:
    void escolherImpressora(const PaginaDoMapa& lida);
    const Execucao& e_;
};

}  // namespace lumarck
