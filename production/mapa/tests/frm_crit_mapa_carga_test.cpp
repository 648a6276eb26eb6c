// The map dialog: its controls, defaults, keys, list buttons and print.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <lumarck/mapa/frm_crit_mapa_carga.h>

#include <QDate>
#include <string>
#include <vector>

#include "controls/date_picker.h"
#include "controls/geometry.h"
#include "controls/report_control.h"
#include "controls/tab_order.h"
#include "criterios_testing.h"
#include "forms/msgbox.h"
#include "forms/showing.h"
#include "forms/twips.h"

namespace {

using criteriostest::WindowAction;
using lumarck::FrmCritMapaCarga;

// Tests the dialog in two ways: editar runs it modally with queued actions, and aberto shows it
// modeless so that a test can send keys and read the focus between steps.
class Mapa : public criteriostest::DialogoTest {
protected:
    // Editar with the actions a user takes, the last one closing the dialog.
    void editar(std::vector<WindowAction> accoes) {
        driver().queueActions("FrmCritMapaCarga", std::move(accoes));
        dialogo.Editar();
    }
    // Today's default dates might match no order, so the range is widened to the whole year. The
    // actions in mais come last, so a case can replace these dates with its own.
    std::vector<WindowAction> todoOAno(std::vector<WindowAction> mais = {}) {
        std::vector<WindowAction> a{WindowAction::setText("dtpickIni", year() + "-01-01"),
                                    WindowAction::setText("dtpickFin", year() + "-12-31")};
        a.insert(a.end(), mais.begin(), mais.end());
        return a;
    }
    // Shown without blocking, for the keys.
    QWidget& aberto() {
        // Loading comes before the fields are filled. Editar, which sets the defaults, is not
        // called on this path, so type, series and year are given here.
        dialogo.load();
        dialogo.campo("txtTpdoc").setText("ENC");
        dialogo.campo("txtSerie").setText("1");
        dialogo.campo("txtAno").setText(QString::fromStdString(year()));
        forms::showModeless(dialogo.window());
        return dialogo.window();
    }
    // Unloads the dialog before the base fixture goes, also when the test left it open modeless.
    void TearDown() override {
        dialogo.unload();
        DialogoTest::TearDown();
    }

