#pragma once
#include <string>
#include <string_view>

#include "lumarck/queries/chave_documento.h"

// The SQL texts of the queries over one document, one clause per line.
namespace lumarck::DalComandos::sql {

std::string docGcCab(const ChaveDocumento& chave);
std::string docGcCabExt(std::string_view tabela, const ChaveDocumento& chave);
std::string docGcCabExtGet(const ChaveDocumento& chave);
std::string docGcLin(const ChaveDocumento& chave);
std::string docGcLinTodas(const ChaveDocumento& chave);
std::string docGcLinExt(std::string_view tabela, const ChaveDocumento& chave);
std::string docGcLinExtGet(const ChaveDocumento& chave);
std::string docGcLinOriginaisUsados(const ChaveDocumento& chave);
std::string docGcLinExtSetContraMarcaOriginais(const ChaveDocumento& chave, std::string_view contramarca);

// The extension table names come from the settings file and go into the FROM unquoted, so only
// an identifier may pass: letters, digits and "_" (not starting with a digit), each part plain or
// in [ ], with at most one schema part before a ".".
bool isTableName(std::string_view tabela);

}  // namespace lumarck::DalComandos::sql
