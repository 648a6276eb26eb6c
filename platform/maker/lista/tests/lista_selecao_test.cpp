/*
 * Tests the selection list against a real SQLite file, from the query to the keys that come back.
 * Since mostrar blocks while its window is up, the tests queue the user's actions with the
 * interaction driver first and then call it. One part works on the C++ class directly, the last
 * test through the registry and late binding. The expected keys follow from the four customers in
 * the schema and the query's order by code.
 */
#include "lista/lista_selecao.h"

#include <automation/registry.h>
#include <forms/application.h>
#include <forms/interaction.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>

#include "testsupport/temp_dir.h"

namespace {

using forms::InteractionFailure;
using forms::WindowAction;
using maker::ListaSelecao;
namespace names = maker::lista_names;

// The rows cover the awkward values: a null and a zero limit, an apostrophe in a name, and
// accented letters.
constexpr const char* kSchema = R"sql(
CREATE TABLE CLIENTES (CODIGO NVARCHAR(15) COLLATE NOCASE PRIMARY KEY, NOME NVARCHAR(80), LIMITE MONEY);
INSERT INTO CLIENTES VALUES ('C001', 'Alumínios do Norte', 1500.5);
INSERT INTO CLIENTES VALUES ('C002', 'Vidros Sul', NULL);
INSERT INTO CLIENTES VALUES ('C003', 'O''Neil Glass', 250);
INSERT INTO CLIENTES VALUES ('C004', 'Caixilharia Ávila', 0);
)sql";

// Two fields have an alias and LIMITE has none, so the headers show both cases. The blanks around
// the statement must do no harm.
constexpr const char* kClientes =
    " SELECT [CODIGO] AS [Código], [NOME] AS [Nome], LIMITE FROM [CLIENTES] ORDER BY CODIGO ";

std::vector<std::string> keysOf(const automation::Collection& collection) {
    std::vector<std::string> keys;
    for (const auto& entry : collection) keys.push_back(automation::CStr(entry.value));
    return keys;
}

// A company file with a customer table, a connection on it, and an active driver.
class ListaSelecaoTest : public testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application object before any widget is made.
        forms::ensureApplication();
        const std::string file = (dir_.path() / "company.db").string();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
        // Closed before the result is checked, so that a failed assertion leaves no handle open on
        // the file.
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK);
        connection_ = ado::Connection::create();
        // With "(sqlite)" as the source, the catalog is the path of the file just created.
        connection_->open("Data Source=(sqlite);Initial Catalog=" + file);
    }
    // Lets events still pending for the closed windows run before the next test starts.
    void TearDown() override { forms::flushEvents(); }

    // Connection and SQL must be set before the load. The title, the width and the selection mode
    // are read when the window is built, so tests may still change them afterwards.
    ListaSelecao& loaded(bool multipla) {
        lista_.setLigacaoAdo(connection_);
        lista_.setTitulo("Clientes");
        lista_.setSql(kClientes);
        lista_.setLarguraJanela(6000);
        lista_.setSelecaoMultipla(multipla);
        lista_.carregar();
        return lista_;
    }

    // Must be called before mostrar, which does not return until the window is closed.
    void answerWith(std::vector<WindowAction> actions) {
        driver().queueActions(names::kWindow, std::move(actions));
    }
    forms::Interaction& driver() { return forms::Interaction::instance(); }

    // Declared first and so destroyed last, after the connection to the database inside the
    // folder.
    testsupport::TempDir dir_{"lista"};
    std::shared_ptr<ado::Connection> connection_;
    ListaSelecao lista_;
    // Keeps the driver active for the length of the test; the queued actions answer the windows in
    // place of a user.
    forms::Interaction::Session session_ = forms::Interaction::instance().activate();
};

TEST_F(ListaSelecaoTest, CarregarBuildsOneColumnPerFieldAndOneRowPerRecord) {
    loaded(true);
    const auto& colunas = *lista_.colunas();
    ASSERT_EQ(colunas.count(), 3);
    EXPECT_EQ(colunas.item(1)->titulo(), "Código");
    EXPECT_EQ(colunas.item(2)->titulo(), "Nome");
    EXPECT_EQ(colunas.item(3)->titulo(), "LIMITE");
    EXPECT_FALSE(colunas.item(1)->oculta());
    // One below the range, one above it and a negative index: all must raise the subscript error.
    for (int16_t bad : {0, 4, -1}) {
        try {
            colunas.item(bad);
            ADD_FAILURE() << bad;
        } catch (const automation::ComError& e) {
            EXPECT_EQ(e.number(), automation::errSubscript);
        }
    }
    ASSERT_EQ(lista_.linhas().size(), 4u);
    EXPECT_EQ(lista_.linhas()[0].chave, "C001");
    EXPECT_EQ(lista_.linhas()[0].textos, (std::vector<std::string>{"C001", "Alumínios do Norte", "1500,5"}));
    EXPECT_EQ(lista_.linhas()[1].textos[2], "");  // Null shows as nothing
    EXPECT_EQ(lista_.linhas()[2].textos[1], "O'Neil Glass");

    // A second load replaces rows and columns.
    lista_.setSql("SELECT NOME FROM CLIENTES WHERE CODIGO = 'C004'");
    lista_.carregar();
    EXPECT_EQ(lista_.colunas()->count(), 1);
    ASSERT_EQ(lista_.linhas().size(), 1u);
    // The query now has a single field, so the name itself is the key.
    EXPECT_EQ(lista_.linhas()[0].chave, "Caixilharia Ávila");
}

