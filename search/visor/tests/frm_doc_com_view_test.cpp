// The viewer window on a demo company of its own: its tabs, a document on its pages, the
// navigation events, the layouts per area and the position it keeps.
#include "lumarck/visor/frm_doc_com_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>
#include <string>
#include <vector>

#include "automation/locale.h"
#include "controls/field_chooser.h"
#include "controls/geometry.h"
#include "controls/report_control.h"
#include "controls/tab_control.h"
#include "demo_session.h"
#include "forms/application.h"
#include "forms/interaction.h"
#include "forms/msgbox.h"
#include "lumarck/visor/frm_field_chooser.h"
#include "lumarck/visor/uc_view_cab_extensao.h"
#include "lumarck/visor/uc_view_documento.h"
#include "lumarck/visor/uc_view_info_documento.h"
#include "profile/profile.h"

namespace lumarck {
namespace {

using forms::WindowAction;

// Each test gets its own scripted interaction session, which clicks buttons, answers message boxes
// and records events. The settings and the viewer are made later, by novo(), so a test can first
// change the settings file.
class FrmDocComViewTest : public lumarck::testing::DemoSession {
protected:
    // The application must exist before any widget is made, and the regional setting is fixed so
    // that formatted values do not depend on the machine.
    void SetUp() override {
        DemoSession::SetUp();
        automation::setRegional("pt-PT");
        forms::ensureApplication();
        sessao.emplace(driver().activate());
    }
    // An answer that was queued but never used fails the test here, so an expected message box
    // that did not appear is noticed. The viewer goes before the session and the demo data it was
    // working with.
    void TearDown() override {
        EXPECT_FALSE(driver().failed()) << driver().failureMessage();
        EXPECT_TRUE(driver().pending().empty());
        viewer.reset();
        sessao.reset();
        DemoSession::TearDown();
    }
    static forms::Interaction& driver() { return forms::Interaction::instance(); }

    // A viewer as the search window makes it: loaded, with settings read from the company's file.
    FrmDocComView& novo() {
        // The old viewer is destroyed before the settings file is read again, so the new one
        // starts from what is on disk. Values written with definir() therefore count only if
        // written before this call.
        viewer.reset();
        settings = std::make_shared<Settings>();
        settings->Read(files.settings.string());
        viewer = std::make_unique<FrmDocComView>();
        viewer->load();
        viewer->setSettings(settings);
        return *viewer;
    }
    // Keys use series "1" and the current year, so only type and number vary between tests.
    ChaveDocumento chave(const std::string& tipo, std::int32_t numero) const { return {tipo, numero, "1", thisYear()}; }
    // A missing box is reported as a failure but does not stop the test; the empty return avoids a
    // null dereference.
    std::string texto(const char* nome) {
        auto* c = viewer->window().findChild<QLineEdit*>(nome);
        EXPECT_NE(c, nullptr) << nome;
        return c ? c->text().toStdString() : std::string();
    }
    void clicar(const char* botao) { driver().perform("FrmDocComView", {WindowAction::click(botao)}); }
    // The assertion ends only this helper, not the calling test, as it is fatal just for the
    // function it stands in.
    void definir(std::string_view seccao, std::string_view chave, std::string_view valor) {
        ASSERT_TRUE(profile::writeString(files.settings, seccao, chave, valor));
    }
    // A missing key reads as empty text, which is how tests check that nothing was stored.
    std::string lerChave(std::string_view seccao, std::string_view chave) {
        return profile::readString(files.settings, seccao, chave, "", 4096);
    }
    // Counts the recorded statements that name the header table. The list keeps growing, so a test
    // clears sent before the step it measures.
    long documentosLidos() const {
        return std::count_if(sent.begin(), sent.end(), [](const std::string& s) {
            return s.find("[DOCGCCAB]") != std::string::npos;
        });
    }
    // Picks the message boxes out of the session's events, in the order they were recorded.
    std::vector<forms::event::MessageBox> caixas() const {
        std::vector<forms::event::MessageBox> r;
        for (const auto& e : driver().events())
            if (const auto* c = std::get_if<forms::event::MessageBox>(&e)) r.push_back(*c);
        return r;
    }

