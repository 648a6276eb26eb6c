#pragma once
// The search operators: texts with numeric codes, offered by the field's ADO data type. The
// condition builder works on the text; the code rides along as the list entry's data.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace lumarck::pesquisa {

struct Operador {
    std::int32_t codigo;
    std::string_view texto;
};

inline constexpr std::string_view kQualquerValor = "qualquer valor";

// Which operator list a data type gets: the comparisons, the comparisons and the text matches,
// or none (the list is left as it was).
enum class ListaOperadores { Comparacao, Texto, Nenhuma };

ListaOperadores listaParaTipo(std::int32_t adoType);

// The operators of a list, in the order offered; empty for Nenhuma.
std::span<const Operador> operadores(ListaOperadores lista);

// Whether the text is one of the operators the condition builder knows ("qualquer valor" too,
// and the four no list offers).
bool operadorConhecido(std::string_view texto);

}  // namespace lumarck::pesquisa
