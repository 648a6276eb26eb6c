/*
 * Checks the driver that works windows in place of a person. A test queues actions under a
 * window's object name and shows the window; the driver applies them in order, records what
 * happens as events, and fails the run with an InteractionFailure when an action cannot be done or
 * a modal window would be left waiting. The tests then compare the controls, the event list and
 * the failure message. The last ones cover observers, the single session and the JSON form of
 * events and actions.
 */
#include "forms/interaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "forms/interaction_json.h"
#include "forms/showing.h"
#include "forms_test_support.h"

namespace {

using forms::InteractionFailure;
using forms::WindowAction;
using formstest::eventsOf;
namespace event = forms::event;

// A criteria window of the usual controls; cmdOk hides it.
struct CriteriaWindow {
    // Must stay the first member: the initializers below call add(), which already needs the
    // window. It owns all the controls, so the plain pointers are good for as long as it lives.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit* serie = add<QLineEdit>("txtSerie");
    QLineEdit* locked = add<QLineEdit>("txtLocked");
    QComboBox* tipo = add<QComboBox>("cboTipo");
    QDateEdit* inicio = add<QDateEdit>("dtpInicio");
    QCheckBox* satisfeitas = add<QCheckBox>("chkSatisfeitas");
    QListWidget* tipos = add<QListWidget>("lstTipos");
    QTreeWidget* clientes = add<QTreeWidget>("tvwClientes");
    QPushButton* ok = add<QPushButton>("cmdOk");
    QPushButton* off = add<QPushButton>("cmdOff");
    QPushButton* hidden = add<QPushButton>("cmdHidden");

    CriteriaWindow() {
        window->setObjectName("FrmCriterios");
        window->setWindowTitle("Critérios");
        locked->setReadOnly(true);
        tipo->addItems({"ENC", "FT", "GR"});
        tipos->addItems({"ENC", "FT", "GR", "NC"});
        // Several rows may be chosen here, but only one in the tree below; the "one row only" case
        // depends on that difference.
        tipos->setSelectionMode(QAbstractItemView::ExtendedSelection);
        clientes->setColumnCount(2);
        // The first pair is spelled out because it gives the list its element type. Row 0's name
        // begins with row 1's key on purpose, to tell an exact match from a partial one.
        for (const auto& [code, name] : {std::pair{"C001", "C002 Lda"}, {"C002", "Vidros"}, {"C003", "Alu"}})
            clientes->addTopLevelItem(new QTreeWidgetItem(QStringList{code, name}));
        clientes->setSelectionMode(QAbstractItemView::SingleSelection);
        off->setEnabled(false);
        // Hidden explicitly, so it stays hidden when the window is shown.
        hidden->hide();
        QObject::connect(ok, &QPushButton::clicked, window.get(), &QWidget::hide);
    }