    // Optional so that the session can begin in SetUp and end at a chosen point in TearDown.
    std::optional<forms::Interaction::Session> sessao;
    SettingsRef settings;
    std::unique_ptr<FrmDocComView> viewer;
};

// Checks the captions and pages, that one page at a time is visible inside the tab's client area,
// and that the layout follows a resize.
TEST_F(FrmDocComViewTest, TheTabsHoldThePagesOverTheClientArea) {
    auto& v = novo();
    v.show();
    EXPECT_EQ(v.caption(), "Consulta de Documentos");
    auto& tabs = v.tabControl();
    ASSERT_EQ(tabs.itemCount(), 3);
    const std::vector<std::pair<std::string, QWidget*>> esperadas = {
        {"Documento", &v.paginaDocumento()},
        {"Informação Documento", &v.paginaInformacao()},
        {"Extensão Cabeçalho", &v.paginaExtensao()}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs.caption(i), esperadas[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(tabs.page(i), esperadas[static_cast<std::size_t>(i)].second);
    }
    // Ends on tab 0 again to prove that a page already hidden once comes back.
    for (int i : {0, 1, 2, 0}) {
        tabs.setSelectedItem(i);
        QWidget& pagina = *tabs.page(i);
        const auto area = tabs.clientRect();
        EXPECT_TRUE(pagina.isVisible()) << i;
        // The page is placed in the same coordinates as the tab control, hence the sum of both
        // offsets. The tolerance of 15 units allows for rounding.
        EXPECT_NEAR(controls::left(pagina), controls::left(tabs) + area.left, 15) << i;
        EXPECT_NEAR(controls::top(pagina), controls::top(tabs) + area.top, 15) << i;
        EXPECT_NEAR(controls::width(pagina), area.width(), 15) << i;
        for (int j = 0; j < 3; ++j) {
            if (j == i) continue;
            EXPECT_FALSE(tabs.page(j)->isVisible()) << i << " " << j;
        }
    }
    const std::vector<std::pair<const char*, const char*>> botoes = {
        {"CmdFirst", "|<"}, {"CmdPevious", "<"}, {"CmdNext", ">"}, {"CmdLast", ">|"}, {"cmdSair", "Sair"}};
    for (const auto& [nome, texto] : botoes)
        EXPECT_EQ(v.window().findChild<QPushButton*>(nome)->text().toStdString(), texto) << nome;
    auto* menu = v.window().findChild<QMenu*>("mnuPopupColunas");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text().toStdString(), "Seleção de colunas");

    // The layout follows the window's size.
    v.window().resize(1200, 800);
    EXPECT_EQ(controls::width(tabs), v.scaleWidth());
    // The tab control takes the full width and leaves 800 units of height free; the navigation
    // group stays 100 units from the right edge.
    EXPECT_EQ(controls::height(tabs), v.scaleHeight() - 800);
    auto* navegacao = v.window().findChild<QWidget*>("grpbxNavegacao");
    EXPECT_NEAR(controls::left(*navegacao), v.scaleWidth() - controls::width(*navegacao) - 100, 15);
}

// Moving from a sales to a purchase document must change the area from 1 to 2, swap the 29 grid
// columns for 14 and clear the extension text of the first document.
TEST_F(FrmDocComViewTest, ASalesDocumentThenAPurchaseDocument) {
    auto& v = novo();
    v.show();
    v.ViewDocumento(chave("ENC", 1));
    EXPECT_EQ(v.area(), 1);
    EXPECT_EQ(texto("txtTerceiro"), "C001");
    EXPECT_EQ(texto("txtModoExpedicao"), "VIAT");
    EXPECT_EQ(texto("txtContramarca"), "Obra Rua das Flores, 12 - Braga");
    EXPECT_EQ(v.paginaDocumento().grelha().columns().count(), 29);
    EXPECT_EQ(v.paginaDocumento().grelha().records().count(), 4);

    v.ViewDocumento(chave("ECF", 1));
    EXPECT_EQ(v.area(), 2);
    EXPECT_EQ(texto("txtTerceiro"), "F001");
    EXPECT_EQ(texto("txtContramarca"), "");
    EXPECT_EQ(v.paginaDocumento().grelha().columns().count(), 14);
    EXPECT_TRUE(caixas().empty());
}

// The handler must receive a blank key and an unset cancel flag at each click, even though a
// document is already shown, and the key it fills in is the one displayed.
TEST_F(FrmDocComViewTest, ANavigationAnsweredShowsThatDocumentOnce) {
    auto& v = novo();
    v.show();
    v.ViewDocumento(chave("ENC", 1));
    std::vector<EventoNavegacao> pedidos;
    std::vector<ChaveDocumento> respostas = {chave("ENC", 2), chave("ECF", 1), chave("ENC", 3), chave("ENC", 4)};
    v.setNavegacao([&](EventoNavegacao e, ChaveDocumento& c, bool& cancelar) {
        EXPECT_EQ(c.tipo, "");
        EXPECT_EQ(c.serie, "");
        EXPECT_EQ(c.numero, 0);
        EXPECT_EQ(c.ano, 0);
        EXPECT_FALSE(cancelar);
        // The size before push_back is the number of earlier requests, so the first click gets
        // respostas[0], the second respostas[1] and so on.
        c = respostas[pedidos.size()];
        pedidos.push_back(e);
    });
    const std::vector<std::pair<const char*, EventoNavegacao>> botoes = {{"CmdNext", EventoNavegacao::OnNext},
                                                                         {"CmdFirst", EventoNavegacao::OnFirst},
                                                                         {"CmdPevious", EventoNavegacao::OnPrevious},
                                                                         {"CmdLast", EventoNavegacao::OnLast}};
    for (std::size_t i = 0; i < botoes.size(); ++i) {
        // Cleared for each click so that the count below covers one navigation; a document loaded
        // twice would give 2.
        sent.clear();
        clicar(botoes[i].first);
        ASSERT_EQ(pedidos.size(), i + 1);
        EXPECT_EQ(pedidos[i], botoes[i].second);
        EXPECT_EQ(texto("txtNumDoc"), std::to_string(respostas[i].numero)) << botoes[i].first;
        EXPECT_EQ(texto("txtTpDoc"), respostas[i].tipo) << botoes[i].first;
        EXPECT_EQ(documentosLidos(), 1) << botoes[i].first;
    }
}

// A handler that leaves the key blank means there is nowhere to go: no statement is sent, and the
// header, the three grid lines and the area stay.
TEST_F(FrmDocComViewTest, ANavigationLeftUnansweredKeepsTheShownDocument) {
    auto& v = novo();
    v.show();
    v.ViewDocumento(chave("ENC", 2));
    int pedidos = 0;
    v.setNavegacao([&](EventoNavegacao, ChaveDocumento&, bool&) { ++pedidos; });
    sent.clear();
    clicar("CmdNext");
    EXPECT_EQ(pedidos, 1);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(texto("txtNumDoc"), "2");
    EXPECT_EQ(v.paginaDocumento().grelha().records().count(), 3);
    EXPECT_EQ(v.area(), 1);
}

// Deletes the header row of ENC 3 to stand for a document removed after the search listed it.
TEST_F(FrmDocComViewTest, ADocumentGoneSinceTheSearchIsNamedAndTheShownOneStays) {
    auto& v = novo();
    v.show();
    v.ViewDocumento(chave("ENC", 2));
    ASSERT_TRUE(DalComandos::HlpDb_ExecutaComando("DELETE FROM DOCGCCAB WHERE TPDOC='ENC' AND NNUMDOC=3 AND ANO=" + year()));
    // The answer has to be queued before the call, because the message box opens inside
    // ViewDocumento.
    driver().queueAnswer({forms::vbOK, "Consulta de Documentos"});
    v.ViewDocumento(chave("ENC", 3));
    const auto c = caixas();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].text, "O documento ENC 1/3/" + year() + " não existe.");
    EXPECT_EQ(c[0].style, forms::vbExclamation);
    EXPECT_EQ(texto("txtNumDoc"), "2");
    EXPECT_EQ(v.paginaDocumento().grelha().records().count(), 3);
    // The failed request must not block the viewer; the next existing document shows normally.
    v.ViewDocumento(chave("ENC", 4));
    EXPECT_EQ(texto("txtNumDoc"), "4");
}

