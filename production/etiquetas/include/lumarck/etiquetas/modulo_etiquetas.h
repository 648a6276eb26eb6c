#pragma once
// Operations 2002 (production labels) and 2003 (load labels): a new dialog on every request.
#include "lumarck/solucao/modulos.h"

namespace lumarck {

class ModuloEtiquetas : public Modulo {
public:
    ModuloEtiquetas(const Sessao& sessao, Registos& registos);
};

}  // namespace lumarck
