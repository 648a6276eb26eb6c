#pragma once
// Destination 1: the on-screen preview in JanelaVisualizador, modal (unloaded when closed) or
// modeless (left open, titled after the caller's window).
#include <memory>

#include "execucao.h"

namespace lumarck {

class frmDocCrystal;

class DestinoEcran {
public:
    explicit DestinoEcran(const Execucao& execucao) : e_(execucao) {}
    bool enviar(bool pedidosEcran);

private:
    void alimentarVisualizador(frmDocCrystal& janela);
    void mostrarVisualizador(frmDocCrystal& janela);

    const Execucao& e_;
    // The working reference to the preview, while it is being prepared.
    std::shared_ptr<frmDocCrystal> janela_;
};

}  // namespace lumarck
