#pragma once
// The document search query: one SELECT DISTINCT over the document headers, their third parties,
// their lines and the sales extension tables, for a WHERE text built by the condition builder.
#include <cstdint>
#include <memory>
#include <string>

#include "ado/recordset.h"

namespace lumarck::pesquisa {

// Which extension tables the query joins.
struct ExtensoesPesquisa {
    bool cabecalhoVendas = false;
    bool linhasVendas = false;
};

// The statement: TOP (top) unless top is 0; a WHERE line only when `where` is not empty.
std::string sqlDocPesquisa(std::int16_t top, const std::string& where, const ExtensoesPesquisa& extensoes);

// Runs the statement on the query module's data-access object; errors come with the source
// "Comandos::HlpDb_DocPesquisa".
std::shared_ptr<ado::Recordset> HlpDb_DocPesquisa(std::int16_t top, const std::string& where,
                                                  const ExtensoesPesquisa& extensoes);

}  // namespace lumarck::pesquisa
