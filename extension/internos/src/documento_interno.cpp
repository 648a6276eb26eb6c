/*
 * Looks up the type's row and compares its area code with 0, under an error trap that names the
 * function.
 */
#include "lumarck/internos/documento_interno.h"

#include "automation/convert.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/queries/sql_text.h"
#include "lumarck/solucao/armadilha.h"

namespace lumarck {

bool IsDocumentoInterno(const std::string& tipo) {
    bool interno = false;
    comOrigem("IsDocumentoInterno", [&] {
        const auto tipos = DalComandos::HlpDb_TiposDocumentosGet("CODIGO = " + sqltext::literal(tipo), "");
        if (tipos->recordCount() <= 0) return;
        const automation::Variant area = tipos->value("AREAG");
        // The value tests come first because an empty value would convert to 0 and pass as
        // internal.
        interno = !area.isNull() && !area.isEmpty() && automation::CLng(area) == 0;
    });
    return interno;
}

}  // namespace lumarck
