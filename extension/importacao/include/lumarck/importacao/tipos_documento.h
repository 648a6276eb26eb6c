#pragma once
// What kind of document a type code stands for: whether it may import internal documents (the
// settings' [Documentos Internos] Destinos), and two classifications read from its TPDOC row.
#include <cstdint>
#include <string>
#include <string_view>

namespace lumarck {

// True exactly when `tipo` is one of the ";"-separated items of `destinos`, letter case and
// blanks included; an empty type never is.
bool IsDocumentoValidoParaImportacao(std::string_view destinos, std::string_view tipo);

// A customer order: AREAG 2 and ENTIDADE 2. Errors are raised again under "IsEncomendaDeCliente".
bool IsEncomendaDeCliente(const std::string& tipo);

// For invoicing and delivery types (AREAG 3 or 4), by TPOPER, ENTIDADE and SINALCT: 3, 2, 1 or 0;
// -1 for every other type. Errors are raised again under "pTipoDocumento".
std::int32_t pTipoDocumento(const std::string& tipo);

}  // namespace lumarck
