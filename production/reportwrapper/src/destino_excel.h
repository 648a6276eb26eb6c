#pragma once
// Destination 5: an Excel file the save dialog names, in the format of the runtime's version.
#include "execucao.h"

namespace lumarck {

class DestinoExcel {
public:
    explicit DestinoExcel(const Execucao& execucao) : e_(execucao) {}
    bool enviar(bool pedidosEcran);

private:
    void exportar(const std::string& ficheiro);
    const Execucao& e_;
};

}  // namespace lumarck
