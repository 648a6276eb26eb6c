#pragma once
// The runtime's objects as the wrapper reaches them: by member name, never by type.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "automation/object.h"

namespace lumarck::mapa {

using automation::ObjectRef;

ObjectRef objeto(const ObjectRef& dono, std::string_view membro);
// Item i of a 1-based list of the runtime, and the list's Count.
ObjectRef item(const ObjectRef& lista, int32_t i);
int32_t contagem(const ObjectRef& lista);

// A parameter field of an opened report, with what the window and the assignment read of it.
struct CampoParametro {
    ObjectRef campo;
    std::string prompt;
    int16_t tipo = 0;
    bool multiplo = false;
    std::vector<automation::Variant> valoresPorDefeito;
};

ObjectRef camposParametros(const ObjectRef& relatorio);
std::string promptDe(const ObjectRef& campo);
int16_t tipoDe(const ObjectRef& campo);
CampoParametro lerCampo(const ObjectRef& campo);

void acrescentarValor(const ObjectRef& campo, const automation::Variant& valor);
void limparValores(const ObjectRef& campo);

// The prompts of the fields, at positions 1 to n (position 0 empty), and the field order by
// prompt that sorting them gives.
std::vector<int32_t> ordemPorPrompt(const ObjectRef& campos);

}  // namespace lumarck::mapa
