// The on-screen preview: the wrapper feeding the preview form's viewers, and the form's print
// button.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "automation/convert.h"
#include "controls/geometry.h"
#include "forms/msgbox.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "lumarck/reportwrapper/frm_doc_crystal.h"
#include "reports/runtime.h"
#include "reports/viewer.h"
#include "wrapper_test_support.h"

namespace {

using automation::ObjectRef;
using forms::WindowAction;
using lumarck::CrystalReportMain;
using lumarck::frmDocCrystal;
using wrappertest::Definicao;

// The cast is used without a check, so the object passed has to hold a ReportViewerControl.
// Returning the viewer itself lets the tests read pages, zoom and buttons without going through
// automation calls.
reports::ReportViewer& visor(const ObjectRef& controlo) {
    return std::dynamic_pointer_cast<reports::ReportViewerControl>(controlo)->viewer();
}

// Owns the two windows a wrapper is merely pointed at: the caller's window and the preview. Tests
// build both through preparar, set further options on the wrapper it returns, and then run the
// report.
class Ecran : public wrappertest::WrapperTest {
protected:
    // A preview as the criteria dialogs prepare it, here modeless so that it can be looked at.
    std::shared_ptr<CrystalReportMain> preparar(const Definicao& d,
                                                const std::string& titulo = "Etiquetas de Carga") {
        // The definition is written as a report file first, because the wrapper is given a file to
        // open and not the Definicao itself.
        auto w = wrapper(mapa("Linhas.rpt", d.json()), lumarck::kDestinoEcran);
        // Each call replaces preview_, and TearDown unloads just the latest one. A test that calls
        // preparar in a loop therefore has to unload or close the preview before the next round.
        preview_ = std::make_shared<wrappertest::PreviewFechavel>();
        preview_->setCaption(titulo);
        w->JanelaVisualizador = preview_;
        w->PodeMudarImpressora = true;
        // A modeless preview takes its caller's icon and caption.
        if (!pai_) pai_ = std::make_unique<QWidget>();
        pai_->setWindowTitle("Encomendas");
        // FormPai is a bare pointer, so the fixture has to own the window: it must still exist
        // whenever the wrapper reads its caption and icon.
        w->FormPai = pai_.get();
        return w;
    }

    void TearDown() override {
        // An open modeless preview keeps its wrapper alive, so it is unloaded here, before the
        // base fixture takes down what both of them use.
        if (preview_) preview_->unload();
        WrapperTest::TearDown();
    }