    // Creates a control as a child of the window, named for the driver to find. The first call
    // also installs the layout, and the controls stand in it in the order of the fields.
    template <class W>
    W* add(const char* name) {
        if (!window->layout()) new QVBoxLayout(window.get());
        auto* w = new W(window.get());
        w->setObjectName(name);
        window->layout()->addWidget(w);
        return w;
    }
};

// Sorted, because Qt does not promise an order for the selected rows. A row counts only when it is
// selected across all its columns, which is how the driver selects.
std::vector<int> selectedRows(QAbstractItemView& view) {
    std::vector<int> rows;
    for (const QModelIndex& index : view.selectionModel()->selectedRows()) rows.push_back(index.row());
    std::ranges::sort(rows);
    return rows;
}

using FormsDriverModal = formstest::DrivenTest;

TEST_F(FormsDriverModal, AppliesTheQueuedActionsAndReturnsOnceTheWindowHides) {
    CriteriaWindow w;
    // One action for each kind of control: the combo is set by its item text, and the date edit
    // through its user property from an ISO date.
    driver().queueActions("FrmCriterios", {
                                              WindowAction::setText("txtSerie", "A'1"),
                                              WindowAction::setText("cboTipo", "FT"),
                                              WindowAction::setText("dtpInicio", "2023-04-05"),
                                              WindowAction::check("chkSatisfeitas"),
                                              WindowAction::chooseRows("lstTipos", {3, 1}),
                                              WindowAction::chooseRowsByText("tvwClientes", {"C002"}),
                                              WindowAction::click("cmdOk"),
                                          });
    forms::runModal(*w.window);
    EXPECT_FALSE(w.window->isVisible());
    EXPECT_EQ(w.serie->text(), "A'1");
    EXPECT_EQ(w.tipo->currentText(), "FT");
    EXPECT_EQ(w.inicio->date(), QDate(2023, 4, 5));
    EXPECT_TRUE(w.satisfeitas->isChecked());
    // Chosen as {3, 1} but compared in sorted order; the order given shows only in the current
    // row.
    EXPECT_EQ(selectedRows(*w.tipos), (std::vector<int>{1, 3}));
    EXPECT_EQ(w.tipos->currentRow(), 3);  // the first row named is the current one
    EXPECT_EQ(selectedRows(*w.clientes), (std::vector<int>{1}));

    const auto& events = driver().events();
    // One showing, seven actions and one hiding make 9. It is an ASSERT because fixed positions
    // are read below.
    ASSERT_EQ(events.size(), 9u);
    const auto shown = std::get<event::WindowShown>(events.front());
    EXPECT_EQ(shown.window, "FrmCriterios");
    EXPECT_EQ(shown.caption, "Critérios");
    EXPECT_TRUE(shown.modal);
    EXPECT_EQ(eventsOf<event::Action>(events).size(), 7u);
    // The click that hid the window comes before its hiding.
    EXPECT_EQ(std::get<event::Action>(events[7]).action.control, "cmdOk");
    EXPECT_EQ(std::get<event::WindowHidden>(events[8]).window, "FrmCriterios");
    EXPECT_TRUE(driver().pending().empty());
}

TEST_F(FormsDriverModal, ChoosingByTextPrefersTheFirstColumn) {
    CriteriaWindow w;
    // "C002" is row 1's key and also starts row 0's name; only an exact cell counts.
    driver().queueActions("FrmCriterios", {WindowAction::chooseRowsByText("tvwClientes", {"C002 Lda"}),
                                           WindowAction::click("cmdOk")});
    forms::runModal(*w.window);
    // No cell of column 0 reads "C002 Lda", so the search goes on to column 1 and finds it in row
    // 0.
    EXPECT_EQ(selectedRows(*w.clientes), (std::vector<int>{0}));
}

TEST_F(FormsDriverModal, UncheckAndTheFocusFollowTheActions) {
    CriteriaWindow w;
    // Starts checked, so that unchecking has something to change.
    w.satisfeitas->setChecked(true);
    std::string focusedAtClick;
    // Connected after the handler that hides the window, so it runs second; focusWidget() still
    // names the child that last got the focus.
    QObject::connect(w.ok, &QPushButton::clicked, [&] {
        focusedAtClick = w.window->focusWidget() ? w.window->focusWidget()->objectName().toStdString() : "";
    });
    driver().queueActions("FrmCriterios",
                          {WindowAction::uncheck("chkSatisfeitas"), WindowAction::setText("txtSerie", "2"),
                           WindowAction::click("cmdOk")});
    forms::runModal(*w.window);
    EXPECT_FALSE(w.satisfeitas->isChecked());
    EXPECT_EQ(focusedAtClick, "cmdOk");
}

// No DrivenTest here: that fixture holds a session for the whole test, and each case needs to
// activate its own. A second activate() during a running session throws.
TEST(FormsDriverFaults, EachMistakeFailsTheRunWithAMessageAndLeavesNoWindowOpen) {
    forms::ensureApplication();
    struct Case {
        WindowAction action;
        std::string message;
    };
    // Each message is only a part of the full text, which also names the control. The list has 4
    // items, rows 0 to 3, so row 4 is the first one out of range.
    const std::vector<Case> cases{
        {WindowAction::setText("txtNada", "1"), "no control \"txtNada\""},
        {WindowAction::setText("txtLocked", "1"), "read-only"},
        {WindowAction::click("cmdOff"), "disabled"},
        {WindowAction::click("cmdHidden"), "not visible"},
        {WindowAction::setText("cboTipo", "XX"), "has no item \"XX\""},
        {WindowAction::chooseRows("tvwClientes", {0, 1}), "one row only"},
        {WindowAction::chooseRows("lstTipos", {4}), "has no row 4"},
        {WindowAction::chooseRowsByText("lstTipos", {"ZZ"}), "no row holding \"ZZ\""},
        {WindowAction::chooseRows("lstTipos", {}), "no rows to choose"},
        {WindowAction::check("cmdOk"), "cannot be checked"},
        {WindowAction::click("txtSerie"), "cannot be clicked"},
        {WindowAction::chooseRows("txtSerie", {0}), "no rows to choose"},
    };
    for (const auto& c : cases) {
        // Ends with each turn of the loop, after the window declared below it is gone, which lets
        // the next turn activate again.
        auto session = forms::Interaction::instance().activate();
        CriteriaWindow w;
        // The click on cmdOk follows so that an action wrongly accepted would still close the
        // window, and the case would reach ADD_FAILURE() instead of failing for a window left
        // open.
        forms::Interaction::instance().queueActions("FrmCriterios", {c.action, WindowAction::click("cmdOk")});
        try {
            forms::runModal(*w.window);
            ADD_FAILURE() << "no failure for " << forms::describe(c.action);
        } catch (const InteractionFailure& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_TRUE(forms::Interaction::instance().failed());
        // The exception leaves runModal() only after the window has been taken down.
        EXPECT_FALSE(w.window->isVisible()) << forms::describe(c.action);
    }
}

TEST_F(FormsDriverModal, AModalWindowWithoutQueuedActionsFailsInsteadOfWaiting) {
    CriteriaWindow w;
    // Queued for another name, so FrmCriterios finds nothing to do and would wait forever for a
    // person.
    driver().queueActions("OutraJanela", {WindowAction::click("cmdOk")});
    EXPECT_THROW(forms::runModal(*w.window), InteractionFailure);
    EXPECT_FALSE(w.window->isVisible());
    EXPECT_NE(driver().failureMessage().find("FrmCriterios"), std::string::npos);
    // The other window's actions are not used up by the failure; they stay listed as one entry for
    // that window.
    ASSERT_EQ(driver().pending().size(), 1u);
    EXPECT_EQ(driver().pending().front(), "actions for window \"OutraJanela\"");
}

TEST_F(FormsDriverModal, AWindowLeftOpenByItsActionsFails) {
    CriteriaWindow w;
    // The text is set, but nothing hides the window once the queue is empty.
    driver().queueActions("FrmCriterios", {WindowAction::setText("txtSerie", "1")});
    EXPECT_THROW(forms::runModal(*w.window), InteractionFailure);
    EXPECT_NE(driver().failureMessage().find("still open"), std::string::npos);
    EXPECT_FALSE(w.window->isVisible());
}

TEST_F(FormsDriverModal, ActionsLeftAfterTheWindowClosedFail) {
    CriteriaWindow w;
    driver().queueActions("FrmCriterios",
                          {WindowAction::click("cmdOk"), WindowAction::setText("txtSerie", "1")});
    EXPECT_THROW(forms::runModal(*w.window), InteractionFailure);
    EXPECT_NE(driver().failureMessage().find("closed before"), std::string::npos);
    // The click already hid the window, so the action after it was reported and not applied.
    EXPECT_EQ(w.serie->text(), "");
}

TEST_F(FormsDriverModal, NestedModalWindowsTakeTheirOwnActions) {
    CriteriaWindow outer;
    CriteriaWindow inner;
    // Both windows come from the same struct; without a name of its own the inner one would look
    // for the actions of the outer.
    inner.window->setObjectName("ListaSelecao");
    // The inner modal loop runs inside the click handler, while the outer window's first action is
    // still under way. The outer queue goes on with cmdOk only when the handler returns.
    QObject::connect(outer.off, &QPushButton::clicked, [&] {
        forms::runModal(*inner.window);
        // Choosing rows also makes the first one current, so the item can be read after the inner
        // window has hidden.
        outer.serie->setText(inner.tipos->currentItem()->text());
    });
    // The struct creates cmdOff disabled, and the driver refuses to click a disabled button.
    outer.off->setEnabled(true);
    driver().queueActions("FrmCriterios", {WindowAction::click("cmdOff"), WindowAction::click("cmdOk")});
    driver().queueActions("ListaSelecao",
                          {WindowAction::chooseRowsByText("lstTipos", {"GR"}), WindowAction::click("cmdOk")});
    forms::runModal(*outer.window);
    EXPECT_EQ(outer.serie->text(), "GR");
    const auto shown = eventsOf<event::WindowShown>(driver().events());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].window, "ListaSelecao");
}

