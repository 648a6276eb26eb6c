#pragma once
// How the viewer's pages turn a column's value into what a box shows, and the master-table
// lookups of descriptions.
#include <functional>
#include <string>
#include <string_view>

#include "ado/recordset.h"
#include "automation/variant.h"

namespace lumarck::visor {

inline constexpr std::string_view kPadraoValor = "###,###,###.#0";
inline constexpr std::string_view kPadraoDesconto = "###.#0";

// The value as text; a Null (or a value never given) is the empty text.
std::string texto(const automation::Variant& valor);
// The value with a number pattern; a Null is the empty text.
std::string formatado(const automation::Variant& valor, std::string_view padrao);
// The empty text for a Null or a 0, else the value with the pattern.
std::string vazioSeNuloOuZero(const automation::Variant& valor, std::string_view padrao);

// rs(campo) of the current row as text, "" when Null.
std::string campo(ado::Recordset& rs, std::string_view nome);

// A condition of one column equal to a code: "CODIGO='x' " (quotes doubled, one blank after).
std::string igualTexto(std::string_view coluna, std::string_view codigo);

using ConsultaMestre = std::function<std::shared_ptr<ado::Recordset>(const std::string&, const std::string&)>;

// Runs a master-table query with the condition and no ORDER BY and answers `coluna` of its first
// row ("" without rows). A failing query shows its description titled with its source and
// answers "".
std::string descricao(const ConsultaMestre& consulta, const std::string& condicao, std::string_view coluna = "DESCR");

// True when the recordset is there and has at least one row.
bool temLinhas(const std::shared_ptr<ado::Recordset>& rs);

}  // namespace lumarck::visor