// Covers two ways a configured extension table can fail: it does not exist, or it exists with the
// key columns but without the one the page shows.
TEST_F(FrmDocComViewTest, AnExtensionTableThatIsMissingOrLacksTheColumnIsReported) {
    struct Caso {
        const char* tabela;
        const char* titulo;  // nullptr: any
    } casos[] = {{"U_NAO_EXISTE", "Comandos::HlpDb_DocGcCabExt"}, {"U_SEM_CONTRAMARCA", nullptr}};
    ASSERT_TRUE(DalComandos::HlpDb_ExecutaComando(
        "CREATE TABLE U_SEM_CONTRAMARCA (TPDOC NVARCHAR(10), SERIE NVARCHAR(10), NNUMDOC INT, ANO SMALLINT)"));
    // A row matching ENC 1 is present, so the missing column is the only difference from a usable
    // table.
    ASSERT_TRUE(DalComandos::HlpDb_ExecutaComando("INSERT INTO U_SEM_CONTRAMARCA VALUES ('ENC', '1', 1, " + year() + ")"));
    for (const auto& caso : casos) {
        // Set before novo(), which reads the file. The key concerns sales headers, so the purchase
        // document below opens without an answer queued.
        definir("Extensao Cabecalhos", "CabVendas", caso.tabela);
        auto& v = novo();
        v.show();
        v.ViewDocumento(chave("ECF", 1));
        // The answer names the expected title where it is known and otherwise accepts any box.
        if (caso.titulo) driver().queueAnswer({forms::vbOK, std::string(caso.titulo)});
        else driver().queueAnswer({forms::vbOK});
        v.ViewDocumento(chave("ENC", 1));
        const auto c = caixas();
        ASSERT_FALSE(c.empty()) << caso.tabela;
        EXPECT_EQ(c.back().style, forms::vbExclamation);
        // The viewer goes on: another document shows.
        v.ViewDocumento(chave("ECF", 2));
        EXPECT_EQ(texto("txtNumDoc"), "2") << caso.tabela;
        EXPECT_EQ(texto("txtTerceiro"), "C002") << caso.tabela;
    }
}

