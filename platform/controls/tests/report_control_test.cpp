/*
 * Fills a grid with columns and records, calls populate to build its rows, and compares what the
 * records, the rows and the Qt view then report. Records hold the values, while rows are what is
 * shown of them, so counts and positions can differ between the two. Later tests move the focus
 * from code and as a user would, since the two differ in the events they raise. The last one
 * compares rendered images.
 */
#include "controls/report_control.h"

#include <QFont>
#include <QImage>
#include <QHeaderView>
#include <QTreeView>

#include "automation/com_error.h"
#include "automation/convert.h"
#include "controls_test_support.h"
#include "report_test_support.h"

namespace {

using automation::Args;
using automation::Variant;
using controls::Alignment;
using controls::ReportControl;
using controlstest::GridTest;

// The map export's reading: columns and records by position, values as they were given.
TEST_F(GridTest, RecordsAndColumnsReadBackInOrderWithTheirValues) {
    ReportControl& g = grid();
    // The header and the body get different fonts so that a mix-up between the two would show in
    // the checks below.
    g.paintManager().setCaptionFont("Segoe UI", 9);
    g.paintManager().setTextFont("Verdana", 8);
    g.columns().add(0, "Quant.", 40).setAlignment(Alignment::Right);
    g.columns().at(0).setHeaderAlignment(Alignment::Right);
    g.columns().add(1, "Artigo", 70);
    // A hidden column keeps its width, so 80 must still read back although the view shows nothing
    // of it.
    g.columns().add(2, "Encomenda", 80).setVisible(false);
    g.columns().add(3, "Dt.Entrega", 60).setAlignment(Alignment::Center);
    // The values mix a double, an integer, an empty string and Null. An empty string and Null look
    // alike on screen but must stay different values.
    const std::vector<std::vector<Variant>> rows = {
        {Variant(12.0), Variant("A001"), Variant("ENC-7-2026"), Variant::null()},
        {Variant(int32_t{3}), Variant(""), Variant::null(), Variant("2026-12-19")},
    };
    for (const auto& values : rows) {
        controls::ReportRecord& record = g.records().add();
        for (const Variant& v : values) record.addItem(v);
    }
    // The flag is set before populate, which is the step that leaves the record without a row. The
    // record itself still counts, giving two records and one row.
    g.records().at(1).setVisible(false);
    g.populate();

    ASSERT_EQ(g.columns().count(), 4);
    ASSERT_EQ(g.records().count(), 2);
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(g.records().at(r).item(i).value(), rows[r][i]) << r << "," << i;
    EXPECT_TRUE(g.records().at(0).item(3).value().isNull());
    EXPECT_EQ(g.records().at(0).item(3).text(), "");
    EXPECT_FALSE(g.records().at(1).visible());
    EXPECT_EQ(g.rows().count(), 1);  // a hidden record has no row
    // Artigo and Encomenda were given no alignment, so Left here is the default.
    const std::vector<std::tuple<std::string, bool, Alignment, int>> columns = {
        {"Quant.", true, Alignment::Right, 40},
        {"Artigo", true, Alignment::Left, 70},
        {"Encomenda", false, Alignment::Left, 80},
        {"Dt.Entrega", true, Alignment::Center, 60},
    };
    for (int c = 0; c < 4; ++c) {
        const auto& [caption, visible, alignment, width] = columns[c];
        const controls::ReportColumn& column = g.columns().at(c);
        EXPECT_EQ(column.caption(), caption);
        EXPECT_EQ(column.visible(), visible) << caption;
        EXPECT_EQ(column.alignment(), alignment) << caption;
        EXPECT_EQ(column.width(), width) << caption;
        EXPECT_EQ(g.view().header()->isSectionHidden(c), !visible) << caption;
        // Qt reports a size of 0 for a hidden section, so the width is compared with the header
        // for visible columns alone.
        if (visible) {
            EXPECT_EQ(g.view().header()->sectionSize(c), width) << caption;
        }
    }
    EXPECT_EQ(g.view().header()->font().family().toStdString(), "Segoe UI");
    EXPECT_EQ(g.view().font().family().toStdString(), "Verdana");
    EXPECT_DOUBLE_EQ(g.view().font().pointSizeF(), 8);
    // These positions lie just outside the ranges: record 2 of two, item 4 of four, and column -1.
    EXPECT_THROW(g.records().at(2), automation::ComError);
    EXPECT_THROW(g.records().at(0).item(4), automation::ComError);
    EXPECT_THROW(g.columns().at(-1), automation::ComError);

    g.records().removeAll();
    g.columns().removeAll();
    g.populate();
    EXPECT_EQ(g.records().count(), 0);
    EXPECT_EQ(g.columns().count(), 0);
    EXPECT_EQ(g.rows().count(), 0);
}

TEST_F(GridTest, AnItemShowsItsCaptionOverItsValue) {
    ReportControl& g = grid();
    g.columns().add(0, "Total", 80);
    struct Case {
        Variant value;
        std::string caption;
        std::string shown;
    };
    // A caption that is not empty wins over the value, so 12.5 shows as "doze e meio". Without one
    // the value is formatted, with a decimal comma for 12.5 and the day first for the date. Null
    // and an unset Variant both show as nothing.
    const Case cases[] = {
        {Variant(12.5), "", "12,5"},
        {Variant(12.5), "doze e meio", "doze e meio"},
        {Variant::null(), "", ""},
        {Variant(), "", ""},
        {Variant(true), "", "True"},
        {Variant(automation::makeDate(2026, 12, 19)), "", "19/12/2026"},
    };
    for (const Case& c : cases) {
        controls::ReportRecordItem& item = g.records().add().addItem(c.value);
        item.setCaption(c.caption);
    }
    g.populate();
    // Nothing is sorted, grouped or hidden, so row i, record i and model index i all mean the same
    // case.
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        EXPECT_EQ(g.records().at(i).item(0).text(), cases[i].shown) << i;
        EXPECT_EQ(g.rows().at(i).record()->item(0).value(), cases[i].value) << i;
        const QModelIndex index = g.view().model()->index(i, 0);
        EXPECT_EQ(index.data().toString().toStdString(), cases[i].shown) << i;
    }
}

