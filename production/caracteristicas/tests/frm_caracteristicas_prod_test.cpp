// The characteristics dialog on the demo company: its lists, what it shows of the values it is
// given, what confirming stores, and the ways out that store nothing.
#include "lumarck/caracteristicas/frm_caracteristicas_prod.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "automation/com_error.h"
#include "demo_session.h"
#include "forms/application.h"
#include "forms/interaction.h"

namespace lumarck {
namespace {

using forms::WindowAction;

constexpr const char* kJanela = "FrmCaracteristicasProd";
// The run of 100 blanks between a category's name and its #KEY# part, so the comparisons cover the
// whole item text and not just the name a user reads.
const std::string kEspacos(100, ' ');

// The demo's finishes by DESCRICAO and categories by CODIGO.
const std::vector<std::string> kAcabamentos{
    "Anodizado bronze",      "Anodizado natural",         "Imitação madeira carvalho",
    "Lacado branco RAL 9010", "Lacado cinza antracite RAL 7016", "Lacado preto RAL 9005", "Sem acabamento"};
// Runs parallel to kAcabamentos: the code at position i belongs to the description at position i.
// Rows follow the descriptions and not the codes, so code 4 is row 0, code 2 is row 3 and code 0
// is the last row, 6.
const std::vector<std::int32_t> kCodigosAcabamentos{4, 1, 5, 2, 6, 3, 0};
// Each text carries its code after #KEY#, exactly as stored: EXP keeps two trailing blanks while
// the other four have none. The blanks matter to the tests that choose or confirm this row.
const std::vector<std::string> kCategorias{"Exportação" + kEspacos + "#KEY#EXP  ",
                                           "Obra por medida" + kEspacos + "#KEY#OBRA",
                                           "Premium" + kEspacos + "#KEY#PREM", "Reparação" + kEspacos + "#KEY#REP",
                                           "Standard" + kEspacos + "#KEY#STD"};

// What the dialog showed when it opened.
struct Visto {
    std::string caption;
    bool modal = false;
    std::string produto;
    std::vector<std::string> acabamentos;
    std::vector<std::int32_t> codigos;
    std::vector<std::string> categorias;
    // Starts at -2 because -1 is what a list without rows reports; a snapshot that was never taken
    // therefore cannot pass for an empty list.
    int acabamento = -2;
    int categoria = -2;
    std::string alteracao;
    std::string pt;
    std::string cliente;
};

std::vector<std::string> textos(const controls::ListBox& lista) {
    std::vector<std::string> todos;
    for (int i = 0; i < lista.listCount(); ++i) todos.push_back(lista.itemText(i));
    return todos;
}

// Joins the names of all checked options instead of stopping at the first. Comparing the result
// with one name thus also proves that exactly one is checked: none gives "", and two give both
// names run together.
std::string ligada(FrmCaracteristicasProd& d) {
    std::string nomes;
    for (QRadioButton* b : {&d.rbtAlterSem(), &d.rbtAlterEspecial(), &d.rbtAlterPersonalizado()})
        if (b->isChecked()) nomes += b->objectName().toStdString();
    return nomes;
}

class Dialogo : public testing::DemoSession {
protected:
    // The members below are constructed before SetUp runs, so the dialog object already exists
    // here. The application still has to be in place before a test body calls Editar and the
    // window is shown.
    void SetUp() override {
        forms::ensureApplication();
        DemoSession::SetUp();
    }
    // The driver is checked before the demo session goes away. An action still pending means that
    // the window never opened or closed too early, and it fails the test even when the test's own
    // expectations held.
    void TearDown() override {
        EXPECT_FALSE(driver().failed()) << driver().failureMessage();
        EXPECT_TRUE(driver().pending().empty());
        DemoSession::TearDown();
    }
    static forms::Interaction& driver() { return forms::Interaction::instance(); }

