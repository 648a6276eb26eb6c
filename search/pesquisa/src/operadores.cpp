/*
 * Holds the search operators with their codes and texts, and decides which of them a field offers
 * from its ADO type. listaParaTipo picks the list and operadores returns a view into one static
 * table, so nothing is copied.
 */
#include "lumarck/search/operadores.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "lumarck/definitions.h"

namespace lumarck::pesquisa {
namespace {

constexpr std::array<Operador, 13> kOperadores = {{
    {0, kQualquerValor},
    {1, "é igual a"},
    {2, "é diferente de"},
    {5, "é menor que"},
    {6, "é menor ou igual que"},
    {7, "é maior que"},
    {8, "é maior ou igual que"},
    {11, "começa com"},
    {12, "não começa com"},
    {13, "termina com"},
    {14, "não termina com"},
    {15, "contem"},
    {16, "não contem"},
}};
// The comparison list is the first seven entries, codes 0 to 8; a text-only operator placed among
// them would be offered for numbers and dates.
constexpr std::size_t kComparacoes = 7;

// Recognised by operadorConhecido, yet in neither list that operadores returns.
constexpr std::array<std::string_view, 4> kSemLista = {"pertence ao conjunto", "não pertence ao conjunto",
                                                        "está entre", "não está entre"};

}  // namespace

ListaOperadores listaParaTipo(std::int32_t adoType) {
    switch (adoTypeGroup(adoType)) {
        case AdoTypeGroup::Whole:
        case AdoTypeGroup::Decimal:
        case AdoTypeGroup::DateTime:
        case AdoTypeGroup::Boolean: return ListaOperadores::Comparacao;
        case AdoTypeGroup::Text: return ListaOperadores::Texto;
        case AdoTypeGroup::Other: return ListaOperadores::Nenhuma;
    }
    return ListaOperadores::Nenhuma;
}

std::span<const Operador> operadores(ListaOperadores lista) {
    switch (lista) {
        case ListaOperadores::Comparacao: return std::span(kOperadores).first(kComparacoes);
        case ListaOperadores::Texto: return kOperadores;
        case ListaOperadores::Nenhuma: return {};
    }
    return {};
}

// Compares the exact bytes: accents, case and trailing spaces all count.
bool operadorConhecido(std::string_view texto) {
    const auto igual = [texto](const auto& o) { return o.texto == texto; };
    return std::any_of(kOperadores.begin(), kOperadores.end(), igual) ||
           std::find(kSemLista.begin(), kSemLista.end(), texto) != kSemLista.end();
}

}  // namespace lumarck::pesquisa