    FrmCritMapaCarga dialogo;
};

TEST_F(Mapa, ControlsCaptionsAndTabOrder) {
    QWidget& w = dialogo.window();
    EXPECT_EQ(dialogo.caption(), "Ordem de Produção e Carga");
    const std::vector<std::string> ordem{"txtTpdoc",   "txtSerie",   "txtAno",
                                         "dtpickIni",  "dtpickFin",  "txtCliIni",
                                         "txtDoocIni", "chkbxLinhasSaisfeitas", "cmdPrint",
                                         "cmdExport",  "cmdCancel"};
    // Starts below zero so that a first index of 0 passes. Each index only has to be greater than
    // the one before; gaps are allowed, as other controls may sit between.
    int anterior = -1;
    for (const auto& nome : ordem) {
        auto* c = w.findChild<QWidget*>(QString::fromStdString(nome));
        ASSERT_NE(c, nullptr) << nome;
        EXPECT_GT(controls::tabIndex(*c), anterior) << nome;
        anterior = controls::tabIndex(*c);
        EXPECT_TRUE(c->focusPolicy() & Qt::TabFocus) << nome;
    }
    struct Botao {
        const char* nome;
        const char* texto;
    };
    for (const Botao& b : {Botao{"cmdPrint", "&Imprimir"}, Botao{"cmdExport", "&Exportar"}, Botao{"cmdCancel", "&Cancelar"},
                           Botao{"CmdListaTpDoc", "..."}, Botao{"CmdListaCliIni", "..."}, Botao{"CmdListaDocIni", "..."}}) {
        auto* botao = w.findChild<QPushButton*>(b.nome);
        ASSERT_NE(botao, nullptr) << b.nome;
        EXPECT_EQ(botao->text().toStdString(), b.texto) << b.nome;
        // Neither default nor auto-default: otherwise Qt would let Enter in a text field press a
        // button, while in this dialog Enter moves to the next field.
        EXPECT_FALSE(botao->autoDefault()) << b.nome;
        EXPECT_FALSE(botao->isDefault()) << b.nome;
        // The three "..." buttons are skipped by Tab; from the keyboard their lists open with
        // Ctrl+L in the field.
        if (std::string(b.texto) == "...") {
            EXPECT_EQ(botao->toolTip().toStdString(), "Lista de Packs") << b.nome;
            EXPECT_FALSE(botao->focusPolicy() & Qt::TabFocus) << b.nome;
        }
    }
    std::vector<std::string> rotulos;
    // Labels are looked up by text only, so their order and object names are free to change.
    for (auto* l : w.findChildren<QLabel*>()) rotulos.push_back(l->text().toStdString());
    for (const char* r : {"Tipo Documento", "Série", "Ano", "Data entrega inicial", "Data entrega final", "Cliente(s)",
                          "Documento(s)"})
        EXPECT_NE(std::find(rotulos.begin(), rotulos.end(), r), rotulos.end()) << r;
    EXPECT_EQ(dialogo.chkbxLinhasSaisfeitas().text().toStdString(), "Incluir linhas satisfetas");
    EXPECT_EQ(forms::pixelsToTwips(w.width()), 6990);
    // The grid used for the export sits low in the window and stays hidden from the user.
    EXPECT_GE(controls::top(dialogo.wndReport()), 3300);
    EXPECT_FALSE(controls::visible(dialogo.wndReport()));
}

TEST_F(Mapa, EditarFillsTheDefaultsAndCancelLeavesCancelou) {
    dialogo.load();
    // Set before Editar to show that the defaults fill type, series, year and dates but leave a
    // customer already typed alone.
    dialogo.campo("txtCliIni").setText("C001");
    editar({WindowAction::click("cmdCancel")});
    EXPECT_TRUE(dialogo.Cancelou);
    // Cancelling chooses no destination, so Destino is still 0.
    EXPECT_EQ(dialogo.Destino, 0);
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    struct Caso {
        const char* campo;
        std::string valor;
    };
    for (const Caso& c : {Caso{"txtTpdoc", "ENC"}, Caso{"txtSerie", "1"}, Caso{"txtAno", year()},
                          Caso{"txtCliIni", "C001"}, Caso{"txtDoocIni", ""}})
        EXPECT_EQ(dialogo.texto(c.campo), c.valor) << c.campo;
    // Both dates start as today.
    EXPECT_EQ(dialogo.dtpickIni().date().toString(Qt::ISODate), hoje);
    EXPECT_EQ(dialogo.dtpickFin().date().toString(Qt::ISODate), hoje);
    EXPECT_FALSE(dialogo.chkbxLinhasSaisfeitas().isChecked());
    const auto janelas = eventos<forms::event::WindowShown>();
    ASSERT_FALSE(janelas.empty());
    EXPECT_EQ(janelas.front().window, "FrmCritMapaCarga");
    EXPECT_TRUE(janelas.front().modal);
    // JanelaPai was not set here, so the dialog has no parent window.
    EXPECT_EQ(dialogo.window().parentWidget(), nullptr);
}

TEST_F(Mapa, TheCloseBoxUnloadsTheDialogAndLeavesBothValues) {
    dialogo.load();
    // Both values are set to what an earlier export would leave, so that any change made by Editar
    // or by closing the window can be seen.
    dialogo.Destino = 2;
    dialogo.Cancelou = false;
    driver().queueActions("FrmCritMapaCarga", {WindowAction::close()});
    dialogo.Editar();
    // The close box unloads the dialog, unlike print and export, which only hide it.
    EXPECT_FALSE(dialogo.isLoaded());
    EXPECT_TRUE(dialogo.Cancelou);  // Editar set it before showing
    EXPECT_EQ(dialogo.Destino, 2);
    EXPECT_TRUE(caixas().empty());
}

TEST_F(Mapa, TheQueryArgumentsComeFromTheControls) {
    dialogo.load();
    dialogo.campo("txtTpdoc").setText("ENC");
    // The quote must reach the criteria as typed; doubling it here would change the value before
    // the query is built.
    dialogo.campo("txtSerie").setText("A'1");
    dialogo.campo("txtAno").setText("2024");
    dialogo.campo("txtCliIni").setText("C001,C003");
    dialogo.campo("txtDoocIni").setText("1,2");
    dialogo.dtpickIni().setDate(QDate(2024, 1, 2));
    dialogo.dtpickFin().setDate(QDate(2024, 3, 4));
    dialogo.chkbxLinhasSaisfeitas().setChecked(true);
    // 3 is an arbitrary mode: it has to come back unchanged in modo, since it is the one argument
    // that no control supplies.
    const auto c = dialogo.criterios(3);
    EXPECT_EQ(c.tipo, "ENC");
    EXPECT_EQ(c.serie, "A'1");
    // The year is converted from the field's text to a number, which is why a year such as "ano"
    // fails with a type mismatch.
    EXPECT_EQ(c.ano, 2024);
    EXPECT_EQ(c.desde, "2024-01-02");
    EXPECT_EQ(c.ate, "2024-03-04");
    EXPECT_EQ(c.clientes, "C001,C003");
    EXPECT_EQ(c.encomendas, "1,2");
    // The box for satisfied lines is what sets incluiQuantidadesZero.
    EXPECT_TRUE(c.incluiQuantidadesZero);
    EXPECT_EQ(c.modo, 3);
}

TEST_F(Mapa, EnterMovesToTheNextFieldButNotOnAButton) {
    QWidget& w = aberto();
    struct Caso {
        const char* de;
        const char* para;
    };
    // The last two rows name the same control twice: on a button Enter must leave the focus where
    // it is.
    const Caso casos[] = {{"txtTpdoc", "txtSerie"},  {"txtSerie", "txtAno"},        {"txtAno", "dtpickIni"},
                          {"dtpickIni", "dtpickFin"}, {"dtpickFin", "txtCliIni"},
                          {"txtCliIni", "txtDoocIni"}, {"txtDoocIni", "chkbxLinhasSaisfeitas"},
                          {"cmdPrint", "cmdPrint"},  {"cmdCancel", "cmdCancel"}};
    for (const auto& c : casos) {
        // Each case sets its own starting field, so one wrong move doesn't upset the cases after
        // it.
        w.findChild<QWidget*>(c.de)->setFocus();
        soltarTecla(w, Qt::Key_Return);
        EXPECT_EQ(focado(w), c.para) << c.de;
    }
    // Shift+Enter moves on too; Escape does nothing.
    dialogo.campo("txtSerie").setFocus();
    soltarTecla(w, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(focado(w), "txtAno");
    // Escape neither moves the focus nor closes the window, and no message box appears.
    soltarTecla(w, Qt::Key_Escape);
    EXPECT_EQ(focado(w), "txtAno");
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(eventos<forms::event::MessageBox>().empty());
}

TEST_F(Mapa, CtrlLOpensTheListOfTheFocusedField) {
    QWidget& w = aberto();
    struct Caso {
        const char* campo;
        std::vector<std::string> escolha;
        std::string texto;
        const char* focoDepois;
    };
    // The type list fills one value and keeps the focus in its field. The customer and document
    // lists join the chosen rows with commas and move on to the next field.
    const Caso casos[] = {
        {"txtTpdoc", {"ENC"}, "ENC", "txtTpdoc"},
        {"txtCliIni", {"C001", "C003"}, "C001,C003", "txtDoocIni"},
        {"txtDoocIni", {"1", "2", "3"}, "1,2,3", "chkbxLinhasSaisfeitas"},
    };
    for (const auto& c : casos) {
        // Emptied first, so the text checked below can only have come from the list.
        dialogo.campo(c.campo).setText("");
        dialogo.campo(c.campo).setFocus();
        // Queued before the key is sent, because the list is modal and plays these actions as it
        // opens.
        driver().queueActions("ListaSelecao", {WindowAction::chooseRowsByText("lvwLista", c.escolha),
                                               WindowAction::click("cmdOk")});
        soltarTecla(w, Qt::Key_L, Qt::ControlModifier);
        // Proves that the list opened; otherwise its actions would still be waiting.
        EXPECT_TRUE(driver().pending().empty()) << c.campo;
        EXPECT_EQ(dialogo.texto(c.campo), c.texto) << c.campo;
        EXPECT_EQ(focado(w), c.focoDepois) << c.campo;
    }
    // Elsewhere, or with Shift too, no list opens.
    const int listas = janelasMostradas("ListaSelecao");
    dialogo.campo("txtSerie").setFocus();
    soltarTecla(w, Qt::Key_L, Qt::ControlModifier);
    dialogo.campo("txtTpdoc").setFocus();
    soltarTecla(w, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(janelasMostradas("ListaSelecao"), listas);
}

TEST_F(Mapa, ACancelledListLeavesFieldAndFocus) {
    QWidget& w = aberto();
    dialogo.campo("txtCliIni").setText("C002");
    dialogo.campo("txtCliIni").setFocus();
    driver().queueActions("ListaSelecao", {WindowAction::click("cmdCancelar")});
    // click() doesn't move the focus to the button, so the focus read afterwards shows what the
    // cancelled list did: nothing.
    w.findChild<QPushButton*>("CmdListaCliIni")->click();
    forms::flushEvents();
    EXPECT_EQ(dialogo.texto("txtCliIni"), "C002");
    EXPECT_EQ(focado(w), "txtCliIni");
}

TEST_F(Mapa, TheDocumentListWithABadYearShowsItsErrorAndTheDialogGoesOn) {
    QWidget& w = aberto();
    // "20x4" is not a number, so the document list can't be read for that year.
    dialogo.campo("txtAno").setText("20x4");
    driver().queueAnswer({forms::vbOK, "pListaDocumentos"});
    w.findChild<QPushButton*>("CmdListaDocIni")->click();
    const auto boxes = caixas();
    ASSERT_EQ(boxes.size(), 1u);
    // The list and the print put "Erro " before the message; the export's populate step shows the
    // bare text.
    EXPECT_EQ(boxes[0].text, "Erro Type mismatch");
    EXPECT_EQ(boxes[0].style, forms::vbExclamation);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(Mapa, PrintShowsTheMapInTheModalPreview) {
    // The preview is modal, so its closing action has to be waiting before print is clicked.
    driver().queueActions("frmDocCrystal", {WindowAction::close()});
    editar(todoOAno({WindowAction::click("cmdPrint")}));
    EXPECT_FALSE(dialogo.Cancelou);
    EXPECT_EQ(dialogo.Destino, 1);
    ASSERT_FALSE(rendered.empty());
    for (const auto& r : rendered) {
        EXPECT_NE(r.file.find("PeltaOrdProdCarga.rpt"), std::string::npos);
        EXPECT_EQ(r.destination, "screen");
        // A report rendered without rows would be a blank map, so rows are checked for each
        // rendering.
        EXPECT_GT(r.rows, 0u);
    }
    const auto janelas = eventos<forms::event::WindowShown>();
    const auto preview = std::find_if(janelas.begin(), janelas.end(), [](const auto& j) { return j.window == "frmDocCrystal"; });
    ASSERT_NE(preview, janelas.end());
    EXPECT_TRUE(preview->modal);
    EXPECT_TRUE(caixas().empty());
    // The dialog hid before the preview showed.
    const auto& ev = driver().events();
    // ev.size() stands for "not found" and min keeps the first event of each kind. If the dialog
    // never hid, escondido stays at the end and the comparison fails; the preview's event was
    // already asserted above.
    std::size_t escondido = ev.size(), mostrado = ev.size();
    for (std::size_t i = 0; i < ev.size(); ++i) {
        if (const auto* h = std::get_if<forms::event::WindowHidden>(&ev[i]); h && h->window == "FrmCritMapaCarga")
            escondido = std::min(escondido, i);
        if (const auto* s = std::get_if<forms::event::WindowShown>(&ev[i]); s && s->window == "frmDocCrystal")
            mostrado = std::min(mostrado, i);
    }
    EXPECT_LT(escondido, mostrado);
}

TEST_F(Mapa, NoRowsGiveTheNoticeAndHideTheDialog) {
    // Answers the notice that print shows when the query brings no rows.
    driver().queueAnswer({forms::vbOK});
    editar({WindowAction::setText("txtTpdoc", "XYZ"), WindowAction::click("cmdPrint")});
    const auto boxes = caixas();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Não foram selecionadas linhas para Mapa");
    EXPECT_EQ(boxes[0].style, forms::vbOKOnly);
    EXPECT_EQ(boxes[0].title, "");
    // Having nothing to print doesn't count as cancelling: Cancelou is false and Destino is 1, and
    // the dialog hides just as after a real print.
    EXPECT_FALSE(dialogo.Cancelou);
    EXPECT_EQ(dialogo.Destino, 1);
    EXPECT_TRUE(rendered.empty());
    EXPECT_FALSE(dialogo.window().isVisible());
}

TEST_F(Mapa, BadCriteriaGiveAClearBoxAndNeverEndTheRequestBadly) {
    struct Caso {
        const char* nome;
        std::vector<WindowAction> accoes;
        std::string titulo;
        std::string texto;
    };
    // An empty titulo or texto means "not checked", so the document case fixes only the box's
    // title, and the cases without rows fix only its text. 99999 is a valid number and fails as an
    // overflow, not as a mismatch.
    const std::vector<Caso> casos{
        {"year not a number", {WindowAction::setText("txtAno", "ano")}, "Imprimir", "Erro Type mismatch"},
        {"year out of range", {WindowAction::setText("txtAno", "99999")}, "Imprimir", "Erro Overflow"},
        {"document not a number", {WindowAction::setText("txtDoocIni", "1'2")}, "Imprimir", ""},
        {"empty type", {WindowAction::setText("txtTpdoc", "")}, "", "Não foram selecionadas linhas para Mapa"},
        {"quote in a customer", {WindowAction::setText("txtCliIni", "C0'01")}, "",
         "Não foram selecionadas linhas para Mapa"},
        {"customer that does not exist", {WindowAction::setText("txtCliIni", "NINGUEM")}, "",
         "Não foram selecionadas linhas para Mapa"},
        {"dates the wrong way round",
         {WindowAction::setText("dtpickIni", year() + "-12-31"), WindowAction::setText("dtpickFin", year() + "-01-01")},
         "", "Não foram selecionadas linhas para Mapa"},
    };
    for (const auto& c : casos) {
        // The boxes pile up over the whole test, so each case compares with the count before it:
        // exactly one more.
        const std::size_t antes = caixas().size();
        driver().queueAnswer({forms::vbOK});
        // The case's own actions follow the year's dates, which is how the reversed range takes
        // effect. Print is clicked last.
        auto accoes = todoOAno(c.accoes);
        accoes.push_back(WindowAction::click("cmdPrint"));
        // A new dialog for each case, so no bad value carries over into the next.
        FrmCritMapaCarga d;
        driver().queueActions("FrmCritMapaCarga", accoes);
        d.Editar();
        d.unload();
        const auto boxes = caixas();
        ASSERT_EQ(boxes.size(), antes + 1) << c.nome;
        if (!c.titulo.empty()) {
            EXPECT_EQ(boxes.back().title, c.titulo) << c.nome;
        }
        if (!c.texto.empty()) {
            EXPECT_EQ(boxes.back().text, c.texto) << c.nome;
        }
        // All the actions and the answer were used, so the dialog closed by itself and no queued
        // step leaks into the next case.
        EXPECT_TRUE(driver().pending().empty()) << c.nome;
    }
    // None of the bad criteria got as far as rendering a report.
    EXPECT_TRUE(rendered.empty());
}

}  // namespace