TEST_F(ListaSelecaoTest, CarregarFailsWithoutConnectionOrOnBadSql) {
    try {
        // No SQL has been set either, but the missing connection is noticed first and gives its
        // own error number.
        lista_.carregar();
        FAIL() << "no error";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), automation::errObjectNotSet);
    }
    lista_.setLigacaoAdo(connection_);
    lista_.setSql("SELECT NADA FROM NENHUMA");
    EXPECT_THROW(lista_.carregar(), automation::ComError);
}

TEST_F(ListaSelecaoTest, MultipleChoiceAnswersTheFirstKeyAndAllKeysInListOrder) {
    loaded(true);
    // Chosen in the opposite order to that of the list, to show that the answer follows the list
    // and not the clicks.
    answerWith(
        {WindowAction::chooseRowsByText(names::kList, {"C004", "C002"}), WindowAction::click(names::kOk)});
    EXPECT_EQ(lista_.mostrar(), "C002");
    EXPECT_EQ(keysOf(*lista_.selecionados()), (std::vector<std::string>{"C002", "C004"}));
}

TEST_F(ListaSelecaoTest, SingleChoiceTakesOneRow) {
    loaded(false);
    // The driver counts rows from 0, so row 2 is the third customer, C003.
    answerWith({WindowAction::chooseRows(names::kList, {2}), WindowAction::click(names::kOk)});
    EXPECT_EQ(lista_.mostrar(), "C003");
    EXPECT_EQ(keysOf(*lista_.selecionados()), std::vector<std::string>{"C003"});

    // Two rows cannot be chosen in a list for one. The driver refuses, and its exception comes out
    // of mostrar.
    answerWith({WindowAction::chooseRows(names::kList, {0, 1}), WindowAction::click(names::kOk)});
    EXPECT_THROW(lista_.mostrar(), InteractionFailure);
    // The key C003 of the showing before must be gone, which holds because mostrar puts in a new
    // collection before it opens the window.
    EXPECT_EQ(lista_.selecionados()->count(), 0);
}

TEST_F(ListaSelecaoTest, CancelOrNoChoiceAnswersNothing) {
    struct Case {
        const char* what;
        std::vector<WindowAction> actions;
    };
    const std::vector<Case> cases{
        {"cancel after choosing",
         {WindowAction::chooseRows(names::kList, {0, 3}), WindowAction::click(names::kCancel)}},
        {"OK with nothing chosen", {WindowAction::click(names::kOk)}},
    };
    loaded(true);
    for (const auto& c : cases) {
        // Each case starts with a choice that succeeds, so the empty answers below show that the
        // old keys were dropped and not that there never were any.
        answerWith({WindowAction::chooseRows(names::kList, {1}), WindowAction::click(names::kOk)});
        ASSERT_EQ(lista_.mostrar(), "C002");
        answerWith(c.actions);
        EXPECT_EQ(lista_.mostrar(), "") << c.what;
        EXPECT_EQ(lista_.selecionados()->count(), 0) << c.what;
    }
}

// What the list looks like while it is up: read when its first action arrives.
struct Seen {
    std::string caption;
    int width = 0;
    std::vector<bool> hidden;
    std::vector<int> widths;
    std::vector<std::string> headers;
    int rows = 0;
    QAbstractItemView::SelectionMode mode{};
};

// Reads the list's visible window through Qt, apart from the class under test. If no such window
// is up, the result keeps its defaults.
Seen look() {
    Seen seen;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->objectName() != names::kWindow) continue;
        seen.caption = w->windowTitle().toStdString();
        seen.width = w->width();
        auto* list = w->findChild<QTreeWidget*>(names::kList);
        for (int c = 0; c < list->columnCount(); ++c) {
            seen.hidden.push_back(list->isColumnHidden(c));
            // Qt gives 0 as the width of a hidden column, which is why the test checks only the
            // widths of the visible ones.
            seen.widths.push_back(list->columnWidth(c));
            seen.headers.push_back(list->headerItem()->text(c).toStdString());
        }
        seen.rows = list->topLevelItemCount();
        seen.mode = list->selectionMode();
    }
    return seen;
}

