/*
 * Converts document keys and errors between C++ values and the named records that automation
 * callers exchange.
 */
#include "ventrisk/registos.h"

#include <automation/convert.h>

namespace maker {

automation::Record registoChave(const erp::ChaveDocumento& chave) {
    automation::Record r{std::string(kUtNxtDocKey)};
    r.add("TipoDocumento", chave.tipo)
        .add("Serie", chave.serie)
        .add("Numero", chave.numero)
        .add("Ano", chave.ano);
    return r;
}

// Looks fields up by name and ignores typeName, so a record of another type fails on its first
// missing field, with a ComError that RemoverDocumento turns into a false answer.
erp::ChaveDocumento chaveDoRegisto(const automation::Record& r) {
    return {automation::CStr(r.field("TipoDocumento")), automation::CStr(r.field("Serie")),
            automation::CLng(r.field("Numero")), automation::CInt(r.field("Ano"))};
}

automation::Record registoErro(int32_t numero, const std::string& descricao) {
    automation::Record r{std::string(kUtNextError)};
    r.add("Numero", numero).add("Descricao", descricao);
    return r;
}

}  // namespace maker