    // Editar with these actions queued; what the window showed is kept in `visto`.
    void editar(std::vector<WindowAction> acoes) {
        // Both the actions and the observer must be in place before Editar is called, because
        // Editar is modal: it comes back when the dialog is already gone.
        driver().queueActions(kJanela, std::move(acoes));
        auto ver = driver().observe([this](const forms::InteractionEvent& e) {
            const auto* mostrada = std::get_if<forms::event::WindowShown>(&e);
            if (!mostrada || mostrada->window != kJanela) return;
            visto.caption = mostrada->caption;
            visto.modal = mostrada->modal;
            visto.produto = dialogo.lblNomeProduto().text().toStdString();
            visto.acabamentos = textos(dialogo.lbxAcabamentos());
            // The codes are appended, whereas the other fields are overwritten. A test that calls
            // editar more than once and reads codigos has to reset visto in between, or the rows
            // of both runs pile up.
            for (int i = 0; i < dialogo.lbxAcabamentos().listCount(); ++i)
                visto.codigos.push_back(dialogo.lbxAcabamentos().itemData(i));
            visto.categorias = textos(dialogo.lbxCategorias());
            visto.acabamento = dialogo.lbxAcabamentos().listIndex();
            visto.categoria = dialogo.lbxCategorias().listIndex();
            visto.alteracao = ligada(dialogo);
            visto.pt = dialogo.txtPt().text().toStdString();
            visto.cliente = dialogo.txtCliente().text().toStdString();
        });
        std::int32_t janela = 4711;
        dialogo.Editar("CX-JAN-A45", janela);
    }

    // Gives the three coded values and leaves the two observation texts alone, so in a loop those
    // texts carry over from the round before.
    void dar(std::int16_t acabamento, std::string categoria, std::int16_t alteracao) {
        dialogo.setAcabamento(acabamento);
        dialogo.setCategoria(std::move(categoria));
        dialogo.setAlteracao(alteracao);
    }

    // A category whose code keeps trailing blanks and sorts last.
    static void variante() {
        // A failed ASSERT_TRUE leaves this helper but not the test that called it; the VAR cases
        // would then fail on their own. The five demo categories take rows 0 to 4, which puts this
        // one at row 5.
        ASSERT_TRUE(DalComandos::HlpDb_ExecutaComando(
            "INSERT INTO U_ZUL_CATEGORIAS (CODIGO, NOME) VALUES ('VAR  ', 'Variante')"));
    }

    // Declared ahead of dialogo so that it is constructed first and destroyed last: the driver
    // session spans the dialog's whole life.
    forms::Interaction::Session sessao = driver().activate();
    FrmCaracteristicasProd dialogo;
    Visto visto;
};

TEST_F(Dialogo, ListsTheFinishesByDescriptionAndTheCategoriesByCode) {
    dialogo.setProduto("Caixilho de janela de batente A45");
    editar({WindowAction::click("cmdCancel")});
    EXPECT_EQ(visto.caption, "Caracteristicas do Produto");
    EXPECT_EQ(visto.produto, "Caixilho de janela de batente A45");
    EXPECT_EQ(visto.acabamentos, kAcabamentos);
    EXPECT_EQ(visto.codigos, kCodigosAcabamentos);
    EXPECT_EQ(visto.categorias, kCategorias);
    EXPECT_TRUE(visto.modal);
    EXPECT_EQ(dialogo.owner(), nullptr);
    EXPECT_FALSE(dialogo.visible());
}

// Opens the same dialog object once per case and cancels, so what is compared is the selection
// derived from the given values. A finish is looked up by its code, a category by its code with
// trailing blanks disregarded, and an alteration other than 2 or 3 shows as rbtAlterSem.
TEST_F(Dialogo, ShowsTheValuesItIsGiven) {
    struct Caso {
        std::int16_t acabamento;
        const char* categoria;
        std::int16_t alteracao;
        int linhaAcabamento;
        int linhaCategoria;
        const char* opcao;
    };
    // Rows count from 0. Finish 3 is expected at row 5 because kCodigosAcabamentos[5] is 3, and
    // PREM at row 2 of kCategorias. "OBRA  " still finds row 1 although it is stored without
    // blanks, and an empty category falls back to row 0.
    const Caso casos[] = {
        {3, "PREM", 2, 5, 2, "rbtAlterEspecial"},
        {0, "STD", 3, 6, 4, "rbtAlterPersonalizado"},
        {99, "REP", 1, 0, 3, "rbtAlterSem"},   // no such finish: the first one
        {4, "prem", 0, 0, 0, "rbtAlterSem"},   // letter case counts: the first category
        {6, "EXP  ", 7, 4, 0, "rbtAlterSem"},  // the code as stored, blanks and all
        {1, "OBRA  ", -1, 1, 1, "rbtAlterSem"},
        {2, "", 2, 3, 0, "rbtAlterEspecial"},
        {2, "VAR  ", 2, 3, 5, "rbtAlterEspecial"},  // a stored code with blanks finds its item
        {2, "VAR", 2, 3, 5, "rbtAlterEspecial"},
    };
    variante();
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.categoria) + " " + std::to_string(c.acabamento));
        // Clears the previous round's snapshot, so a window that failed to show cannot pass on old
        // values and codigos does not grow from case to case.
        visto = {};
        dar(c.acabamento, c.categoria, c.alteracao);
        dialogo.setObsPt("Puxador à direita");
        dialogo.setObsCliente("Handle on the right");
        editar({WindowAction::click("cmdCancel")});
        EXPECT_EQ(visto.acabamento, c.linhaAcabamento);
        EXPECT_EQ(visto.categoria, c.linhaCategoria);
        EXPECT_EQ(visto.alteracao, c.opcao);
        EXPECT_EQ(visto.pt, "Puxador à direita");
        EXPECT_EQ(visto.cliente, "Handle on the right");
        EXPECT_TRUE(dialogo.Cancelou());
    }
}

