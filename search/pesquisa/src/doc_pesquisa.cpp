/*
 * Composes the search statement as text and runs it through the shared data-access object,
 * returning the open recordset. The tables joined decide which columns the WHERE text may name, so
 * the extension flags must agree with the criteria it was built from. Joins to line tables can
 * repeat a header once per line; since no line column is selected, DISTINCT folds the repeats back
 * into one row per document.
 */
#include "lumarck/search/doc_pesquisa.h"

#include "automation/com_error.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/queries/sql_text.h"
#include "lumarck/search/condicoes.h"

namespace lumarck::pesquisa {
namespace {

constexpr std::string_view kColunas =
    "DOCGCCAB.DATA, DOCGCCAB.TPDOC, DOCGCCAB.SERIE, DOCGCCAB.NNUMDOC, DOCGCCAB.TERCEIRO, DOCGCCAB.ANO ";

}  // namespace

std::string sqlDocPesquisa(std::int16_t top, const std::string& where, const ExtensoesPesquisa& extensoes) {
    sqltext::Lines sql;
    if (top != 0)
        sql.add("SELECT  DISTINCT TOP (", sqltext::number(top), ")  ", kColunas);
    else
        sql.add("SELECT  DISTINCT  ", kColunas);
    // TERCEIRO is matched against both CLIENTES and FORNEC, so one code may find a row in each.
    // TPTERC picks the name: 2 the client's, 1 the supplier's, anything else an empty text.
    sql.add("           ,CASE WHEN TPTERC= 2 THEN C.NOME  WHEN TPTERC= 1 THEN F.NOME ELSE '' END AS "
            "TERCEIRONOME, DOCGCCAB.TOTDOC ");
    sql.add("FROM       [DOCGCCAB] ");
    sql.add("             LEFT OUTER JOIN CLIENTES AS C  ");
    sql.add("                 ON C.CODIGO = TERCEIRO  ");
    sql.add("             LEFT OUTER JOIN FORNEC AS F  ");
    sql.add("                 ON F.CODIGO = TERCEIRO  ");
    // Without this join a condition on U_ZUL_VNDLIN would name an unknown table and the statement
    // would fail. The outer join keeps documents that have no extension row.
    if (extensoes.linhasVendas) {
        sql.add("             LEFT OUTER JOIN U_ZUL_VNDLIN ");
        sql.add(std::string(17, ' '),
                "ON DOCGCCAB.TPDOC = U_ZUL_VNDLIN.TPDOCUM AND DOCGCCAB.NNUMDOC = U_ZUL_VNDLIN.NNUMDOC AND "
                "DOCGCCAB.SERIE = U_ZUL_VNDLIN.SERIE AND DOCGCCAB.ANO = U_ZUL_VNDLIN.ANO  ");
    }
    if (extensoes.cabecalhoVendas) {
        sql.add("             LEFT OUTER JOIN U_ZUL_VNDCAB  ");
        sql.add("                 ON DOCGCCAB.TPDOC = U_ZUL_VNDCAB.TPDOC AND DOCGCCAB.NNUMDOC = "
                "U_ZUL_VNDCAB.NNUMDOC AND DOCGCCAB.SERIE = U_ZUL_VNDCAB.SERIE AND DOCGCCAB.ANO = "
                "U_ZUL_VNDCAB.ANO ");
    }
    // This join is unconditional, so conditions on DOCGCLIN columns work with every combination of
    // flags. All four key parts are compared, because a number alone does not identify a document.
    sql.add("             LEFT OUTER JOIN DOCGCLIN ");
    sql.add("                 ON DOCGCCAB.NNUMDOC = DOCGCLIN.NNUMDOC AND DOCGCCAB.TPDOC = DOCGCLIN.TPDOCUM AND "
            "DOCGCCAB.SERIE = DOCGCLIN.SERIE AND DOCGCCAB.ANO = DOCGCLIN.ANO  ");
    std::string texto = std::move(sql).text();
    // whereVazio is used instead of empty() because joining only empty conditions leaves a CR LF;
    // a "WHERE" followed by that alone would be a syntax error.
    if (!whereVazio(where)) texto += "WHERE " + where;
    return texto;
}

std::shared_ptr<ado::Recordset> HlpDb_DocPesquisa(std::int16_t top, const std::string& where,
                                                  const ExtensoesPesquisa& extensoes) {
    return automation::withSource("Comandos::HlpDb_DocPesquisa", [&] {
        std::shared_ptr<ado::Recordset> recordset;
        bool ok = false;
        const auto dataAccess = DalComandos::GetDataAccess();
        if (!dataAccess) automation::raise(automation::errObjectNotSet);
        // The flag is not examined: the filling reports a recordset that did not come.
        dataAccess->AbrirRecordset("", sqlDocPesquisa(top, where, extensoes), recordset, -1, 0, ok);
        // Callers dereference the result directly, so a null recordset becomes an error here.
        if (!recordset) automation::raise(automation::errObjectNotSet);
        return recordset;
    });
}

}  // namespace lumarck::pesquisa
