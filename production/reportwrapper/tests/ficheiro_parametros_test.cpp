/*
 * Checks how the text file beside a report is located and read, and how one of its lines becomes
 * the default value of a parameter. A line may carry an expression in fn{...} and a list query in
 * fl[...]. The expression ends as plain text, a part of today's date or the answer of a database
 * query, and a query has to pass the reading check before it runs. Substitution, database and
 * today's date are handed in, so the default-value tests need no window, server or clock.
 */
#include "ficheiro_parametros.h"

#include <gtest/gtest.h>

#include "automation/com_error.h"
#include "automation/locale.h"
#include "testsupport/temp_dir.h"
#include "wrapper_test_support.h"

namespace {

using automation::makeDate;
using lumarck::FontesDoValor;

// The last three characters are cut without looking at them: "Ação.RPT" keeps its dot and gains
// "txt". A name shorter than that is replaced whole, so "ab" gives "txt".
TEST(FicheiroParametros, LiesBesideTheReportWithTxtForItsLastThreeCharacters) {
    EXPECT_EQ(lumarck::caminhoFicheiroParametros("C:\\Mapas\\PeltaEqtCarga.rpt"),
              "C:\\Mapas\\PeltaEqtCarga.txt");
    EXPECT_EQ(lumarck::caminhoFicheiroParametros("/srv/mapas/Ação.RPT"), "/srv/mapas/Ação.txt");
    EXPECT_EQ(lumarck::caminhoFicheiroParametros("ab"), "txt");
}

TEST(FicheiroParametros, ReadsLineByLineAndFailsPastTheEnd) {
    testsupport::TempDir dir("lumarck-pedidos");
    // Each line is read as UTF-8 when it is, else as the ANSI code page (here with its euro sign).
    wrappertest::escrever(dir / "m.txt",
                          "primeira\r\n\r\nfn{=Descri\xe7\xe3o \x80}\nDescrição\r\nltima sem fim");
    auto linhas = lumarck::LinhasParametros::ler(dir / "m.txt");
    EXPECT_EQ(linhas.seguinte(), "primeira");
    EXPECT_EQ(linhas.seguinte(), "");
    EXPECT_EQ(linhas.seguinte(), "fn{=Descrição €}");
    EXPECT_EQ(linhas.seguinte(), "Descrição");
    EXPECT_EQ(linhas.seguinte(), "ltima sem fim");
    try {
        linhas.seguinte();
        ADD_FAILURE() << "a line past the end was read";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), 62);
    }
    // A default-built reader has no file behind it and answers an empty line however often it is
    // asked, whereas a real file raises 62 past its end.
    lumarck::LinhasParametros semFicheiro;
    EXPECT_EQ(semFicheiro.seguinte(), "");
    EXPECT_EQ(semFicheiro.seguinte(), "");
}

TEST(FicheiroParametros, ExtractsTheExpressionAndTheListOfALine) {
    struct Caso {
        const char* linha;
        const char* funcao;
        const char* lista;
    };
    // The prefixes match in either case, and text after the closing sign is dropped. An expression
    // without its closing brace counts as none. The equals sign stays in the result here; it is
    // removed later, when the value is worked out.
    const Caso casos[] = {
        {"fn{=ABC}", "=ABC", ""},
        {"FN{ANOCORRENTE}resto", "ANOCORRENTE", ""},
        {"fn{sem fim", "", ""},
        {"fl[SELECT COD FROM T]", "", "SELECT COD FROM T"},
        {"FL[SELECT COD FROM T]   ", "", "SELECT COD FROM T"},
        {"fn{=A}fl[SELECT 1]", "=A", "SELECT 1"},
        {"fl[]", "", ""},
        {"ABC", "", ""},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(lumarck::pExtraiFuncao(c.linha), c.funcao) << c.linha;
        EXPECT_EQ(lumarck::pExtraiLista(c.linha), c.lista) << c.linha;
    }
}

TEST(FicheiroParametros, DateMacrosGiveTheirDayForToday) {
    // Set first because DATAHOJE and a blank text are expected in the regional form, day first and
    // with the time.
    automation::setRegional("pt-PT");
    struct Caso {
        const char* texto;
        automation::Date hoje;
        const char* data;
    };
    // The month macros leave the month unpadded, as in "01-7-2026", while the year macros give
    // "01-01-2026". February is tried in 2028 and 2027 for the leap day, and December for the turn
    // of the year. Text that is no macro comes back unchanged.
    const Caso casos[] = {
        {"  primeirodiames ", makeDate(2026, 7, 5), "01-7-2026"},
        {"ULTIMODIAMES", makeDate(2028, 2, 10), "29-2-2028"},
        {"ULTIMODIAMES", makeDate(2027, 2, 10), "28-2-2027"},
        {"ultimodiames", makeDate(2026, 12, 1), "31-12-2026"},
        {"PrimeiroDiaAno", makeDate(2026, 7, 5), "01-01-2026"},
        {"ULTIMODIAANO", makeDate(2026, 7, 5), "31-12-2026"},
        {"DATAHOJE", makeDate(2026, 7, 5, 9, 30, 0), "05/07/2026 09:30:00"},
        {"15-03-2026", makeDate(2026, 7, 5), "15-03-2026"},
        {"   ", makeDate(2026, 7, 5, 9, 30, 0), "05/07/2026 09:30:00"},
    };
    for (const Caso& c : casos) EXPECT_EQ(lumarck::pMacroData(c.texto, c.hoje), c.data) << c.texto;
}

