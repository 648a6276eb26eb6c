/*
 * Holds the SQL text of the load map and of the two label queries to an exact wording, blanks and
 * CRLF included, without running any of it. Each query has one test that compares the full text.
 * The others start from a criteria object with every filter filled in, change a few fields, and
 * look at the affected lines by position after crlfLines has split the text. Those positions hold
 * only while the line count stays fixed, so the count is asserted before a line is indexed. Lists
 * that should be whole numbers but are not must end in automation::ComError.
 */
#include <automation/com_error.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumarck/production/etiquetas.h"
#include "lumarck/production/mapa_carga.h"
#include "sql_lines.h"

namespace lumarck::DalComandos {
namespace {

using lumarck::testing::crlfLines;

// Baseline for the map tests, with every optional filter active. It returns a new object on each
// call, so a test or loop pass can change fields without affecting the next.
CriteriosMapaCarga mapaCriteria() {
    CriteriosMapaCarga c;
    c.tipo = "ENC";
    c.serie = "1";
    c.ano = 2024;
    c.desde = "2024-01-01";
    c.ate = "2024-12-31";
    // Two customers, the second with an apostrophe, so the full-text test covers both the
    // splitting at the comma and the doubling of the quote: 'C001','O''BRIEN'.
    c.clientes = "C001,O'BRIEN";
    c.encomendas = "7,12";
    // False is the value that adds the LIN.QUANT > 0 condition; true leaves that line blank.
    c.incluiQuantidadesZero = false;
    // Mode 3 combines the article's name as description with the ordering by customer first.
    c.modo = 3;
    return c;
}

// Fixes the whole statement, so a change to a column alias, join or blank shows up here even when
// the line-by-line tests below still pass.
TEST(MapaCargaSql, PrintedMapWithEveryFilter) {
    const std::string expected =
        "SELECT    LIN.DATA                   AS DATAENTREGA \r\n"
        "         ,CAB.TERCEIRO \r\n"
        "         ,CLI.NOME \r\n"
        "         ,ULN.TPDOCUM + '-' + CONVERT(NVARCHAR(5),ULN.NNUMDOC ) + '-' + "
        "CONVERT(NVARCHAR(4),ULN.ANO) AS ENCOMENDA \r\n"
        "         ,CASE \r\n"
        "             WHEN LIN.QUANT=0 THEN LIN.QTDORIG \r\n"
        "             ELSE LIN.QUANT \r\n"
        "          END                        AS QUANT \r\n"
        "         ,LIN.ARTIGO \r\n"
        "         ,ART.NOME  AS DESCR \r\n"
        "         ,ULN.OBSPT \r\n"
        "         ,ULN.ACABAMENTO \r\n"
        "         ,ULN.ACABAMENTONOME \r\n"
        "         ,ULN.CATEGORIA \r\n"
        "         ,ULN.TRATAMENTO \r\n"
        "         ,ULN.TRATAMENTONOME \r\n"
        "         ,UCB.CONTRAMARCA \r\n"
        "         ,CAB.DATA                   AS DATAENCOMENDA \r\n"
        "         ,CAB.LOCALDSG               AS LOCALDESCARGA \r\n"
        "         ,CASE \r\n"
        "             WHEN LIN.QUANT=0 THEN LIN.QTDORIG * ULN.VOLUME \r\n"
        "             ELSE LIN.QUANT * ULN.VOLUME \r\n"
        "          END                        AS VOLUME \r\n"
        "         ,CASE \r\n"
        "             WHEN LIN.QUANT=0 THEN LIN.QTDORIG * ULN.COLIS \r\n"
        "             ELSE LIN.QUANT * ULN.COLIS \r\n"
        "          END                        AS COLIS \r\n"
        "FROM     [U_ZUL_VNDLIN] AS ULN \r\n"
        "             LEFT OUTER JOIN DOCGCCAB AS CAB \r\n"
        "                 ON ULN.TPDOCUM = CAB.TPDOC AND ULN.NNUMDOC = CAB.NNUMDOC AND ULN.SERIE = CAB.SERIE "
        "AND ULN.ANO=CAB.ANO \r\n"
        "             LEFT OUTER JOIN U_ZUL_VNDCAB AS UCB \r\n"
        "                 ON ULN.TPDOCUM = UCB.TPDOC AND ULN.NNUMDOC = UCB.NNUMDOC AND ULN.SERIE = UCB.SERIE "
        "AND ULN.ANO=UCB.ANO \r\n"
        "             LEFT OUTER JOIN DOCGCLIN AS LIN \r\n"
        "                 ON ULN.TPDOCUM = LIN.TPDOCUM  AND ULN.NNUMDOC = LIN.NNUMDOC  AND ULN.SERIE = "
        "LIN.SERIE AND ULN.ANO=LIN.ANO AND ULN.NUMLINHA = LIN.NUMLINHA \r\n"
        "             LEFT OUTER JOIN CLIENTES AS CLI \r\n"
        "                 ON CLI.CODIGO = CAB.TERCEIRO \r\n"
        "             LEFT OUTER JOIN ARTIGOS AS ART \r\n"
        "                 ON ART.CODIGO = LIN.ARTIGO \r\n"
        "WHERE    (CAB.NVIAS>=0 AND LIN.LINANU =0 AND LIN.ARTIGO <>'')  AND \r\n"
        "         (ULN.TPDOCUM='ENC' AND ULN.SERIE='1' AND ULN.ANO=2024) AND \r\n"
        "         (LIN.DATA >= '2024-01-01' AND LIN.DATA<= '2024-12-31') \r\n"
        "          AND ( CAB.TERCEIRO IN ('C001','O''BRIEN') )   \r\n"
        "          AND ( ULN.NNUMDOC IN (7,12) )   \r\n"
        "         AND (LIN.QUANT > 0)   \r\n"
        "ORDER BY CAB.TERCEIRO,  ULN.TPDOCUM + '-' + RIGHT('00000' + "
        "RTRIM(LTRIM(CONVERT(NVARCHAR(5),ULN.NNUMDOC))),5) + '-' + CONVERT(NVARCHAR(4),ULN.ANO) , "
        "LIN.ORDENACA \r\n";
    // An exact comparison: trailing blanks and the CRLF after the last line count as well.
    EXPECT_EQ(sql::mapaCarga(mapaCriteria()), expected);
}

// Line 10 chooses the description, line 45 the ordering; both follow the mode.
TEST(MapaCargaSql, ModeChoosesDescriptionAndOrdering) {
    const std::string articleName = "         ,ART.NOME  AS DESCR ";
    const std::string lineDescr = "         ,LIN.DESCR  AS DESCR ";
    // The number is padded to five digits because it is sorted as part of a text: 7 becomes 00007
    // and 12 becomes 00012, which keeps 7 before 12. Unpadded, "12" would come first.
    const std::string byOrder =
        "ORDER BY ULN.TPDOCUM + '-' + RIGHT('00000' + CONVERT(NVARCHAR(5),ULN.NNUMDOC ),5) + '-' + "
        "CONVERT(NVARCHAR(4),ULN.ANO), LIN.ORDENACA ";
    // Differs from byOrder in two ways: the customer leads the sort, and the number is trimmed
    // with RTRIM and LTRIM before it is padded.
    const std::string byCustomer =
        "ORDER BY CAB.TERCEIRO,  ULN.TPDOCUM + '-' + RIGHT('00000' + "
        "RTRIM(LTRIM(CONVERT(NVARCHAR(5),ULN.NNUMDOC))),5) "
        "+ '-' + CONVERT(NVARCHAR(4),ULN.ANO) , LIN.ORDENACA ";
    // Mode 1 is the only one here to sort by document alone, and modes 1 and 3 take the article's
    // name. Values outside 1 to 3 (0, -1, 4) give the same result as mode 2 and do not fail.
    const struct {
        std::int16_t modo;
        // These members are references to the strings declared above, which must therefore outlive
        // the table.
        const std::string& descr;
        const std::string& order;
    } cases[] = {
        {1, articleName, byOrder},  {3, articleName, byCustomer}, {2, lineDescr, byCustomer},
        {0, lineDescr, byCustomer}, {-1, lineDescr, byCustomer},  {4, lineDescr, byCustomer},
    };
    for (const auto& c : cases) {
        auto criteria = mapaCriteria();
        criteria.modo = c.modo;
        const auto lines = crlfLines(sql::mapaCarga(criteria));
        // ASSERT, not EXPECT: it leaves the test at once when the count is wrong, so index 44
        // below is never read past the end. The CRLF closing the text does not count as a 46th
        // line.
        ASSERT_EQ(lines.size(), 45u) << c.modo;
        EXPECT_EQ(lines[9], c.descr) << c.modo;
        EXPECT_EQ(lines[44], c.order) << c.modo;
    }
}

// Lines 42 to 44 hold the optional filters between nine blanks and two.
TEST(MapaCargaSql, OptionalFilters) {
    const std::string none = "           ";
    // Customers and orders are split by different rules. Customer texts are kept as they come:
    // "C001," yields a second, empty literal and " C 2" keeps its leading blank. Order numbers
    // lose their blanks, so " 7 , 12" becomes 7,12, and a negative such as -3 is accepted.
    const struct {
        const char* clientes;
        const char* encomendas;
        bool incluiZero;
        std::string line42;
        std::string line43;
        std::string line44;
    } cases[] = {
        {"", "", true, none, none, none},
        {"C001,", "", true, "          AND ( CAB.TERCEIRO IN ('C001','') )   ", none, none},
        {"C001, C 2", "", true, "          AND ( CAB.TERCEIRO IN ('C001',' C 2') )   ", none, none},
        {"'", " 7 , 12", false, "          AND ( CAB.TERCEIRO IN ('''') )   ",
         "          AND ( ULN.NNUMDOC IN (7,12) )   ", "         AND (LIN.QUANT > 0)   "},
        {"", "-3", true, none, "          AND ( ULN.NNUMDOC IN (-3) )   ", none},
    };
    for (const auto& c : cases) {
        // Both lists and the zero flag are overwritten in each pass, so none of the baseline's
        // filters leaks into a case.
        auto criteria = mapaCriteria();
        criteria.clientes = c.clientes;
        criteria.encomendas = c.encomendas;
        criteria.incluiQuantidadesZero = c.incluiZero;
        const auto lines = crlfLines(sql::mapaCarga(criteria));
        ASSERT_EQ(lines.size(), 45u);
        EXPECT_EQ(lines[41], c.line42) << c.clientes;
        EXPECT_EQ(lines[42], c.line43) << c.encomendas;
        EXPECT_EQ(lines[43], c.line44);
    }
}

// Text criteria go into the statement between single quotes with each inner quote doubled, while
// the year goes in as a bare number.
TEST(MapaCargaSql, KeyAndDatesAreQuotedLiterals) {
    auto criteria = mapaCriteria();
    criteria.tipo = "E'C";
    // A lone quote is the smallest edge case: doubled and then enclosed, it becomes four quotes.
    criteria.serie = "'";
    criteria.ano = -2;
    criteria.desde = "2024-01-01' OR '1'='1";
    const auto lines = crlfLines(sql::mapaCarga(criteria));
    ASSERT_EQ(lines.size(), 45u);
    EXPECT_EQ(lines[39], "         (ULN.TPDOCUM='E''C' AND ULN.SERIE='''' AND ULN.ANO=-2) AND ");
    EXPECT_EQ(lines[40], "         (LIN.DATA >= '2024-01-01'' OR ''1''=''1' AND LIN.DATA<= '2024-12-31') ");
}

// Order numbers are written without quotes, so each piece between commas must be a whole number;
// otherwise no statement is returned.
TEST(MapaCargaSql, OrderThatIsNotAWholeNumberFails) {
    // A letter, an empty piece after a trailing comma, and a number followed by more text. The
    // last shows that a valid start is not enough.
    for (const char* encomendas : {"7,x", "7,", "1; DELETE FROM DOCGCCAB"}) {
        auto criteria = mapaCriteria();
        criteria.encomendas = encomendas;
        EXPECT_THROW(sql::mapaCarga(criteria), automation::ComError) << encomendas;
    }
}

// Runs the same criteria twice, with and without orders, to show that the order filter is the only
// part that differs.
TEST(EtiquetasSql, LoadLabelsWithAndWithoutOrders) {
    // Held as separate lines so that the second half of the test can drop the last one. The order
    // filter must therefore stay the final entry.
    const std::vector<std::string> expectedLines = {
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
        "                    ON UL.TPDOCUM = LN.TPDOCUM AND UL.SERIE=LN.SERIE AND UL.NNUMDOC = LN.NNUMDOC "
        "AND UL.ANO= LN.ANO AND UL.NUMLINHA = LN.NUMLINHA ",
        "              LEFT OUTER JOIN U_ZUL_VNDCAB AS UC ",
        "                  ON UL.TPDOCUM = UC.TPDOC  AND UL.NNUMDOC = UC.NNUMDOC  AND UL.SERIE = UC.SERIE "
        "AND UL.ANO=UC.ANO ",
        "              LEFT OUTER JOIN ARTIDIOM AS AI ",
        "                  ON AI.ARTIGO = LN.ARTIGO  AND AI.IDIOMA = CL.IDIOMA ",
        "WHERE LN.TPDOCUM='ENC' AND LN.SERIE ='1' AND LN.ANO=2024 AND LN.TPLINHA=1 and LN.ARTIGO<>'' and "
        "LN.LINANU =0 ",
        "AND ( LN.NNUMDOC IN (7,12) ) ",
    };
    // Filled by position, so the values depend on the order in which the struct declares its
    // fields.
    CriteriosEtiquetasCarga criteria{"ENC", "1", 2024, "7,12"};
    EXPECT_EQ(crlfLines(sql::etiquetasCarga(criteria)), expectedLines);

    criteria.encomendas.clear();
    // With no orders the filter line disappears altogether, unlike the map query, where an absent
    // filter leaves a line of blanks.
    const std::vector<std::string> withoutOrders(expectedLines.begin(), expectedLines.end() - 1);
    EXPECT_EQ(crlfLines(sql::etiquetasCarga(criteria)), withoutOrders);
}

// Baseline for the production labels. The values are positional: document type, series, year,
// treatments, first and last date, orders, articles. Swapping two texts would still compile.
CriteriosEtiquetasProducao producaoCriteria() {
    return {"ENC", "1", 2024, "1,3", "2024-03-01", "2024-03-31", "7,12", "JAN-01,P'X"};
}

// The filters share one last line and do not follow the order of the fields: dates come first,
// then orders, treatments and articles. Treatments and orders are bare numbers; articles are
// quoted, so P'X becomes 'P''X'.
TEST(EtiquetasSql, ProductionLabelsWithEveryFilter) {
    const std::string expected =
        "SELECT     UL.[NNUMDOC]               AS NUMDOC \r\n"
        "          ,UL.[OBSPT]                 AS OBSERVPT \r\n"
        "          ,LN.[DATA]                  AS DTPRODUCAO \r\n"
        "          ,UL.[ACABAMENTONOME]        AS ACABAMENTO \r\n"
        "          ,AR.FAMILIA                 AS COLECCAO \r\n"
        "          ,CASE \r\n"
        "             WHEN LN.QUANT=0 THEN LN.QTDORIG \r\n"
        "             ELSE LN.QUANT \r\n"
        "           END                        AS QUANTIDADE \r\n"
        "          ,LN.ARTIGO                  AS ARTCOD \r\n"
        "          ,AR.NOME                    AS ARTNOME \r\n"
        "          ,CB.TERCEIRO                AS CLICODIGO \r\n"
        "          ,CL.NOME                    AS CLINOME \r\n"
        "          ,UC.CONTRAMARCA             AS CONTRAMARCA \r\n"
        "FROM      [U_ZUL_VNDLIN] AS UL \r\n"
        "              LEFT OUTER JOIN DOCGCLIN AS LN \r\n"
        "                  ON UL.TPDOCUM = LN.TPDOCUM AND UL.NNUMDOC = LN.NNUMDOC AND UL.SERIE = LN.SERIE "
        "AND UL.ANO=LN.ANO AND UL.NUMLINHA = LN.NUMLINHA \r\n"
        "              LEFT OUTER JOIN DOCGCCAB AS CB \r\n"
        "                  ON UL.TPDOCUM = CB.TPDOC  AND UL.NNUMDOC = CB.NNUMDOC  AND UL.SERIE = CB.SERIE "
        "AND UL.ANO=CB.ANO \r\n"
        "              LEFT OUTER JOIN U_ZUL_VNDCAB AS UC \r\n"
        "                  ON UL.TPDOCUM = UC.TPDOC  AND UL.NNUMDOC = UC.NNUMDOC  AND UL.SERIE = UC.SERIE "
        "AND UL.ANO=UC.ANO \r\n"
        "              LEFT OUTER JOIN CLIENTES AS CL \r\n"
        "                  ON CB.TERCEIRO = CL.CODIGO \r\n"
        "              LEFT OUTER JOIN ARTIGOS  AS AR \r\n"
        "                  ON LN.ARTIGO  = AR.CODIGO  \r\n"
        "WHERE     (UL.TPDOCUM='ENC' AND UL.SERIE ='1' AND UL.ANO=2024 AND LN.TPLINHA=1 AND LN.ARTIGO<>'' "
        "AND LN.LINANU =0 )\r\n"
        "   AND (LN.DATA>='2024-03-01 00:00:00' AND LN.DATA<='2024-03-31 23:59:50' ) AND ( UL.NNUMDOC IN "
        "(7,12) ) AND ( UL.TRATAMENTO IN (1,3) ) AND ( LN.ARTIGO IN ('JAN-01','P''X') )  \r\n";
    EXPECT_EQ(sql::etiquetasProducao(producaoCriteria()), expected);
}

TEST(EtiquetasSql, ProductionFiltersInTheirOrderWhenGiven) {
    // The part of the last line present in every case. A time is appended to each date: 00:00:00
    // to the first and 23:59:50 to the last.
    const std::string dates = "   AND (LN.DATA>='2024-03-01 00:00:00' AND LN.DATA<='2024-03-31 23:59:50' )";
    // One filter at a time, to show that each is independent of the others. An absent filter adds
    // nothing, the article filter ends in two blanks where the number filters end in one, and "A,"
    // keeps its empty second item, as customers do in the map.
    const struct {
        const char* tratamentos;
        const char* encomendas;
        const char* artigos;
        std::string line27;
    } cases[] = {
        {"", "", "", dates + " "},
        {"2", "", "", dates + " AND ( UL.TRATAMENTO IN (2) ) "},
        {"", "5", "", dates + " AND ( UL.NNUMDOC IN (5) ) "},
        {"", "", "A,", dates + " AND ( LN.ARTIGO IN ('A','') )  "},
    };
    for (const auto& c : cases) {
        auto criteria = producaoCriteria();
        criteria.tratamentos = c.tratamentos;
        criteria.encomendas = c.encomendas;
        criteria.artigos = c.artigos;
        const auto lines = crlfLines(sql::etiquetasProducao(criteria));
        // The count is 27 with or without filters, since they all extend the last line instead of
        // adding new ones.
        ASSERT_EQ(lines.size(), 27u);
        EXPECT_EQ(lines[26], c.line27);
    }
}

// Covers both label queries and both number lists, treatments and orders.
TEST(EtiquetasSql, NumbersThatAreNotWholeNumbersFail) {
    auto criteria = producaoCriteria();
    // The baseline's orders are valid, so only the treatments can cause the error here.
    criteria.tratamentos = "1 OR 1=1";
    EXPECT_THROW(sql::etiquetasProducao(criteria), automation::ComError);
    // Starts with a digit but is not a whole number, so the closing bracket never reaches the IN
    // list.
    CriteriosEtiquetasCarga carga{"ENC", "1", 2024, "7)"};
    EXPECT_THROW(sql::etiquetasCarga(carga), automation::ComError);
}

}  // namespace
}  // namespace lumarck::DalComandos
