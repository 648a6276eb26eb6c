#pragma once
// From criteria to SQL: the check and rewriting of a typed value, the condition of one criteria
// row and the joining of all conditions into one WHERE text. A typed value reaches the SQL only
// inside a quoted literal, its single quotes doubled.
#include <cstdint>
#include <string>
#include <string_view>

namespace lumarck::pesquisa {

inline constexpr std::string_view kTituloPesquisa = "Pesquisa de Documentos";

// The items of a criteria row that a condition reads.
struct Criterio {
    std::string tabela;
    std::string coluna;
    std::string operador;
    std::string valor;
    std::int32_t tipo = 0;  // ADO DataTypeEnum
};

// What becomes of a value typed into a value cell: refused (with a reason to show, or none when
// the operator allows no value), or accepted as the text the cell keeps.
struct ValorVerificado {
    bool aceite = false;
    std::string valor;
    std::string mensagem;
};

// Decimal numbers may be typed with "," (the regional separator) and are kept with "."; a Boolean
// is kept as 1 or 0.
ValorVerificado verificarValor(std::string_view operador, std::string_view texto, std::int32_t tipo);

// The condition of one row: " ( T.[C]='v' ) " and the like, "" for none. A table or column name
// that is not a plain identifier raises 5; a range value not of the form "(a) e (b)" raises 5.
std::string BuildCriterio(const Criterio& criterio);

// Appends one condition as the WHERE text takes it: the first non-empty one alone, the later ones
// after " AND ", each followed by CR LF.
void juntarCondicao(std::string& where, const std::string& condicao);

// Blank once its CR LF pairs are removed.
bool whereVazio(std::string_view where);

}  // namespace lumarck::pesquisa