TEST_F(ListaSelecaoTest, ShowsTitleWidthAndTheColumnsAsSet) {
    loaded(true);
    lista_.setTitulo("Selecção do Documento a Importar");
    lista_.setLarguraJanela(12000);
    // Set after the load, because Carregar makes new columns with default settings.
    lista_.colunas()->item(1)->setOculta(true);
    lista_.colunas()->item(2)->setLargura(2500);
    lista_.colunas()->item(3)->setLargura(1000);
    std::optional<Seen> seen;
    // Looks only at the first action, when the window is already built; later ones could find it
    // changed or closed.
    auto observer = driver().observe([&](const forms::InteractionEvent& e) {
        if (std::holds_alternative<forms::event::Action>(e) && !seen) seen = look();
    });
    // The hidden key column still answers the keys.
    answerWith({WindowAction::chooseRows(names::kList, {0}), WindowAction::click(names::kOk)});
    EXPECT_EQ(lista_.mostrar(), "C001");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->caption, "Selecção do Documento a Importar");
    // At 15 twips to the pixel, 12000 gives 800. The columns are rounded to the nearest pixel:
    // 2500 / 15 = 166.7 gives 167 and 1000 / 15 = 66.7 gives 67.
    EXPECT_EQ(seen->width, 800);
    EXPECT_EQ(seen->hidden, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(seen->widths[1], 167);
    EXPECT_EQ(seen->widths[2], 67);
    EXPECT_EQ(seen->headers, (std::vector<std::string>{"Código", "Nome", "LIMITE"}));
    EXPECT_EQ(seen->rows, 4);
    EXPECT_EQ(seen->mode, QAbstractItemView::ExtendedSelection);

    // The first event recorded is the showing of the window, ahead of any action on it.
    const auto shown = std::get<forms::event::WindowShown>(driver().events().front());
    EXPECT_EQ(shown.window, "ListaSelecao");
    EXPECT_TRUE(shown.modal);
}

TEST_F(ListaSelecaoTest, IsCreatedByItsClassIdAndDrivenLateBound) {
    auto lista = automation::createObject("{00620955-2DCF-4189-A961-5B7A52443EA2}");
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(automation::createObject("Ostrelim.ListaSelecao")->typeName(), "ListaSelecao");
    // Objects are assigned with set and plain values with let, as in Visual Basic; LigacaoAdo is
    // registered for Set only.
    automation::set(lista, "LigacaoAdo", connection_);
    automation::let(lista, "Titulo", "Documentos");
    automation::let(lista, "Sql", kClientes);
    automation::let(lista, "LarguraJanela", int32_t{3000});
    automation::let(lista, "SelecaoMultipla", true);
    automation::call(lista, "Carregar");
    // lista.Colunas(1).Largura = 1000
    automation::let(automation::get(lista, "Colunas", int16_t{1}).asObject(), "Largura", 1000.0f);
    auto colunas = automation::get(lista, "Colunas").asObject();
    EXPECT_EQ(automation::CLng(automation::get(colunas, "Count")), 3);
    // Reads the width back by another path, the default member of the collection, to show that
    // both paths reach the same column object.
    EXPECT_FLOAT_EQ(
        automation::CSng(automation::get(automation::get(colunas, "", int16_t{1}).asObject(), "Largura")),
        1000.0f);
    // Rows can be chosen by the text of any column: "Vidros Sul" is the name of C002. The answer
    // is still C001, which comes first in the list.
    answerWith({WindowAction::chooseRowsByText(names::kList, {"Vidros Sul", "C001"}),
                WindowAction::click(names::kOk)});
    EXPECT_EQ(automation::CStr(automation::call(lista, "Mostrar")), "C001");
    auto selecionados = automation::get(lista, "Selecionados").asObject();
    EXPECT_EQ(automation::CLng(automation::get(selecionados, "Count")), 2);
    // An index on the property reads the item directly, counted from 1, so 2 is the second chosen
    // key.
    EXPECT_EQ(automation::CStr(automation::get(lista, "Selecionados", int32_t{2})), "C002");
    // Only an ADO connection will do.
    try {
        // A valid object of another class, so it is the type check that refuses it and not a
        // missing value.
        automation::set(lista, "LigacaoAdo", std::make_shared<automation::Collection>());
        FAIL() << "no error";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), automation::errTypeMismatch);
    }
}

}  // namespace
