#pragma once
// The checks of Validar, in order: type, series, third party, lines. What they read is kept for
// the insert, so it writes what was checked.
#include <automation/convert.h>
#include <erp/documento.h>

#include <map>
#include <optional>
#include <string>

#include "erp/api/recusas.h"
#include "erp/api/tabelas_erp.h"

namespace ado {
class Connection;
}

namespace erp::validacao {

// Codes compare as the database compares them: without regard to case.
struct MenorTexto {
    bool operator()(const std::string& a, const std::string& b) const {
        return automation::compareText(a, b) < 0;
    }
};

struct Terceiro {
    std::string contribuinte;  // NCONTRIB
    std::string pais;          // PAIS
};

struct Verificado {
    TipoDocumentoErp tipo;
    Terceiro terceiro;
    std::map<std::string, ArtigoErp, MenorTexto> artigos;
};

struct Resultado {
    std::optional<Recusa> recusa;
    Verificado dados;
};

Resultado verificar(ado::Connection& bd, const DocumentoErp& documento);

// Whether the line carries no article and needs none.
bool linhaDeTexto(const LinhaDocumentoErp& linha);

}  // namespace erp::validacao
