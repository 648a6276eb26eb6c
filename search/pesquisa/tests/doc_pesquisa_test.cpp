// The document search query: its text, and what it finds on the demo company through the
// embedded driver and through ODBC.
#include "lumarck/search/doc_pesquisa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "demo_session.h"
#include "lumarck/search/condicoes.h"
#include "sql_lines.h"

namespace lumarck::pesquisa {
namespace {

using Documentos = std::multiset<std::string>;

// The first flag switches on the join to U_ZUL_VNDCAB and the second the join to U_ZUL_VNDLIN; the
// {true, false} and {false, true} cases further down pin that order.
constexpr ExtensoesPesquisa kAmbas{true, true};
constexpr ExtensoesPesquisa kNenhuma{false, false};

// Reduces a result to one key per row, type, series, number and year, such as "ENC 1 1" followed
// by the year. The container is a multiset so that a document returned twice stays visible as two
// entries; a set would hide rows multiplied by the joins.
Documentos documentos(ado::Recordset& rs) {
    Documentos r;
    // An empty result leaves before moveFirst, so the cursor is only positioned when there is a
    // row to stand on.
    if (rs.recordCount() == 0) return r;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        r.insert(automation::CStr(rs.value("TPDOC")) + " " + automation::CStr(rs.value("SERIE")) + " " +
                 automation::CStr(rs.value("NNUMDOC")) + " " + automation::CStr(rs.value("ANO")));
    return r;
}

// Folds the criteria into one WHERE text the way the search expects it: BuildCriterio writes each
// condition and juntarCondicao appends it to w in place, so the conditions keep the order of the
// vector. An empty vector gives an empty text, which means no WHERE at all.
std::string where(const std::vector<Criterio>& criterios) {
    std::string w;
    for (const auto& c : criterios) juntarCondicao(w, BuildCriterio(c));
    return w;
}

TEST(DocPesquisaSql, TheStatementLineByLine) {
    // The condition brings its own leading blank and its own line end. That is why the last
    // expected line has two blanks after WHERE, one from the statement and one from this text.
    const std::string w = " ( DOCGCCAB.[SERIE]='1' ) \r\n";
    const auto linhas = lumarck::testing::crlfLines(sqlDocPesquisa(100, w, kAmbas));
    // The comparison is exact, trailing blanks included. Neighbouring literals without a comma
    // between them form one expected line, so adding or losing a comma here changes the number of
    // lines compared.
    const std::vector<std::string> esperadas = {
        "SELECT  DISTINCT TOP (100)  DOCGCCAB.DATA, DOCGCCAB.TPDOC, DOCGCCAB.SERIE, DOCGCCAB.NNUMDOC, "
        "DOCGCCAB.TERCEIRO, DOCGCCAB.ANO ",
        "           ,CASE WHEN TPTERC= 2 THEN C.NOME  WHEN TPTERC= 1 THEN F.NOME ELSE '' END AS TERCEIRONOME, "
        "DOCGCCAB.TOTDOC ",
        "FROM       [DOCGCCAB] ",
        "             LEFT OUTER JOIN CLIENTES AS C  ",
        "                 ON C.CODIGO = TERCEIRO  ",
        "             LEFT OUTER JOIN FORNEC AS F  ",
        "                 ON F.CODIGO = TERCEIRO  ",
        "             LEFT OUTER JOIN U_ZUL_VNDLIN ",
        "                 ON DOCGCCAB.TPDOC = U_ZUL_VNDLIN.TPDOCUM AND DOCGCCAB.NNUMDOC = U_ZUL_VNDLIN.NNUMDOC AND "
        "DOCGCCAB.SERIE = U_ZUL_VNDLIN.SERIE AND DOCGCCAB.ANO = U_ZUL_VNDLIN.ANO  ",
        "             LEFT OUTER JOIN U_ZUL_VNDCAB  ",
        "                 ON DOCGCCAB.TPDOC = U_ZUL_VNDCAB.TPDOC AND DOCGCCAB.NNUMDOC = U_ZUL_VNDCAB.NNUMDOC AND "
        "DOCGCCAB.SERIE = U_ZUL_VNDCAB.SERIE AND DOCGCCAB.ANO = U_ZUL_VNDCAB.ANO ",
        "             LEFT OUTER JOIN DOCGCLIN ",
        "                 ON DOCGCCAB.NNUMDOC = DOCGCLIN.NNUMDOC AND DOCGCCAB.TPDOC = DOCGCLIN.TPDOCUM AND "
        "DOCGCCAB.SERIE = DOCGCLIN.SERIE AND DOCGCCAB.ANO = DOCGCLIN.ANO  ",
        "WHERE  ( DOCGCCAB.[SERIE]='1' ) ",
    };
    EXPECT_EQ(linhas, esperadas);
}

TEST(DocPesquisaSql, TopAndWhereAndExtensions) {
    // One call and what its text must show: the inputs, the exact first line, then whether the
    // WHERE, the line extension join and the header extension join are present.
    struct Caso {
        std::int16_t top;
        std::string where;
        ExtensoesPesquisa extensoes;
        std::string primeira;
        bool comWhere;
        bool linhasExt;
        bool cabExt;
    };
    // Without a limit two blanks remain after DISTINCT, the place where "TOP (100) " would stand.
    const std::string semTop =
        "SELECT  DISTINCT  DOCGCCAB.DATA, DOCGCCAB.TPDOC, DOCGCCAB.SERIE, DOCGCCAB.NNUMDOC, DOCGCCAB.TERCEIRO, "
        "DOCGCCAB.ANO ";
    const std::string comTop =
        "SELECT  DISTINCT TOP (100)  DOCGCCAB.DATA, DOCGCCAB.TPDOC, DOCGCCAB.SERIE, DOCGCCAB.NNUMDOC, "
        "DOCGCCAB.TERCEIRO, DOCGCCAB.ANO ";
    // A top of 0 means no TOP clause. A WHERE text made only of blanks and line ends counts as
    // empty, so " \r\n\r\n" must not leave a bare WHERE behind, while "x\r\n" does produce one.
    const std::vector<Caso> casos = {
        {0, "", kNenhuma, semTop, false, false, false},
        {100, "\r\n", kNenhuma, comTop, false, false, false},
        {100, " \r\n\r\n", ExtensoesPesquisa{true, false}, comTop, false, false, true},
        {0, "x\r\n", ExtensoesPesquisa{false, true}, semTop, true, true, false},
    };
    for (const auto& c : casos) {
        const std::string sql = sqlDocPesquisa(c.top, c.where, c.extensoes);
        EXPECT_EQ(sql.substr(0, sql.find("\r\n")), c.primeira);
        EXPECT_EQ(sql.find("WHERE ") != std::string::npos, c.comWhere) << sql;
        EXPECT_EQ(sql.find("JOIN U_ZUL_VNDLIN") != std::string::npos, c.linhasExt) << sql;
        EXPECT_EQ(sql.find("JOIN U_ZUL_VNDCAB") != std::string::npos, c.cabExt) << sql;
        // The statement ends in a line end whether or not a WHERE was written, and it asks for no
        // order.
        EXPECT_EQ(sql.substr(sql.size() - 2), "\r\n");
        EXPECT_EQ(sql.find("ORDER BY"), std::string::npos);
    }
    // The WHERE text goes in as given, with no line end of its own added.
    const std::string sql = sqlDocPesquisa(0, "a\r\n AND b\r\n", kNenhuma);
    // 17 is the length of the expected tail: "WHERE a" is 7 characters, " AND b" is 6, and the two
    // line ends add 4. A doubled line end at the close would shift the tail and fail the
    // comparison.
    EXPECT_EQ(sql.substr(sql.size() - 17), "WHERE a\r\n AND b\r\n");
}

// Compares two independent routes to the same documents: pesquisar goes through the joined search
// statement, oraculo through a plain query on the header table. Both end in documentos, so the
// results can be compared directly, repetitions included.
class DocPesquisaDemo : public lumarck::testing::DemoSession {
protected:
    // By default there is no limit and both extension joins are on, so a criterion on either
    // extension table always has its table in the statement.
    Documentos pesquisar(const std::vector<Criterio>& criterios, std::int16_t top = 0,
                         ExtensoesPesquisa extensoes = kAmbas) {
        auto rs = HlpDb_DocPesquisa(top, where(criterios), extensoes);
        return documentos(*rs);
    }
    // The same documents found another way: by EXISTS over the tables of the conditions.
    Documentos oraculo(const std::string& condicao) {
        // Only DOCGCCAB is in the FROM, so a header row contributes one entry however many lines
        // it has. That makes it the yardstick for the joins in the search.
        return documentos(*run("SELECT TPDOC, SERIE, NNUMDOC, ANO FROM DOCGCCAB WHERE " + condicao));
    }
};

TEST_F(DocPesquisaDemo, EveryDocumentOnceAndAtMostAHundred) {
    const auto todos = pesquisar({});
    EXPECT_EQ(todos, oraculo("1=1"));
    // A document with several lines meets several joined rows, and DISTINCT has to bring them back
    // to one. Equal sizes of set and multiset prove that no key is repeated.
    EXPECT_EQ(std::set<std::string>(todos.begin(), todos.end()).size(), todos.size());
    // "qualquer valor" must restrict nothing, so the result equals the search without criteria
    // even though a criterion was passed.
    const auto qualquer = pesquisar({{"DOCGCCAB", "SERIE", "qualquer valor", "", 202}}, 100);
    EXPECT_EQ(qualquer, todos);  // the demo has fewer than 100
    EXPECT_EQ(pesquisar({}, 3).size(), 3u);
}

TEST_F(DocPesquisaDemo, HeaderLineAndExtensionConditions) {
    // The criteria handed to the search, and the same question written by hand for oraculo.
    struct Caso {
        std::vector<Criterio> criterios;
        std::string oraculo;
    };
    // These prefixes stay open after the last AND: a case appends its own condition and the
    // closing parenthesis. The line tables call the type column TPDOCUM, while the header
    // extension calls it TPDOC, so the prefixes are not interchangeable.
    const std::string linha = "EXISTS (SELECT 1 FROM DOCGCLIN L WHERE L.TPDOCUM = DOCGCCAB.TPDOC AND "
                              "L.SERIE = DOCGCCAB.SERIE AND L.NNUMDOC = DOCGCCAB.NNUMDOC AND L.ANO = DOCGCCAB.ANO AND ";
    const std::string extLinha =
        "EXISTS (SELECT 1 FROM U_ZUL_VNDLIN L WHERE L.TPDOCUM = DOCGCCAB.TPDOC AND "
        "L.SERIE = DOCGCCAB.SERIE AND L.NNUMDOC = DOCGCCAB.NNUMDOC AND L.ANO = DOCGCCAB.ANO AND ";
    const std::string extCab =
        "EXISTS (SELECT 1 FROM U_ZUL_VNDCAB E WHERE E.TPDOC = DOCGCCAB.TPDOC AND "
        "E.SERIE = DOCGCCAB.SERIE AND E.NNUMDOC = DOCGCCAB.NNUMDOC AND E.ANO = DOCGCCAB.ANO AND ";
    // The pairs spell out what each operator means. The date pair is half open, from the first of
    // February up to but not including the first of March. "começa com" becomes LIKE 'CX-JAN%',
    // and "contem" with d' becomes LIKE '%d''%', the quote doubled. CONVERT needs brackets because
    // it is a reserved word in SQL Server.
    const std::vector<Caso> casos = {
        {{{"DOCGCCAB", "TERCEIRO", "é igual a", "C001", 202}}, "TERCEIRO = 'C001'"},
        {{{"DOCGCCAB", "TPDOC", "é igual a", "ENC", 202}, {"DOCGCCAB", "NNUMDOC", "é menor ou igual que", "3", 3}},
         "TPDOC = 'ENC' AND NNUMDOC <= 3"},
        {{{"DOCGCCAB", "DATA", "é maior ou igual que", year() + "-02-01", 135},
          {"DOCGCCAB", "DATA", "é menor que", year() + "-03-01", 135}},
         "DATA >= '" + year() + "-02-01' AND DATA < '" + year() + "-03-01'"},
        {{{"DOCGCCAB", "TOTDOC", "é maior que", "1000.5", 6}}, "TOTDOC > 1000.5"},
        {{{"DOCGCLIN", "ARTIGO", "começa com", "CX-JAN", 202}}, linha + "L.ARTIGO LIKE 'CX-JAN%')"},
        // Two line conditions hold on the same line.
        {{{"DOCGCLIN", "ARTIGO", "é igual a", "CX-JAN-A45", 202}, {"DOCGCLIN", "QUANT", "é igual a", "4", 5}},
         linha + "L.ARTIGO = 'CX-JAN-A45' AND L.QUANT = 4)"},
        {{{"DOCGCLIN", "ARTIGO", "é igual a", "CX-JAN-A45", 202}, {"DOCGCLIN", "QUANT", "é igual a", "6.5", 5}},
         linha + "L.ARTIGO = 'CX-JAN-A45' AND L.QUANT = 6.5)"},
        {{{"U_ZUL_VNDLIN", "CATEGORIA", "é igual a", "PREM", 202}}, extLinha + "L.CATEGORIA = 'PREM')"},
        {{{"U_ZUL_VNDLIN", "TRATAMENTO", "é igual a", "4", 2}, {"DOCGCCAB", "TERCEIRO", "é diferente de", "X", 202}},
         extLinha + "L.TRATAMENTO = 4) AND TERCEIRO <> 'X'"},
        {{{"U_ZUL_VNDCAB", "CONTRAMARCA", "contem", "d'", 202}}, extCab + "E.CONTRAMARCA LIKE '%d''%')"},
        {{{"DOCGCLIN", "CONVERT", "é igual a", "1", 11}}, linha + "L.[CONVERT] = 1)"},
    };
    // Two empty results would also compare equal, so the total guards against a table of cases
    // that finds nothing. It bounds the sum only: a single case may still be empty.
    std::size_t achadosAoTodo = 0;
    for (const auto& c : casos) {
        const auto achados = pesquisar(c.criterios);
        achadosAoTodo += achados.size();
        EXPECT_EQ(achados, oraculo(c.oraculo)) << c.oraculo;
    }
    EXPECT_GT(achadosAoTodo, casos.size());
    // The same line: CX-JAN-A45 of ENC 1 is 4 units, the 6.5 are another line's.
    EXPECT_TRUE(pesquisar({{"DOCGCLIN", "ARTIGO", "é igual a", "CX-JAN-A45", 202},
                           {"DOCGCLIN", "QUANT", "é igual a", "6.5", 5}})
                    .count("ENC 1 1 " + year()) == 0);
}

// Values holding quotes, comment marks and whole statements must be compared as plain text. The
// test checks the condition's text first, then what the search finds, and at the end that the
// tables still hold their rows.
TEST_F(DocPesquisaDemo, HostileValuesStayInsideTheLiteral) {
    const std::vector<std::string> valores = {
        "O'Neil",
        "'; DELETE FROM DOCGCCAB; --",
        "x' OR '1'='1",
        "]; DROP TABLE DOCGCLIN; --",
        "' + (SELECT NOME FROM CLIENTES) + '",
        "a''b",
        "\\'",
        "N'x",
        "%' OR 1=1 --",
        "' UNION SELECT DATA, TPDOC, SERIE, NNUMDOC, TERCEIRO, ANO, '', TOTDOC FROM DOCGCCAB --",
    };
    // Counted before the loop and compared after it, so a single header row added or deleted by
    // one of the searches would show.
    const auto antes = run("SELECT COUNT(*) AS N FROM DOCGCCAB")->value("N");
    for (const auto& v : valores) {
        // The operators cover the different shapes of condition: equality, a LIKE pattern, a
        // negated pattern and an ordering comparison.
        for (const char* operador : {"é igual a", "contem", "não começa com", "é maior que"}) {
            const Criterio c{"DOCGCCAB", "TERCEIRO", operador, v, 202};
            const std::string condicao = BuildCriterio(c);
            // The value appears once, quotes doubled, between the literal's own quotes.
            std::string corpo;
            // Builds the expected body by doubling every quote: O'Neil becomes O''Neil, and a''b,
            // which already has two, becomes a''''b.
            for (char ch : v) corpo += ch == '\'' ? std::string("''") : std::string(1, ch);
            EXPECT_NE(condicao.find(corpo), std::string::npos) << condicao;
            const auto achados = pesquisar({c});
            // A negated pattern or "é maior que" can rightly match demo rows, so for those two
            // nothing is said about the result. With the other two operators no third party
            // contains such a value, and a match would mean the text had acted as SQL.
            const bool negativo = std::string(operador).find("não") == 0 || std::string(operador) == "é maior que";
            if (!negativo) {
                EXPECT_TRUE(achados.empty()) << v << " " << operador;
            }
        }
    }
    EXPECT_EQ(automation::CLng(run("SELECT COUNT(*) AS N FROM DOCGCCAB")->value("N")), automation::CLng(antes));
    // If the line table had been dropped, this query would fail by itself; the count also rules
    // out an emptied one.
    EXPECT_EQ(automation::CLng(run("SELECT COUNT(*) AS N FROM DOCGCLIN")->value("N")) > 0, true);
}

TEST_F(DocPesquisaDemo, AFailedQueryCarriesTheSearchSource) {
    try {
        // The column does not exist, so the text is well formed but the database refuses it. FAIL
        // covers the opposite case, where the call returns without an error.
        HlpDb_DocPesquisa(0, " ( DOCGCCAB.[NAOEXISTE]='1' ) \r\n", kNenhuma);
        FAIL() << "no error";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.source(), "Comandos::HlpDb_DocPesquisa");
    }
}

#ifdef LUMARCK_SQLITE_ODBC_DRIVER
// Built only when the driver's path is defined. The searches run first through the embedded driver
// and then through ODBC, and the document keys must agree.
TEST_F(DocPesquisaDemo, TheSameRowsThroughOdbc) {
    ASSERT_TRUE(std::filesystem::exists(LUMARCK_SQLITE_ODBC_DRIVER)) << "libsqliteodbc is missing";
    const std::vector<std::vector<Criterio>> pesquisas = {
        {},
        {{"DOCGCCAB", "TERCEIRO", "é igual a", "C001", 202}},
        {{"DOCGCCAB", "DATA", "é maior ou igual que", year() + "-02-01", 135}},
        {{"DOCGCLIN", "ARTIGO", "contem", "JAN", 202}},
        {{"U_ZUL_VNDLIN", "CATEGORIA", "é igual a", "PREM", 202}},
        {{"U_ZUL_VNDCAB", "CONTRAMARCA", "começa com", "Obra", 202}},
    };
    std::vector<Documentos> embutido;
    std::vector<std::string> linhasEmbutido;
    // These results are gathered before the data access is swapped below; afterwards the same
    // calls would go through ODBC and there would be nothing to compare with.
    for (const auto& p : pesquisas) embutido.push_back(pesquisar(p));

    // Set before the connection is opened, so that the driver choice is in place for AbrirLigacao;
    // the final 1 replaces a value already in the environment.
    setenv("LUMARCK_ODBC_DRIVER", LUMARCK_SQLITE_ODBC_DRIVER, 1);
    auto odbc = std::make_shared<maker::OstrelimDataAccess>();
    bool ok = false;
    // Initial Catalog carries the path of the demo database file, so both routes read the same
    // data. The outcome comes back in ok.
    odbc->AbrirLigacao("Provider=MSDataShape;Data Provider=SQLOLEDB;Data Source=odbc-host;Initial Catalog=" +
                           files.database.string() + ";User Id=demo;Password=; ",
                       ok);
    // Checked before the swap: a failed opening leaves the test with the fixture's own data access
    // still in use.
    ASSERT_TRUE(ok);
    DalComandos::SetDataAccess(odbc);
    for (std::size_t i = 0; i < pesquisas.size(); ++i) {
        auto rs = HlpDb_DocPesquisa(0, where(pesquisas[i]), kAmbas);
        EXPECT_EQ(documentos(*rs), embutido[i]) << i;
        // The eight columns of the SELECT: date, type, series, number, third party, year, third
        // party name and total.
        EXPECT_EQ(rs->fields().count(), 8);
    }
    // Puts the fixture's own connection back, so that later use of DalComandos no longer depends
    // on the ODBC one.
    DalComandos::SetDataAccess(dataAccess);
}
#endif

}  // namespace
}  // namespace lumarck::pesquisa
