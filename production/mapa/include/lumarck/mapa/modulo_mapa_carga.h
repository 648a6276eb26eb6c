#pragma once
// Operation 2001: a new map dialog on every request.
#include "lumarck/solucao/modulos.h"

namespace lumarck {

class ModuloMapaCarga : public Modulo {
public:
    ModuloMapaCarga(const Sessao& sessao, Registos& registos);

private:
    void Esp_OrdemProducao();
    const Sessao& sessao_;
};

}  // namespace lumarck