// Hides a different column in each area, then opens a new viewer and checks that each area gets
// back its own layout.
TEST_F(FrmDocComViewTest, TheLayoutIsKeptPerAreaAcrossARestart) {
    {
        auto& v = novo();
        v.show();
        v.ViewDocumento(chave("ENC", 1));
        v.paginaDocumento().grelha().columns().at(6).setVisible(false);
        clicar("cmdSair");
        EXPECT_FALSE(v.visible());
        v.show();
        v.ViewDocumento(chave("ECF", 1));
        // Column 6 was hidden for sales only, so it must still be visible once the purchase layout
        // is loaded in the same viewer.
        EXPECT_TRUE(v.paginaDocumento().grelha().columns().at(6).visible());
        v.paginaDocumento().grelha().columns().at(2).setVisible(false);
        clicar("cmdSair");
    }
    EXPECT_NE(lerChave("Janela Consulta", "ColunasVendas"), "");
    EXPECT_NE(lerChave("Janela Consulta", "ColunasCompras"), "");
    EXPECT_NE(lerChave("Janela Consulta", "ColunasVendas"), lerChave("Janela Consulta", "ColunasCompras"));
    // No stock document was opened, so no layout may be written for that area.
    EXPECT_EQ(lerChave("Janela Consulta", "ColunasStocks"), "");

    auto& v = novo();
    v.show();
    struct Caso {
        const char* tipo;
        bool descricao;
        bool artigo;
    } casos[] = {{"ENC", false, true}, {"ECF", true, false}, {"ENC", false, true}};
    for (const auto& c : casos) {
        v.ViewDocumento(chave(c.tipo, 1));
        EXPECT_EQ(v.paginaDocumento().grelha().columns().at(6).visible(), c.descricao) << c.tipo;
        EXPECT_EQ(v.paginaDocumento().grelha().columns().at(2).visible(), c.artigo) << c.tipo;
    }
}

// A stored layout that does not match the grid must be ignored without losing columns or lines:
// the 29 columns and their default visibility remain.
TEST_F(FrmDocComViewTest, AStoredLayoutThatDoesNotFitKeepsTheDefault) {
    definir("Janela Consulta", "ColunasVendas", "L1|0:40h,99:90|x");
    auto& v = novo();
    v.show();
    v.ViewDocumento(chave("ENC", 1));
    auto& g = v.paginaDocumento().grelha();
    EXPECT_EQ(g.columns().count(), 29);
    EXPECT_FALSE(g.columns().at(0).visible());
    EXPECT_TRUE(g.columns().at(2).visible());
    EXPECT_EQ(g.records().count(), 4);
}