using FormsDriverModeless = formstest::DrivenTest;

TEST_F(FormsDriverModeless, QueuedActionsApplyWhenShownAndPerformActsOnAnOpenWindow) {
    CriteriaWindow w;
    driver().queueActions("FrmCriterios", {WindowAction::setText("txtSerie", "X")});
    // The queued action has been applied by the time this returns, without any event loop run by
    // the test.
    forms::showModeless(*w.window);
    EXPECT_TRUE(w.window->isVisible());
    // With the driver active the window counts as visible for Qt but does not appear on the
    // screen.
    EXPECT_TRUE(w.window->testAttribute(Qt::WA_DontShowOnScreen));
    EXPECT_EQ(w.serie->text(), "X");
    EXPECT_FALSE(std::get<event::WindowShown>(driver().events().front()).modal);
    EXPECT_EQ(forms::topWindow(), w.window.get());

    // Works on a window that is already open, with no queue. The click hides it, so the same call
    // further down has no window to act on and throws.
    driver().perform("FrmCriterios", {WindowAction::check("chkSatisfeitas"), WindowAction::click("cmdOk")});
    EXPECT_TRUE(w.satisfeitas->isChecked());
    EXPECT_FALSE(w.window->isVisible());
    EXPECT_EQ(forms::topWindow(), nullptr);
    EXPECT_THROW(driver().perform("FrmCriterios", {WindowAction::click("cmdOk")}), InteractionFailure);
}

