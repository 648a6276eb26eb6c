// The printer, PDF, e-mail and Excel destinations, on a report bound to a recordset.
#include "automation/convert.h"
#include "forms/common_dialog.h"
#include "forms/msgbox.h"
#include "impressoras.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "wrapper_test_support.h"

namespace {

using forms::WindowAction;
using lumarck::CrystalReportMain;
using wrappertest::Definicao;

// Each test sets configurar and queues the answers to the windows it expects, then calls executar,
// which builds the report, runs it to one destination and returns the wrapper for checks.
class Destinos : public wrappertest::WrapperTest {
protected:
    // 80 lines: two pages of A4.
    std::shared_ptr<CrystalReportMain> executar(int32_t destino, const Definicao& d = {}, int linhas = 80,
                                                bool mostraMenu = false) {
        auto w = wrapper(mapa("Linhas.rpt", d.json()), destino);
        // The settings are applied after the wrapper is built and before the run, which is when
        // the destination reads them.
        configurar(*w);
        w->ExecutaMapa_Recordset(wrappertest::linhas(linhas), mostraMenu);
        return w;
    }
    // Does nothing unless a test replaces it. Tests may capture locals by reference, since
    // executar calls it while they are still alive.
    std::function<void(CrystalReportMain&)> configurar = [](CrystalReportMain&) {};

