// The interaction driver's grid actions on a window that is open.
#include <QLineEdit>
#include <algorithm>

#include "automation/com_error.h"

#include "controls/report_control.h"
#include "forms/interaction.h"
#include "forms/interaction_json.h"
#include "report_test_support.h"

namespace {

using automation::Args;
using automation::Variant;
using controls::ReportControl;
using controls::ReportRecord;
using controlstest::GridTest;
using forms::WindowAction;

// Puts a criteria grid on a named window for the driver to act on. Column 0 cannot be edited,
// column 1 takes entries of its list, column 2 takes free text and column 3 is hidden. The parent
// record starts collapsed, so there are two rows: row 0 is the parent and row 1 is DESCR.
// Expanding the parent puts QUANT at row 1 and moves DESCR to row 2.
class GridDriverTest : public GridTest {
protected:
    void SetUp() override {
        // The base set-up runs first because the lines below already use window_ and grid().
        GridTest::SetUp();
        // perform passes this same name to the driver, so the two must stay equal.
        window_->setObjectName("FrmDocComSearch");
        ReportControl& g = grid();
        g.columns().add(0, "COLUNA", 100).setEditable(false);
        g.columns().add(1, "", 100).editOptions().addComboButton();
        g.columns().add(2, "", 150);
        g.columns().add(3, "TABELA", 50).setVisible(false);
        for (const auto* op : {"qualquer valor", "é igual a", "contem"}) g.columns().at(1).editOptions().addConstraint(op);
        g.columns().at(1).editOptions().setConstraintEdit(true);
        // Taking the collection as a parameter lets the helper add both top-level records and
        // children. It adds four items, one for each column.
        auto add = [](controls::ReportRecords& records, const char* name) -> ReportRecord& {
            ReportRecord& r = records.add();
            for (const Variant& v : {Variant(name), Variant(""), Variant(""), Variant("DOCGCLIN")}) r.addItem(v);
            return r;
        };
        ReportRecord& parent = add(g.records(), "Outros campos das Linhas");
        add(parent.childs(), "QUANT");
        add(g.records(), "DESCR");
        g.populate();
        // A control on the same window that is not a grid, used by the case that expects "is no
        // grid". The window owns it as its Qt parent.
        auto edit = new QLineEdit(window_.get());
        edit->setObjectName("txtNota");
        edit->show();
    }
    void perform(std::vector<WindowAction> actions) {
        forms::Interaction::instance().perform("FrmDocComSearch", actions);
    }
};

TEST_F(GridDriverTest, DrivesTheGridAsAPersonWouldAndRecordsEachAction) {
    ReportControl& g = grid();
    auto session = forms::Interaction::instance().activate();
    auto heard = listen(g);
    // Selecting through the driver takes the user's route, so it raises the events that setting
    // the focus from code does not.
    perform({WindowAction::selectRow("wndReport", 1)});
    EXPECT_EQ(*heard, (std::vector<std::string>{"FocusChanging 1", "SelectionChanged"}));
    EXPECT_EQ(g.focusedRow()->index(), 1);

    heard->clear();
    // Row 1 already has the focus, so no FocusChanging comes again. The number in the value events
    // is the row, which is why columns 1 and 2 give the same text.
    perform({WindowAction::chooseEntry("wndReport", 1, 1, "contem"), WindowAction::setCell("wndReport", 1, 2, "ARTIGO")});
    EXPECT_EQ(g.records().at(1).item(1).value(), Variant("contem"));
    EXPECT_EQ(g.records().at(1).item(2).value(), Variant("ARTIGO"));
    EXPECT_EQ(*heard, (std::vector<std::string>{"ValueChanging 1", "ValueChanged 1", "ValueChanging 1", "ValueChanged 1"}));

    heard->clear();
    perform({WindowAction::expand("wndReport", 0)});
    EXPECT_EQ(g.rows().count(), 3);
    EXPECT_EQ(g.metrics(g.rows().at(1), 0).text, "QUANT");
    // A double click first moves the focus, here from DESCR to QUANT at row 1, and then raises
    // RowDblClick.
    perform({WindowAction::doubleClickRow("wndReport", 1), WindowAction::collapse("wndReport", 0)});
    EXPECT_EQ(g.rows().count(), 2);
    // Collapsing raises RowExpanded as well, so the event name alone does not tell which way the
    // row went.
    EXPECT_EQ(*heard, (std::vector<std::string>{"RowExpanded 0", "FocusChanging 1", "SelectionChanged", "RowDblClick 1",
                                                "RowExpanded 0"}));

    // A value the handler refuses leaves the cell as it was; the run goes on.
    auto refuse = g.events().connect([](std::string_view event, Args& args) {
        // The fourth argument of ValueChanging is the refusal flag.
        if (event == "ValueChanging") args[3] = Variant(true);
    });
    // The parent is collapsed again, so row 1 is DESCR once more and its cell still holds ARTIGO
    // from the earlier step.
    perform({WindowAction::setCell("wndReport", 1, 2, "outro")});
    EXPECT_EQ(g.records().at(1).item(2).value(), Variant("ARTIGO"));
    EXPECT_FALSE(forms::Interaction::instance().failed());

    std::vector<std::string> recorded;
    // The driver's log can hold other kinds of events too, so the actions are picked out before
    // they are counted.
    for (const auto& event : forms::Interaction::instance().events())
        if (std::holds_alternative<forms::event::Action>(event)) recorded.push_back(forms::toJson(event).dump());
    // The seven are select, choose, set, expand, double click, collapse and the refused set. A
    // refusal by a handler does not keep an action out of the log.
    ASSERT_EQ(recorded.size(), 7u);
    // The JSON library writes keys in alphabetical order, which makes comparing the whole string
    // dependable. An action without a column writes no column key.
    EXPECT_EQ(recorded[0], R"({"action":"select_row","control":"wndReport","event":"action","row":1,"window":"FrmDocComSearch"})");
    EXPECT_EQ(recorded[1],
              R"({"action":"choose_entry","column":1,"control":"wndReport","event":"action","row":1,"text":"contem","window":"FrmDocComSearch"})");
    EXPECT_EQ(recorded[4], R"({"action":"double_click_row","control":"wndReport","event":"action","row":1,"window":"FrmDocComSearch"})");
}

TEST_F(GridDriverTest, AnActionTheGridCannotTakeFailsTheRun) {
    struct Case {
        WindowAction action;
        const char* message;
    };
    // Column 9 does not exist while column 3 exists but is hidden, and the two give different
    // messages. setCell on column 1 fails even for "contem", which is in the list, because that
    // column has to be filled through chooseEntry.
    const Case cases[] = {
        {WindowAction::selectRow("wndReport", 5), "has no row 5"},
        {WindowAction::setCell("wndReport", 1, 9, "x"), "has no column 9"},
        {WindowAction::setCell("wndReport", 1, 3, "x"), "does not show column 3"},
        {WindowAction::setCell("wndReport", 1, 0, "x"), "does not let row 1 column 0 be edited"},
        {WindowAction::setCell("wndReport", 1, 1, "contem"), "takes only the entries of its list"},
        {WindowAction::chooseEntry("wndReport", 1, 1, "termina com"), "offers no \"termina com\""},
        {WindowAction::expand("wndReport", 1), "has nothing to expand"},
        {WindowAction::selectRow("txtNota", 0), "is no grid"},
    };
    for (const Case& c : cases) {
        // The session lives for one pass of the loop, so a case does not run inside the session of
        // the one before.
        auto session = forms::Interaction::instance().activate();
        try {
            perform({c.action});
            ADD_FAILURE() << c.message;
        } catch (const forms::InteractionFailure& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // The failure is reported twice, by the exception and by the driver's failed state, and
        // both are checked.
        EXPECT_TRUE(forms::Interaction::instance().failed()) << c.message;
    }
    // DESCR's operator cell is still empty, so the refused actions on it wrote nothing before
    // failing.
    EXPECT_EQ(grid().records().at(1).item(1).value(), Variant(""));
}

TEST_F(GridDriverTest, AnErrorAHandlerLetsOutIsShownNotThrownThroughQt) {
    auto& driver = forms::Interaction::instance();
    auto session = driver.activate();
    auto failing = grid().events().connect([](std::string_view event, Args&) {
        if (event == "SelectionChanged") automation::raise(91, {}, "FrmDocComSearch");
    });
    // The answer has to be queued before the action, because the message box comes up while
    // perform is still running.
    driver.queueAnswer(forms::BoxAnswer(1, "FrmDocComSearch"));
    perform({WindowAction::selectRow("wndReport", 1)});
    // SelectionChanged is raised after the focus has moved, so an error in its handler does not
    // undo the move.
    EXPECT_EQ(grid().focusedRow()->index(), 1);
    // This is a local copy, so the iterator found below and the end it is compared with belong to
    // the same container and stay valid.
    const auto boxes = driver.events();
    auto box = std::ranges::find_if(boxes, [](const forms::InteractionEvent& e) {
        return std::holds_alternative<forms::event::MessageBox>(e);
    });
    ASSERT_NE(box, boxes.end());
    EXPECT_EQ(std::get<forms::event::MessageBox>(*box).style, 16);
    EXPECT_FALSE(driver.failed());
}

TEST(GridDriverJson, GridActionsReadBackFromTheirJson) {
    const WindowAction actions[] = {
        WindowAction::setCell("wndReport", 3, 5, "12,5"), WindowAction::chooseEntry("wndReport", 0, 4, "é igual a"),
        WindowAction::selectRow("wndReportResult", 2),    WindowAction::doubleClickRow("wndReportResult", 2, 7),
        WindowAction::expand("wndReport", 0),             WindowAction::collapse("wndReport", 1),
    };
    // The description alone could hide a lost field, so row, column and text are compared as well.
    // The two double clicks cover a column that is given and one that is left out.
    for (const WindowAction& action : actions) {
        const WindowAction back = forms::actionFromJson(forms::toJson(action));
        EXPECT_EQ(forms::describe(back), forms::describe(action));
        EXPECT_EQ(back.row, action.row);
        EXPECT_EQ(back.column, action.column);
        EXPECT_EQ(back.text, action.text);
    }
    EXPECT_EQ(forms::describe(actions[0]), "set row 3 column 5 of wndReport to \"12,5\"");
    // These lack, in turn, the row, the column, the text and the row again. The last gives its row
    // as the string "1", which is refused and not converted.
    for (const char* text : {R"({"action":"set_cell","control":"g","column":1,"text":"x"})",
                             R"({"action":"set_cell","control":"g","row":1,"text":"x"})",
                             R"({"action":"choose_entry","control":"g","row":1,"column":1})",
                             R"({"action":"expand","control":"g"})", R"({"action":"select_row","control":"g","row":"1"})"})
        EXPECT_THROW(forms::actionFromJson(nlohmann::json::parse(text)), std::invalid_argument) << text;
}

}  // namespace
