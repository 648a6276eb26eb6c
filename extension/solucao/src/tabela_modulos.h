#pragma once
// What the modules registered, as Solucao looks it up. Copies, so that a registration taken back
// while its opener runs does not pull the ground from under it.
#include <cstdint>
#include <optional>

#include "lumarck/solucao/modulos.h"

namespace lumarck {

std::optional<OperacaoApp> operacaoApp(std::int32_t numero);
std::optional<OperacaoVendas> operacaoVendas(std::int32_t numero);
ValidacaoCampo validacaoCampo();
GravacaoVendas gravacaoVendas();
LigacaoApiNext ligacaoApiNext();

}  // namespace lumarck