// The stored text is left, top, width and height, each followed by a semicolon.
TEST_F(FrmDocComViewTest, ThePositionIsStoredAndUsedWhileTheViewerIsHidden) {
    {
        auto& v = novo();
        v.show();
        v.move(1200, 900, 9000, 6000);
        v.ViewDocumento(chave("ENC", 1));
        clicar("cmdSair");
    }
    EXPECT_EQ(lerChave("Janela Consulta", "Posicao"), "1200;900;9000;6000;");
    auto& v = novo();
    // The viewer has not been shown yet, so displaying a document applies the stored position.
    v.ViewDocumento(chave("ENC", 1));
    EXPECT_EQ(v.left(), 1200);
    EXPECT_EQ(v.top(), 900);
    EXPECT_EQ(v.width(), 9000);
    EXPECT_EQ(v.height(), 6000);
    // Shown, it stays where the user put it.
    v.show();
    // Moved while visible, so the next document must leave it at 1500 instead of returning it to
    // the stored 1200.
    v.move(1500, 1500, 9000, 6000);
    v.ViewDocumento(chave("ENC", 2));
    EXPECT_EQ(v.left(), 1500);
}

// The move comes before maximising and sets the normal place; that is what must be stored, not the
// maximised bounds.
TEST_F(FrmDocComViewTest, AMaximisedViewerStoresItsNormalPlace) {
    auto& v = novo();
    v.show();
    v.move(1200, 900, 9000, 6000);
    v.setWindowState(forms::vbMaximized);
    v.ViewDocumento(chave("ENC", 1));
    clicar("cmdSair");
    EXPECT_EQ(lerChave("Janela Consulta", "Posicao"), "1200;900;9000;6000;");
}

TEST_F(FrmDocComViewTest, TheHeaderMenuOpensTheColumnChooser) {
    auto& v = novo();
    v.show();
    v.ViewDocumento(chave("ENC", 1));
    auto& g = v.paginaDocumento().grelha();
    // Raises the grid's event directly, so the test needs no real mouse position over a header.
    g.events().raise("HeaderRightClick", std::int32_t(2), std::int32_t(10), std::int32_t(5));
    auto* menu = v.window().findChild<QMenu*>("mnuPopupColunas");
    EXPECT_TRUE(menu->isVisible());
    // Hidden by hand because the action is triggered directly and not chosen from the open menu.
    menu->hide();
    menu->actions()[0]->trigger();
    auto* seletor = v.paginaDocumento().seletor();
    ASSERT_NE(seletor, nullptr);
    EXPECT_TRUE(seletor->isVisible());
    // Compares addresses: the chooser must work on this very grid.
    EXPECT_EQ(seletor->wndFieldChooser().grid(), &g);
}

// Closing the window, unlike the exit button's test above, also checks that the form is unloaded.
// The viewer object itself survives, so v stays valid and can be shown again.
TEST_F(FrmDocComViewTest, AWindowCloseRequestStoresAndUnloads) {
    auto& v = novo();
    v.show();
    v.ViewDocumento(chave("ENC", 1));
    v.paginaDocumento().grelha().columns().at(6).setVisible(false);
    v.window().close();
    EXPECT_FALSE(v.isLoaded());
    EXPECT_NE(lerChave("Janela Consulta", "ColunasVendas"), "");
    // Loaded again, its pages are new and empty; the settings it was given stay, and closing it
    // before a document is shown stores no layout.
    const std::string guardado = lerChave("Janela Consulta", "ColunasVendas");
    v.show();
    EXPECT_EQ(texto("txtTerceiro"), "");
    EXPECT_EQ(v.settings(), settings);
    // An area of -1 means no document has been shown since loading, so closing now has no layout
    // to store.
    EXPECT_EQ(v.area(), -1);
    clicar("cmdSair");
    // The layout saved earlier must survive this close unchanged; the last lines confirm it by
    // finding column 6 still hidden.
    EXPECT_EQ(lerChave("Janela Consulta", "ColunasVendas"), guardado);
    v.show();
    v.ViewDocumento(chave("ENC", 1));
    EXPECT_FALSE(v.paginaDocumento().grelha().columns().at(6).visible());
}

}  // namespace
}  // namespace lumarck