TEST_F(GridTest, CodeMovesTheFocusWithoutRaisingTheUserEvents) {
    ReportControl& g = grid();
    g.columns().add(0, "Número", 50);
    for (int i = 0; i < 3; ++i) g.records().add().addItem(Variant(int32_t{i + 1}));
    g.populate();
    auto heard = listen(g);
    g.setFocusedRow(&g.rows().at(2));
    EXPECT_EQ(g.focusedRow(), &g.rows().at(2));
    EXPECT_TRUE(g.rows().at(2).selected());
    // The size is asserted before front() is used, since front() on an empty vector is undefined.
    ASSERT_EQ(g.selectedRows().size(), 1u);
    EXPECT_EQ(g.selectedRows().front()->index(), 2);
    EXPECT_TRUE(heard->empty());

    // A move by the user asks FocusChanging first, then tells SelectionChanged.
    EXPECT_TRUE(g.userFocus(g.rows().at(0), nullptr));
    EXPECT_EQ(*heard, (std::vector<std::string>{"FocusChanging 0", "SelectionChanged"}));
    EXPECT_EQ(g.focusedRow()->index(), 0);

    // Populate keeps the focus on its record.
    g.records().at(0).item(0).setValue(Variant(int32_t{9}));
    // Record 0 now holds 9 against 2 and 3, so sorting by this column moves it from row 0 to row
    // 2. The focus has to follow the record and not stay at the old index.
    g.sortOrder().add(g.columns().at(0));
    g.populate();
    EXPECT_EQ(g.focusedRow()->record(), &g.records().at(0));
    EXPECT_EQ(g.focusedRow()->index(), 2);
}

TEST_F(GridTest, AFocusChangeAHandlerCancelsLeavesTheFocus) {
    ReportControl& g = grid();
    g.columns().add(0, "Número", 50);
    for (int i = 0; i < 2; ++i) g.records().add().addItem(Variant(int32_t{i}));
    g.populate();
    g.setFocusedRow(&g.rows().at(0));
    // The third argument of FocusChanging is the cancel flag. Args comes by reference, so what the
    // handler writes there is what the grid reads after the call.
    auto connection = g.events().connect([](std::string_view event, Args& args) {
        if (event == "FocusChanging") args[2] = Variant(true);
    });
    // A cancelled move returns false, and the focus set from code before the handler was connected
    // stays on row 0.
    EXPECT_FALSE(g.userFocus(g.rows().at(1), nullptr));
    EXPECT_EQ(g.focusedRow()->index(), 0);
}

TEST_F(GridTest, AnEmptyGridShowsItsText) {
    ReportControl& g = grid();
    g.paintManager().setNoItemsText("Documento sem linhas!");
    g.columns().add(0, "Artigo", 90);
    g.populate();
    EXPECT_EQ(g.rows().count(), 0);
    // The two pictures differ in nothing but the setting of the text, so unequal images show that
    // the text was drawn.
    const QImage withText = g.grab().toImage();
    g.paintManager().setNoItemsText("");
    EXPECT_NE(withText, g.grab().toImage());
}

}  // namespace
