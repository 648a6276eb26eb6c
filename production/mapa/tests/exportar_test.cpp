// The map's export: the grid of 15 columns, the save dialog and the workbook read back.
#include <gtest/gtest.h>
#include <lumarck/mapa/frm_crit_mapa_carga.h>
#include <lumarck/mapa/grelha_mapa.h>
#include <lumarck/production/report_queries.h>

#include <QDate>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "controls/report_control.h"
#include "criterios_testing.h"
#include "forms/common_dialog.h"
#include "forms/msgbox.h"
#include "saved_workbook.h"

namespace {

namespace fs = std::filesystem;
using criteriostest::WindowAction;
using lumarck::FrmCritMapaCarga;

// Drives the dialog's export from start to finish: actions are queued per window name, Editar
// plays them, and the tests then look at the saved file, the boxes shown and the files opened.
class Exportar : public criteriostest::DialogoTest {
protected:
    // The export with the year's orders, the save dialog answered by `dialogoGravar`.
    void exportar(std::vector<WindowAction> dialogoGravar, std::vector<WindowAction> criterios = {}) {
        std::vector<WindowAction> a{WindowAction::setText("dtpickIni", year() + "-01-01"),
                                    WindowAction::setText("dtpickFin", year() + "-12-31")};
        // Extra criteria come after the dates and before the click, so they can override a date
        // and are in place when the export runs.
        a.insert(a.end(), criterios.begin(), criterios.end());
        a.push_back(WindowAction::click("cmdExport"));
        // Both queues must be filled before Editar, which shows the dialog modally and returns
        // only once the actions have closed it.
        driver().queueActions(forms::kCommonDialogWindow, std::move(dialogoGravar));
        driver().queueActions("FrmCritMapaCarga", std::move(a));
        dialogo.Editar();
    }
    // Filter row 0 saves as .xlsx and row 1 as .xls; the row is chosen after the name is typed.
    static std::vector<WindowAction> gravarComo(const fs::path& ficheiro, int filtro = 0) {
        return {WindowAction::setText("FileName", ficheiro.string()), WindowAction::chooseRows("Filter", {filtro}),
                WindowAction::click("Save")};
    }
    // The files handed to the shell to be opened, in order; an empty list means that the export
    // opened nothing.
    std::vector<std::string> aberturas() {
        std::vector<std::string> out;
        for (const auto& e : eventos<forms::event::ShellOpen>()) out.push_back(e.target);
        return out;
    }
    // The dialog is unloaded while the base fixture is still set up, and only then is the fixture
    // torn down.
    void TearDown() override {
        dialogo.unload();
        DialogoTest::TearDown();
    }
    FrmCritMapaCarga dialogo;
};

TEST_F(Exportar, TheGridHasFifteenColumnsAsTheMapDefinesThem) {
    controls::ReportControl grelha;
    lumarck::mapa::construirColunas(grelha);
    ASSERT_EQ(grelha.columns().count(), 15);
    const std::vector<std::pair<std::string, int>> esperado{
        {"Quant.", 40},     {"Artigo", 70},    {"Descrição", 200}, {"Informação Adicional", 400}, {"Acabamento", 80},
        {"Categoria", 60},  {"Encomenda", 80}, {"TipoDoc.", 50},   {"Série", 50},                 {"Número", 50},
        {"Cliente", 70},    {"Nome", 200},     {"Dt.Entrega", 60}, {"Colecção", 60},              {"Tratamento", 60}};
    for (int i = 0; i < 15; ++i) {
        const auto& c = grelha.columns().at(i);
        EXPECT_EQ(c.caption(), esperado[static_cast<std::size_t>(i)].first) << i;
        EXPECT_EQ(c.width(), esperado[static_cast<std::size_t>(i)].second) << i;
        // Column i must read item i, or the values that preencherRegistos adds would appear under
        // the wrong headings.
        EXPECT_EQ(c.itemIndex(), i);
        EXPECT_TRUE(c.resizable()) << i;
        // Only column 6, "Encomenda", is hidden.
        EXPECT_EQ(c.visible(), i != 6) << i;
        const auto alinhamento = i == 0 ? controls::Alignment::Right : controls::Alignment::Left;
        EXPECT_EQ(c.alignment(), alinhamento) << i;
        EXPECT_EQ(c.headerAlignment(), alinhamento) << i;
    }
    EXPECT_EQ(grelha.paintManager().captionFont().family().toStdString(), "Segoe UI");
    EXPECT_EQ(grelha.paintManager().captionFont().pointSizeF(), 9);
    EXPECT_EQ(grelha.paintManager().textFont().family().toStdString(), "Verdana");
    EXPECT_EQ(grelha.paintManager().textFont().pointSizeF(), 8);
}

TEST_F(Exportar, TheRecordsCarryTheMapRowsAndTheArticlesFamily) {
    // One line's article is taken out of ARTIGOS: its "Colecção" is empty.
    run("UPDATE DOCGCLIN SET ARTIGO = 'SEM-FICHA' WHERE TPDOCUM = 'ENC' AND SERIE = '1' AND NNUMDOC = 1 AND NUMLINHA = 1");
    // Runs the query directly, without the dialog, over the whole current year so that the changed
    // line falls within the dates.
    lumarck::DalComandos::CriteriosMapaCarga c{"ENC", "1", thisYear(), year() + "-01-01", year() + "-12-31", "", "", false, 1};
    const auto linhas = lumarck::DalComandos::HlpDb_MapaCargaGet(c);
    ASSERT_GT(linhas->recordCount(), 0);
    controls::ReportControl grelha;
    lumarck::mapa::construirColunas(grelha);
    lumarck::mapa::preencherRegistos(grelha, linhas);
    ASSERT_EQ(grelha.records().count(), linhas->recordCount());
    bool semFicha = false;
    // preencherRegistos left the recordset at its end, so it is rewound to be read in step with
    // the records.
    linhas->moveFirst();
    for (int i = 0; i < grelha.records().count(); ++i, linhas->moveNext()) {
        const auto& r = grelha.records().at(i);
        ASSERT_EQ(r.itemCount(), 15);
        // The item keeps the unrounded quantity while its text shows whole units, so value and
        // text are checked apart.
        EXPECT_EQ(automation::CDbl(r.item(0).value()), automation::CDbl(linhas->value("QUANT")));
        EXPECT_EQ(r.item(0).text(), automation::Format(linhas->value("QUANT"), "###,##0"));
        const std::string encomenda = automation::CStr(linhas->value("ENCOMENDA"));
        // Items 7, 9 and 8 are type, number and year; joined in that order they must give back
        // ENCOMENDA, which also proves that "Série" holds the year.
        EXPECT_EQ(automation::CStr(r.item(7).value()) + "-" + automation::CStr(r.item(9).value()) + "-" +
                      automation::CStr(r.item(8).value()),
                  encomenda);
        EXPECT_EQ(automation::CStr(r.item(10).value()), automation::CStr(linhas->value("TERCEIRO")) + " ");
        // Repeated quantities and dates show as each line's own value would.
        EXPECT_EQ(automation::CStr(r.item(12).value()), automation::Format(linhas->value("DATAENTREGA"), "yyyy-MM-dd"));
        if (automation::CStr(r.item(1).value()) == "SEM-FICHA") {
            semFicha = true;
            EXPECT_EQ(automation::CStr(r.item(13).value()), "");
        }
    }
    // Without this the empty-family check could pass simply because no record had the changed
    // article.
    EXPECT_TRUE(semFicha);
    // Each article's family is read once.
    const auto leituras = std::count_if(sent.begin(), sent.end(), [](const std::string& s) {
        return s.find("ARTIGOS") != std::string::npos && s.find("CODIGO='SEM-FICHA'") != std::string::npos;
    });
    EXPECT_EQ(leituras, 1);
}

TEST_F(Exportar, AnXlsxWithNumbersAsNumbersAndCodesAsText) {
    const fs::path ficheiro = dir / "mapa.xlsx";
    exportar(gravarComo(ficheiro));
    EXPECT_FALSE(dialogo.Cancelou);
    // Destino is 2 after an export and 1 after a print.
    EXPECT_EQ(dialogo.Destino, 2);
    ASSERT_TRUE(fs::exists(ficheiro));
    EXPECT_EQ(aberturas(), std::vector<std::string>{ficheiro.string()});
    const exceltest::SavedWorkbook livro(ficheiro);
    // Fourteen headings for fifteen grid columns: the hidden "Encomenda" is not exported, so from
    // "TipoDoc." on each column sits one letter earlier than its grid index, with grid column 7 in
    // G.
    const std::vector<std::string> cabecalho{"Quant.", "Artigo", "Descrição", "Informação Adicional", "Acabamento",
                                             "Categoria", "TipoDoc.", "Série", "Número", "Cliente", "Nome",
                                             "Dt.Entrega", "Colecção", "Tratamento"};
    for (std::size_t i = 0; i < cabecalho.size(); ++i) {
        // Index 0 gives "A1" and index 13 gives "N1"; a single letter is enough for fourteen
        // columns.
        const std::string ref = std::string(1, static_cast<char>('A' + i)) + "1";
        ASSERT_NE(livro.cell(ref), nullptr) << ref;
        EXPECT_EQ(livro.cell(ref)->value, cabecalho[i]);
        EXPECT_TRUE(livro.cellStyle(ref).bold) << ref;
    }
    // O would be the fifteenth column, so an empty O1 shows that the hidden column was not
    // appended at the end either.
    EXPECT_EQ(livro.cell("O1"), nullptr);
    // The quantity is stored as a number with two decimals, although the grid shows it in whole
    // units.
    EXPECT_EQ(livro.cell("A2")->type, "n");
    EXPECT_EQ(livro.cellStyle("A2").numberFormat, "#.00");
    // Codes are stored as text so that a spreadsheet doesn't turn them into numbers. L is the
    // delivery date, which is text as well because the grid already holds it formatted.
    for (const char* ref : {"B2", "G2", "H2", "I2", "J2", "L2"}) {
        EXPECT_EQ(livro.cell(ref)->type, "s") << ref;
        EXPECT_EQ(livro.cellStyle(ref).numberFormat, "@") << ref;
    }
    EXPECT_EQ(livro.cell("G2")->value, "ENC");
    EXPECT_EQ(livro.cell("H2")->value, year());  // "Série" holds the order's year
    EXPECT_TRUE(caixas().empty());
}

TEST_F(Exportar, TheChosenFilterGivesTheNameItsExtension) {
    // The name typed, the filter row chosen and the file name expected on disk.
    struct Caso {
        std::string nome;
        int filtro;
        std::string gravado;
    };
    // ".ponto" doesn't count as an extension, so .xlsx is added after it; a typed .xlsx is kept
    // even when the .xls filter is chosen.
    const std::vector<Caso> casos{{"sem_extensao", 0, "sem_extensao.xlsx"},
                                  {"com.ponto", 0, "com.ponto.xlsx"},
                                  {"escrito.xlsx", 1, "escrito.xlsx"}};
    for (const auto& c : casos) {
        FrmCritMapaCarga d;
        driver().queueActions(forms::kCommonDialogWindow, gravarComo(dir / c.nome, c.filtro));
        // No order has the type XYZ, so each case saves a workbook without rows, which is enough
        // to check the name.
        driver().queueActions("FrmCritMapaCarga", {WindowAction::setText("txtTpdoc", "XYZ"), WindowAction::click("cmdExport")});
        d.Editar();
        d.unload();
        EXPECT_TRUE(fs::exists(dir / c.gravado)) << c.nome;
    }
    // Nothing left in the queues means that each save dialog and each criteria dialog really
    // opened and used its actions.
    EXPECT_TRUE(driver().pending().empty());
}

// Cancelling the save dialog is not the same as cancelling the criteria: Cancelou stays false and
// Destino stays 2, because the export had already been chosen.
TEST_F(Exportar, ACancelledSaveDialogWritesNothingAndHidesTheDialog) {
    exportar({WindowAction::click("Cancel")});
    EXPECT_EQ(janelasMostradas(forms::kCommonDialogWindow), 1);
    EXPECT_TRUE(aberturas().empty());
    EXPECT_TRUE(caixas().empty());
    EXPECT_FALSE(dialogo.window().isVisible());
    EXPECT_FALSE(dialogo.Cancelou);
    EXPECT_EQ(dialogo.Destino, 2);
}

TEST_F(Exportar, TheProposedNameIsTodaysWithTheFiltersExtension) {
    const fs::path antes = fs::current_path();
    // The proposed name has no folder, so the file lands in the working directory; this moves it
    // to the test's folder, and the old directory is put back at the end.
    fs::current_path(dir.path());
    struct Caso {
        int filtro;
        const char* extensao;
    };
    for (const Caso& c : {Caso{0, ".xlsx"}, Caso{1, ".xls"}}) {
        // The .xls case needs soffice on the path. Without it that case is passed over and the
        // .xlsx one still counts.
        if (c.filtro == 1 && std::system("command -v soffice >/dev/null 2>&1") != 0) continue;
        FrmCritMapaCarga d;
        // No FileName action here: the name under test is the one the dialog proposes.
        driver().queueActions(forms::kCommonDialogWindow, {WindowAction::chooseRows("Filter", {c.filtro}),
                                                           WindowAction::click("Save")});
        driver().queueActions("FrmCritMapaCarga", {WindowAction::setText("txtTpdoc", "XYZ"), WindowAction::click("cmdExport")});
        d.Editar();
        d.unload();
        const std::string nome = "OrdemProduçãoCarga " + QDate::currentDate().toString(Qt::ISODate).toStdString() + c.extensao;
        EXPECT_TRUE(fs::exists(dir / nome)) << nome;
    }
    fs::current_path(antes);
}

// Printing with no rows gives a notice, but an export with no rows saves and opens the workbook
// without any box.
TEST_F(Exportar, NothingMatchedGivesTheHeaderOnlyWithoutNotice) {
    const fs::path ficheiro = dir / "vazio.xlsx";
    exportar(gravarComo(ficheiro), {WindowAction::setText("txtCliIni", "NINGUEM")});
    ASSERT_TRUE(fs::exists(ficheiro));
    const exceltest::SavedWorkbook livro(ficheiro);
    // Fourteen cells are the header row and nothing else.
    EXPECT_EQ(livro.cells().size(), 14u);
    EXPECT_TRUE(caixas().empty());
    EXPECT_EQ(aberturas().size(), 1u);
}

// The bad year stops the query, not the export: one box reports the mismatch and the workbook is
// still saved with its header.
TEST_F(Exportar, ABadYearIsShownUnderReportPopulateAndTheHeaderIsExported) {
    const fs::path ficheiro = dir / "ano.xlsx";
    // The box blocks until it is answered, so its answer is queued before the dialog runs.
    driver().queueAnswer({forms::vbOK, "Report Populate"});
    exportar(gravarComo(ficheiro), {WindowAction::setText("txtAno", "ano")});
    ASSERT_EQ(caixas().size(), 1u);
    EXPECT_EQ(caixas()[0].style, forms::vbExclamation);
    EXPECT_EQ(caixas()[0].text, "Type mismatch");
    const exceltest::SavedWorkbook livro(ficheiro);
    EXPECT_EQ(livro.cells().size(), 14u);
}

TEST_F(Exportar, AFolderThatDoesNotExistShowsTheBoxAndOpensNothing) {
    driver().queueAnswer({forms::vbOK, "Export to Excel"});
    exportar(gravarComo(dir / "nao_existe" / "mapa.xlsx"));
    EXPECT_TRUE(aberturas().empty());
    ASSERT_EQ(caixas().size(), 1u);
    EXPECT_EQ(caixas()[0].title, "Export to Excel");
    // The export must not create the missing folder by itself.
    EXPECT_FALSE(fs::exists(dir / "nao_existe"));
    EXPECT_FALSE(dialogo.window().isVisible());
}

TEST_F(Exportar, AFailedExportOpensNoOlderWorkbook) {
    const fs::path pasta = dir / "so_leitura";
    fs::create_directories(pasta);
    // An older workbook under the same name: if the export opened the path without checking that
    // the save had worked, the user would get this old content as if it were new.
    const fs::path antigo = pasta / "mapa.xlsx";
    { std::ofstream(antigo) << "antigo"; }
    // Without write permission on the folder no new file can be put in it.
    fs::permissions(pasta, fs::perms::owner_read | fs::perms::owner_exec);
    // Root can write regardless of the permission bits, so the save would succeed and the test
    // would prove nothing. The permissions are restored before skipping.
    if (::access(pasta.c_str(), W_OK) == 0) {
        fs::permissions(pasta, fs::perms::owner_all);
        GTEST_SKIP() << "a read-only folder is writable for root";
    }
    driver().queueAnswer({forms::vbOK, "Export to Excel"});
    exportar(gravarComo(antigo));
    // Restored before the checks, since a failed ASSERT returns at once and the folder's contents
    // can't be deleted while it is read-only.
    fs::permissions(pasta, fs::perms::owner_all);
    EXPECT_TRUE(aberturas().empty());
    ASSERT_EQ(caixas().size(), 1u);
    EXPECT_EQ(caixas()[0].title, "Export to Excel");
    EXPECT_FALSE(dialogo.window().isVisible());
}

TEST_F(Exportar, TheExportToXls) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no LibreOffice";
    const fs::path ficheiro = dir / "mapa.xls";
    // Typed without an extension: filter row 1 has to add .xls.
    exportar(gravarComo(dir / "mapa", 1));
    ASSERT_TRUE(fs::exists(ficheiro));
    std::ifstream in(ficheiro, std::ios::binary);
    // Starts as zeros, so a file too short to read fails the comparison instead of matching
    // leftover memory.
    unsigned char m[4]{};
    in.read(reinterpret_cast<char*>(m), 4);
    // A real .xls container begins with D0 CF, whereas an .xlsx is a zip and begins with "PK", so
    // a workbook that was only renamed would fail here.
    EXPECT_EQ(m[0], 0xD0);
    EXPECT_EQ(m[1], 0xCF);
    EXPECT_EQ(aberturas(), std::vector<std::string>{ficheiro.string()});
}

}  // namespace
