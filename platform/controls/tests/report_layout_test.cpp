// The layout text and the state written as XML.
#include <QFile>
#include <QHeaderView>
#include <QTreeView>

#include "automation/paths.h"
#include "controls/prop_exchange.h"
#include "controls/report_control.h"
#include "report_test_support.h"

namespace {

using automation::Variant;
using controls::ReportControl;
using controlstest::GridTest;

// The document lines grid's first columns, as each refresh builds them.
void buildDefault(ReportControl& g, int count = 6) {
    g.columns().removeAll();
    const char* captions[] = {"Tipo Id", "Tipo", "Artigo ou Descritor", "Arm.", "Unidade", "Data Entrada"};
    // Column i gets width 40 + i, so a width in the layout text tells which column it came from.
    // There are six captions, so columns from 6 on share one and the array is not read past its
    // end.
    for (int i = 0; i < count; ++i) g.columns().add(i, i < 6 ? captions[i] : "Extensão", 40 + i);
    g.columns().at(0).setVisible(false);
    for (int r = 0; r < 3; ++r) {
        controls::ReportRecord& record = g.records().add();
        // The remainder gives values from 0 to 4 in no sorted order: the first column holds 0, 2
        // and 4, and the second 1, 3 and 0.
        for (int i = 0; i < count; ++i) record.addItem(Variant(int32_t((r * 7 + i) % 5)));
    }
    g.populate();
}

// A comparable snapshot of what a layout can change. Comparing it before and after a call shows
// whether anything moved. Widths and visibility follow the order in which the columns are walked,
// whereas order follows the positions on screen.
struct Shape {
    std::vector<int> order;  // item indexes as shown
    std::vector<int> widths;
    std::vector<bool> visible;
    std::vector<int> groups;
    std::vector<int> sort;
    friend bool operator==(const Shape&, const Shape&) = default;
};

Shape shapeOf(ReportControl& g) {
    Shape s;
    std::vector<std::pair<int, int>> shown;
    for (const auto& c : g.columns()) {
        shown.emplace_back(c->visualIndex(), c->itemIndex());
        s.widths.push_back(c->width());
        s.visible.push_back(c->visible());
    }
    // The pairs start with the visual position, so a plain sort puts the item indexes in the order
    // shown.
    std::ranges::sort(shown);
    for (auto [visual, item] : shown) s.order.push_back(item);
    for (const auto* c : g.groupsOrder()) s.groups.push_back(c->itemIndex());
    // The sign carries the direction: column 4 sorted descending is stored as -4.
    for (const auto* c : g.sortOrder()) s.sort.push_back(c->itemIndex() * (c->sortAscending() ? 1 : -1));
    return s;
}

TEST_F(GridTest, TheLayoutTextBringsBackOrderWidthsVisibilitySortAndGroups) {
    ReportControl& g = grid();
    buildDefault(g);
    const Shape initial = shapeOf(g);
    g.columns().at(2).setVisible(false);
    g.columns().at(0).setVisible(true);
    g.columns().at(3).setWidth(120);
    // moveSection takes visual positions and not column numbers, so column 5 is first translated.
    // Moving it to position 1 gives the order 0, 5, 1, 2, 3, 4.
    g.view().header()->moveSection(g.columns().at(5).visualIndex(), 1);
    g.columns().at(4).setSortAscending(false);
    g.sortOrder().add(g.columns().at(4));
    g.groupsOrder().add(g.columns().at(1));
    const std::string text = g.layoutText();
    const Shape changed = shapeOf(g);
    EXPECT_EQ(changed.order, (std::vector<int>{0, 5, 1, 2, 3, 4}));
    // After the L1 mark come the columns in shown order as index:width, with h for a hidden one.
    // Then come the sort columns and the group columns with a or d for the direction, and a dot
    // closes the text.
    EXPECT_EQ(text, "L1|0:40,5:45,1:41,2:42h,3:120,4:44|4d|1a|.");

    buildDefault(g);
    // The grid must really be back at the default, or the restored state could be a leftover of
    // the first half.
    ASSERT_EQ(shapeOf(g), initial);
    EXPECT_TRUE(g.setLayoutText(text));
    EXPECT_EQ(shapeOf(g), changed);
    EXPECT_EQ(g.layoutText(), text);
    EXPECT_TRUE(g.view().header()->isSectionHidden(2));
    EXPECT_TRUE(g.rows().at(0).isGroupRow());

    // A grid with fewer columns takes what it has; one with more keeps the rest after them.
    buildDefault(g, 4);
    // With four columns the entries for 5 and 4 have nothing to apply to and are skipped, which
    // leaves 0, 1, 2, 3. Column 2 is still hidden by its h.
    EXPECT_TRUE(g.setLayoutText(text));
    EXPECT_EQ(shapeOf(g).order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(g.columns().at(2).visible());
    buildDefault(g, 8);
    EXPECT_TRUE(g.setLayoutText(text));
    EXPECT_EQ(shapeOf(g).order, (std::vector<int>{0, 5, 1, 2, 3, 4, 6, 7}));
}

TEST_F(GridTest, ACutOrMalformedLayoutLeavesTheDefault) {
    ReportControl& g = grid();
    buildDefault(g);
    const Shape initial = shapeOf(g);
    const std::string whole = "L1|0:40,5:45,1:41,2:42h,3:120,4:44|4d|1a|.";
    // Among these are another version mark, a missing closing dot, no columns, a repeated column,
    // a negative or huge width, a repeated group and text after the dot.
    std::vector<std::string> texts = {
        "", " ", "L1", "L2|0:40|||.", "L1|0:40|||", "L1||||.", "L1|0:40,0:41|||.", "L1|0:-4|||.",
        "L1|a:40|||.", "L1|0:40|4x|||.", "L1|0:40|4|||.", "L1|0:40||1a,1d|.", "L1|0:40h:3|||.", "L1|0:40|||.x",
        "L1|0:9999999|||.",
    };
    // Cuts the good text at each length short of the whole. The longest cut, "...|1a|", lacks
    // nothing but the closing dot and must still be refused.
    for (std::size_t n = 1; n < whole.size(); ++n) texts.push_back(whole.substr(0, n));
    for (const std::string& text : texts) {
        EXPECT_FALSE(g.setLayoutText(text)) << text;
        // A refused text must change nothing, even when its first part could be read.
        EXPECT_EQ(shapeOf(g), initial) << text;
    }
}

TEST_F(GridTest, TheLinesGridLayoutFitsTheSettingsFile) {
    ReportControl& g = grid();
    g.columns().removeAll();
    // A wide case for length: 29 columns with four-digit widths, ten of them hidden. In the form
    // checked above, with three sort columns and one group, that makes 252 characters against the
    // limit of 254.
    for (int i = 0; i < 29; ++i) g.columns().add(i, "C", 1000 + i).setVisible(i % 3 != 0);
    for (int i = 0; i < 3; ++i) g.sortOrder().add(g.columns().at(20 + i));
    g.groupsOrder().add(g.columns().at(28));
    EXPECT_LE(g.layoutText().size(), 254u) << g.layoutText();
}

TEST_F(GridTest, TheStateGoesToXmlUnderItsSections) {
    ReportControl& g = grid();
    buildDefault(g, 3);
    g.groupsOrder().add(g.columns().at(1));
    controls::PropExchange px;
    EXPECT_FALSE(px.createAsXml(true, "Settings"));  // reading is not offered
    ASSERT_TRUE(px.createAsXml(false, "Settings"));
    g.doPropExchange(px.section("ReportControl"));
    // Asking twice for a section gives the same object, so the name does not start a second one.
    EXPECT_EQ(&px.section("ReportControl"), &px.section("ReportControl"));
    const std::string xml = px.toXml();
    // The parts are searched for separately, so the test does not fix their spacing. Column 0 is
    // hidden by buildDefault, hence its h and Visible 0, and the empty field in the layout means
    // no sort columns.
    for (const char* part : {"<Settings>", "<ReportControl Layout=\"L1|0:40h,1:41,2:42||1a|.\">", "<Columns Count=\"3\">",
                             "<Column ItemIndex=\"0\" Caption=\"Tipo Id\" Width=\"40\" Visible=\"0\" Position=\"0\"",
                             "Caption=\"Artigo ou Descritor\"", "<GroupsOrder>", "<Column ItemIndex=\"1\"/>",
                             "</Settings>"})
        EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;

    px.saveToFile("c:\\file.xml");
    // The test maps the drive path with the same nativePath function and expects to find there the
    // file that saveToFile wrote.
    QFile file(QString::fromStdString(automation::nativePath("c:\\file.xml").string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), xml);
    EXPECT_THROW(px.saveToFile("/no/such/folder/file.xml"), automation::ComError);
}

}  // namespace