// The window's fields and the database, as a text row's default reads them.
class ValorPorDefeito : public testing::Test {
protected:
    FontesDoValor fontes() {
        // Plays the part of the window's fields. For SQL the quote in O'Neil is doubled so that it
        // stays inside its literal; for plain text it is not. The 8 is the length of the marker,
        // and the inserted name does not contain it, so the loop ends.
        return {[](std::string_view e, bool sql) {
                    std::string s(e);
                    const std::string valor = sql ? "O''Neil" : "O'Neil";
                    for (auto at = s.find("@01X0000"); at != std::string::npos; at = s.find("@01X0000"))
                        s.replace(at, 8, valor);
                    return s;
                },
                [this](const std::string& sql) {
                    // Each query is noted before the fixed answer is given, which lets a test see
                    // both that one ran and its exact text.
                    consultas_.push_back(sql);
                    return std::string("da base");
                },
                makeDate(2026, 7, 5)};
    }
    std::vector<std::string> consultas_;
};

TEST_F(ValorPorDefeito, ALineIsATextAnExpressionOrAQuery) {
    struct Caso {
        const char* linha;
        const char* valor;
        const char* consulta;  // nullptr: no query
    };
    // Inside the braces a leading equals sign marks text and is dropped, but without braces "=ABC"
    // is kept whole. A line holding just a list has no default value, and a list after the
    // expression does not disturb it.
    const Caso casos[] = {
        {"fn{=ABC}", "ABC", nullptr},
        {"=ABC", "=ABC", nullptr},
        {"ABC", "ABC", nullptr},
        {"fn{ANOCORRENTE}", "2026", nullptr},
        {"fn{MESCORRENTE}", "7", nullptr},
        {"fn{DIACORRENTE}", "5", nullptr},
        {"fl[SELECT COD FROM T]", "", nullptr},
        {"fn{   }", "", nullptr},
        {"fn{=X@01X0000Y}", "XO'NeilY", nullptr},
        {"fn{SELECT NOME FROM C WHERE N='@01X0000'}", "da base", "SELECT NOME FROM C WHERE N='O''Neil'"},
        {"fn{select 1}fl[SELECT COD FROM T]", "da base", "select 1"},
    };
    for (const Caso& c : casos) {
        // The record is shared by all cases, so it is emptied before each one; otherwise an
        // earlier query would count against a line that runs none.
        consultas_.clear();
        EXPECT_EQ(lumarck::pValorPorDefeito(c.linha, fontes()), c.valor) << c.linha;
        if (c.consulta)
            EXPECT_EQ(consultas_, std::vector<std::string>{c.consulta}) << c.linha;
        else
            EXPECT_TRUE(consultas_.empty()) << c.linha;
    }
}

// With a blank after the brace the word is no longer today's year: it would be a query, and as
// no query it is refused before it reaches the database.
TEST_F(ValorPorDefeito, AnythingElseIsAQueryAndOnlyAReadingOneRuns) {
    try {
        lumarck::pValorPorDefeito("fn{ ANOCORRENTE}", fontes());
        ADD_FAILURE() << "the line gave a value";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), automation::errInvalidArgument);
    }
    EXPECT_TRUE(consultas_.empty());
    EXPECT_EQ(lumarck::pValorPorDefeito("fn{ SELECT 1}", fontes()), "da base");
    // The blank before SELECT is tolerated by the check and passed on to the database untouched.
    EXPECT_EQ(consultas_, std::vector<std::string>{" SELECT 1"});
}

TEST(ConsultaDeLeitura, OnlyOneReadingStatementRuns) {
    struct Caso {
        const char* sql;
        bool aceite;
    };
    // A statement has to begin with SELECT or WITH as a whole word, so "SELECT(1)" passes and
    // "SELECTED" does not. A closing semicolon is accepted, as is one inside quotes or square
    // brackets, but not one that starts a second statement. Comment signs are refused even when
    // nothing follows them.
    const Caso casos[] = {
        {"SELECT NOME FROM CLIENTES", true},
        {"  select max(ANO) from DOCGCCAB;  ", true},
        {"WITH X AS (SELECT 1 AS A) SELECT A FROM X", true},
        {"SELECT NOME FROM CLIENTES WHERE NOME = 'a;b'", true},
        {"SELECT [a;b] FROM T", true},
        {"SELECT(1)", true},
        {"SELECT 1; DELETE FROM CLIENTES", false},
        {"DELETE FROM CLIENTES", false},
        {"UPDATE CLIENTES SET NOME=''", false},
        {"SELECTED", false},
        {"SELECT 1 -- ; DROP TABLE T", false},
        {"SELECT 1 /* */", false},
        {"", false},
        {" ANOCORRENTE", false},
    };
    for (const Caso& c : casos) {
        if (c.aceite) {
            EXPECT_NO_THROW(lumarck::exigirConsultaDeLeitura(c.sql)) << c.sql;
            continue;
        }
        try {
            lumarck::exigirConsultaDeLeitura(c.sql);
            ADD_FAILURE() << c.sql << " was taken";
        } catch (const automation::ComError& e) {
            EXPECT_EQ(e.number(), automation::errInvalidArgument) << c.sql;
        }
    }
}

}  // namespace
