/*
 * Builds the text of the two SELECTs that feed the load and production labels. Each builder copies
 * a fixed block of columns and joins, then appends a WHERE clause made from the criteria. The
 * label builder reads the answer by column name, so the AS names here must match what it asks for.
 * Text criteria pass through body before they go between quotes, and an empty list adds no
 * condition. Neither query has an ORDER BY, so the row order is left to the server.
 */
#include <array>
#include <string_view>

#include "lumarck/production/etiquetas.h"
#include "lumarck/queries/sql_text.h"

namespace lumarck::DalComandos::sql {
namespace {

using sqltext::body;
using sqltext::Lines;
using sqltext::number;

// A line with QUANT 0 answers QTDORIG, so it still gives labels. A null COLIS becomes 0, which
// loadLabelCount turns away. A null IDIOMA takes the ELSE branch and joins no ARTIDIOM row, so
// DESCRICAO is then ''.
constexpr std::array<std::string_view, 27> kCargaSelect{
    "SELECT       CL.NOME ",
    "            ,CB.MORADADSG ",
    "            ,CL.IDIOMA ",
    "            ,LN.[ARTIGO] ",
    "            ,LN.[DESCR] ",
    "            ,CASE ",
    "               WHEN LN.QUANT=0 THEN LN.QTDORIG ",
    "               ELSE LN.QUANT ",
    "             END                        AS QUANT ",
    "            ,UL.ACABAMENTONOME ",
    "            ,COALESCE(UL.COLIS,0) AS COLIS",
    "            ,UC.CONTRAMARCA             AS VNUMDOC ",
    "            ,CASE ",
    "                 WHEN CL.IDIOMA='PT' OR CL.IDIOMA='' THEN LN.DESCR ",
    "                 ELSE COALESCE(AI.DESCR,'') ",
    "             END                        AS DESCRICAO",
    "FROM        [dbo].[DOCGCLIN] LN ",
    "                LEFT OUTER JOIN DOCGCCAB AS CB ",
    "                    ON CB.TPDOC = LN.TPDOCUM AND CB.SERIE=LN.SERIE AND CB.NNUMDOC = LN.NNUMDOC AND "
    "CB.ANO= LN.ANO ",
    "                LEFT OUTER JOIN CLIENTES AS CL ",
    "                    ON CL.CODIGO = CB.TERCEIRO ",
    "                LEFT OUTER JOIN U_ZUL_VNDLIN UL ",
    "                    ON UL.TPDOCUM = LN.TPDOCUM AND UL.SERIE=LN.SERIE AND UL.NNUMDOC = LN.NNUMDOC AND "
    "UL.ANO= LN.ANO AND UL.NUMLINHA = LN.NUMLINHA ",
    "              LEFT OUTER JOIN U_ZUL_VNDCAB AS UC ",
    "                  ON UL.TPDOCUM = UC.TPDOC  AND UL.NNUMDOC = UC.NNUMDOC  AND UL.SERIE = UC.SERIE AND "
    "UL.ANO=UC.ANO ",
    "              LEFT OUTER JOIN ARTIDIOM AS AI ",
    "                  ON AI.ARTIGO = LN.ARTIGO  AND AI.IDIOMA = CL.IDIOMA ",
};

// Starts from U_ZUL_VNDLIN, so a line without a row there gives no production label. The join to
// LN is outer, but the WHERE conditions on LN drop the rows where it found nothing.
constexpr std::array<std::string_view, 25> kProducaoSelect{
    "SELECT     UL.[NNUMDOC]               AS NUMDOC ",
    "          ,UL.[OBSPT]                 AS OBSERVPT ",
    "          ,LN.[DATA]                  AS DTPRODUCAO ",
    "          ,UL.[ACABAMENTONOME]        AS ACABAMENTO ",
    "          ,AR.FAMILIA                 AS COLECCAO ",
    "          ,CASE ",
    "             WHEN LN.QUANT=0 THEN LN.QTDORIG ",
    "             ELSE LN.QUANT ",
    "           END                        AS QUANTIDADE ",
    "          ,LN.ARTIGO                  AS ARTCOD ",
    "          ,AR.NOME                    AS ARTNOME ",
    "          ,CB.TERCEIRO                AS CLICODIGO ",
    "          ,CL.NOME                    AS CLINOME ",
    "          ,UC.CONTRAMARCA             AS CONTRAMARCA ",
    "FROM      [U_ZUL_VNDLIN] AS UL ",
    "              LEFT OUTER JOIN DOCGCLIN AS LN ",
    "                  ON UL.TPDOCUM = LN.TPDOCUM AND UL.NNUMDOC = LN.NNUMDOC AND UL.SERIE = LN.SERIE AND "
    "UL.ANO=LN.ANO AND UL.NUMLINHA = LN.NUMLINHA ",
    "              LEFT OUTER JOIN DOCGCCAB AS CB ",
    "                  ON UL.TPDOCUM = CB.TPDOC  AND UL.NNUMDOC = CB.NNUMDOC  AND UL.SERIE = CB.SERIE AND "
    "UL.ANO=CB.ANO ",
    "              LEFT OUTER JOIN U_ZUL_VNDCAB AS UC ",
    "                  ON UL.TPDOCUM = UC.TPDOC  AND UL.NNUMDOC = UC.NNUMDOC  AND UL.SERIE = UC.SERIE AND "
    "UL.ANO=UC.ANO ",
    "              LEFT OUTER JOIN CLIENTES AS CL ",
    "                  ON CB.TERCEIRO = CL.CODIGO ",
    "              LEFT OUTER JOIN ARTIGOS  AS AR ",
    "                  ON LN.ARTIGO  = AR.CODIGO  ",
};

// Dates always; orders, treatments and articles when given. The last day ends at 23:59:50, as the
// labels always have.
std::string producaoFilters(const CriteriosEtiquetasProducao& c) {
    // Opens with AND because it follows the closed WHERE group of etiquetasProducao. Both ends are
    // included: a last-day line at 23:59:50 is in, one at 23:59:55 is out.
    std::string filters =
        " AND (LN.DATA>='" + body(c.desde) + " 00:00:00' AND LN.DATA<='" + body(c.ate) + " 23:59:50' )";
    // An empty list has to be skipped, since IN () is not valid SQL.
    if (!c.encomendas.empty())
        filters += " AND ( UL.NNUMDOC IN (" + sqltext::wholeNumberList(c.encomendas) + ") )";
    if (!c.tratamentos.empty())
        filters += " AND ( UL.TRATAMENTO IN (" + sqltext::wholeNumberList(c.tratamentos) + ") )";
    // Article codes are text, so they go in as quoted literals and not as whole numbers.
    if (!c.artigos.empty()) filters += " AND ( LN.ARTIGO IN (" + sqltext::literalList(c.artigos) + ") ) ";
    return filters;
}

}  // namespace

std::string etiquetasCarga(const CriteriosEtiquetasCarga& c) {
    Lines sql;
    // "AS DESCRICAO" ends without a blank, so the entries must not be glued straight onto the
    // FROM.
    for (auto line : kCargaSelect) sql.add(line);
    // The conditions look at the line and not at NVIAS of the document, so the lines of a
    // cancelled order still give labels.
    sql.add("WHERE LN.TPDOCUM='", body(c.tipo), "' AND LN.SERIE ='", body(c.serie),
            "' AND LN.ANO=", number(c.ano), " AND LN.TPLINHA=1 and LN.ARTIGO<>'' and LN.LINANU =0 ");
    if (!c.encomendas.empty())
        sql.add("AND ( LN.NNUMDOC IN (", sqltext::wholeNumberList(c.encomendas), ") ) ");
    // Calling text on the moved object gives up its content, so this must stay the last use of
    // sql.
    return std::move(sql).text();
}

std::string etiquetasProducao(const CriteriosEtiquetasProducao& c) {
    Lines sql;
    for (auto line : kProducaoSelect) sql.add(line);
    sql.add("WHERE     (UL.TPDOCUM='", body(c.tipo), "' AND UL.SERIE ='", body(c.serie),
            "' AND UL.ANO=", number(c.ano), " AND LN.TPLINHA=1 AND LN.ARTIGO<>'' AND LN.LINANU =0 )");
    sql.add("  ", producaoFilters(c), " ");
    return std::move(sql).text();
}

}  // namespace lumarck::DalComandos::sql