TEST_F(Dialogo, ConfirmingStoresWhatTheUserChose) {
    // The starting values differ from what is chosen below, so a confirm that stored nothing would
    // be noticed in each of the three.
    dar(0, "STD", 1);
    // Row 3 is "Lacado branco RAL 9010", whose code is 2, and category row 0 is EXP with its
    // blanks. The click on cmdConf comes last because it ends the dialog.
    editar({WindowAction::chooseRows("lbxAcabamentos", {3}), WindowAction::chooseRows("lbxCategorias", {0}),
            WindowAction::check("rbtAlterPersonalizado"), WindowAction::setText("txtPt", "Vidro fosco"),
            WindowAction::setText("txtCliente", "Verre dépoli"), WindowAction::click("cmdConf")});
    EXPECT_FALSE(dialogo.Cancelou());
    EXPECT_EQ(dialogo.Acabamento(), 2);
    EXPECT_EQ(dialogo.Categoria(), "EXP  ");  // a chosen code keeps its blanks
    EXPECT_EQ(dialogo.Alteracao(), kAlteracaoPersonalizada);
    EXPECT_EQ(dialogo.ObsPt(), "Vidro fosco");
    EXPECT_EQ(dialogo.ObsCliente(), "Verre dépoli");
    EXPECT_FALSE(dialogo.visible());
}

// Confirming writes back the selection as shown, so a fallback becomes the stored value: finish 99
// selects row 0 and is stored as code 4. A given category that matched its row is kept in the form
// it was given, which is why "VAR" does not turn into "VAR  ".
TEST_F(Dialogo, ConfirmingWithoutChangesStoresWhatWasShown) {
    struct Caso {
        std::int16_t acabamento;
        const char* categoria;
        std::int16_t alteracao;
        std::int16_t acabamentoGuardado;
        const char* categoriaGuardada;
        std::int16_t alteracaoGuardada;
    };
    const Caso casos[] = {
        {3, "PREM", 2, 3, "PREM", 2},
        {99, "REP", 0, 4, "REP", 1},         // the first finish; no alteration is 1
        {1, "EXP  ", 3, 1, "EXP  ", 3},      // the stored code finds its own item again
        {1, "EXP", 1, 1, "EXP", 1},          // and one without the blanks stays as it was
        {5, "std", 2, 5, "EXP  ", 2},        // not found: the first category is what was shown
        {2, "VAR  ", 2, 2, "VAR  ", 2},
        {2, "VAR", 2, 2, "VAR", 2},
    };
    variante();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.categoria);
        dar(c.acabamento, c.categoria, c.alteracao);
        editar({WindowAction::click("cmdConf")});
        EXPECT_FALSE(dialogo.Cancelou());
        EXPECT_EQ(dialogo.Acabamento(), c.acabamentoGuardado);
        EXPECT_EQ(dialogo.Categoria(), c.categoriaGuardada);
        EXPECT_EQ(dialogo.Alteracao(), c.alteracaoGuardada);
    }
}

TEST_F(Dialogo, CancellingKeepsTheCallersValues) {
    dar(6, "OBRA", 2);
    dialogo.setObsPt("a");
    dialogo.setObsCliente("b");
    // Row 0 stands for finish 4 and the option for alteration 1, so finding 6 and 2 afterwards
    // shows that the edits stayed in the controls. The category and the client text are not edited
    // here.
    editar({WindowAction::chooseRows("lbxAcabamentos", {0}), WindowAction::check("rbtAlterSem"),
            WindowAction::setText("txtPt", "outro"), WindowAction::click("cmdCancel")});
    EXPECT_TRUE(dialogo.Cancelou());
    EXPECT_EQ(dialogo.Acabamento(), 6);
    EXPECT_EQ(dialogo.Categoria(), "OBRA");
    EXPECT_EQ(dialogo.Alteracao(), 2);
    EXPECT_EQ(dialogo.ObsPt(), "a");
    EXPECT_EQ(dialogo.ObsCliente(), "b");
}

