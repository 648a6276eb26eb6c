#pragma once
// The extension's modules, created for each Solucao in the order of their list.
#include "lumarck/solucao/modulos.h"
#include "lumarck/solucao/sessao.h"

namespace lumarck {

Modulos criarModulosExtensao(const Sessao& sessao, Registos& registos);

}  // namespace lumarck
