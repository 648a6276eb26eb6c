/*
 * Looks up a document type or an article by its code and copies the needed columns into a struct,
 * or gives nullopt when no row has that code.
 */
#include "erp/api/tabelas_erp.h"

#include <ado/recordset.h>
#include <erp/colunas.h>

#include "consultas.h"

namespace erp {

std::optional<TipoDocumentoErp> lerTipoDocumento(ado::Connection& bd, const std::string& codigo) {
    auto rs = consultas::primeiraLinha(
        bd, "SELECT AREAG, ENTIDADE, SINALCT FROM TPDOC WHERE CODIGO = " + literalSql(codigo));
    if (!rs) return std::nullopt;
    // The values fill the struct by position, so their order must follow its members; two swapped
    // integers would still compile.
    return TipoDocumentoErp{consultas::inteiro(*rs, "AREAG", -1), consultas::inteiro(*rs, "ENTIDADE"),
                            consultas::inteiro(*rs, "SINALCT")};
}

std::optional<ArtigoErp> lerArtigo(ado::Connection& bd, const std::string& codigo) {
    auto rs = consultas::primeiraLinha(
        bd, "SELECT NOME, UNIDADE, PRECO, IVA, VOLUME FROM ARTIGOS WHERE CODIGO = " + literalSql(codigo));
    if (!rs) return std::nullopt;
    // Filled by position as well: price, VAT rate and volume are all numbers, so a wrong order
    // would go unnoticed.
    return ArtigoErp{consultas::texto(*rs, "NOME"), consultas::texto(*rs, "UNIDADE"),
                     consultas::numero(*rs, "PRECO"), consultas::numero(*rs, "IVA"),
                     consultas::numero(*rs, "VOLUME")};
}

}  // namespace erp
