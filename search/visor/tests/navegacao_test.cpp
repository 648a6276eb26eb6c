// The search window and its viewer on a demo company of their own: a chosen result opens in the
// one viewer the search window keeps, and the viewer's buttons walk the result list.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <string>
#include <vector>

#include "automation/convert.h"
#include "automation/locale.h"
#include "controls/report_control.h"
#include "demo_session.h"
#include "forms/interaction.h"
#include "lumarck/search/frm_doc_com_search.h"
#include "lumarck/search/grelha_criterios.h"
#include "lumarck/search/lista_resultados.h"
#include "lumarck/visor/frm_doc_com_view.h"
#include "profile/profile.h"

namespace lumarck {
namespace {

using forms::WindowAction;

// Drives the search window with scripted user actions and compares what its viewer shows with the
// result list. A test fills the list through pesquisar, sends actions to the search window with
// agir or to the viewer with clicarNoViewer, and then lets mostraLinha check that the list's
// cursor and the viewer agree on one document. The form and the interaction session are shared by
// these helpers and last for one test, so a viewer reached through the form exists only after a
// row has been opened.
class NavegacaoTest : public lumarck::testing::DemoSession {
protected:
    void SetUp() override {
        DemoSession::SetUp();
        automation::setRegional("pt-PT");
        sessao.emplace(driver().activate());
    }
    void TearDown() override {
        // Failures and leftover actions are read while the session is still active; the resets
        // below end it.
        EXPECT_FALSE(driver().failed()) << driver().failureMessage();
        EXPECT_TRUE(driver().pending().empty());
        // The form goes before the session, so whatever its destruction does to the windows still
        // happens under the driver.
        form.reset();
        sessao.reset();
        DemoSession::TearDown();
    }
    static forms::Interaction& driver() { return forms::Interaction::instance(); }

    // The search window opened, with this year's sales orders of series 1 listed.
    void pesquisar() {
        // The form is made once per test. A second call after CmdTerminar reuses the same object
        // and only edits the criteria and searches again, which the reopening test relies on.
        if (!form) {
            form = std::make_unique<FrmDocComSearch>();
            form->load();
            form->setFileSettings(files.settings.string());
        }
        form->Editar();
        condicao("TPDOC", "ENC");
        condicao("SERIE", "1");
        form->window().findChild<QCheckBox*>("chkbxTop")->setChecked(false);
        agir({WindowAction::click("cmdSeach")});
        // With five results or more, rows 0 to 3, which the tests name, are distinct from the last
        // row.
        ASSERT_GE(lista().records().count(), 5);
    }
    void agir(std::vector<WindowAction> acoes) { driver().perform("FrmDocComSearch", acoes); }
    // Sets one criterion to "é igual a" the given value. A row matches on its column name in item
    // 2 and on DOCGCCAB in item 1, so a column of the same name in another table is passed over.
    void condicao(const std::string& coluna, const std::string& valor) {
        auto& criterios = form->criterios().grelha();
        for (int i = 0; i < criterios.rows().count(); ++i) {
            const auto* r = criterios.rows().at(i).record();
            if (!r || automation::CStr(r->item(2).value()) != coluna || automation::CStr(r->item(1).value()) != "DOCGCCAB")
                continue;
            // The index i counts rows, not records, because the scripted actions address the grid
            // by row.
            agir({WindowAction::selectRow("wndReport", i), WindowAction::chooseEntry("wndReport", i, 4, "é igual a"),
                  WindowAction::setCell("wndReport", i, 5, valor)});
            return;
        }
        FAIL() << "no criterion " << coluna;
    }
    controls::ReportControl& lista() { return form->resultados().grelha(); }
    int ultima() { return lista().rows().count() - 1; }
    ChaveDocumento chaveDaLinha(int linha) { return pesquisa::ListaResultados::chaveDe(*lista().rows().at(linha).record()); }
    int focada() { return lista().focusedRow() ? lista().focusedRow()->index() : -1; }
    // Neither the viewer nor the field is checked for null, so call it only after a row has been
    // opened and with the name of an existing QLineEdit.
    std::string mostrado(const char* nome) {
        return form->viewer()->window().findChild<QLineEdit*>(nome)->text().toStdString();
    }
    // The viewer shows the document of that row of the list, and the list's cursor is on it.
    void mostraLinha(int linha, const std::string& contexto) {
        // The expected key comes from the row itself, so the tests do not depend on the order in
        // which the demo documents are listed.
        const auto chave = chaveDaLinha(linha);
        EXPECT_EQ(focada(), linha) << contexto;
        EXPECT_EQ(mostrado("txtTpDoc"), chave.tipo) << contexto;
        EXPECT_EQ(mostrado("txtNumDoc"), std::to_string(chave.numero)) << contexto;
    }
    void clicarNoViewer(const char* botao) { driver().perform("FrmDocComView", {WindowAction::click(botao)}); }
    // Counts the entries in sent that name the header table in brackets. Clear sent first to count
    // the readings of a single action.
    long cabecalhosLidos() const {
        return std::count_if(sent.begin(), sent.end(),
                             [](const std::string& s) { return s.find("[DOCGCCAB]") != std::string::npos; });
    }