// Nobody waits for a modeless window, so unlike a modal one it may be shown with an empty queue
// and does not fail the run.
TEST_F(FormsDriverModeless, AModelessWindowNeedsNoActions) {
    CriteriaWindow w;
    forms::showModeless(*w.window);
    EXPECT_TRUE(w.window->isVisible());
    EXPECT_FALSE(driver().failed());
    w.window->hide();
    EXPECT_EQ(eventsOf<event::WindowHidden>(driver().events()).size(), 1u);
}

// Runs without a session, to show that observers are told of events that the driver does not keep.
TEST(FormsDriverObservers, ObserversHearEveryEventUntilDisconnected) {
    forms::ensureApplication();
    auto& driver = forms::Interaction::instance();
    std::vector<std::string> heard;
    auto connection =
        driver.observe([&](const forms::InteractionEvent& e) { heard.push_back(forms::toJson(e).dump()); });
    // What an earlier session left stays for reading; nothing is added while none runs.
    const auto kept = driver.events().size();
    {
        CriteriaWindow w;
        forms::showModeless(*w.window);  // inactive driver: shown for real, still told
        w.window->hide();
    }
    // One showing and one hiding; destroying the already hidden window adds no third event.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0],
              R"({"caption":"Critérios","event":"window_shown","modal":false,"window":"FrmCriterios"})");
    EXPECT_EQ(driver.events().size(), kept);  // kept only while a session runs
    // The observer writes to a vector of this test, so it must be cut off before that vector is
    // gone.
    connection.disconnect();
    CriteriaWindow other;
    forms::showModeless(*other.window);
    EXPECT_EQ(heard.size(), 2u);
}

