// Editing cells: which cells take a value, and what the ValueChanging handlers make of it.
#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QTreeView>

#include "controls/report_control.h"
#include "report_test_support.h"

namespace {

using automation::Args;
using automation::Variant;
using controls::ReportControl;
using controls::ReportRecord;
using controlstest::GridTest;

// Operator and value columns; row 0 a parent with a child, row 1 a plain criterion.
void buildCriteria(ReportControl& g) {
    g.columns().add(0, "COLUNA", 100).setEditable(false);
    g.columns().add(1, "", 100).editOptions().addComboButton();
    g.columns().add(2, "", 150).editOptions().addExpandButton();
    // The entry that starts with q gets 0 as its data and the other two get 1. Testing the first
    // byte is enough here, although "é" takes more than one byte in UTF-8.
    for (const auto* op : {"qualquer valor", "é igual a", "contem"})
        g.columns().at(1).editOptions().addConstraint(op, Variant(int32_t(op[0] == 'q' ? 0 : 1)));
    auto add = [](controls::ReportRecords& records, const char* name) -> ReportRecord& {
        ReportRecord& r = records.add();
        r.addItem(Variant(name));
        r.addItem(Variant(""));
        r.addItem(Variant(""));
        return r;
    };
    ReportRecord& parent = add(g.records(), "Outros campos das Linhas");
    add(parent.childs(), "QUANT");
    add(g.records(), "DESCR");
    // Expanding the parent before populate gives three rows: 0 is the parent, 1 its child QUANT
    // and 2 the plain record DESCR.
    g.records().at(0).setExpanded(true);
    g.populate();
}

TEST_F(GridTest, OnlyEditableCellsOfRecordRowsTakeAValue) {
    ReportControl& g = grid();
    buildCriteria(g);
    // The search's rule: a row with children takes no operator and no value.
    auto rule = g.events().connect([&g](std::string_view event, Args& args) {
        if (event != "FocusChanging") return;
        ReportRecord* record = g.rows().at(automation::CLng(args[0])).record();
        // A row can be without a record, as group rows are, and then there are no items to change.
        if (!record) return;
        // The flag is written both ways, so a record without children is made editable and not
        // just left alone.
        for (int i : {1, 2}) record->item(i).setEditable(!record->hasChildren());
    });
    struct Case {
        int row;
        int column;
        bool taken;
        const char* why;
    };
    const Case cases[] = {
        {0, 1, false, "a parent row's operator"},
        {0, 2, false, "a parent row's value"},
        {1, 1, true, "a child row's operator"},
        {2, 2, true, "a plain row's value"},
        {2, 0, false, "a column that is not editable"},
    };
    for (const Case& c : cases) {
        controls::ReportRow& row = g.rows().at(c.row);
        // The focus has to move before the edit, because the rule above sets the editable flags in
        // FocusChanging. Editing first would meet the flags as they were before the rule ran.
        ASSERT_TRUE(g.userFocus(row, &g.columns().at(c.column))) << c.why;
        EXPECT_EQ(g.userEdit(row, g.columns().at(c.column), Variant("é igual a")), c.taken) << c.why;
        // The new text must be in the cell exactly when the edit was taken, so a refused edit that
        // still wrote its value would fail here.
        EXPECT_EQ(row.record()->item(c.column).text() == "é igual a", c.taken) << c.why;
    }
    // The rule left row 2 editable, so it is the grid-wide switch that refuses this edit. Its
    // column 1 is still empty because the cases wrote to column 2 of that row.
    g.setAllowEdit(false);
    EXPECT_FALSE(g.userEdit(g.rows().at(2), g.columns().at(1), Variant("contem")));
    EXPECT_EQ(g.rows().at(2).record()->item(1).text(), "");
}

TEST_F(GridTest, AValueChangingHandlerReplacesOrRefusesTheValue) {
    ReportControl& g = grid();
    buildCriteria(g);
    auto heard = listen(g);
    auto check = g.events().connect([](std::string_view event, Args& args) {
        // The second argument is the column, the third the proposed value and the fourth the
        // refusal flag. Edits in columns other than 2 pass untouched.
        if (event != "ValueChanging" || automation::CLng(args[1]) != 2) return;
        const std::string typed = automation::CStr(args[2]);
        if (typed == "12,5") args[2] = Variant("12.5");
        if (typed == "doze") args[3] = Variant(true);
    });
    struct Case {
        const char* typed;
        const char* kept;
        bool taken;
    };
    // The cases share one cell, so their order matters. "12,5" is stored as "12.5", the refused
    // "doze" leaves that in place, and the empty string is a valid value that clears it.
    const Case cases[] = {{"12,5", "12.5", true}, {"doze", "12.5", false}, {"", "", true}};
    controls::ReportRow& row = g.rows().at(2);
    for (const Case& c : cases) {
        heard->clear();
        EXPECT_EQ(g.userEdit(row, g.columns().at(2), Variant(c.typed)), c.taken) << c.typed;
        EXPECT_EQ(row.record()->item(2).value(), Variant(c.kept)) << c.typed;
        // A refused value raises ValueChanging but no ValueChanged.
        const std::vector<std::string> events =
            c.taken ? std::vector<std::string>{"ValueChanging 2", "ValueChanged 2"}
                    : std::vector<std::string>{"ValueChanging 2"};
        EXPECT_EQ(*heard, events) << c.typed;
    }
}

TEST_F(GridTest, TheOperatorColumnEditsThroughItsList) {
    ReportControl& g = grid();
    buildCriteria(g);
    const controls::ReportEditOptions& options = g.columns().at(1).editOptions();
    ASSERT_EQ(options.constraintCount(), 3);
    EXPECT_EQ(options.constraint(2).caption, "contem");
    // The entry is looked up by its caption and carries its own data, here 0. An unknown caption
    // gives a null pointer, as the next check shows.
    EXPECT_EQ(options.findConstraint("qualquer valor")->data, Variant(int32_t{0}));
    EXPECT_EQ(options.findConstraint("termina com"), nullptr);

    // The editor a person gets: the list, with the cell's text chosen.
    g.records().at(1).item(1).setValue(Variant("é igual a"));
    QTreeView& view = g.view();
    // The model is a tree, so row 1 at the top level is DESCR, the same record as records().at(1).
    // In the flat list of rows, index 1 would be the child QUANT.
    const QModelIndex cell = view.model()->index(1, 1);
    view.setCurrentIndex(cell);
    view.edit(cell);
    // The editor exists only after edit has opened it, and it is found by its object name among
    // the view's descendants.
    auto* list = view.findChild<QComboBox*>("inplaceList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentText().toStdString(), "é igual a");
    list->setCurrentIndex(2);
    // Choosing an entry changes the combo box alone. The commitData signal makes the view hand the
    // editor's value to the model, as ending the edit would.
    emit view.itemDelegate()->commitData(list);
    EXPECT_EQ(g.records().at(1).item(1).value(), Variant("contem"));
}

}  // namespace