    std::optional<forms::Interaction::Session> sessao;
    std::unique_ptr<FrmDocComSearch> form;
};

TEST_F(NavegacaoTest, AChosenResultOpensInTheOneViewer) {
    pesquisar();
    EXPECT_EQ(form->viewer(), nullptr);
    agir({WindowAction::selectRow("wndReportResult", 0)});
    auto* viewer = form->viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->visible());
    EXPECT_EQ(viewer->owner(), &form->window());
    EXPECT_EQ(viewer->settings(), form->settings());
    mostraLinha(0, "selected");

    // Moving the window marks it: a left of 1500 after the double click shows that the same viewer
    // was refilled without being placed again.
    viewer->move(1500, 1200, 12000, 8100);
    agir({WindowAction::doubleClickRow("wndReportResult", 2)});
    EXPECT_EQ(form->viewer(), viewer);
    mostraLinha(2, "double click");
    EXPECT_EQ(viewer->left(), 1500);

    lista().setFocusedRow(&lista().rows().at(3));
    lista().events().raise("KeyDown", std::int32_t(13), std::int32_t(0));
    mostraLinha(3, "Enter");
    lista().setFocusedRow(&lista().rows().at(1));
    // Key 65 is the letter A, not Enter. The cursor is on row 1 but the viewer must still show row
    // 3, so mostraLinha, which wants both on one row, does not fit here.
    lista().events().raise("KeyDown", std::int32_t(65), std::int32_t(0));
    EXPECT_EQ(mostrado("txtNumDoc"), std::to_string(chaveDaLinha(3).numero));
}

TEST_F(NavegacaoTest, TheButtonsWalkTheListAndStopAtItsEnds) {
    pesquisar();
    struct Caso {
        int desde;  // -1: the last row
        const char* botao;
        int ate;
    } casos[] = {{0, "CmdPevious", 0}, {0, "CmdFirst", 0}, {0, "CmdNext", 1}, {1, "CmdNext", 2},
                 {2, "CmdPevious", 1}, {2, "CmdLast", -1}, {-1, "CmdNext", -1}, {-1, "CmdLast", -1},
                 {-1, "CmdPevious", -2}, {-1, "CmdFirst", 0}};
    for (const auto& c : casos) {
        // Negative rows count from the end: with six results ultima() is 5, so -1 gives 5 + 1 - 1
        // = 5 and -2 gives 4.
        const int desde = c.desde >= 0 ? c.desde : ultima() + 1 + c.desde;
        const int ate = c.ate >= 0 ? c.ate : ultima() + 1 + c.ate;
        const std::string contexto = std::string(c.botao) + " from " + std::to_string(desde);
        agir({WindowAction::selectRow("wndReportResult", desde)});
        mostraLinha(desde, contexto);
        // Cleared after the selection, whose own reading must not be counted. A click at either
        // end of the list still counts one reading, because the document is read again.
        sent.clear();
        clicarNoViewer(c.botao);
        mostraLinha(ate, contexto);
        // One reading of the document per move: the list's cursor moved by code opens nothing itself.
        EXPECT_EQ(cabecalhosLidos(), 1) << contexto;
    }
}

TEST_F(NavegacaoTest, AnEmptyListOpensNothing) {
    // Built by hand because pesquisar would run a search and demand results; Editar alone leaves
    // the list empty.
    form = std::make_unique<FrmDocComSearch>();
    form->load();
    form->setFileSettings(files.settings.string());
    form->Editar();
    ASSERT_EQ(lista().rows().count(), 0);
    lista().events().raise("KeyDown", std::int32_t(13), std::int32_t(0));
    lista().events().raise("SelectionChanged");
    EXPECT_EQ(form->viewer(), nullptr);
}

TEST_F(NavegacaoTest, ClosingTheSearchDropsTheViewerAndTheNextOneStartsWhereTheLastWasLeft) {
    pesquisar();
    agir({WindowAction::selectRow("wndReportResult", 1)});
    auto* viewer = form->viewer();
    ASSERT_NE(viewer, nullptr);
    viewer->move(1200, 900, 12000, 8100);
    // cmdSair only hides the viewer; the next selection shows the same object again.
    driver().perform("FrmDocComView", {WindowAction::click("cmdSair")});
    EXPECT_FALSE(viewer->visible());
    agir({WindowAction::selectRow("wndReportResult", 2)});
    EXPECT_EQ(form->viewer(), viewer);
    EXPECT_TRUE(viewer->visible());
    mostraLinha(2, "shown again");

    // Ending the search drops the viewer and writes its place as left, top, width and height, each
    // followed by a semicolon. The pointer taken above is not used past this point.
    agir({WindowAction::click("CmdTerminar")});
    EXPECT_EQ(form->viewer(), nullptr);
    EXPECT_EQ(profile::readString(files.settings, "Janela Consulta", "Posicao", "", 255), "1200;900;12000;8100;");

    pesquisar();
    agir({WindowAction::selectRow("wndReportResult", 0)});
    ASSERT_NE(form->viewer(), nullptr);
    EXPECT_EQ(form->viewer()->left(), 1200);
    EXPECT_EQ(form->viewer()->top(), 900);
    EXPECT_EQ(form->viewer()->width(), 12000);
    mostraLinha(0, "after reopening");
}

}  // namespace
}  // namespace lumarck
