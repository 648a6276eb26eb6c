// Rows the grid builds: groups with their captions, child records under their parents.
#include <QImage>
#include <QTreeView>
#include <cstdlib>
#include <map>

#include "controls/report_control.h"
#include "report_test_support.h"

namespace {

using automation::Args;
using automation::Variant;
using controls::ReportControl;
using controls::ReportRecord;
using controlstest::GridTest;

ReportRecord& addCriterion(controls::ReportRecords& records, const std::string& table, const std::string& column,
                           int32_t type) {
    // Adds one item for each of the seven columns. The column name goes in twice, once for the
    // hidden COLUNA and once for the visible column 3. A negative type stands for none and is
    // stored as an empty string.
    ReportRecord& r = records.add();
    for (const Variant& v : {Variant(int32_t{0}), Variant(table), Variant(column), Variant(column), Variant(""),
                             Variant(""), type < 0 ? Variant("") : Variant(type)})
        r.addItem(v);
    return r;
}

// The search's criteria grid: seven columns, grouped by the table, tree marks in column 3.
void buildCriteria(ReportControl& g) {
    const std::vector<std::tuple<std::string, int, bool>> columns = {
        {"ID", 40, false}, {"TABELA", 200, false}, {"COLUNA", 400, false}, {"", 80, true},
        {"", 100, true},   {"", 150, true},        {"", 150, false}};
    for (int i = 0; i < 7; ++i) {
        const auto& [caption, width, shown] = columns[i];
        g.columns().add(i, caption, width).setVisible(shown);
    }
    // Columns 0 to 2 are hidden, so the tree marks go to the first one that shows.
    g.columns().at(3).setTreeColumn(true);
    g.columns().at(4).editOptions().addComboButton();
    g.columns().at(5).editOptions().addExpandButton();
    g.columns().at(6).setEditable(false);
    // DOCGCLIN is added before DOCGCCAB on purpose of the order check: ascending groups must put
    // DOCGCCAB first.
    addCriterion(g.records(), "DOCGCLIN", "ARTIGO", 202);
    addCriterion(g.records(), "DOCGCCAB", "TPDOC", 202);
    addCriterion(g.records(), "DOCGCCAB", "DATA", 135);
    // The parent is kept by reference so that the next two records go under it and not to the top
    // level.
    ReportRecord& others = addCriterion(g.records(), "DOCGCCAB", "Outros campos do cabeçalho", -1);
    addCriterion(others.childs(), "DOCGCCAB", "MOEDA", 202);
    addCriterion(others.childs(), "DOCGCCAB", "TOTDOC", 5);
    addCriterion(g.records(), "U_ZUL_VNDLIN", "ACABAMENTO", 202);
    g.columns().at(1).setSortAscending(true);
    g.groupsOrder().add(g.columns().at(1));
    g.populate();
}

// The keys are the captions the grid builds itself, the group column's caption and the value
// joined by a colon.
const std::map<std::string, std::string> kGroupCaptions = {
    {"TABELA: DOCGCCAB", "Cabeçalho do Documento"},
    {"TABELA: DOCGCLIN", "Linhas do Documento"},
    {"TABELA: U_ZUL_VNDLIN", "Caracteristicas do Produto"},
};

// Connects a handler that swaps group captions while a row is being prepared for drawing. The grid
// is captured by reference, so it has to outlive the connection, which goes to the caller.
automation::Connection replaceGroupCaptions(ReportControl& g) {
    return g.events().connect([&g](std::string_view event, Args& args) {
        if (event != "BeforeDrawRow" || !g.rows().at(automation::CLng(args[0])).isGroupRow()) return;
        // A caption that is not in the map stays as the grid made it.
        auto it = kGroupCaptions.find(automation::CStr(args[2]));
        if (it != kGroupCaptions.end()) args[2] = Variant(it->second);
    });
}

// Lists the rows as text, with one space in front for each level. It reads the text through
// metrics, so it sees what BeforeDrawRow handlers changed.
std::vector<std::string> shownRows(ReportControl& g) {
    std::vector<std::string> out;
    for (int i = 0; i < g.rows().count(); ++i) {
        const controls::ReportRow& row = g.rows().at(i);
        out.push_back(std::string(static_cast<std::size_t>(row.level()), ' ') + g.metrics(row, 3).text);
    }
    return out;
}

TEST_F(GridTest, GroupsComeInOrderWithTheCaptionsTheHandlerGives) {
    ReportControl& g = grid();
    buildCriteria(g);
    auto connection = replaceGroupCaptions(g);
    // Within a group the records keep the order in which they were added. MOEDA and TOTDOC are
    // absent because their parent is still collapsed, which makes eight rows.
    EXPECT_EQ(shownRows(g), (std::vector<std::string>{"Cabeçalho do Documento", " TPDOC", " DATA",
                                                      " Outros campos do cabeçalho", "Linhas do Documento",
                                                      " ARTIGO", "Caracteristicas do Produto", " ACABAMENTO"}));
    // The handler changes what is drawn, while groupCaption still gives the grid's own text.
    EXPECT_EQ(g.rows().at(0).groupCaption(), "TABELA: DOCGCCAB");
    EXPECT_EQ(g.rows().at(0).record(), nullptr);
    EXPECT_EQ(g.metrics(g.rows().at(0), 3).bold, true);

    // The children of a record row show once it is expanded, the group's rows once it is.
    controls::ReportRow& others = g.rows().at(3);
    ASSERT_EQ(others.childCount(), 2);
    others.setExpanded(true);
    // Two children join the eight rows at once, without another populate.
    EXPECT_EQ(g.rows().count(), 10);
    EXPECT_EQ(g.metrics(g.rows().at(4), 3).text, "MOEDA");
    EXPECT_EQ(g.rows().at(4).level(), 2);
    EXPECT_EQ(g.rows().at(4).parentRow(), &others);
    // The same row has two addresses: index 3 in the flat list, but child 2 of group 0 in the Qt
    // model, after TPDOC and DATA.
    EXPECT_TRUE(g.view().isExpanded(g.view().model()->index(2, 0, g.view().model()->index(0, 0))));
    // Collapsing the first group hides its three records and the two expanded children, so ten
    // rows become five.
    g.rows().at(0).setExpanded(false);
    EXPECT_EQ(shownRows(g), (std::vector<std::string>{"Cabeçalho do Documento", "Linhas do Documento", " ARTIGO",
                                                      "Caracteristicas do Produto", " ACABAMENTO"}));
    // A collapsed group stays so through a Populate.
    g.populate();
    EXPECT_EQ(g.rows().count(), 5);

    // The caller walks the top-level records, children beside their parent.
    std::vector<std::string> walked;
    // Records stay in the order they were added, whatever the grouping and the collapsed rows do
    // to the view.
    for (const auto& record : g.records()) {
        walked.push_back(automation::CStr(record->item(2).value()));
        for (const auto& child : record->childs()) walked.push_back(" " + automation::CStr(child->item(2).value()));
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"ARTIGO", "TPDOC", "DATA", "Outros campos do cabeçalho", " MOEDA",
                                                " TOTDOC", "ACABAMENTO"}));
    EXPECT_EQ(g.records().at(3).childs().at(1).parentRecord(), &g.records().at(3));

    // Runs when the environment variable gives a path, and saves a picture there. The group is
    // expanded first, because row 3 is the parent with children only while the group's rows show.
    if (const char* png = std::getenv("LUMARCK_GRID_PNG")) {
        g.rows().at(0).setExpanded(true);
        g.rows().at(3).setExpanded(true);
        g.setFocusedRow(&g.rows().at(2));
        g.grab().save(png);
    }
}

