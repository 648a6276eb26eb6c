#pragma once
// Destination 3: a PDF file, FicheiroPDF or the one the save dialog gives (and keeps there).
#include "execucao.h"

namespace lumarck {

class DestinoPDF {
public:
    explicit DestinoPDF(const Execucao& execucao) : e_(execucao) {}
    bool enviar(bool pedidosEcran);

private:
    const Execucao& e_;
};

}  // namespace lumarck