    std::unique_ptr<QWidget> pai_;
    std::shared_ptr<frmDocCrystal> preview_;
};

// Follows one modal run from the call to the release of the wrapper. Everything about the window
// is read from the driver's record, as the window is already gone when the call returns.
TEST_F(Ecran, TheModalPreviewShowsTheReportAndIsUnloadedWhenClosed) {
    auto w = preparar(Definicao{});
    w->JanelaModal = true;
    std::weak_ptr<CrystalReportMain> fraco = w;
    // The clicks are queued before the report runs because a modal preview holds the call until it
    // is closed; nothing after the call could press a button in it.
    driver().queueActions("frmDocCrystal",
                          {WindowAction::click("cmdNext"), WindowAction::click("cmdFecharTeste")});
    EXPECT_TRUE(w->ExecutaMapa_Recordset(wrappertest::linhas(80), true));
    const auto janelas = wrappertest::janelasMostradas();
    ASSERT_FALSE(janelas.empty());
    EXPECT_EQ(janelas.back().window, "frmDocCrystal");
    EXPECT_EQ(janelas.back().caption, "Mapa de teste");  // the report's own title
    EXPECT_TRUE(janelas.back().modal);
    EXPECT_FALSE(preview_->isLoaded());
    // The render record is checked apart from the window: 80 rows make two pages, and both figures
    // have to arrive with the destination "screen".
    ASSERT_FALSE(rendered_.empty());
    EXPECT_EQ(rendered_.back().destination, "screen");
    EXPECT_EQ(rendered_.back().pages, 2);
    EXPECT_EQ(rendered_.back().rows, 80u);
    for (const char* passo : {"Inicio da visualização no ecran", "Visualizar no ecran",
                              "instanciar form de visualização", "fim de preparação do ecran"})
        EXPECT_TRUE(passou(passo)) << passo;
    // Eu let the wrapper go when the form was unloaded.
    w.reset();
    // Events are flushed before the weak pointer is looked at, so that work still waiting in the
    // queue cannot hold a last reference to the wrapper.
    forms::flushEvents();
    EXPECT_TRUE(fraco.expired());
}

// The preview refers back to its wrapper weakly; a modeless one keeps it alive while it is open.
TEST_F(Ecran, AModelessPreviewKeepsItsWrapperUntilItCloses) {
    auto w = preparar(Definicao{});
    std::weak_ptr<CrystalReportMain> fraco = w;
    EXPECT_TRUE(w->ExecutaMapa_Recordset(wrappertest::linhas(3)));
    // From here the test holds no strong reference. That the wrapper survives the flush shows that
    // something tied to the open preview owns it, which Eu, being weak, cannot do.
    w.reset();
    forms::flushEvents();
    ASSERT_FALSE(fraco.expired());
    EXPECT_EQ(preview_->Eu.lock(), fraco.lock());
    preview_->unload();
    forms::flushEvents();
    EXPECT_TRUE(fraco.expired());
}

// VersaoCRYSTAL is left at its default, which selects the version-10 viewer. The preview is
// modeless, so the call returns with the window open and its controls can be read directly.
TEST_F(Ecran, TheVersion10ViewerGetsTheReportAndTheWrapperInEu) {
    auto w = preparar(Definicao{});
    EXPECT_TRUE(w->ExecutaMapa_Recordset(wrappertest::linhas(80)));
    ASSERT_TRUE(preview_->visible());
    EXPECT_EQ(preview_->Eu.lock(), w);
    reports::ReportViewer& dez = visor(preview_->Visu_10());
    EXPECT_TRUE(controls::visible(dez));
    EXPECT_FALSE(controls::visible(visor(preview_->Visu_85())));
    EXPECT_EQ(dez.pageCount(), 2);
    EXPECT_EQ(dez.zoom(), reports::kZoomPageWidth);
    EXPECT_TRUE(dez.printEnabled());
    EXPECT_TRUE(dez.exportEnabled());
    // Compares object identity: the viewer has to show the very report the wrapper holds in
    // m_Mapa, so that later changes to one are seen in the other.
    EXPECT_EQ(automation::get(preview_->Visu_10(), "ReportSource").asObject(), w->m_Mapa);
}

// A long report's preview opens on its first page; the other pages follow while it is open.
TEST_F(Ecran, ALongReportsPreviewOpensBeforeItsLastPageIsLaidOut) {
    auto w = preparar(Definicao{});
    ASSERT_TRUE(w->ExecutaMapa_Recordset(wrappertest::linhas(5000)));
    ASSERT_TRUE(preview_->visible());
    reports::ReportViewer& dez = visor(preview_->Visu_10());
    // Layout must still be going on when the call returns. With few rows it could be over by then,
    // hence the 5000.
    EXPECT_TRUE(dez.laying());
    // The screen rendering is recorded once the layout is complete, so at this point there is
    // either no record at all or one for another destination.
    EXPECT_TRUE(rendered_.empty() || rendered_.back().destination != "screen");
    QElapsedTimer relogio;
    // Layout moves forward as events are processed, so the loop pumps them. The limit of 30000 ms
    // turns a layout that never ends into a failed assertion below instead of a hanging test.
    relogio.start();
    while (dez.laying() && relogio.elapsed() < 30000) QCoreApplication::processEvents();
    ASSERT_FALSE(dez.laying());
    const auto relatorio = std::dynamic_pointer_cast<reports::Report>(w->m_Mapa);
    ASSERT_TRUE(relatorio);
    // The viewer's count is held against the report's own layout, which gives the exact figure;
    // the bound of 50 after it merely proves that the report was long enough for the test to mean
    // something.
    EXPECT_EQ(dez.pageCount(), relatorio->layout()->pageCount());
    EXPECT_GT(dez.pageCount(), 50);
    ASSERT_FALSE(rendered_.empty());
    EXPECT_EQ(rendered_.back().destination, "screen");
    EXPECT_EQ(rendered_.back().rows, 5000u);
}

TEST_F(Ecran, NaoPermiteImprimirTurnsThePrintAndExportButtonsOff) {
    // Both versions are run, and the version-10 viewer is inspected each time: its buttons go off
    // even when version 1 is chosen and the other viewer is the one on show.
    for (int32_t versao : {0, 1}) {
        auto w = preparar(Definicao{});
        w->VersaoCRYSTAL = versao;
        w->NaoPermiteImprimir = true;
        w->ExecutaMapa_Recordset(wrappertest::linhas(1));
        reports::ReportViewer& dez = visor(preview_->Visu_10());
        EXPECT_FALSE(dez.printEnabled()) << versao;
        EXPECT_FALSE(dez.exportEnabled()) << versao;
        // Unloaded inside the loop because the next preparar drops preview_ for a new window.
        preview_->unload();
    }
}

// Blank means empty or nothing but spaces. A title with other text is taken as it stands: "
// Etiquetas " keeps its outer spaces in the caption, while "   " leaves the "Etiquetas de Carga"
// that preparar set.
TEST_F(Ecran, ABlankTitleLeavesTheCallersCaption) {
    struct Caso {
        const char* tituloDoMapa;
        const char* legenda;
    };
    for (const Caso c : {Caso{"", "Etiquetas de Carga"}, Caso{"   ", "Etiquetas de Carga"},
                         Caso{" Etiquetas ", " Etiquetas "}}) {
        Definicao d;
        d.titulo = c.tituloDoMapa;
        auto w = preparar(d);
        // Modal: a modeless preview is captioned after its caller.
        w->JanelaModal = true;
        driver().queueActions("frmDocCrystal", {WindowAction::click("cmdFecharTeste")});
        w->ExecutaMapa_Recordset(wrappertest::linhas(1));
        ASSERT_FALSE(wrappertest::janelasMostradas().empty());
        // The list of shown windows can hold those of earlier rounds too, so the last entry is the
        // one that belongs to this case.
        EXPECT_EQ(wrappertest::janelasMostradas().back().caption, c.legenda) << "[" << c.tituloDoMapa << "]";
    }
}

// Version 1 swaps the two viewers: the 8.5 one is shown with the report, the version-10 one stays
// hidden, and Eu is left unset, so the preview has no way back to its wrapper.
TEST_F(Ecran, TheVersion85ViewerGetsTheReportWithoutEu) {
    auto w = preparar(Definicao{});
    w->VersaoCRYSTAL = 1;
    w->ExecutaMapa_Recordset(wrappertest::linhas(3));
    EXPECT_TRUE(passou("Instancia runtime crystal reports versão 8.5"));
    EXPECT_TRUE(preview_->Eu.expired());
    EXPECT_TRUE(controls::visible(visor(preview_->Visu_85())));
    EXPECT_EQ(visor(preview_->Visu_85()).pageCount(), 1);
    EXPECT_FALSE(controls::visible(visor(preview_->Visu_10())));
}

// Version 2 logs the same runtime step as version 1 and still opens the window, but neither viewer
// is shown or given a report. With no viewer fed there is no screen rendering either, so rendered_
// stays empty while the call succeeds.
TEST_F(Ecran, Version2StartsTheRuntime85AndFeedsNoViewer) {
    auto w = preparar(Definicao{});
    w->VersaoCRYSTAL = 2;
    EXPECT_TRUE(w->ExecutaMapa_Recordset(wrappertest::linhas(3)));
    EXPECT_TRUE(passou("Instancia runtime crystal reports versão 8.5"));
    EXPECT_TRUE(preview_->visible());
    EXPECT_TRUE(preview_->Eu.expired());
    for (const ObjectRef& v : {preview_->Visu_10(), preview_->Visu_85()}) {
        EXPECT_FALSE(controls::visible(visor(v)));
        EXPECT_EQ(visor(v).report(), nullptr);
    }
    EXPECT_TRUE(rendered_.empty());
}

// The report declares one parameter, Zona, and the test supplies no value for it. That costs the
// user one message box, after which the preview opens as usual.
TEST_F(Ecran, FewerValuesThanParametersAreToldAndThePreviewStillOpens) {
    Definicao d;
    d.parametros = {{{"name", "Zona"}, {"prompt", "Zona"}, {"type", "number"}}};
    d.itensCabecalho = nlohmann::json::array({wrappertest::itemParametro("Zona", 350)});
    auto w = preparar(d);
    w->JanelaModal = true;
    // Two interactions are prepared: the box answered with OK, then the closing of the preview.
    // The empty pending list further down proves that both really took place.
    driver().queueAnswer(forms::BoxAnswer(forms::vbOK, "Erro!!"));
    driver().queueActions("frmDocCrystal", {WindowAction::click("cmdFecharTeste")});
    w->ExecutaMapa_Recordset(wrappertest::linhas(2));
    EXPECT_TRUE(driver().pending().empty());
    EXPECT_EQ(wrappertest::caixas().size(), 1u);
    EXPECT_EQ(rendered_.back().destination, "screen");
}

TEST_F(Ecran, AModelessPreviewTellsWhoseItIs) {
    // Declared before the wrapper so that it is destroyed after it; FormPai does not own the
    // window.
    QWidget pai;
    pai.setWindowTitle("Encomendas");
    auto w = preparar(Definicao{});
    w->FormPai = &pai;
    w->ExecutaMapa_Recordset(wrappertest::linhas(1));
    // The caption is "Mapa:" followed by the title of the caller's window. It replaces both the
    // caption set by preparar and the report's own title.
    EXPECT_EQ(preview_->caption(), "Mapa:Encomendas");
    EXPECT_TRUE(preview_->visible());
    // Without the caller's window there is nothing to take the icon from: error 91, reported,
    // and the preview is not shown.
    preview_->unload();
    w->FormPai = nullptr;
    driver().queueAnswer(forms::BoxAnswer(forms::vbOK));
    // VisualizarEcran is called directly because the report was already prepared by the first run;
    // what is tested is the display step alone, now without a caller's window.
    EXPECT_FALSE(w->VisualizarEcran(false));
    EXPECT_EQ(wrappertest::textosDasCaixas().back(),
              "Erro 91\r\n(Object variable or With block variable not set)\r\nNa função VisualizarEcran do "
              "modCrystal");
    EXPECT_FALSE(preview_->visible());
}

TEST_F(Ecran, WithoutAPreviewWindowTheScreenReportsTheError) {
    // Built with wrapper and not with preparar, so JanelaVisualizador stays unset. The error
    // arises in VisualizarEcran, is told in a box there, and reaches the caller as a plain false.
    auto w = wrapper(mapa("Linhas.rpt", Definicao{}.json()), lumarck::kDestinoEcran);
    driver().queueAnswer(forms::BoxAnswer(forms::vbOK));
    EXPECT_FALSE(w->ExecutaMapa_Recordset(wrappertest::linhas(1)));
    EXPECT_EQ(wrappertest::textosDasCaixas().back(),
              "Erro 91\r\n(Object variable or With block variable not set)\r\nNa função VisualizarEcran do "
              "modCrystal");
}

TEST_F(Ecran, TheViewerFollowsTheWindowsSize) {
    auto w = preparar(Definicao{});
    w->ExecutaMapa_Recordset(wrappertest::linhas(1));
    QWidget& janela = preview_->window();
    // Two sizes are tried so that a single fit at opening would not pass. The hidden 8.5 viewer
    // has to follow as well, filling the window from its top left corner.
    for (QSize tamanho : {QSize(640, 480), QSize(1200, 900)}) {
        janela.resize(tamanho);
        QApplication::processEvents();
        EXPECT_EQ(visor(preview_->Visu_10()).geometry(), QRect(QPoint(0, 0), tamanho));
        EXPECT_EQ(visor(preview_->Visu_85()).geometry(), QRect(QPoint(0, 0), tamanho));
    }
}

// The print button of the version-10 viewer.
// The preview's two public procedures do nothing: the flag stays as given, the form as it was.
TEST_F(Ecran, ThePreviewsPublicProceduresDoNothing) {
    lumarck::frmDocCrystal janela;
    janela.setCaption("Etiquetas");
    janela.MostraMapa();
    for (bool dado : {true, false}) {
        // The procedure gets a separate variable, so anything written back through the argument
        // would show. Both values are tried because a fixed value written back would match one of
        // them.
        bool flag = dado;
        janela.NaoPodeImprimir(flag);
        EXPECT_EQ(flag, dado);
    }
    EXPECT_EQ(janela.caption(), "Etiquetas");
}

// Which dialog the version-10 button opens depends on two things together. PrinterSetup appears
// when the report names a printer and PodeMudarImpressora is true; with no printer, or with the
// flag false, the viewer's own PrintDialog appears.
class BotaoImprimir : public Ecran {
protected:
    // Clicks at once in the preview that is already open, unlike queueActions, which waits for a
    // window to appear. The answer to the dialog this click opens therefore has to be queued
    // beforehand.
    void imprimir() { driver().perform("frmDocCrystal", {WindowAction::click("cmdPrint")}); }
};

TEST_F(BotaoImprimir, AReportWithoutAPrinterPrintsThroughTheViewersOwnCommand) {
    for (bool podeMudar : {true, false}) {
        auto w = preparar(Definicao{});
        w->PodeMudarImpressora = podeMudar;
        w->ExecutaMapa_Recordset(wrappertest::linhas(80));
        driver().queueActions("PrintDialog", {WindowAction::click("cmdOk")});
        imprimir();
        EXPECT_TRUE(driver().pending().empty()) << podeMudar;
        preview_->unload();
    }
    // Two rounds, one print each, so two files are expected; with no printer named, the flag makes
    // no difference to the result.
    const auto ficheiros = impressoes();
    ASSERT_EQ(ficheiros.size(), 2u);
    EXPECT_EQ(wrappertest::paginasPdf(ficheiros[0]), 2);
    EXPECT_TRUE(wrappertest::caixas().empty());
}

TEST_F(BotaoImprimir, AReportWithItsPrinterLetsTheUserPickThePrinterAndThenPrints) {
    Definicao d;
    d.impressora = "Sala";
    auto w = preparar(d);
    w->ExecutaMapa_Recordset(wrappertest::linhas(3));
    driver().queueActions("PrinterSetup", {WindowAction::click("cmdOk")});
    imprimir();
    EXPECT_TRUE(driver().pending().empty());
    // The viewer's own dialog must not follow the printer setup, or the user would be asked twice
    // for a single print.
    for (const auto& janela : wrappertest::janelasMostradas()) EXPECT_NE(janela.window, "PrintDialog");
    ASSERT_EQ(impressoes().size(), 1u);
    // Reads the text inside the PDF, so a print that produced an empty document would not pass.
    EXPECT_NE(wrappertest::textoPdf(impressoes()[0]).find("ART3"), std::string::npos);
}

TEST_F(BotaoImprimir, WhenThePrinterMayNotChangeTheViewerPrintsAsItWould) {
    Definicao d;
    d.impressora = "Sala";
    auto w = preparar(d);
    // The report is the same as in the test before, with the printer "Sala"; this flag alone moves
    // the click from PrinterSetup to PrintDialog.
    w->PodeMudarImpressora = false;
    w->ExecutaMapa_Recordset(wrappertest::linhas(3));
    driver().queueActions("PrintDialog", {WindowAction::click("cmdOk")});
    imprimir();
    EXPECT_TRUE(driver().pending().empty());
    for (const auto& janela : wrappertest::janelasMostradas()) EXPECT_NE(janela.window, "PrinterSetup");
    EXPECT_EQ(impressoes().size(), 1u);
}

TEST_F(BotaoImprimir, TheVersion85ViewerAlwaysPrintsByItself) {
    Definicao d;
    d.impressora = "Sala";
    auto w = preparar(d);
    w->VersaoCRYSTAL = 1;
    w->ExecutaMapa_Recordset(wrappertest::linhas(3));
    driver().queueActions("PrintDialog", {WindowAction::click("cmdOk")});
    // Calls the viewer's print handler directly, since cmdPrint belongs to the version-10 viewer.
    // Printer and permission are both present here, which would have led to PrinterSetup there.
    visor(preview_->Visu_85()).onPrint();
    EXPECT_TRUE(driver().pending().empty());
    for (const auto& janela : wrappertest::janelasMostradas()) EXPECT_NE(janela.window, "PrinterSetup");
    EXPECT_EQ(impressoes().size(), 1u);
}

// The preview as a person sees it: a real modal loop, closed with the window's close box.
class EcranSemDriver : public testing::Test {
protected:
    void SetUp() override {
        forms::ensureApplication();
        // The variable belongs to the whole process, so TearDown removes it; otherwise later tests
        // would inherit a print folder that is gone.
        setenv("LUMARCK_PRINT_DIR", (dir_ / "impressoes").c_str(), 1);
    }
    void TearDown() override { unsetenv("LUMARCK_PRINT_DIR"); }
    testsupport::TempDir dir_{"lumarck-wrapper"};
};

TEST_F(EcranSemDriver, TheModalPreviewWaitsForTheUserAndTheCloseBoxEndsIt) {
    wrappertest::escrever(dir_ / "Linhas.rpt", Definicao{}.json());
    auto w = CrystalReportMain::criar();
    w->in_Destino = lumarck::kDestinoEcran;
    w->in_Mapa = (dir_ / "Linhas.rpt").string();
    auto preview = std::make_shared<frmDocCrystal>();
    preview->setCaption("Ordem de Produção e Carga");
    w->JanelaVisualizador = preview;
    w->JanelaModal = true;
    bool vistoAberto = false;
    int paginas = 0;
    // Stands in for the user. The call below does not return while the modal window is open, so
    // the checks and the closing have to come from a timer that fires inside its event loop.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        // Ticks before the window opens and after it closes are skipped, which keeps a late tick
        // from overwriting what was seen while it was open.
        if (!preview->visible()) return;
        vistoAberto = QApplication::activeModalWidget() == &preview->window();
        paginas = visor(preview->Visu_10()).pageCount();
        // Closing comes last because it ends the modal loop; the page count has to be read while
        // the viewer still has its report.
        preview->window().close();
    });
    vigia.start(20);
    EXPECT_TRUE(w->ExecutaMapa_Recordset(wrappertest::linhas(80), true));
    EXPECT_TRUE(vistoAberto);
    EXPECT_EQ(paginas, 2);
    EXPECT_FALSE(preview->isLoaded());
}

}  // namespace
