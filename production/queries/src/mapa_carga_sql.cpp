/*
 * Builds the SELECT of the production-and-load map from two fixed blocks and the criteria. The
 * description column goes between the blocks because its source depends on the mode, and the same
 * mode picks the ORDER BY. The second block ends with an open AND, so the document condition has
 * to come right after it. The optional filters follow, each bringing its own AND or adding
 * nothing, and the sort comes last.
 */
#include <array>
#include <string_view>

#include "lumarck/production/mapa_carga.h"
#include "lumarck/queries/sql_text.h"

namespace lumarck::DalComandos::sql {
namespace {

using sqltext::body;
using sqltext::Lines;

// ENCOMENDA joins type, number and year, with the number unpadded: order 7 reads ENC-7- and the
// year. The sort keys pad it instead.
constexpr std::array<std::string_view, 9> kColumnsBeforeDescr{
    "SELECT    LIN.DATA                   AS DATAENTREGA ",
    "         ,CAB.TERCEIRO ",
    "         ,CLI.NOME ",
    "         ,ULN.TPDOCUM + '-' + CONVERT(NVARCHAR(5),ULN.NNUMDOC ) + '-' + CONVERT(NVARCHAR(4),ULN.ANO) AS "
    "ENCOMENDA ",
    "         ,CASE ",
    "             WHEN LIN.QUANT=0 THEN LIN.QTDORIG ",
    "             ELSE LIN.QUANT ",
    "          END                        AS QUANT ",
    "         ,LIN.ARTIGO ",
};

// The columns must keep the order of RegistoMapaCarga. VOLUME and COLIS are totals of the line: 4
// units at 0.12 give 0.48, and a null factor gives null. The WHERE conditions on CAB and LIN also
// drop rows for which those outer joins found nothing.
constexpr std::array<std::string_view, 29> kColumnsAfterDescrToWhere{
    "         ,ULN.OBSPT ",
    "         ,ULN.ACABAMENTO ",
    "         ,ULN.ACABAMENTONOME ",
    "         ,ULN.CATEGORIA ",
    "         ,ULN.TRATAMENTO ",
    "         ,ULN.TRATAMENTONOME ",
    "         ,UCB.CONTRAMARCA ",
    "         ,CAB.DATA                   AS DATAENCOMENDA ",
    "         ,CAB.LOCALDSG               AS LOCALDESCARGA ",
    "         ,CASE ",
    "             WHEN LIN.QUANT=0 THEN LIN.QTDORIG * ULN.VOLUME ",
    "             ELSE LIN.QUANT * ULN.VOLUME ",
    "          END                        AS VOLUME ",
    "         ,CASE ",
    "             WHEN LIN.QUANT=0 THEN LIN.QTDORIG * ULN.COLIS ",
    "             ELSE LIN.QUANT * ULN.COLIS ",
    "          END                        AS COLIS ",
    "FROM     [U_ZUL_VNDLIN] AS ULN ",
    "             LEFT OUTER JOIN DOCGCCAB AS CAB ",
    "                 ON ULN.TPDOCUM = CAB.TPDOC AND ULN.NNUMDOC = CAB.NNUMDOC AND ULN.SERIE = CAB.SERIE AND "
    "ULN.ANO=CAB.ANO ",
    "             LEFT OUTER JOIN U_ZUL_VNDCAB AS UCB ",
    "                 ON ULN.TPDOCUM = UCB.TPDOC AND ULN.NNUMDOC = UCB.NNUMDOC AND ULN.SERIE = UCB.SERIE AND "
    "ULN.ANO=UCB.ANO ",
    "             LEFT OUTER JOIN DOCGCLIN AS LIN ",
    "                 ON ULN.TPDOCUM = LIN.TPDOCUM  AND ULN.NNUMDOC = LIN.NNUMDOC  AND ULN.SERIE = LIN.SERIE "
    "AND ULN.ANO=LIN.ANO AND ULN.NUMLINHA = LIN.NUMLINHA ",
    "             LEFT OUTER JOIN CLIENTES AS CLI ",
    "                 ON CLI.CODIGO = CAB.TERCEIRO ",
    "             LEFT OUTER JOIN ARTIGOS AS ART ",
    "                 ON ART.CODIGO = LIN.ARTIGO ",
    "WHERE    (CAB.NVIAS>=0 AND LIN.LINANU =0 AND LIN.ARTIGO <>'')  AND ",
};

// Modes 1 (the export grid) and 3 (the printed map) show the article's name.
bool showsArticleName(std::int16_t modo) { return modo == 1 || modo == 3; }

// No customers chosen means no condition, which keeps them all.
std::string customerFilter(std::string_view clientes) {
    if (clientes.empty()) return {};
    return " AND ( CAB.TERCEIRO IN (" + sqltext::literalList(clientes) + ") ) ";
}

std::string orderFilter(std::string_view encomendas) {
    if (encomendas.empty()) return {};
    return " AND ( ULN.NNUMDOC IN (" + sqltext::wholeNumberList(encomendas) + ") ) ";
}

// Without the flag the QTDORIG fallback never shows, since lines with QUANT 0 are filtered out.
// With it, QUANT is not tested at all.
std::string_view quantityFilter(bool incluiQuantidadesZero) {
    return incluiQuantidadesZero ? "" : "AND (LIN.QUANT > 0) ";
}

// Mode 1 lists the orders in number order; the other modes group them by customer first.
std::string_view orderBy(std::int16_t modo) {
    // The number is padded to five digits because the key is text: 00002 sorts before 00010,
    // whereas 10 would come before 2. ORDENACA then orders the lines within an order.
    if (modo == 1) {
        return "ORDER BY ULN.TPDOCUM + '-' + RIGHT('00000' + CONVERT(NVARCHAR(5),ULN.NNUMDOC ),5) + '-' + "
               "CONVERT(NVARCHAR(4),ULN.ANO), LIN.ORDENACA ";
    }
    return "ORDER BY CAB.TERCEIRO,  ULN.TPDOCUM + '-' + RIGHT('00000' + "
           "RTRIM(LTRIM(CONVERT(NVARCHAR(5),ULN.NNUMDOC))),5) "
           "+ '-' + CONVERT(NVARCHAR(4),ULN.ANO) , LIN.ORDENACA ";
}

}  // namespace

std::string mapaCarga(const CriteriosMapaCarga& c) {
    Lines sql;
    for (auto line : kColumnsBeforeDescr) sql.add(line);
    // DESCR has to be the seventh column, as RegistoMapaCarga has it.
    sql.add(showsArticleName(c.modo) ? "         ,ART.NOME  AS DESCR " : "         ,LIN.DESCR  AS DESCR ");
    for (auto line : kColumnsAfterDescrToWhere) sql.add(line);
    sql.add("         (ULN.TPDOCUM='", body(c.tipo), "' AND ULN.SERIE='", body(c.serie),
            "' AND ULN.ANO=", sqltext::number(c.ano), ") AND ");
    // ate has no time, so it stands for midnight at the start of the last day, and a line later
    // that day is left out.
    sql.add("         (LIN.DATA >= '", body(c.desde), "' AND LIN.DATA<= '", body(c.ate), "') ");
    sql.add("         ", customerFilter(c.clientes), "  ");
    sql.add("         ", orderFilter(c.encomendas), "  ");
    sql.add("         ", quantityFilter(c.incluiQuantidadesZero), "  ");
    sql.add(orderBy(c.modo));
    return std::move(sql).text();
}

}  // namespace lumarck::DalComandos::sql
