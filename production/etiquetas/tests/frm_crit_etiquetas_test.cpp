// The production-label and load-label dialogs.
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <lumarck/etiquetas/frm_crit_etiquetas.h>
#include <lumarck/production/report_queries.h>

#include <string>
#include <vector>

#include "controls/date_picker.h"
#include "controls/tab_order.h"
#include "criterios_testing.h"
#include "forms/msgbox.h"
#include "forms/showing.h"

namespace {

using criteriostest::WindowAction;
using lumarck::FrmCritEtiqCarga;
using lumarck::FrmCritEtiqProd;

class Etiquetas : public criteriostest::DialogoTest {
protected:
    // Queues the actions first, because Editar runs the dialog before it returns. The last action
    // must therefore be one that ends the dialog, such as a click on cmdCancel or cmdPrint.
    template <class D>
    void editar(D& d, const std::string& nome, std::vector<WindowAction> accoes) {
        driver().queueActions(nome, std::move(accoes));
        d.Editar();
    }
    // The whole-year dates come first, so that a case can set the same fields again in mais and
    // its later values win.
    static std::vector<WindowAction> todoOAno(std::vector<WindowAction> mais) {
        std::vector<WindowAction> a{WindowAction::setText("dtEntrega", year() + "-01-01"),
                                    WindowAction::setText("dtEntregaFinal", year() + "-12-31")};
        a.insert(a.end(), mais.begin(), mais.end());
        return a;
    }
    // The units of the year's live lines and their packages.
    long unidades() {
        lumarck::DalComandos::CriteriosEtiquetasProducao c{"ENC", "1", thisYear(), "", year() + "-01-01",
                                                           year() + "-12-31", "", ""};
        return lumarck::DalComandos::HlpDb_EtiquetasProducaoGet(c)->recordCount();
    }
};

TEST_F(Etiquetas, TheProductionLabelDefaults) {
    FrmCritEtiqProd d;
    // Cancelling closes the dialog but leaves the field values, which are read afterwards.
    editar(d, "FrmCritEtiqProd", {WindowAction::click("cmdCancel")});
    EXPECT_TRUE(d.Cancelou);
    EXPECT_EQ(d.Destino, 0);
    EXPECT_EQ(d.caption(), "Etiquetas para Produção");
    struct Caso {
        const char* campo;
        std::string valor;
    };
    // The type, series and year are not set by FrmCritEtiqProd::preencherPadroes, which fills the
    // other fields and the dates.
    for (const Caso& c : {Caso{"txtTpdoc", "ENC"}, Caso{"txtSerie", "1"}, Caso{"txtAno", year()},
                          Caso{"txtTratamentos", ""}, Caso{"txtDoocIni", ""}, Caso{"txtArtigos", ""}})
        EXPECT_EQ(d.texto(c.campo), c.valor) << c.campo;
    EXPECT_EQ(d.dtEntrega().date(), QDate(QDate::currentDate().year(), 1, 1));
    EXPECT_EQ(d.dtEntregaFinal().date(), QDate::currentDate());
    const auto c = d.criterios();
    // The criteria hold dates as year-month-day text, the form that Qt::ISODate gives for a date.
    EXPECT_EQ(c.desde, year() + "-01-01");
    EXPECT_EQ(c.ate, QDate::currentDate().toString(Qt::ISODate).toStdString());
    d.unload();
}

// One loop checks both dialogs against their own table of tab order, label texts and list buttons.
TEST_F(Etiquetas, ControlsAndTabOrderOfBothDialogs) {
    struct Caso {
        lumarck::criterios::DialogoCriterios* d;
        std::vector<std::string> ordem;
        std::vector<std::string> rotulos;
        std::vector<std::string> botoesLista;
    };
    FrmCritEtiqProd prod;
    FrmCritEtiqCarga carga;
    const std::vector<Caso> casos{
        {&prod,
         {"txtTpdoc", "txtSerie", "txtAno", "dtEntrega", "dtEntregaFinal", "txtTratamentos", "txtDoocIni", "txtArtigos",
          "cmdPrint", "cmdCancel"},
         {"Tipo Documento", "Série", "Ano", "Data entrega inical", "Data entrega final", "Tratamento(s)", "Documento(s)",
          "Artigo(s)"},
         {"CmdListaTpDoc", "CmdTratamento", "CmdListaDocIni", "cmdListaArtigos"}},
        {&carga,
         {"txtTpdoc", "txtSerie", "txtAno", "txtDoocIni", "cmdPrint", "cmdCancel"},
         {"Tipo Documento", "Série", "Ano", "Documento(s)"},
         {"CmdListaTpDoc", "CmdListaDocIni"}},
    };
    for (const auto& c : casos) {
        QWidget& w = c.d->window();
        // Starting at -1 lets an index of 0 pass. After that each index must exceed the one
        // before, which fixes the order but not the numbers.
        int anterior = -1;
        for (const auto& nome : c.ordem) {
            auto* control = w.findChild<QWidget*>(QString::fromStdString(nome));
            ASSERT_NE(control, nullptr) << nome;
            EXPECT_GT(controls::tabIndex(*control), anterior) << nome;
            anterior = controls::tabIndex(*control);
        }
        // Both dialogs pass false to botoesDeAccao, and neither has an export button.
        EXPECT_EQ(w.findChild<QPushButton*>("cmdExport"), nullptr);
        std::vector<std::string> rotulos;
        // The labels are looked up by text among all those in the window, so a missing one fails
        // while an additional one does not.
        for (auto* l : w.findChildren<QLabel*>()) rotulos.push_back(l->text().toStdString());
        for (const auto& r : c.rotulos) EXPECT_NE(std::find(rotulos.begin(), rotulos.end(), r), rotulos.end()) << r;
        for (const auto& b : c.botoesLista) {
            auto* botao = w.findChild<QPushButton*>(QString::fromStdString(b));
            ASSERT_NE(botao, nullptr) << b;
            EXPECT_EQ(botao->text().toStdString(), "...");
            EXPECT_EQ(botao->toolTip().toStdString(), "Lista de Packs");
            // The list buttons are left out of the Tab sequence; from the keyboard Ctrl+L opens
            // the lists.
            EXPECT_FALSE(botao->focusPolicy() & Qt::TabFocus);
        }
        c.d->unload();
    }
    EXPECT_EQ(carga.caption(), "Etiquetas de Carga");
}

TEST_F(Etiquetas, EmptyCriteriaAreReplaced) {
    struct Caso {
        std::string tipo, serie, ano;
        std::string tipoPassado, seriePassada;
        int anoPassado;
    };
    // All empty gives a blank type, series "0" and the current year; filled fields pass unchanged.
    // The quote in E'C stays single, as the criteria hold plain text, and " 2023 " is read as
    // 2023.
    const std::vector<Caso> casos{{"", "", "", " ", "0", thisYear()},
                                  {"ENC", "1", "2024", "ENC", "1", 2024},
                                  {"E'C", "A", " 2023 ", "E'C", "A", 2023}};
    for (const auto& c : casos) {
        FrmCritEtiqCarga carga;
        // Loading comes before the fields are set, so that they exist and the defaults cannot
        // overwrite the test's values.
        carga.load();
        carga.campo("txtTpdoc").setText(QString::fromStdString(c.tipo));
        carga.campo("txtSerie").setText(QString::fromStdString(c.serie));
        carga.campo("txtAno").setText(QString::fromStdString(c.ano));
        const auto k = carga.criterios();
        EXPECT_EQ(k.tipo, c.tipoPassado);
        EXPECT_EQ(k.serie, c.seriePassada);
        EXPECT_EQ(k.ano, c.anoPassado);
        // The production dialog goes through the same replacements, so the same expected values
        // hold.
        FrmCritEtiqProd prod;
        prod.load();
        prod.campo("txtTpdoc").setText(QString::fromStdString(c.tipo));
        prod.campo("txtSerie").setText(QString::fromStdString(c.serie));
        prod.campo("txtAno").setText(QString::fromStdString(c.ano));
        const auto p = prod.criterios();
        EXPECT_EQ(p.tipo, c.tipoPassado);
        EXPECT_EQ(p.serie, c.seriePassada);
        EXPECT_EQ(p.ano, c.anoPassado);
        carga.unload();
        prod.unload();
    }
}

// An emptied type is passed as one blank, which matches no document. The query then returns no
// rows, and the notice takes the place of the preview.
TEST_F(Etiquetas, NoLabelsGiveTheNotice) {
    for (const char* nome : {"FrmCritEtiqProd", "FrmCritEtiqCarga"}) {
        // The box opens while Editar is still running, so its answer has to be queued beforehand.
        driver().queueAnswer({forms::vbOK});
        const std::vector<WindowAction> accoes{WindowAction::setText("txtTpdoc", ""), WindowAction::click("cmdPrint")};
        // Starts as true, so the check below passes only if the dialog itself reports false.
        bool cancelou = true;
        if (std::string(nome) == "FrmCritEtiqProd") {
            FrmCritEtiqProd d;
            editar(d, nome, accoes);
            cancelou = d.Cancelou;
        } else {
            FrmCritEtiqCarga d;
            editar(d, nome, accoes);
            cancelou = d.Cancelou;
        }
        // Pressing print counts as not cancelled even when there was nothing to print.
        EXPECT_FALSE(cancelou) << nome;
        ASSERT_FALSE(caixas().empty());
        EXPECT_EQ(caixas().back().text, "Não foram selecionadas linhas para etiquetas") << nome;
        EXPECT_EQ(caixas().back().style, forms::vbOKOnly);
    }
    // imprimirRelatorio returns before it creates a report, so no rendering is recorded.
    EXPECT_TRUE(rendered.empty());
    // Searches the statements sent for a quoted blank, which shows that the replaced type reached
    // the query.
    const bool enviouBranco = std::any_of(sent.begin(), sent.end(), [](const std::string& s) {
        return s.find("' '") != std::string::npos;
    });
    EXPECT_TRUE(enviouBranco);
}

TEST_F(Etiquetas, ThreeTreatmentsJoinedAndTheFocusStays) {
    FrmCritEtiqProd d;
    d.load();
    d.campo("txtTpdoc").setText("ENC");
    d.campo("txtSerie").setText("1");
    d.campo("txtAno").setText(QString::fromStdString(year()));
    // Shown modeless, the window leaves control with the test, which sends the keys itself.
    forms::showModeless(d.window());
    QWidget& w = d.window();
    d.campo("txtTratamentos").setFocus();
    // The list opens during the key press, so its actions must be waiting by then.
    driver().queueActions("ListaSelecao", {WindowAction::chooseRowsByText("lvwLista", {"1", "2", "3"}),
                                           WindowAction::click("cmdOk")});
    soltarTecla(w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(d.texto("txtTratamentos"), "1,2,3");
    // The production dialog registers its lists with false, so the focus does not move after a
    // choice.
    EXPECT_EQ(focado(w), "txtTratamentos");
    // Ctrl+L per field: the fields with a list open it, the others do not.
    struct Caso {
        const char* campo;
        bool abre;
    };
    // Series, year and delivery date have no list registered in build, so the key must open
    // nothing there.
    for (const Caso& c : {Caso{"txtTpdoc", true}, Caso{"txtSerie", false}, Caso{"txtAno", false}, Caso{"dtEntrega", false},
                          Caso{"txtDoocIni", true}, Caso{"txtArtigos", true}}) {
        // The count runs over the whole test, so each field is compared with the count just before
        // its key press.
        const int antes = janelasMostradas("ListaSelecao");
        // Actions are queued only where a list will open; otherwise they would stay pending and
        // fail the check after the loop.
        if (c.abre) driver().queueActions("ListaSelecao", {WindowAction::click("cmdCancelar")});
        w.findChild<QWidget*>(c.campo)->setFocus();
        soltarTecla(w, Qt::Key_L, Qt::ControlModifier);
        EXPECT_EQ(janelasMostradas("ListaSelecao"), antes + (c.abre ? 1 : 0)) << c.campo;
        // The focus is the same whether a list was opened and cancelled or none was opened.
        EXPECT_EQ(focado(w), c.campo);
    }
    EXPECT_TRUE(driver().pending().empty());
    d.unload();
}

// The counterpart for the load labels, whose lists are registered with true: after a type is
// chosen the focus goes to the next field, txtSerie.
TEST_F(Etiquetas, TheLoadLabelListsMoveTheFocusOn) {
    FrmCritEtiqCarga d;
    d.load();
    forms::showModeless(d.window());
    QWidget& w = d.window();
    d.campo("txtTpdoc").setFocus();
    driver().queueActions("ListaSelecao", {WindowAction::chooseRowsByText("lvwLista", {"ENC"}), WindowAction::click("cmdOk")});
    soltarTecla(w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(d.texto("txtTpdoc"), "ENC");
    EXPECT_EQ(focado(w), "txtSerie");
    d.unload();
}

TEST_F(Etiquetas, TheProductionLabelsOnePerUnitInThePreview) {
    // The expected number comes from the query itself, and it must be above zero, or the preview
    // would not open at all.
    const long esperadas = unidades();
    ASSERT_GT(esperadas, 0);
    // The preview is modal and would hold up the print, so its closing is queued before the dialog
    // runs.
    driver().queueActions("frmDocCrystal", {WindowAction::close()});
    FrmCritEtiqProd d;
    editar(d, "FrmCritEtiqProd", todoOAno({WindowAction::click("cmdPrint")}));
    ASSERT_FALSE(rendered.empty());
    // The report path begins with the library's folder, so only the file name is searched for.
    EXPECT_NE(rendered.back().file.find("PeltaEqtProd.rpt"), std::string::npos);
    // Each row of the recordset is one label, so the rows rendered must equal the units counted.
    EXPECT_EQ(rendered.back().rows, static_cast<std::size_t>(esperadas));
    const auto janelas = eventos<forms::event::WindowShown>();
    // The log also holds the criteria dialog, so the preview is picked out by its window name.
    const auto preview = std::find_if(janelas.begin(), janelas.end(), [](const auto& j) { return j.window == "frmDocCrystal"; });
    ASSERT_NE(preview, janelas.end());
    EXPECT_EQ(preview->caption, "Etiquetas de Produção");
    // Destino is 1 after printing, against 0 after a cancel.
    EXPECT_EQ(d.Destino, 1);
}

TEST_F(Etiquetas, TheLoadLabelsInThePreview) {
    // The dialog clears its document field by default, so the empty last criterion matches what it
    // will send.
    lumarck::DalComandos::CriteriosEtiquetasCarga c{"ENC", "1", thisYear(), ""};
    const long esperadas = lumarck::DalComandos::HlpDb_EtiquetasCargaGet(c)->recordCount();
    ASSERT_GT(esperadas, 0);
    driver().queueActions("frmDocCrystal", {WindowAction::close()});
    FrmCritEtiqCarga d;
    editar(d, "FrmCritEtiqCarga", {WindowAction::click("cmdPrint")});
    ASSERT_FALSE(rendered.empty());
    EXPECT_NE(rendered.back().file.find("PeltaEqtCarga.rpt"), std::string::npos);
    EXPECT_EQ(rendered.back().rows, static_cast<std::size_t>(esperadas));
}

// Each case ends in one of three ways and must leave the driver with nothing pending, which shows
// that the request came to its end.
TEST_F(Etiquetas, BadInputGivesABoxOrThePreviewAndTheRequestEnds) {
    // Erro is a box for a raised error, Aviso the notice for no rows, and Previa the preview
    // without a box.
    enum class Fim { Erro, Aviso, Previa };
    struct Caso {
        const char* nome;
        std::vector<WindowAction> accoes;
        Fim fim;
    };
    // The year fails in anoDoCampo, and a treatment list with a blank or missing entry is an error
    // as well. The quoted article and the reversed dates are valid input that finds nothing, so
    // they give the notice.
    const std::vector<Caso> casos{
        {"year not a number", {WindowAction::setText("txtAno", "ano")}, Fim::Erro},
        {"treatment list with a blank", {WindowAction::setText("txtTratamentos", "1, ,2")}, Fim::Erro},
        {"trailing comma", {WindowAction::setText("txtTratamentos", "1,")}, Fim::Erro},
        {"quote in an article", {WindowAction::setText("txtArtigos", "O'X")}, Fim::Aviso},
        {"first date after the last",
         {WindowAction::setText("dtEntrega", year() + "-12-31"), WindowAction::setText("dtEntregaFinal", year() + "-01-01")},
         Fim::Aviso},
    };
    for (const auto& c : casos) {
        // Boxes of earlier cases stay in the log, so the check below looks for exactly one more.
        const std::size_t antes = caixas().size();
        if (c.fim == Fim::Previa)
            driver().queueActions("frmDocCrystal", {WindowAction::close()});
        else
            driver().queueAnswer({forms::vbOK});
        FrmCritEtiqProd d;
        // The case is const, so the lambda adds the print click to a copy. It must come last,
        // after the fields are set.
        editar(d, "FrmCritEtiqProd", todoOAno([&] {
                   auto a = c.accoes;
                   a.push_back(WindowAction::click("cmdPrint"));
                   return a;
               }()));
        d.unload();
        EXPECT_TRUE(driver().pending().empty()) << c.nome;
        const auto boxes = caixas();
        if (c.fim == Fim::Previa) continue;
        // Asserted rather than expected, so that the test stops before it reads the last box when
        // none came.
        ASSERT_EQ(boxes.size(), antes + 1) << c.nome;
        if (c.fim == Fim::Erro) {
            // The box takes its title from the error source, which comOrigem sets to "Imprimir".
            EXPECT_EQ(boxes.back().title, "Imprimir") << c.nome;
        } else {
            EXPECT_EQ(boxes.back().text, "Não foram selecionadas linhas para etiquetas") << c.nome;
        }
    }
}

}  // namespace