TEST_F(Dialogo, AnEmptyTableLeavesItsValueAsGiven) {
    struct Caso {
        const char* tabela;
        std::int16_t acabamento;
        const char* categoria;
    };
    // One table emptied, then both.
    const Caso casos[] = {{"U_ZUL_ACABAMENTOS", 42, "STD"}, {"U_ZUL_CATEGORIAS", 2, "XPTO"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        // The deletions add up: the first round runs without finishes but with categories, the
        // second without either. The checks after the loop rely on this, since visto then holds
        // the second round.
        ASSERT_TRUE(DalComandos::HlpDb_ExecutaComando(std::string("DELETE FROM ") + c.tabela));
        dar(c.acabamento, c.categoria, 1);
        visto = {};
        editar({WindowAction::check("rbtAlterEspecial"), WindowAction::setText("txtPt", "novo"),
                WindowAction::click("cmdConf")});
        EXPECT_FALSE(dialogo.Cancelou());
        EXPECT_EQ(dialogo.Acabamento(), c.acabamento);
        EXPECT_EQ(dialogo.Categoria(), c.categoria);
        // The alteration and the text are still stored, so an empty list holds back its own value
        // and not the whole confirm.
        EXPECT_EQ(dialogo.Alteracao(), kAlteracaoEspecial);
        EXPECT_EQ(dialogo.ObsPt(), "novo");
    }
    EXPECT_TRUE(visto.acabamentos.empty());
    EXPECT_TRUE(visto.categorias.empty());
    EXPECT_EQ(visto.acabamento, -1);
    EXPECT_EQ(visto.categoria, -1);
}

TEST_F(Dialogo, AFailedListQueryEndsEditarBeforeTheWindowShows) {
    struct Caso {
        const char* tabela;
        const char* origem;
    };
    // The order of the drops tells which list is read first. In the second round both tables are
    // gone, and the error is expected from the finishes query, so that one must run before the
    // categories query.
    const Caso casos[] = {{"U_ZUL_CATEGORIAS", "Comandos::HlpDb_CategoriasGenericQueryGet"},
                          {"U_ZUL_ACABAMENTOS", "Comandos::HlpDb_AcabamentosGenericQueryGet"}};
    for (const Caso& c : casos) {
        ASSERT_TRUE(DalComandos::HlpDb_ExecutaComando(std::string("DROP TABLE ") + c.tabela));
        std::int32_t janela = 0;
        try {
            dialogo.Editar("", janela);
            // Reached only when Editar returned normally, which means that the missing table
            // raised no error.
            ADD_FAILURE() << c.tabela;
        } catch (const automation::ComError& e) {
            EXPECT_EQ(e.source(), c.origem);
        }
        EXPECT_TRUE(dialogo.Cancelou());
        EXPECT_FALSE(dialogo.visible());
    }
}

// A person's close box, with no driver: the modal loop ends and the dialog is unloaded.
class DialogoSemDriver : public testing::DemoSession {
protected:
    void SetUp() override {
        forms::ensureApplication();
        DemoSession::SetUp();
    }
};

TEST_F(DialogoSemDriver, TheCloseBoxUnloadsAndCancels) {
    FrmCaracteristicasProd dialogo;
    dialogo.setAcabamento(3);
    bool modal = false;
    // Declared after dialogo and so destroyed before it, which keeps the callback from running on
    // a dialog that no longer exists.
    QTimer pessoa;
    QObject::connect(&pessoa, &QTimer::timeout, [&] {
        // The timer repeats, so ticks that come before the window is up, or after it has closed,
        // have to be passed over.
        if (!dialogo.visible()) return;
        // Read while the dialog is open; once Editar has returned there is no modal widget left to
        // compare with.
        modal = QApplication::activeModalWidget() == &dialogo.window();
        // Selects finish 4, so that the 3 expected at the end proves that closing discards the
        // selection.
        dialogo.lbxAcabamentos().setListIndex(0);
        dialogo.window().close();
    });
    // Has to start before Editar, which blocks in its modal loop; the ticks are delivered from
    // inside that loop.
    pessoa.start(20);
    std::int32_t janela = 0;
    dialogo.Editar("", janela);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(dialogo.Cancelou());
    EXPECT_FALSE(dialogo.isLoaded());
    EXPECT_EQ(dialogo.Acabamento(), 3);
}

}  // namespace
}  // namespace lumarck
