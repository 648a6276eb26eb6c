// Operations 2001 to 2003 from the ERP host on the demo company: the map and the labels in the
// preview and printed from it to PDF files, the map exported to an .xlsx and an .xls.
#include <gtest/gtest.h>
#include <lumarck/production/report_queries.h>
#include <scenario_testing/scenario_testing.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_session.h"
#include "saved_workbook.h"

namespace {

namespace st = scenario_testing;
namespace fs = std::filesystem;
using st::Json;

// Runs production scenarios through the host and checks the events they record and the files they
// leave. The three printing tests first run the report's own query to get the expected row count,
// then play the scenario, check the order of its windows and hand the run to a shared check of
// preview and PDF. The export test instead opens the saved workbook and inspects its cells. Run
// folders are kept so that output can be examined, and the checks that use them delete them at the
// end.
class Producao : public lumarck::testing::DemoSession {
protected:
    // The folder must outlive the run because the PDF and workbooks are checked afterwards;
    // whoever calls this has to remove it.
    static st::RunResult correr(const std::string& nome) {
        st::RunOptions opcoes;
        opcoes.keepRunFolder = true;
        return st::runScenarioFile(st::scenarioFile("producao/" + nome), opcoes);
    }
    // The location comes from the run's first "start" event; without one the result is an empty
    // path.
    static fs::path pastaDaCorrida(const st::RunResult& run) {
        const auto inicio = run.eventsOf("start");
        return inicio.empty() ? fs::path() : fs::path(inicio.front().value("run_dir", std::string()));
    }
    // Printed from the preview: the report on the screen, then the PDF the printer made.
    static void verificarImpressao(const st::RunResult& run, const std::string& relatorio, long linhas) {
        // A fatal assertion leaves this helper at once, before the removal at its end, so the run
        // folder then stays on disk.
        ASSERT_EQ(0, run.exitCode) << run.describe();
        const auto relatorios = run.eventsOf("report");
        ASSERT_FALSE(relatorios.empty()) << run.describe();
        // The first report must go to the screen and the last to the printer, so a run with a
        // single report event fails one of the two.
        EXPECT_EQ(relatorios.front().value("destination", ""), "screen");
        EXPECT_EQ(relatorios.back().value("destination", ""), "printer");
        // Preview and printout must both name the same report file and have the row count that the
        // query gave.
        for (const auto& r : relatorios) {
            EXPECT_NE(r.value("file", "").find(relatorio), std::string::npos);
            EXPECT_EQ(r.value("rows", 0L), linhas);
        }
        const std::string pdf = relatorios.back().value("output", "");
        EXPECT_TRUE(pdf.ends_with(".pdf")) << pdf;
        EXPECT_TRUE(fs::exists(pdf)) << pdf;
        EXPECT_TRUE(run.eventsOf("msgbox").empty()) << run.describe();
        fs::remove_all(pastaDaCorrida(run));
    }
    static std::string ano() { return year(); }
};

TEST_F(Producao, TheMapInThePreviewAndAsAPdf) {
    lumarck::DalComandos::CriteriosMapaCarga c{"ENC", "1", thisYear(), ano() + "-01-01", ano() + "-12-31", "", "", false, 3};
    const long linhas = lumarck::DalComandos::HlpDb_MapaCargaGet(c)->recordCount();
    // With no rows, the later comparison would hold for an empty report and prove nothing.
    ASSERT_GT(linhas, 0);
    const auto run = correr("mapa_impressao.json");
    EXPECT_TRUE(st::containsInOrder(run, {
        {{"event", "window_shown"}, {"window", "FrmCritMapaCarga"}, {"caption", "Ordem de Produção e Carga"}, {"modal", true}},
        {{"event", "window_hidden"}, {"window", "FrmCritMapaCarga"}},
        {{"event", "window_shown"}, {"window", "frmDocCrystal"}, {"caption", "Ordem de Produção e Carga"}, {"modal", true}},
        {{"event", "log"}, {"line", "<time> App_OnOperacao Out 2001"}}})) << run.describe();
    verificarImpressao(run, "PeltaOrdProdCarga.rpt", linhas);
}

TEST_F(Producao, TheProductionLabelsOnePerUnit) {
    // The dates span the whole demo year: for 2024, 2024-01-01 to 2024-12-31.
    lumarck::DalComandos::CriteriosEtiquetasProducao c{"ENC", "1", thisYear(), "", ano() + "-01-01", ano() + "-12-31", "", ""};
    const long unidades = lumarck::DalComandos::HlpDb_EtiquetasProducaoGet(c)->recordCount();
    ASSERT_GT(unidades, 0);
    const auto run = correr("etiquetas_producao.json");
    EXPECT_TRUE(st::containsInOrder(run, {
        {{"event", "window_shown"}, {"window", "FrmCritEtiqProd"}, {"caption", "Etiquetas para Produção"}},
        {{"event", "window_shown"}, {"window", "frmDocCrystal"}, {"caption", "Etiquetas de Produção"}}})) << run.describe();
    verificarImpressao(run, "PeltaEqtProd.rpt", unidades);
}

TEST_F(Producao, TheLoadLabelsOnePerPackage) {
    lumarck::DalComandos::CriteriosEtiquetasCarga c{"ENC", "1", thisYear(), ""};
    const long volumes = lumarck::DalComandos::HlpDb_EtiquetasCargaGet(c)->recordCount();
    ASSERT_GT(volumes, 0);
    const auto run = correr("etiquetas_carga.json");
    EXPECT_TRUE(st::containsInOrder(run, {
        {{"event", "window_shown"}, {"window", "FrmCritEtiqCarga"}, {"caption", "Etiquetas de Carga"}},
        {{"event", "window_shown"}, {"window", "frmDocCrystal"}, {"caption", "Etiquetas de Carga"}}})) << run.describe();
    verificarImpressao(run, "PeltaEqtCarga.rpt", volumes);
}

TEST_F(Producao, TheMapExportedToXlsxAndXls) {
    const auto run = correr("mapa_exportar.json");
    ASSERT_EQ(0, run.exitCode) << run.describe();
    const fs::path pasta = pastaDaCorrida(run);
    const auto aberturas = run.eventsOf("shell_open");
    // Fatal, because the next checks index both entries; the .xlsx has to be opened before the
    // .xls.
    ASSERT_EQ(aberturas.size(), 2u) << run.describe();
    EXPECT_EQ(aberturas[0].value("target", ""), (pasta / "mapa.xlsx").string());
    EXPECT_EQ(aberturas[1].value("target", ""), (pasta / "mapa.xls").string());
    const exceltest::SavedWorkbook livro(pasta / "mapa.xlsx");
    EXPECT_EQ(livro.cell("A1")->value, "Quant.");
    EXPECT_TRUE(livro.cellStyle("A1").bold);
    // In the .xlsx cell markup, "n" is a number and "s" a shared string, so quantities must be
    // saved as numbers.
    EXPECT_EQ(livro.cell("A2")->type, "n");
    EXPECT_EQ(livro.cell("B2")->type, "s");
    EXPECT_EQ(livro.cell("I2")->type, "s");  // the order number stays text
    // The shell returns 0 only when soffice is found; elsewhere the .xls is checked just by its
    // open event.
    if (std::system("command -v soffice >/dev/null 2>&1") == 0) {
        // LibreOffice reads the .xls back: its first sheet as text, numbers unquoted.
        const std::string comando = "cd '" + pasta.string() + "' && soffice -env:UserInstallation=file://" +
                                    (pasta / "perfil").string() +
                                    " --headless --convert-to csv --outdir csv mapa.xls >/dev/null 2>&1";
        // The profile lies inside the run folder, which keeps this conversion apart from the
        // user's own LibreOffice profile and lets the final removal delete it too.
        ASSERT_EQ(std::system(comando.c_str()), 0);
        EXPECT_TRUE(fs::exists(pasta / "csv" / "mapa.csv"));
    }
    EXPECT_TRUE(run.eventsOf("msgbox").empty());
    fs::remove_all(pasta);
}

}  // namespace
