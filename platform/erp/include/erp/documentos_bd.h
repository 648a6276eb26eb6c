#pragma once
// The sales window's documents in the company database: read by key from DOCGCCAB, DOCGCLIN and
// U_ZUL_VNDLIN, and written back to the same tables in one transaction.
#include <memory>

#include "erp/chave_documento.h"
#include "erp/documento.h"

namespace ado {
class Connection;
}

namespace erp {

// The document with its live lines (cancelled ones are left out) and their characteristics.
// errDocumentoInexistente when no header row has the key.
std::shared_ptr<DocumentoErp> carregarDocumento(ado::Connection& ligacao, const ChaveDocumento& chave);

// Writes the header, every line (new lines are inserted) and the characteristics that changed.
// All or nothing: a failing statement undoes the others and raises its error. The key of a stored
// document cannot change (errChaveAlterada).
void gravarDocumento(ado::Connection& ligacao, DocumentoErp& documento);

}  // namespace erp
