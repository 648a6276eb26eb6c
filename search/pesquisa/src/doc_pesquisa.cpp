#include "lumarck/search/doc_pesquisa.h"

#include "automation/com_error.h"
#include "lumarck/queries/dal_comandos.h"
#include "lumarck/queries/sql_text.h"
#include "lumarck/search/condicoes.h"

namespace lumarck::pesquisa {
namespace {

// Each line of the statement as one text.
// clang-format off
constexpr std::string_view kTopoAntes = "SELECT  DISTINCT TOP (";
constexpr std::string_view kTopoDepois = ")  DOCGCCAB.DATA, DOCGCCAB.TPDOC, DOCGCCAB.SERIE, DOCGCCAB.NNUMDOC, DOCGCCAB.TERCEIRO, DOCGCCAB.ANO ";
constexpr std::string_view kSemTopo = "SELECT  DISTINCT  DOCGCCAB.DATA, DOCGCCAB.TPDOC, DOCGCCAB.SERIE, DOCGCCAB.NNUMDOC, DOCGCCAB.TERCEIRO, DOCGCCAB.ANO ";
constexpr std::string_view kTerceiro = "           ,CASE WHEN TPTERC= 2 THEN C.NOME  WHEN TPTERC= 1 THEN F.NOME ELSE '' END AS TERCEIRONOME, DOCGCCAB.TOTDOC ";
constexpr std::string_view kJuntaLinhasExt = "ON DOCGCCAB.TPDOC = U_ZUL_VNDLIN.TPDOCUM AND DOCGCCAB.NNUMDOC = U_ZUL_VNDLIN.NNUMDOC AND DOCGCCAB.SERIE = U_ZUL_VNDLIN.SERIE AND DOCGCCAB.ANO = U_ZUL_VNDLIN.ANO";
constexpr std::string_view kJuntaCabExt = "                 ON DOCGCCAB.TPDOC = U_ZUL_VNDCAB.TPDOC AND DOCGCCAB.NNUMDOC = U_ZUL_VNDCAB.NNUMDOC AND DOCGCCAB.SERIE = U_ZUL_VNDCAB.SERIE AND DOCGCCAB.ANO = U_ZUL_VNDCAB.ANO ";
constexpr std::string_view kJuntaLinhas = "                 ON DOCGCCAB.NNUMDOC = DOCGCLIN.NNUMDOC AND DOCGCCAB.TPDOC = DOCGCLIN.TPDOCUM AND DOCGCCAB.SERIE = DOCGCLIN.SERIE AND DOCGCCAB.ANO = DOCGCLIN.ANO  ";
// clang-format on

}  // namespace

std::string sqlDocPesquisa(std::int16_t top, const std::string& where, const ExtensoesPesquisa& extensoes) {
    sqltext::Lines sql;
    if (top != 0)
        sql.add(kTopoAntes, sqltext::number(top), kTopoDepois);
    else
        sql.add(kSemTopo);
    sql.add(kTerceiro);
    sql.add("FROM       [DOCGCCAB] ");
    sql.add("             LEFT OUTER JOIN CLIENTES AS C  ");
    sql.add("                 ON C.CODIGO = TERCEIRO  ");
    sql.add("             LEFT OUTER JOIN FORNEC AS F  ");
    sql.add("                 ON F.CODIGO = TERCEIRO  ");
    if (extensoes.linhasVendas) {
        sql.add("             LEFT OUTER JOIN U_ZUL_VNDLIN ");
        sql.add(std::string(17, ' '), kJuntaLinhasExt, "  ");
    }
    if (extensoes.cabecalhoVendas) {
        sql.add("             LEFT OUTER JOIN U_ZUL_VNDCAB  ");
        sql.add(kJuntaCabExt);
    }
    sql.add("             LEFT OUTER JOIN DOCGCLIN ");
    sql.add(kJuntaLinhas);
    std::string texto = std::move(sql).text();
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
        if (!recordset) automation::raise(automation::errObjectNotSet);
        return recordset;
    });
}

}  // namespace lumarck::pesquisa