TEST(FormsDriverSessions, OnlyOneSessionAtATime) {
    // Held in a variable on purpose: the session has to be still alive when the second activate()
    // is tried.
    auto session = forms::Interaction::instance().activate();
    EXPECT_THROW((void)forms::Interaction::instance().activate(), std::logic_error);
}

TEST(FormsDriverJson, EventsHaveTheirTranscriptShape) {
    struct Case {
        forms::InteractionEvent event;
        std::string json;
    };
    // The keys stand in alphabetical order, as nlohmann::json writes them, so whole strings can be
    // compared. An action's own fields lie beside "event" and "window", not in a nested object.
    const std::vector<Case> cases{
        {event::MessageBox{48, "App_OnEntrar", "Erro x", 1},
         R"({"answer":1,"event":"msgbox","style":48,"text":"Erro x","title":"App_OnEntrar"})"},
        {event::WindowHidden{"ListaSelecao", "Clientes"},
         R"({"caption":"Clientes","event":"window_hidden","window":"ListaSelecao"})"},
        {event::Action{"ListaSelecao", WindowAction::chooseRows("lvwLista", {0, 2})},
         R"({"action":"choose","control":"lvwLista","event":"action","rows":[0,2],"window":"ListaSelecao"})"},
        {event::Action{"F", WindowAction::setText("txtAno", "2022")},
         R"({"action":"set_text","control":"txtAno","event":"action","text":"2022","window":"F"})"},
        {event::ShellOpen{"/tmp/a.xlsx", false},
         R"({"event":"shell_open","executed":false,"target":"/tmp/a.xlsx"})"},
        {event::Failure{"boom"}, R"({"event":"failure","message":"boom"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(forms::toJson(c.event).dump(), c.json);
}

TEST(FormsDriverJson, ActionsReadBackFromTheirJson) {
    const std::vector<WindowAction> actions{WindowAction::setText("txtSerie", "1"),
                                            WindowAction::check("chk"),
                                            WindowAction::uncheck("chk"),
                                            WindowAction::chooseRows("lvw", {1}),
                                            WindowAction::chooseRowsByText("lvw", {"A", "B"}),
                                            WindowAction::click("cmdOk")};
    for (const auto& action : actions) {
        const WindowAction back = forms::actionFromJson(forms::toJson(action));
        // Equal JSON alone would miss a field that toJson() leaves out both times, so kind, rows
        // and row texts are compared as well.
        EXPECT_EQ(forms::toJson(back), forms::toJson(action));
        EXPECT_EQ(back.kind, action.kind);
        EXPECT_EQ(back.rows, action.rows);
        EXPECT_EQ(back.rowTexts, action.rowTexts);
    }
    // In turn: no object, no action, an unknown action, no control, a text missing, rows missing,
    // and rows that are no array. All of it is well-formed JSON, so the exception comes from
    // actionFromJson() and not from the parser.
    const std::vector<std::string> bad{R"([1])",
                                       R"({"control":"x"})",
                                       R"({"action":"press","control":"x"})",
                                       R"({"action":"click"})",
                                       R"({"action":"set_text","control":"x"})",
                                       R"({"action":"choose","control":"x"})",
                                       R"({"action":"choose","control":"x","rows":"1"})"};
    for (const auto& text : bad)
        EXPECT_THROW(forms::actionFromJson(nlohmann::json::parse(text)), std::invalid_argument) << text;
}

}  // namespace
