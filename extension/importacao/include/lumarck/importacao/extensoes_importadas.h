#pragma once
// After the insert of an imported document: its header and line extension rows copied from the
// picked internal documents, and the origin note in each of them. All in one transaction, so
// they are all there or none.
#include <string>
#include <vector>

#include "lumarck/importacao/linhas_copiadas.h"
#include "lumarck/importacao/nota_origem.h"
#include "lumarck/queries/chave_documento.h"

namespace lumarck {

struct DocumentoImportado {
    ChaveDocumento chave;
    DocumentoDestino destino;  // what the notes name
};

void copiarExtensoesENotas(const DocumentoImportado& novo, const std::vector<std::string>& chaves,
                           const LinhasCopiadas& linhas);

}  // namespace lumarck
