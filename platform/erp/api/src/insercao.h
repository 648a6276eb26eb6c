#pragma once
// The writing half of Inserir: one transaction for the header, the lines and the origins' marks.
#include <erp/chave_documento.h>
#include <erp/documento.h>

#include <string>

#include "erp/api/documento_comercial.h"
#include "validacao.h"

namespace ado {
class Connection;
}

namespace erp::insercao {

struct Pedido {
    const DocumentoErp& documento;
    const ExtrasCabecalho& extras;
    const validacao::Verificado& dados;
    const std::string& utilizador;
};

// The document numbered after the last of its type, series and year. A failing statement rolls
// the whole insert back and raises its error.
ChaveDocumento inserir(ado::Connection& bd, const Pedido& pedido);

// The date the document is written with: its own, else today.
automation::Date dataDoDocumento(const DocumentoErp& documento);

}  // namespace erp::insercao
