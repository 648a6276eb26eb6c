/*
 * Deletes a document with its lines and extension rows, then clears the converted mark of the
 * origins that no remaining line refers to. It all runs in one transaction, committed only at the
 * end. The order of the steps matters: the origins are read while the lines still exist, and
 * judged once they are gone.
 */
#include "erp/api/remocao.h"

#include <ado/connection.h>
#include <ado/recordset.h>
#include <ado/transaction.h>
#include <erp/colunas.h>
#include <erp/documentos_bd.h>

#include <string>
#include <vector>

#include "consultas.h"
#include "erp/api/ligacao_api.h"

namespace erp {
namespace {

struct OrigemLinha {
    ChaveDocumento documento;
    int32_t linha = 0;
};

// DISTINCT gives one entry per origin line, so an origin document that supplied several lines
// appears several times and its header is checked each time. Lines with an empty ORDOC or an ORNUM
// of 0 name no origin and are left out.
std::vector<OrigemLinha> origensDe(ado::Connection& bd, const ChaveDocumento& chave) {
    std::vector<OrigemLinha> out;
    auto rs =
        bd.execute("SELECT DISTINCT ORDOC, ORSERIE, ORNUM, ORANO, ORLINHA FROM DOCGCLIN WHERE " +
                   consultas::condicao(chave, consultas::kChaveLin) + " AND ORDOC <> N'' AND ORNUM <> 0");
    for (; !rs->eof(); rs->moveNext())
        out.push_back(
            {{consultas::texto(*rs, "ORDOC"), consultas::texto(*rs, "ORSERIE"),
              consultas::inteiro(*rs, "ORNUM"), static_cast<int16_t>(consultas::inteiro(*rs, "ORANO"))},
             consultas::inteiro(*rs, "ORLINHA")});
    return out;
}

// Another document may still come from the same origin; only then does the origin stay converted.
void desmarcar(ado::Connection& bd, const OrigemLinha& o) {
    const std::string daOrigem = consultas::condicao(o.documento, consultas::kOrigemLin);
    const std::string linhaOrigem = " AND ORLINHA = " + literalSql(o.linha);
    if (o.linha != 0 &&
        !consultas::existe(bd, "SELECT NUMLINHA FROM DOCGCLIN WHERE " + daOrigem + linhaOrigem))
        consultas::executar(bd, "UPDATE DOCGCLIN SET [CONVERT] = 0 WHERE " +
                                    consultas::condicao(o.documento, consultas::kChaveLin) +
                                    " AND NUMLINHA = " + literalSql(o.linha));
    if (!consultas::existe(bd, "SELECT NUMLINHA FROM DOCGCLIN WHERE " + daOrigem))
        consultas::executar(bd, "UPDATE DOCGCCAB SET [CONVERT] = 0 WHERE " +
                                    consultas::condicao(o.documento, consultas::kChaveCab));
}

}  // namespace

bool removerDocumento(LigacaoApi& ligacao, const ChaveDocumento& chave) {
    auto& bd = ligacao.bd();
    const std::string cab = consultas::condicao(chave, consultas::kChaveCab);
    const std::string lin = consultas::condicao(chave, consultas::kChaveLin);
    ado::Transaction transacao(bd, ado::Transaction::Trace::Shown);
    long removidos = 0;
    // The header's row count tells whether the document exists; with 0 the function returns false
    // without a commit.
    bd.execute("DELETE FROM DOCGCCAB WHERE " + cab, &removidos);
    if (removidos == 0) return false;
    const auto origens = origensDe(bd, chave);
    consultas::executar(bd, "DELETE FROM U_ZUL_VNDLIN WHERE " + lin);
    consultas::executar(bd, "DELETE FROM U_ZUL_VNDCAB WHERE " + cab);
    consultas::executar(bd, "DELETE FROM DOCGCLIN WHERE " + lin);
    // Must follow the delete from DOCGCLIN: the document's own lines would otherwise still count
    // as users of the origin and keep it marked.
    for (const auto& o : origens) desmarcar(bd, o);
    transacao.commit();
    return true;
}

}  // namespace erp
