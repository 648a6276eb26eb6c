// The selection lists of the list buttons: their queries on the demo company and the keys they
// answer.
#include <gtest/gtest.h>
#include <lumarck/criterios/listas.h>

#include <functional>
#include <string>
#include <vector>

#include "criterios_testing.h"
#include "testsupport/com_error.h"

namespace {

using criteriostest::WindowAction;
using namespace lumarck::criterios;

class Listas : public criteriostest::DialogoTest {
protected:
    // Call this before the picker. The actions wait in the driver until a ListaSelecao window
    // opens, and then mark the rows with these texts and confirm.
    void escolherNaLista(std::vector<std::string> chaves) {
        driver().queueActions("ListaSelecao", {WindowAction::chooseRowsByText("lvwLista", std::move(chaves)),
                                               WindowAction::click("cmdOk")});
    }
    static std::string documentos() { return pListaDocumentos("ENC", "1", std::to_string(thisYear())); }
};

// Checks the end of each query and then each line feed inside it. Looking at the character before
// a line feed is in range, because every query starts with a blank.
TEST_F(Listas, EveryLineOfEveryQueryEndsWithCrLf) {
    for (const std::string& sql : {sqlTiposDocumentos(), sqlClientes(), sqlDocumentos("ENC", "1", "2024"),
                                   sqlTratamentos(), sqlArtigos()}) {
        ASSERT_GE(sql.size(), 2u);
        EXPECT_EQ(sql.substr(sql.size() - 2), "\r\n") << sql;
        for (std::size_t at = sql.find('\n'); at != std::string::npos; at = sql.find('\n', at + 1))
            EXPECT_EQ(sql[at - 1], '\r') << sql;
    }
    EXPECT_EQ(sqlClientes(),
              " SELECT [CODIGO] AS [Código], [NOME] AS [Nome] \r\n FROM       [CLIENTES] \r\n ORDER BY   CODIGO \r\n");
    // Type and series stand in quotes, the year as a bare number.
    EXPECT_NE(sqlDocumentos("ENC", "1", "2024")
                  .find(" WHERE     CB.TPDOC='ENC' AND CB.SERIE='1' AND CB.ANO=2024 AND CB.NVIAS >=0 \r\n"),
              std::string::npos);
    EXPECT_EQ(sqlDocumentos("ENC", "1", "2024").find("ORDER BY"), std::string::npos);
}

// Runs each query for real, so a wrong table or column name fails here. Documents are asked for
// the current year, where the demo company has some.
TEST_F(Listas, EveryQueryRunsOnTheDemoCompanyWithItsKeyFirst) {
    struct Caso {
        std::string sql;
        std::string primeiroCampo;
    };
    const std::vector<Caso> casos{{sqlTiposDocumentos(), "Código"},
                                  {sqlClientes(), "Código"},
                                  {sqlDocumentos("ENC", "1", std::to_string(thisYear())), "Nº Doc."},
                                  {sqlTratamentos(), "Código"},
                                  {sqlArtigos(), "Código"}};
    for (const auto& c : casos) {
        const auto rs = run(c.sql);
        EXPECT_GT(rs->recordCount(), 0) << c.sql;
        EXPECT_EQ(rs->field(std::size_t{0})->name(), c.primeiroCampo) << c.sql;
    }
}

// Undoubled, the quotes in the series would end the literal and add a condition of their own.
// Doubled, the whole text is one series name that no document has, hence no rows.
TEST_F(Listas, TypeAndSeriesAreLiteralsWithTheirQuotesDoubled) {
    const std::string sql = sqlDocumentos("E'C", "1' OR '1'='1", "2024");
    EXPECT_NE(sql.find("CB.TPDOC='E''C' AND CB.SERIE='1'' OR ''1''=''1' AND CB.ANO=2024"), std::string::npos) << sql;
    EXPECT_EQ(run(sql)->recordCount(), 0);
}

// The year is read while the SQL is being built, so each of these texts ends in a type mismatch,
// number 13, with the picker as source.
TEST_F(Listas, AYearThatIsNoWholeNumberFailsTheDocumentList) {
    for (const char* ano : {"", "abc", "20.24", "2024'", "1 OR 1=1"}) {
        try {
            pListaDocumentos("ENC", "1", ano);
            ADD_FAILURE() << ano;
        } catch (const automation::ComError& e) {
            EXPECT_EQ(e.number(), 13) << ano;
            EXPECT_EQ(e.source(), "pListaDocumentos") << ano;
        }
    }
    // 40000 is all digits but exceeds 32767, the top of a 16-bit integer, so the error is the
    // overflow, 6, and not 13.
    EXPECT_EQ(testsupport::errorOf([] { anoDoCampo("40000"); }), 6);
    EXPECT_EQ(anoDoCampo(" 2024 "), 2024);
    // None of the failed calls got as far as opening a list.
    EXPECT_EQ(janelasMostradas("ListaSelecao"), 0);
}

TEST_F(Listas, TheChosenKeysAreAnsweredJoinedWithCommas) {
    struct Caso {
        const char* nome;
        std::function<std::string()> picker;
        std::vector<std::string> escolhidos;
        std::string resposta;
        std::string titulo;
    };
    // The first case marks ENC and DI but expects DI alone: the type picker keeps one key, and the
    // query sorts DI before ENC. The other pickers join what was marked.
    const std::vector<Caso> casos{
        {"types: the first only", [] { return pListaTiposDocumentos(); }, {"ENC", "DI"}, "DI", "Documentos"},
        {"one customer", [] { return pListaClientes(); }, {"C001"}, "C001", "Clientes"},
        {"three documents", [] { return documentos(); }, {"1", "2", "3"}, "1,2,3", "Documentos"},
        {"treatments", [] { return pListaTratamentos(); }, {"1", "2", "3"}, "1,2,3", "Tratamentos"},
        {"articles", [] { return pListaArtigos(); }, {"CX-JAN-A45"}, "CX-JAN-A45", "Artigos"},
    };
    for (const auto& c : casos) {
        escolherNaLista(c.escolhidos);
        EXPECT_EQ(c.picker(), c.resposta) << c.nome;
        // An action left over would mean that the list did not open or closed too early.
        EXPECT_TRUE(driver().pending().empty()) << c.nome;
        // The log grows over the cases, so the last window is the one this case opened.
        const auto janelas = eventos<forms::event::WindowShown>();
        ASSERT_FALSE(janelas.empty());
        EXPECT_EQ(janelas.back().caption, c.titulo) << c.nome;
    }
}

// Cancelling, and confirming with no row marked, both leave no keys, which juntar turns into empty
// text.
TEST_F(Listas, ACancelledListOrNoChoiceAnswersNothing) {
    driver().queueActions("ListaSelecao", {WindowAction::click("cmdCancelar")});
    EXPECT_EQ(pListaClientes(), "");
    driver().queueActions("ListaSelecao", {WindowAction::click("cmdOk")});
    EXPECT_EQ(pListaArtigos(), "");
}

// A plain TEST is enough, as juntar works on its argument alone and needs neither session nor
// window.
TEST(JuntarChaves, NoBlanksAndNoTrailingComma) {
    EXPECT_EQ(juntar({}), "");
    EXPECT_EQ(juntar({"12"}), "12");
    EXPECT_EQ(juntar({"12", "15", "20"}), "12,15,20");
}

}  // namespace
