#pragma once
#include <string>
#include <string_view>

// The master-table readers: one SELECT of every column, an optional condition and an optional
// ordering written by the caller, all on one line.
namespace lumarck::DalComandos {

enum class TabelaMestre {
    Artigos,
    TiposDocumentos,
    Sectores,
    Series,
    ModosExpedicao,
    Moradas,
    CodPostal,
    Pais,
    Clientes,
    Fornecedores,
    Acabamentos,
    Tratamentos,
    Categorias,
    ArtigosExtensao,
};

struct LeitorMestre {
    TabelaMestre tabela;
    std::string_view funcao;  // the reader's name, for its error source
    std::string_view from;    // its FROM piece, as sent
};

const LeitorMestre& leitorMestre(TabelaMestre tabela);

namespace sql {

// The caller's condition and ordering go in as written: no blank is put between them.
std::string tabelaMestre(TabelaMestre tabela, std::string_view condicao, std::string_view ordem);

}  // namespace sql
}  // namespace lumarck::DalComandos
