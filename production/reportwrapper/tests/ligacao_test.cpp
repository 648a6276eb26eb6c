// ExecutaMapa: the report reads its own tables, logged on to the database, and its subreports'.
#include <sqlite3.h>

#include "forms/msgbox.h"
#include "ligacao_bd.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "reports/errors.h"
#include "wrapper_test_support.h"

namespace {

using lumarck::CrystalReportMain;
using wrappertest::Definicao;

// ASSERT_EQ leaves only this helper when the open fails, so the calling SetUp would carry on. The
// statement result is checked with EXPECT_EQ instead, which lets the error text be freed and the
// handle closed on a failure too.
void criarBase(const std::filesystem::path& ficheiro, const std::string& sql) {
    sqlite3* base = nullptr;
    ASSERT_EQ(sqlite3_open(ficheiro.c_str(), &base), SQLITE_OK);
    char* erro = nullptr;
    const int rc = sqlite3_exec(base, sql.c_str(), nullptr, nullptr, &erro);
    EXPECT_EQ(rc, SQLITE_OK) << (erro ? erro : "");
    sqlite3_free(erro);
    sqlite3_close(base);
}

TEST(BaseDadosDaTabela, ZulTablesComeFromTheCompanyAndTheOthersFromTheSecondDatabase) {
    struct Caso {
        const char* tabela;
        const char* segunda;
        const char* base;
    };
    // The first three letters decide, whatever their case: "ZuL" is enough for the company's
    // database, while "ZU" is too short and goes to the second one. A second name that is empty or
    // just spaces counts as absent, so even DOCGCCAB then falls back to EMPRESA.
    const Caso casos[] = {
        {"ZULMAPA", "ERP", "EMPRESA"},  {"zulMapa", "ERP", "EMPRESA"},
        {"ZuL", "ERP", "EMPRESA"},      {"DOCGCCAB", "ERP", "ERP"},
        {"ZU", "ERP", "ERP"},           {"DOCGCCAB", "", "EMPRESA"},
        {"DOCGCCAB", "   ", "EMPRESA"}, {"", "ERP", "ERP"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(lumarck::baseDadosDaTabela(c.tabela, "EMPRESA", c.segunda), c.base)
            << c.tabela << "/" << c.segunda;
}

// Each database holds a table the other lacks, so a report table logged on to the wrong one cannot
// find its rows. That is what makes the texts in the PDF proof of the right connection.
class Ligacao : public wrappertest::WrapperTest {
protected:
    void SetUp() override {
        WrapperTest::SetUp();
        empresa_ = dir_ / "empresa.db";
        erp_ = dir_ / "erp.db";
        criarBase(empresa_,
                  "CREATE TABLE LINHAS (ARTIGO TEXT, QUANT REAL);"
                  "INSERT INTO LINHAS VALUES ('ARTZUL', 2), ('ARTDOIS', 3);");
        criarBase(erp_,
                  "CREATE TABLE DOCGCCAB (NNUMDOC INTEGER);"
                  "INSERT INTO DOCGCCAB VALUES (4711);");
    }

    // The main table reads the company's lines; a subreport in the footer reads the ERP's documents.
    std::string definicaoComSubreport() {
        Definicao d;
        // The table's name picks the database and its SQL picks the rows: ZULMAPA sends the query
        // to the company's file, where the table really read is LINHAS.
        d.tabelas = {{{"name", "ZULMAPA"}, {"sql", "SELECT ARTIGO, QUANT FROM LINHAS ORDER BY ARTIGO"}}};
        nlohmann::json json = nlohmann::json::parse(d.json());
        json["subreports"] = {
            {{"name", "Documentos"},
             {"tables", {{{"name", "DOCGCCAB"}, {"sql", "SELECT NNUMDOC FROM DOCGCCAB"}}}},
             {"bands",
              {{"detail",
                {{"height", 300},
                 {"items",
                  {{{"type", "field"}, {"field", "NNUMDOC"}, {"width", 1500}, {"height", 300}}}}}}}}}};
        // The footer has to grow to take the subreport, which starts at 350 and is 300 high,
        // ending at 650 of the 700.
        json["bands"]["reportFooter"]["height"] = 700;
        // The item finds its subreport by name, so "Documentos" must match the entry added above.
        json["bands"]["reportFooter"]["items"].push_back(
            {{"type", "subreport"}, {"report", "Documentos"}, {"y", 350}, {"width", 3000}, {"height", 300}});
        return json.dump();
    }

    // Gives a wrapper ready to run against both databases. The tests run it with versao 0 and 1,
    // which differ in the message shown when a logon fails. The password has a recognisable text
    // so that a test can search the message boxes for it.
    std::shared_ptr<CrystalReportMain> logado(int32_t versao) {
        auto w = wrapper(mapa("Logado.rpt", definicaoComSubreport()), lumarck::kDestinoPDF);
        w->VersaoCRYSTAL = versao;
        w->FicheiroPDF = (dir_ / "logado.pdf").string();
        w->in_Servidor = "(sqlite)";
        w->In_NomeBaseDados = empresa_.string();
        w->in_NomeBaseDados_Next = erp_.string();
        w->in_UserId = "sa";
        w->in_Password = "segredo-da-base";
        return w;
    }

    std::filesystem::path empresa_;
    std::filesystem::path erp_;
};

TEST_F(Ligacao, TheReportAndItsSubreportsReadTheirDatabases) {
    for (int32_t versao : {0, 1}) {
        auto w = logado(versao);
        // ExecutaMapa answers false when the run went through and true when it failed.
        EXPECT_FALSE(w->ExecutaMapa({""})) << versao;
        const std::string texto = wrappertest::textoPdf(dir_ / "logado.pdf");
        // 5,00 is the total of the quantities 2 and 3, written with a decimal comma. 4711 exists
        // just in the second database, so finding it shows that the subreport was logged on as
        // well.
        for (const char* parte : {"ARTZUL", "ARTDOIS", "5,00", "4711"})
            EXPECT_NE(texto.find(parte), std::string::npos) << versao << " " << parte << "\n" << texto;
        // Both rounds write to the same path; without the removal the second could pass on the
        // first one's PDF.
        std::filesystem::remove(dir_ / "logado.pdf");
    }
    EXPECT_TRUE(wrappertest::caixas().empty());
    // The pair about linking the tables comes twice: once for the report's own tables, then again
    // between the two subreport steps for Documentos.
    const std::vector<std::string> ligacao{
        "Inicio de atribuição da base de dados ao mapa",
        "Inicio de ligação das tabelas da base de dados as tabelas do mapa",
        "Fim de ligação das tabelas da base de dados as tabelas do mapa",
        "Atribuir a base de dados aos subreports",
        "Inicio de ligação das tabelas da base de dados as tabelas do mapa",
        "Fim de ligação das tabelas da base de dados as tabelas do mapa",
        "Fim de atribuir a base de dados aos subreports",
    };
    // Other steps may come before the logon, so the comparison starts at the first logon step and
    // takes as many entries as the expected list has.
    const auto inicio = std::find(steps_.begin(), steps_.end(), ligacao.front());
    ASSERT_NE(inicio, steps_.end());
    EXPECT_EQ(std::vector<std::string>(inicio, inicio + static_cast<std::ptrdiff_t>(ligacao.size())),
              ligacao);
}

TEST_F(Ligacao, ExecutaMapaTakesItsValuesFromParametro) {
    Definicao d;
    d.tabelas = {{{"name", "ZULMAPA"}, {"sql", "SELECT ARTIGO, QUANT FROM LINHAS WHERE QUANT > {?Minimo}"}}};
    d.parametros = {{{"name", "Minimo"}, {"prompt", "Mínimo"}, {"type", "number"}}};
    auto w = wrapper(mapa("Minimo.rpt", d.json()), lumarck::kDestinoPDF);
    w->FicheiroPDF = (dir_ / "minimo.pdf").string();
    w->in_Servidor = "(sqlite)";
    w->In_NomeBaseDados = empresa_.string();
    w->Add_ParametrosRecordset("99");  // only ExecutaMapa_Recordset reads these
    // The value of the first parameter sits at index 1, after a blank entry 0. "2,5" is read with
    // a decimal comma, so QUANT > 2.5 keeps ARTDOIS with 3 and drops ARTZUL with 2. Had the 99
    // been used, neither would appear.
    EXPECT_FALSE(w->ExecutaMapa({"", "2,5"}));
    const std::string texto = wrappertest::textoPdf(dir_ / "minimo.pdf");
    EXPECT_NE(texto.find("ARTDOIS"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("ARTZUL"), std::string::npos) << texto;
}

TEST_F(Ligacao, AnUnreachableDatabaseIsToldPerTableAndTheRunGoesOn) {
    struct Caso {
        int32_t versao;
        std::string mensagem;
    };
    const Caso casos[] = {
        {0, "Erro na ligação a base de dados\r\nServidor:(sqlite)\r\nTabela:ZULMAPA"},
        {1, "Erro na ligação a base de dados\r\n"},
    };
    for (const Caso& c : casos) {
        auto w = logado(c.versao);
        // SQLite creates a missing file but not a missing folder, so this path cannot be opened.
        // The second database stays reachable, which is why just one table is reported.
        w->In_NomeBaseDados = (dir_ / "nao" / "existe.db").string();
        // Two boxes come up in a round: the failed logon of ZULMAPA, then the error of the PDF
        // output that needed its rows.
        for (int k = 0; k < 2; ++k) driver().queueAnswer(forms::BoxAnswer(forms::vbOK));
        // The list of boxes keeps growing over both rounds, so the new ones are found by their
        // offset from this count.
        const std::size_t antes = wrappertest::caixas().size();
        EXPECT_TRUE(w->ExecutaMapa({""})) << c.versao;  // the destination failed
        const auto caixas = wrappertest::caixas();
        ASSERT_EQ(caixas.size(), antes + 2) << c.versao;
        EXPECT_EQ(caixas[antes].text, c.mensagem);
        EXPECT_EQ(caixas[antes].style, forms::vbCritical);
        EXPECT_EQ(caixas[antes].title, "");
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // of the text's beginning.
        EXPECT_EQ(caixas[antes + 1].text.rfind("Erro " + std::to_string(reports::errLogOnFailed) + "\r\n", 0),
                  0u)
            << caixas[antes + 1].text;
        EXPECT_NE(caixas[antes + 1].text.find("Na função VisualizarPDF do modCrystal"), std::string::npos);
        EXPECT_TRUE(passou("Fim de atribuir a base de dados aos subreports"));
    }
    for (const auto& caixa : wrappertest::caixas())
        EXPECT_EQ(caixa.text.find("segredo"), std::string::npos) << caixa.text;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "logado.pdf"));
}

TEST_F(Ligacao, AMissingOrMalformedReportEndsTheRunWithTrue) {
    driver().queueAnswer(forms::BoxAnswer(forms::vbOK));
    auto w = wrapper("", lumarck::kDestinoPDF);
    EXPECT_TRUE(w->ExecutaMapa({""}));
    EXPECT_EQ(wrappertest::caixas().back().text, "A configuração indicada não existe!\r\n");

    driver().queueAnswer(forms::BoxAnswer(forms::vbOK));
    auto mau = wrapper(mapa("Mau.rpt", "{ isto não é JSON"), lumarck::kDestinoPDF);
    EXPECT_TRUE(mau->ExecutaMapa({""}));
    EXPECT_NE(wrappertest::caixas().back().text.find("Na função pAbrirFicheiroMapa do modCrystal"),
              std::string::npos);
    // Neither run gets as far as the logon, because both stop while the report is being opened.
    EXPECT_FALSE(passou("Inicio de atribuição da base de dados ao mapa"));
}

}  // namespace
