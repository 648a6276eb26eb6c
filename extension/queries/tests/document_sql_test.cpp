/*
 * Compares SQL texts character by character with the ones the query module must send; no database
 * is opened. The document texts run as one parameterised suite, in which each GoldenCase holds a
 * function that builds a text and the text it must equal. The master-table tests walk their own
 * lists of cases through sql::tabelaMestre, and the last test checks which table names
 * sql::isTableName lets through.
 */
#include "lumarck/queries/document_sql.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "lumarck/queries/master_sql.h"

namespace lumarck::DalComandos {
namespace {

// The plain key has no quote and no sign, so the texts built from it show the layout alone.
const ChaveDocumento kEncomenda{"ENC", 7, "1", 2024};
// Both text fields hold a quote and both numbers are negative: G'I must come out as 'G''I' and A'1
// as 'A''1', while -15 and -1 stand without quotes. A builder that forgets the doubling in one
// field passes with kEncomenda and fails here.
const ChaveDocumento kAspas{"G'I", -15, "A'1", -1};

// The text is kept as a function so that it is built inside the test body, not while the suite is
// being registered; an error thrown by a builder then fails that one case.
struct GoldenCase {
    const char* name;
    std::function<std::string()> build;
    std::string expected;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// GoldenCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class DocumentSqlGolden : public ::testing::TestWithParam<GoldenCase> {};

// Equality is exact, so blanks and line ends count: ORDOC<>'' is followed at once by CR LF, while
// the FROM line above it has a blank first.
TEST_P(DocumentSqlGolden, MatchesTheTextSent) { EXPECT_EQ(GetParam().build(), GetParam().expected); }

// Header tables are filtered by TPDOC, line tables by TPDOCUM. docGcLin adds LINANU = 0, while
// docGcLinTodas leaves it out and keeps two blanks before the CR LF. docGcCabExt and docGcLinExt
// put the table name in as given, with or without brackets. The lambda at the end makes each
// case's name part of the test's name, so names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Queries, DocumentSqlGolden,
    ::testing::Values(
        GoldenCase{"DocGcCab", [] { return sql::docGcCab(kEncomenda); },
                   "SELECT     * \r\n"
                   "FROM       [DOCGCCAB] \r\n"
                   "WHERE      TPDOC='ENC' AND NNUMDOC=7 AND SERIE ='1' AND ANO =2024 \r\n"},
        GoldenCase{"DocGcCabExt", [] { return sql::docGcCabExt("U_ZUL_VNDCAB", kEncomenda); },
                   "SELECT     * \r\n"
                   "FROM       U_ZUL_VNDCAB \r\n"
                   "WHERE      TPDOC='ENC' AND NNUMDOC=7 AND SERIE ='1' AND ANO =2024 \r\n"},
        GoldenCase{"DocGcCabExtGet", [] { return sql::docGcCabExtGet(kEncomenda); },
                   "SELECT     * \r\n"
                   "FROM       [U_ZUL_VNDCAB] \r\n"
                   "WHERE      TPDOC='ENC' AND NNUMDOC=7 AND SERIE ='1' AND ANO =2024 \r\n"},
        GoldenCase{"DocGcLin", [] { return sql::docGcLin(kEncomenda); },
                   "SELECT     * \r\n"
                   "FROM       [DOCGCLIN] \r\n"
                   "WHERE      TPDOCUM='ENC' AND NNUMDOC=7 AND SERIE ='1' AND ANO =2024 AND LINANU = 0 \r\n"
                   "ORDER BY   ORDENACA \r\n"},
        GoldenCase{"DocGcLinTodas", [] { return sql::docGcLinTodas(kEncomenda); },
                   "SELECT     * \r\n"
                   "FROM       [DOCGCLIN] \r\n"
                   "WHERE      TPDOCUM='ENC' AND NNUMDOC=7 AND SERIE ='1' AND ANO =2024  \r\n"
                   "ORDER BY   ORDENACA \r\n"},
        GoldenCase{"DocGcLinExt", [] { return sql::docGcLinExt("[U_ZUL_VNDLIN]", kEncomenda); },
                   "SELECT     * \r\n"
                   "FROM       [U_ZUL_VNDLIN] \r\n"
                   "WHERE      TPDOCUM='ENC' AND NNUMDOC=7 AND SERIE ='1' AND ANO =2024 \r\n"},
        GoldenCase{"DocGcLinExtGet", [] { return sql::docGcLinExtGet(kEncomenda); },
                   "SELECT     * \r\n"
                   "FROM       [U_ZUL_VNDLIN] \r\n"
                   "WHERE      TPDOCUM='ENC' AND NNUMDOC=7 AND SERIE ='1' AND ANO =2024 \r\n"},
        GoldenCase{
            "DocGcLinOriginaisUsados", [] { return sql::docGcLinOriginaisUsados(kEncomenda); },
            "SELECT     DISTINCT ORDOC, ORSERIE, ORNUM, ORANO \r\n"
            "FROM       [DOCGCLIN] AS A \r\n"
            "WHERE      A.TPDOCUM='ENC' AND A.NNUMDOC=7 AND A.SERIE ='1' AND A.ANO =2024 AND A.LINANU = 0 "
            "AND ORDOC<>''\r\n"
            "ORDER BY   ORDOC, ORSERIE, ORNUM, ORANO \r\n"},
        GoldenCase{"SetContraMarca",
                   [] { return sql::docGcLinExtSetContraMarcaOriginais(kEncomenda, "OBRA 12"); },
                   "UPDATE       [U_ZUL_VNDLIN]\r\n"
                   "SET          [CONTRAMARCA] = 'OBRA 12' \r\n"
                   "WHERE        TPDOCUM='ENC' AND NNUMDOC=7 AND SERIE ='1' AND ANO =2024  \r\n"},
        // Quotes doubled in every text value, negative numbers as "-" and digits.
        GoldenCase{"DocGcCabQuotesAndNegatives", [] { return sql::docGcCab(kAspas); },
                   "SELECT     * \r\n"
                   "FROM       [DOCGCCAB] \r\n"
                   "WHERE      TPDOC='G''I' AND NNUMDOC=-15 AND SERIE ='A''1' AND ANO =-1 \r\n"},
        GoldenCase{
            "DocGcLinQuotesAndNegatives", [] { return sql::docGcLin(kAspas); },
            "SELECT     * \r\n"
            "FROM       [DOCGCLIN] \r\n"
            "WHERE      TPDOCUM='G''I' AND NNUMDOC=-15 AND SERIE ='A''1' AND ANO =-1 AND LINANU = 0 \r\n"
            "ORDER BY   ORDENACA \r\n"},
        GoldenCase{"OriginaisUsadosQuotesAndNegatives", [] { return sql::docGcLinOriginaisUsados(kAspas); },
                   "SELECT     DISTINCT ORDOC, ORSERIE, ORNUM, ORANO \r\n"
                   "FROM       [DOCGCLIN] AS A \r\n"
                   "WHERE      A.TPDOCUM='G''I' AND A.NNUMDOC=-15 AND A.SERIE ='A''1' AND A.ANO =-1 "
                   "AND A.LINANU = 0 AND ORDOC<>''\r\n"
                   "ORDER BY   ORDOC, ORSERIE, ORNUM, ORANO \r\n"},
        GoldenCase{"SetContraMarcaQuotes",
                   [] { return sql::docGcLinExtSetContraMarcaOriginais(kAspas, "D'Ávila ''"); },
                   "UPDATE       [U_ZUL_VNDLIN]\r\n"
                   "SET          [CONTRAMARCA] = 'D''Ávila ''''' \r\n"
                   "WHERE        TPDOCUM='G''I' AND NNUMDOC=-15 AND SERIE ='A''1' AND ANO =-1  \r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct MasterCase {
    TabelaMestre tabela;
    const char* funcao;
    const char* from;
};

// Every reader: its name for the error source and its FROM piece exactly as sent.
TEST(MasterSql, EveryReaderHasItsNameAndTable) {
    // With condition and ordering both empty, nothing may follow the table: Artigos gives "SELECT
    // * FROM     ARTIGOS ", final blank included. The list is written by hand, so a new
    // TabelaMestre value needs its own row.
    const MasterCase cases[] = {
        {TabelaMestre::Artigos, "HlpDb_ArtigosGet", "FROM     ARTIGOS "},
        {TabelaMestre::TiposDocumentos, "HlpDb_TiposDocumentosGet", "FROM     TPDOC "},
        {TabelaMestre::Sectores, "HlpDb_SectoresGet", "FROM     SECTORES "},
        {TabelaMestre::Series, "HlpDb_SeriesGet", "FROM     NOMSERIE "},
        {TabelaMestre::ModosExpedicao, "HlpDb_ModosExpedicaoGet", "FROM     [EXPEDIR] "},
        {TabelaMestre::Moradas, "HlpDb_MoradasGet", "FROM     [MORADAS] "},
        {TabelaMestre::CodPostal, "HlpDb_CodPostalGet", "FROM     [CODPOST] "},
        {TabelaMestre::Pais, "HlpDb_PaisGet", "FROM     [PAISES] "},
        {TabelaMestre::Clientes, "HlpDb_ClientesGet", "FROM     CLIENTES "},
        {TabelaMestre::Fornecedores, "HlpDb_FornecedoresGet", "FROM     FORNEC "},
        {TabelaMestre::Acabamentos, "HlpDb_AcabamentosGenericQueryGet", "FROM     U_ZUL_ACABAMENTOS "},
        {TabelaMestre::Tratamentos, "HlpDb_TratamentoGenericQueryGet", "FROM     U_ZUL_TRATAMENTOS "},
        {TabelaMestre::Categorias, "HlpDb_CategoriasGenericQueryGet", "FROM     U_ZUL_CATEGORIAS "},
        {TabelaMestre::ArtigosExtensao, "HlpDb_ArtigosExtensaoGet", "FROM     U_ZUL_ARTIGOS "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.funcao);
        EXPECT_EQ(leitorMestre(c.tabela).funcao, c.funcao);
        EXPECT_EQ(sql::tabelaMestre(c.tabela, "", ""), std::string("SELECT   * ") + c.from);
    }
}

// An empty piece drops its keyword too, so neither WHERE nor ORDER BY stands without text after
// it. The condition goes in as given: 'C''01' arrives with its quote already doubled and is not
// doubled again.
TEST(MasterSql, ConditionAndOrderingGoOnOneLineAsWritten) {
    struct Case {
        const char* condicao;
        const char* ordem;
        const char* expected;
    };
    const Case cases[] = {
        {"", "", "SELECT   * FROM     CLIENTES "},
        {"CODIGO='C''01' ", "", "SELECT   * FROM     CLIENTES WHERE   CODIGO='C''01' "},
        {"", "NOME", "SELECT   * FROM     CLIENTES ORDER BY   NOME"},
        // No blank is put between the two: the caller ends its condition with one.
        {"CODIGO>'C'", "NOME", "SELECT   * FROM     CLIENTES WHERE   CODIGO>'C'ORDER BY   NOME"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sql::tabelaMestre(TabelaMestre::Clientes, c.condicao, c.ordem), c.expected);
    }
}

// A table name cannot be sent as a quoted literal, so its shape is what gets checked. The cases
// accept one name or two joined by a dot, each bare or in brackets; they refuse a third part, an
// empty part, a leading digit, an unclosed bracket, a blank, a semicolon and a non-ASCII letter.
TEST(ExtensionTableName, AcceptsPlainOrBracketedIdentifiersOnly) {
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"U_ZUL_VNDLIN", true},
        {"[U_ZUL_VNDLIN]", true},
        {"dbo.U_ZUL_VNDCAB", true},
        {"[dbo].[U_ZUL_VNDCAB]", true},
        {"_x1", true},
        {"", false},
        {"[]", false},
        {"1TABELA", false},
        {"U_ZUL VNDLIN", false},
        {"U_ZUL_VNDLIN;", false},
        {"[U_ZUL_VNDLIN", false},
        {"a.b.c", false},
        {".U_ZUL", false},
        {"U_ZUL.", false},
        {"[a]b]", false},
        {"U_ZUL_VNDLIN --", false},
        {"TABELAÇÃO", false},
        {"X WHERE 1=1;DROP TABLE DOCGCCAB", false},
    };
    for (const auto& c : cases) EXPECT_EQ(sql::isTableName(c.name), c.accepted) << c.name;
}

}  // namespace
}  // namespace lumarck::DalComandos
