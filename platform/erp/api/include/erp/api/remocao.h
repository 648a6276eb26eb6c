#pragma once
// Removal of a document through the document interface.
#include <erp/chave_documento.h>

namespace erp {

class LigacaoApi;

// Deletes the document's header, lines and extension rows in one transaction, and takes the
// converted mark off its origins that no other line still comes from. False when no document
// has the key.
bool removerDocumento(LigacaoApi& ligacao, const ChaveDocumento& chave);

}  // namespace erp