TEST_F(GridTest, DescendingGroupsAndSortedRecords) {
    ReportControl& g = grid();
    g.columns().add(0, "Cliente", 70);
    g.columns().add(1, "Total", 60);
    const std::vector<std::pair<std::string, double>> rows = {{"C1", 5}, {"C2", 7}, {"C1", 9}, {"C2", 1}};
    for (const auto& [customer, total] : rows) {
        ReportRecord& r = g.records().add();
        r.addItem(Variant(customer));
        r.addItem(Variant(total));
    }
    // The direction belongs to the column and not to the group order, so C2 comes before C1.
    // Totals still rise inside each group, giving 1, 7 and then 5, 9.
    g.columns().at(0).setSortAscending(false);
    g.groupsOrder().add(g.columns().at(0));
    g.columns().at(1).setSortAscending(true);
    g.sortOrder().add(g.columns().at(1));
    g.populate();
    std::vector<std::string> shown;
    // Asking for column 1 of a group row gives the group's caption, which is why captions and
    // totals mix in one list.
    for (int i = 0; i < g.rows().count(); ++i) shown.push_back(g.metrics(g.rows().at(i), 1).text);
    EXPECT_EQ(shown, (std::vector<std::string>{"Cliente: C2", "1", "7", "Cliente: C1", "5", "9"}));
}

TEST_F(GridTest, RowColoursComeFromTheHandler) {
    ReportControl& g = grid();
    g.columns().add(0, "Artigo", 90);
    g.columns().add(1, "Anulada", 40);
    for (int anulada : {0, 1}) {
        ReportRecord& r = g.records().add();
        r.addItem(Variant("A"));
        r.addItem(Variant(int16_t(anulada)));
    }
    g.populate();
    auto connection = g.events().connect([&g](std::string_view event, Args& args) {
        if (event != "BeforeDrawRow") return;
        const controls::ReportRecord* record = g.rows().at(automation::CLng(args[0])).record();
        // The fourth argument is the text colour. The null check comes first, since rows without a
        // record have no item to read.
        if (record && automation::CLng(record->item(1).value()) != 0) args[3] = Variant(int32_t{255});
    });
    // Without a colour from the handler the value stays -1. The 255 of the other row is red, as
    // the next line confirms.
    EXPECT_EQ(g.metrics(g.rows().at(0), 0).foreColor, -1);
    EXPECT_EQ(g.metrics(g.rows().at(1), 0).foreColor, 255);
    EXPECT_EQ(controls::colorOf(255), QColor(Qt::red));
    // What is drawn: the cancelled row's text in red.
    g.setFocusedRow(nullptr);
    const QImage image = g.view().viewport()->grab().toImage();
    // visualRect gives viewport coordinates, which is why the picture was taken of the viewport
    // and not of the whole view.
    const QRect second = g.view().visualRect(g.view().model()->index(1, 0));
    bool red = false;
    for (int x = second.left(); x < second.right() && !red; ++x)
        for (int y = second.top(); y < second.bottom() && !red; ++y) {
            const QColor c = image.pixelColor(x, y);
            // Smoothed text blends with the background, so few pixels may be pure red. The limits
            // accept any clearly red one, and the loops stop at the first.
            red = c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_TRUE(red);
}

}  // namespace