    // Has to be called before the run, as the driver plays the queued actions when the dialog
    // opens.
    void guardarComo(const std::string& ficheiro) {
        driver().queueActions(forms::kCommonDialogWindow,
                              {WindowAction::setText("FileName", ficheiro), WindowAction::click("Save")});
    }
};

TEST_F(Destinos, ThePrinterPrintsEveryPageOnceIntoThePrintFolder) {
    executar(lumarck::kDestinoImpressora);
    const auto ficheiros = impressoes();
    ASSERT_EQ(ficheiros.size(), 1u);
    EXPECT_EQ(wrappertest::paginasPdf(ficheiros[0]), 2);
    const std::string texto = wrappertest::textoPdf(ficheiros[0]);
    // ART80 is on the last line of the report, so finding it once shows that its page was not
    // printed twice.
    EXPECT_EQ(wrappertest::ocorrencias(texto, "ART80"), 1u);
    EXPECT_NE(texto.find("4860,00"), std::string::npos) << texto;  // 1,5 × (1 + ... + 80)
    EXPECT_TRUE(passou("Inicio da visualização na impressora"));
    EXPECT_TRUE(passou("Fim da visualização na impressora"));
    ASSERT_EQ(rendered_.size(), 1u);
    EXPECT_EQ(rendered_[0].destination, "printer");
    EXPECT_EQ(rendered_[0].rows, 80u);
}

// Two pages in three copies make six. Collated copies would run 1, 2, 1, 2, 1, 2, with just one
// first page before the first ART80; the test expects three there.
TEST_F(Destinos, ThreeCopiesWithoutThePrinterMenuAreNotCollated) {
    configurar = [](CrystalReportMain& w) { w.setNumeroDeVias(3); };
    executar(lumarck::kDestinoImpressora);
    const auto ficheiros = impressoes();
    ASSERT_EQ(ficheiros.size(), 1u);
    ASSERT_EQ(wrappertest::paginasPdf(ficheiros[0]), 6);
    // Page 1 three times, then page 2 three times.
    const std::string texto = wrappertest::textoPdf(ficheiros[0]);
    const auto primeiraDaSegunda = texto.find("ART80");
    // The space after ART1 keeps ART10 to ART19 out of the count.
    EXPECT_EQ(wrappertest::ocorrencias(texto.substr(0, primeiraDaSegunda), "ART1 "), 3u);
    EXPECT_EQ(wrappertest::ocorrencias(texto, "ART80"), 3u);
    EXPECT_TRUE(driver().pending().empty());
}

// The queued click is used up only if the print dialog opens, so an empty queue proves that it was
// shown. Two pages instead of six show that the dialog's copy count wins over the three set on the
// wrapper.
TEST_F(Destinos, ThePrinterMenuAsksWhateverTheCopies) {
    configurar = [](CrystalReportMain& w) { w.setNumeroDeVias(3); };
    driver().queueActions("PrintDialog", {WindowAction::click("cmdOk")});
    executar(lumarck::kDestinoImpressora, {}, 80, true);
    EXPECT_TRUE(driver().pending().empty()) << "the print dialog was not shown";
    const auto ficheiros = impressoes();
    ASSERT_EQ(ficheiros.size(), 1u);
    EXPECT_EQ(wrappertest::paginasPdf(ficheiros[0]), 2);  // the dialog's one copy, not NumeroDeVias
}

TEST_F(Destinos, ThePrinterDialogOpensOnlyWhenThePrinterMayChangeAndNoneIsNamed) {
    struct Caso {
        bool podeMudar;
        std::string impressora;
        bool dialogo;
    };
    // The dialog needs both conditions: permission to change the printer and an empty name. The
    // second case lacks the first, the third lacks the second.
    const Caso casos[] = {{true, "", true}, {false, "", false}, {true, "Nenhuma Instalada", false}};
    for (const Caso& c : casos) {
        // An answer is queued only where the dialog is expected; elsewhere a leftover one would
        // fail the check for an empty queue.
        if (c.dialogo) driver().queueActions("PrinterSetup", {WindowAction::click("cmdOk")});
        configurar = [&c](CrystalReportMain& w) {
            w.PodeMudarImpressora = c.podeMudar;
            w.in_NomeDaImpressora = c.impressora;
        };
        // The list of shown windows carries over from one case to the next, so the size before the
        // run is needed to tell a new PrinterSetup from an earlier one.
        const std::size_t antes = wrappertest::janelasMostradas().size();
        auto w = executar(lumarck::kDestinoImpressora, {}, 2);
        const auto janelas = wrappertest::janelasMostradas();
        const bool mostrou = janelas.size() > antes && janelas.back().window == "PrinterSetup";
        EXPECT_EQ(mostrou, c.dialogo) << c.podeMudar << " " << c.impressora;
        EXPECT_TRUE(driver().pending().empty());
        // A printer name that matches no installed printer leaves the report's own.
        EXPECT_EQ(automation::CStr(automation::get(w->m_Mapa, "DriverName")), "DISPLAY");
    }
    // Each of the three cases prints one file, with the dialog or without it.
    EXPECT_EQ(impressoes().size(), 3u);
    EXPECT_TRUE(wrappertest::caixas().empty());
}

TEST_F(Destinos, TheRequestedPaperAndOrientationReachThePrintout) {
    configurar = [](CrystalReportMain& w) {
        w.in_OrientacaoPagina = 2;  // landscape
        w.in_FormatoDoPapel = 11;   // A5
    };
    executar(lumarck::kDestinoImpressora, {}, 2);
    const auto ficheiros = impressoes();
    ASSERT_EQ(ficheiros.size(), 1u);
    const std::string info = wrappertest::executar("pdfinfo " + wrappertest::entreAspas(ficheiros[0]));
    // A5 turned: 595 × 420 points.
    EXPECT_NE(info.find("Page size:       595 x 420 pts"), std::string::npos) << info;
}

TEST_F(Destinos, APaperCodeTheRuntimeDoesNotKnowIsReportedAndNothingPrints) {
    configurar = [](CrystalReportMain& w) { w.in_FormatoDoPapel = 77; };
    // The error box needs an answer ready before the run. The checks below then want exactly one
    // box, with the printer's origin, and no printed file.
    driver().queueAnswer(forms::BoxAnswer(forms::vbOK));
    executar(lumarck::kDestinoImpressora, {}, 2);
    const auto textos = wrappertest::textosDasCaixas();
    ASSERT_EQ(textos.size(), 1u);
    EXPECT_NE(textos[0].find("Na função Impressora do modCrystal"), std::string::npos) << textos[0];
    EXPECT_TRUE(impressoes().empty());
}

// The name must match whole, apart from letter case: "TEC" alone finds nothing, nor does an empty
// name. Two entries differ only in case, and the first in the list is the one found.
TEST_F(Destinos, APrinterNamedInOtherLetterCaseIsTheInstalledOne) {
    const std::vector<forms::Printer> instaladas{{"Sala", "HP", "", false},
                                                 {"TEC B-SA4T (203 DPI)", "TEC", "USB1", false},
                                                 {"tec b-sa4t (203 dpi)", "Outra", "", true}};
    struct Caso {
        const char* nome;
        const char* driver;  // nullptr: none found
    };
    const Caso casos[] = {{"tec B-SA4T (203 dpi)", "TEC"}, {"SALA", "HP"}, {"TEC", nullptr}, {"", nullptr}};
    for (const Caso& c : casos) {
        // The result tests as false when nothing matches, so driverName is read only after that
        // check.
        const auto encontrada = lumarck::procurarImpressora(instaladas, c.nome);
        if (!c.driver) {
            EXPECT_FALSE(encontrada) << c.nome;
            continue;
        }
        ASSERT_TRUE(encontrada) << c.nome;
        EXPECT_EQ(encontrada->driverName, c.driver) << c.nome;
    }
}

// The file starts out with a text that is no PDF, so a count of two pages can only come from the
// new export.
TEST_F(Destinos, APdfFileNamedBeforeIsReplacedWithoutAsking) {
    const auto pdf = dir_ / "mapa.pdf";
    wrappertest::escrever(pdf, "antigo");
    configurar = [&pdf](CrystalReportMain& w) { w.FicheiroPDF = pdf.string(); };
    auto w = executar(lumarck::kDestinoPDF);
    EXPECT_EQ(wrappertest::paginasPdf(pdf), 2);
    EXPECT_NE(wrappertest::textoPdf(pdf).find("ART80"), std::string::npos);
    // No window shown during the run may be the save dialog, as the path was already given.
    for (const auto& janela : wrappertest::janelasMostradas())
        EXPECT_NE(janela.window, forms::kCommonDialogWindow);
    EXPECT_EQ(rendered_.back().destination, "pdf");
    EXPECT_EQ(rendered_.back().output, pdf.string());
}

TEST_F(Destinos, WithoutAFileThePdfDestinationAsksAndKeepsTheAnswer) {
    const auto pdf = dir_ / "escolhido.pdf";
    guardarComo(pdf.string());
    auto w = executar(lumarck::kDestinoPDF);
    // The chosen path is stored in the wrapper, which is what lets the second run below go without
    // a dialog.
    EXPECT_EQ(w->FicheiroPDF, pdf.string());
    EXPECT_EQ(wrappertest::paginasPdf(pdf), 2);
    // A second run of the same wrapper writes the same file without asking.
    std::filesystem::remove(pdf);
    // The file was removed just before, so finding it again proves that this call wrote it. No
    // dialog answer is queued for it.
    EXPECT_TRUE(w->VisualizarPDF(false));
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_TRUE(driver().pending().empty());
}

// Cancelling is not an error: no box appears and the closing step is still raised, but no file
// name is kept and nothing is rendered.
TEST_F(Destinos, ACancelledSaveDialogExportsNothing) {
    driver().queueActions(forms::kCommonDialogWindow, {WindowAction::click("Cancel")});
    auto w = executar(lumarck::kDestinoPDF);
    EXPECT_EQ(w->FicheiroPDF, "");
    EXPECT_TRUE(wrappertest::caixas().empty());
    EXPECT_TRUE(passou("FIm da Visualização PDF"));
    EXPECT_TRUE(rendered_.empty());
}

// Replacing an existing file must not extend to a folder of the same name. The run reports error
// 75, a path access error, and the folder stays.
TEST_F(Destinos, AFolderWhereThePdfShouldGoIsNotDeleted) {
    const auto pasta = dir_ / "pasta.pdf";
    std::filesystem::create_directories(pasta);
    configurar = [&pasta](CrystalReportMain& w) { w.FicheiroPDF = pasta.string(); };
    driver().queueAnswer(forms::BoxAnswer(forms::vbOK));
    executar(lumarck::kDestinoPDF, {}, 2);
    EXPECT_TRUE(std::filesystem::is_directory(pasta));
    const auto textos = wrappertest::textosDasCaixas();
    ASSERT_EQ(textos.size(), 1u);
    // rfind with position 0 tests whether the text starts with "Erro 75".
    EXPECT_EQ(textos[0].rfind("Erro 75\r\n", 0), 0u) << textos[0];
    EXPECT_NE(textos[0].find("Na função VisualizarPDF do modCrystal"), std::string::npos);
}

TEST_F(Destinos, EmailIsHandedToTheMailClientWithThePdfAttached) {
    const auto pdf = dir_ / "anexo.pdf";
    wrappertest::escrever(pdf, "antigo");
    // emailCC is filled in on purpose: the last check on the request wants that address to be
    // absent from it.
    configurar = [&pdf](CrystalReportMain& w) {
        w.FicheiroPDF = pdf.string();
        w.emailTo = "compras@cliente.pt";
        w.emailSubject = "Ordem de produção";
        w.emailMessage = "Segue o mapa.";
        w.emailCC = "nao.usado@cliente.pt";
    };
    executar(lumarck::kDestinoEmail);
    EXPECT_EQ(wrappertest::paginasPdf(pdf), 2);
    std::vector<std::string> pedidos;
    // The driver records events of several kinds; only the requests to open something through the
    // shell matter here.
    for (const auto& e : driver().events())
        if (const auto* s = std::get_if<forms::event::ShellOpen>(&e)) pedidos.push_back(s->target);
    // Exactly one request must go out; the checks after it also need the first element to exist.
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_NE(pedidos[0].find("xdg-email"), std::string::npos);
    EXPECT_NE(pedidos[0].find("compras@cliente.pt"), std::string::npos) << pedidos[0];
    EXPECT_NE(pedidos[0].find("Ordem de produção"), std::string::npos) << pedidos[0];
    EXPECT_NE(pedidos[0].find("--attach " + pdf.string()), std::string::npos) << pedidos[0];
    EXPECT_EQ(pedidos[0].find("nao.usado"), std::string::npos) << pedidos[0];
    EXPECT_EQ(rendered_.back().destination, "mail");
    EXPECT_TRUE(passou("Fim da visualização por email"));
}

TEST_F(Destinos, ExcelWritesTheRecordsToTheWorkbookChosen) {
    const auto livro = dir_ / "linhas.xlsx";
    guardarComo(livro.string());
    executar(lumarck::kDestinoExcel, {}, 5);
    ASSERT_TRUE(std::filesystem::exists(livro));
    // An xlsx file is a zip archive whose shared strings part holds cell texts, so the heading and
    // the first and last articles can be looked for there.
    const std::string folhas =
        wrappertest::executar("unzip -p " + wrappertest::entreAspas(livro) + " xl/sharedStrings.xml");
    for (const char* t : {"Artigo", "ART1", "ART5"})
        EXPECT_NE(folhas.find(t), std::string::npos) << t << folhas;
    EXPECT_EQ(rendered_.back().destination, "excel");
    EXPECT_TRUE(passou("Fim da visualização por Excel"));
}

// The .xls name chosen in the dialog asks for the older binary format. The test is skipped where
// LibreOffice's soffice command is not found.
TEST_F(Destinos, ExcelOfTheFilterIsTheOldFormat) {
    if (wrappertest::executar("command -v soffice").empty()) GTEST_SKIP() << "LibreOffice is not installed";
    const auto livro = dir_ / "linhas.xls";
    guardarComo(livro.string());
    executar(lumarck::kDestinoExcel, {}, 3);
    ASSERT_TRUE(std::filesystem::exists(livro));
    // The first bytes tell the real format, which the file's extension alone would not.
    const std::string cabeca = wrappertest::ler(livro).substr(0, 8);
    EXPECT_EQ(cabeca, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));  // the compound file of Excel 97
}

// Two runs in one test: first a cancelled dialog, which stays silent, then a version without an
// Excel format, which is reported in one box. Neither leaves a workbook.
TEST_F(Destinos, ExcelWithACancelledDialogOrAnUnknownVersionWritesNothing) {
    driver().queueActions(forms::kCommonDialogWindow, {WindowAction::click("Cancel")});
    executar(lumarck::kDestinoExcel, {}, 3);
    EXPECT_TRUE(rendered_.empty());
    EXPECT_TRUE(wrappertest::caixas().empty());

    // Version 2 gives no Excel format: the runtime refuses the export and it is reported.
    guardarComo((dir_ / "v2.xlsx").string());
    // The dialog's answer was queued first and the box's answer now, since this run shows both:
    // the file is chosen, then the export is refused.
    driver().queueAnswer(forms::BoxAnswer(forms::vbOK));
    configurar = [](CrystalReportMain& w) { w.VersaoCRYSTAL = 2; };
    executar(lumarck::kDestinoExcel, {}, 3);
    const auto textos = wrappertest::textosDasCaixas();
    ASSERT_EQ(textos.size(), 1u);
    EXPECT_NE(textos[0].find("Na função VisualizarExcel do modCrystal"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "v2.xlsx"));
}

}  // namespace
