// Pagination: bands per record, groups with their sums and counts, pages with their headers and
// footers, label grids, bands that grow; checked on the layout and on the PDF it prints.
#include "reports/layout.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfWriter>
#include <regex>

#include "automation/convert.h"
#include "report_test_support.h"
#include "reports/errors.h"
#include "reports/output.h"
#include "reports/painter.h"

namespace {

using reports::Layout;
using reportstest::bindRows;

// A4 portrait, 720 twips margins: the body runs from 720 to 16118 less the page footer's 300.
const char* const kGrouped = R"({
  "title": "Encomendas",
  "page": {"margins": {"top": 720, "bottom": 720, "left": 720, "right": 720}},
  "tables": [{"name": "Linhas"}],
  "bands": {
    "reportHeader": {"height": 600, "items": [{"type": "text", "text": "Mapa de encomendas", "width": 5000, "height": 400}]},
    "pageHeader": {"height": 300, "items": [{"type": "text", "text": "Artigo", "width": 2000, "height": 300},
                                           {"type": "field", "field": "CLIENTE", "x": 6000, "width": 2000, "height": 300}]},
    "groups": [{"field": "CLIENTE",
      "header": {"height": 300, "items": [{"type": "field", "field": "CLIENTE", "width": 3000, "height": 300}]},
      "footer": {"height": 300, "items": [
        {"type": "text", "text": "Total cliente", "width": 2000, "height": 300},
        {"type": "sum", "field": "QUANT", "format": "#,##0.00", "x": 3000, "width": 1500, "height": 300},
        {"type": "count", "x": 5000, "width": 800, "height": 300}]}}],
    "detail": {"height": 300, "items": [
      {"type": "field", "field": "ARTIGO", "width": 2000, "height": 300},
      {"type": "field", "field": "QUANT", "format": "0.00", "x": 3000, "width": 1500, "height": 300}]},
    "pageFooter": {"height": 300, "items": [
      {"type": "text", "text": "Página", "x": 8000, "width": 800, "height": 300},
      {"type": "pageNumber", "x": 8900, "width": 400, "height": 300},
      {"type": "text", "text": "de", "x": 9300, "width": 300, "height": 300},
      {"type": "pageCount", "x": 9700, "width": 400, "height": 300}]},
    "reportFooter": {"height": 300, "items": [
      {"type": "text", "text": "Total geral", "width": 2000, "height": 300},
      {"type": "sum", "field": "QUANT", "over": "report", "format": "#,##0.00", "x": 3000, "width": 1500, "height": 300},
      {"type": "count", "over": "report", "x": 5000, "width": 800, "height": 300}]}
  }
})";

// Builds the JSON rows customer by customer, so equal CLIENTE values stand together as the
// grouping needs. Names go in unescaped and must hold no quotes. orderRows(3, {"C1", "C2"}) gives
// six rows, with QUANT 1.5, 2.5 and 3.5 for each customer.
std::string orderRows(int perCustomer, const std::vector<std::string>& customers) {
    std::string json = "[";
    for (const auto& c : customers)
        for (int i = 1; i <= perCustomer; ++i)
            json += std::string(json.size() > 1 ? "," : "") + R"({"CLIENTE": ")" + c + R"(", "ARTIGO": "A)" +
                    std::to_string(i) + R"(", "QUANT": )" + std::to_string(i) + ".5}";
    return json + "]";
}

// Bands are matched by address, so the pointer must come from the definition this layout was made
// from; an equal band of another definition counts as 0. A header repeated on a later page counts
// again.
int bandsOf(const Layout& layout, const reports::Band* band) {
    int n = 0;
    for (int p = 0; p < layout.pageCount(); ++p)
        for (const auto& placed : layout.page(p)) n += placed.band == band ? 1 : 0;
    return n;
}

class LayoutTest : public reportstest::QtTest {};

TEST_F(LayoutTest, EachRecordAndEachGroupGetsItsBands) {
    // Six details, four group bands and the report's and page's own bands take 4200 twips above
    // the page footer, well within the 15098 of one page.
    auto layout = Layout::paginate(bindRows(kGrouped, orderRows(3, {"C1", "C2"})));
    const auto& d = layout->report().definition;
    EXPECT_EQ(layout->pageCount(), 1);
    EXPECT_EQ(bandsOf(*layout, &*d->detail), 6);
    EXPECT_EQ(bandsOf(*layout, &*d->groups[0].header), 2);
    EXPECT_EQ(bandsOf(*layout, &*d->groups[0].footer), 2);
    EXPECT_EQ(bandsOf(*layout, &*d->reportHeader), 1);
    EXPECT_EQ(bandsOf(*layout, &*d->pageFooter), 1);
    auto page = layout->page(0);
    // Report header first, then the page header; the footer sits on the bottom margin.
    EXPECT_EQ(page.front().band, &*d->reportHeader);
    EXPECT_EQ(page.front().y, 720);
    EXPECT_EQ(page[1].band, &*d->pageHeader);
    // The report header starts at the top margin and is 600 high: 720 + 600 = 1320.
    EXPECT_EQ(page[1].y, 1320);
    EXPECT_EQ(page.back().band, &*d->pageFooter);
    EXPECT_EQ(page.back().y, 16838 - 720 - 300);
    EXPECT_EQ(page[2].band, &*d->groups[0].header);
    // A group header carries the record that opens its group, from which its CLIENTE field is
    // printed.
    EXPECT_EQ(page[2].row, 0);
    EXPECT_EQ(page[2].x, 720);
}

TEST_F(LayoutTest, PagesBreakBeforeTheFooterAndRepeatTheHeader) {
    // 2 customers x 40 lines: 80 details, 4 group bands, report header and footer.
    auto layout = Layout::paginate(bindRows(kGrouped, orderRows(40, {"C1", "C2"})));
    const auto& d = layout->report().definition;
    ASSERT_EQ(layout->pageCount(), 2);
    // 15818, where the page footer starts. Bands may end exactly on it but not pass it.
    reports::Twips footerTop = 16838 - 720 - 300;
    for (int p = 0; p < 2; ++p) {
        auto page = layout->page(p);
        int headers = 0;
        for (const auto& b : page) {
            headers += b.band == &*d->pageHeader ? 1 : 0;
            // The page footer itself starts at footerTop, so it is left out of the check.
            if (b.band != &*d->pageFooter) {
                EXPECT_LE(b.y + b.height, footerTop) << "page " << p;
            }
        }
        EXPECT_EQ(headers, 1);
    }
    EXPECT_EQ(bandsOf(*layout, &*d->detail), 80);
    // The page header of page 2 shows the first record of that page.
    auto second = layout->page(1);
    ASSERT_EQ(second[0].band, &*d->pageHeader);
    // The page header prints CLIENTE, so its record must be the one the page goes on with, here
    // that of the first band below it.
    EXPECT_EQ(second[0].row, second[1].row);
}

TEST_F(LayoutTest, AGroupHeaderIsNotLeftAloneAtTheBottom) {
    // 44 lines leave room on page 1 for C2's header but not for its first line.
    std::string rows = orderRows(44, {"C1"});
    // Takes off the closing bracket so that C2's line can be appended. On page 1 the header bands
    // and 44 lines take 14400 twips and C1's footer 300, ending at 15420. C2's header would end at
    // 15720, within 15818, but its line would end at 16020.
    rows.pop_back();
    rows += R"(,{"CLIENTE": "C2", "ARTIGO": "B1", "QUANT": 1}])";
    auto layout = Layout::paginate(bindRows(kGrouped, rows));
    const auto& d = layout->report().definition;
    auto first = layout->page(0);
    for (std::size_t i = 0; i + 1 < first.size(); ++i)
        if (first[i].band == &*d->groups[0].header) {
            // The page footer closes the page's list, so a group header right before it would be
            // the last band of the body.
            EXPECT_NE(first[i + 1].band, &*d->pageFooter);
        }
    auto last = layout->page(layout->pageCount() - 1);
    // It is not enough that the header left page 1: it must stand directly above a detail on the
    // last page.
    bool headerWithLine = false;
    for (std::size_t i = 0; i + 1 < last.size(); ++i)
        headerWithLine =
            headerWithLine || (last[i].band == &*d->groups[0].header && last[i + 1].band == &*d->detail);
    EXPECT_TRUE(headerWithLine);
}

// Customers and their orders: two groups, each header and footer one line high.
const char* const kNested = R"({
  "page": {"margins": {"top": 720, "bottom": 720, "left": 720, "right": 720}},
  "tables": [{"name": "Linhas"}],
  "bands": {
    "pageHeader": {"height": 300, "items": [{"type": "text", "text": "Artigo", "width": 2000, "height": 300}]},
    "groups": [
      {"field": "CLIENTE",
       "header": {"height": 300, "items": [{"type": "field", "field": "CLIENTE", "width": 3000, "height": 300}]},
       "footer": {"height": 300, "items": [{"type": "text", "text": "Total cliente", "width": 2000, "height": 300}]}},
      {"field": "ENC",
       "header": {"height": 300, "items": [{"type": "field", "field": "ENC", "width": 3000, "height": 300}]},
       "footer": {"height": 300, "items": [{"type": "text", "text": "Total encomenda", "width": 2000, "height": 300}]}}],
    "detail": {"height": 300, "items": [{"type": "field", "field": "ARTIGO", "width": 2000, "height": 300}]},
    "pageFooter": {"height": 300, "items": [{"type": "pageNumber", "width": 400, "height": 300}]}
  }
})";

// C1 with one order of `first` lines and one of three, then C2 with one order of two lines.
std::string nestedRows(int first) {
    std::string json = "[";
    // Adds n lines of one order, numbering its articles from A1 again. Calls for the same customer
    // must follow one another, or the customer would be split into two groups.
    auto add = [&](const char* cliente, const char* enc, int n) {
        for (int i = 1; i <= n; ++i)
            json += std::string(json.size() > 1 ? "," : "") + R"({"CLIENTE": ")" + cliente + R"(", "ENC": ")" + enc +
                    R"(", "ARTIGO": "A)" + std::to_string(i) + R"("})";
    };
    add("C1", "E1", first);
    add("C1", "E2", 3);
    add("C2", "E3", 2);
    return json + "]";
}

TEST_F(LayoutTest, NestedHeadersStayWithTheirFirstLineAndComeBackOnThePagesTheyContinue) {
    // Every place of the page break, from inside E1 to past C2's header.
    for (int first = 40; first <= 52; ++first) {
        auto layout = Layout::paginate(bindRows(kNested, nestedRows(first)));
        const auto& d = layout->report().definition;
        const reports::Band* customer = &*d->groups[0].header;
        const reports::Band* order = &*d->groups[1].header;
        ASSERT_EQ(layout->pageCount(), 2) << first;
        // No header ends a page's body.
        auto one = layout->page(0);
        ASSERT_GE(one.size(), 3u);
        // The last entry is the page footer, so the one before it ends the body. The size check
        // above keeps this index valid.
        const auto& lastBody = one[one.size() - 2];
        EXPECT_NE(lastBody.band, customer) << first;
        EXPECT_NE(lastBody.band, order) << first;
        // Page 2 names its customer first, then the order, unless it starts by closing the customer.
        auto two = layout->page(1);
        ASSERT_GE(two.size(), 3u) << first;
        EXPECT_EQ(two[1].band, customer) << first;
        // With 41 lines E2's footer takes the 49th place, so page 2 has just C1's footer left of
        // that customer: C1's header comes back, but no order header. In that case the record is
        // compared with the entry at 2, otherwise with the one after the order header, at 3.
        EXPECT_TRUE(two[2].band == order || two[2].band == &*d->groups[0].footer) << first;
        // The repeated headers show the record the page goes on with.
        EXPECT_EQ(two[1].row, two[3 - (two[2].band == order ? 0 : 1)].row) << first;
        // Nothing is lost: every line once, every order's header at least once.
        EXPECT_EQ(bandsOf(*layout, &*d->detail), first + 5) << first;
        // There are three orders, and a header repeated after the break adds to the count, so only
        // a lower bound holds. Details are never repeated and are counted exactly.
        EXPECT_GE(bandsOf(*layout, order), 3) << first;
        for (int p = 0; p < 2; ++p)
            for (const auto& b : layout->page(p))
                if (b.band != &*d->pageFooter) {
                    EXPECT_LE(b.y + b.height, 16838 - 720 - 300) << first;
                }
    }
}

TEST_F(LayoutTest, SumsAndCountsRunOverTheirGroupAndTheReport) {
    auto layout = Layout::paginate(bindRows(kGrouped, orderRows(3, {"C1", "C2"})));
    auto pdf = dir_ / "grouped.pdf";
    reports::writePdf(*layout, pdf);
    std::string text = reportstest::pdfText(pdf);
    // Each customer: 1.5 + 2.5 + 3.5 = 7.5 over 3 lines; the report: 15 over 6.
    EXPECT_EQ(reportstest::countOf(text, "Total cliente"), 2u) << text;
    // The format is written with a point for decimals, but the PDF shows a comma: 7,50 and, below,
    // 15,00.
    EXPECT_NE(text.find("7,50"), std::string::npos) << text;
    EXPECT_NE(text.find("Total geral"), std::string::npos);
    EXPECT_NE(text.find("15,00"), std::string::npos) << text;
    // Label, page number and page count are separate items set side by side, so the extracted text
    // may have any number of spaces between them.
    EXPECT_TRUE(std::regex_search(text, std::regex("Página +1 +de +1"))) << text;
    EXPECT_NE(text.find("Mapa de encomendas"), std::string::npos);
}

TEST_F(LayoutTest, ANewValueOfAnOuterGroupStartsTheInnerOneToo) {
    const char* twoLevels = R"({
      "tables": [{"name": "T"}],
      "bands": {
        "groups": [
          {"field": "A", "footer": {"height": 200, "items": [{"type": "count", "width": 500, "height": 200}]}},
          {"field": "B", "footer": {"height": 200, "items": [{"type": "sum", "field": "Q", "format": "0", "width": 500, "height": 200}]}}],
        "detail": {"height": 200}
      }
    })";
    // B keeps the value 1 across the change of A: it is still a new inner group.
    auto bound = bindRows(
        twoLevels, R"([{"A": 1, "B": 1, "Q": 10}, {"A": 1, "B": 1, "Q": 20}, {"A": 2, "B": 1, "Q": 5}])");
    auto layout = Layout::paginate(bound);
    // The second footer of B is owed to the change of A alone, as B never changes. The pointers
    // may come from bound because the layout works on the same definition.
    EXPECT_EQ(bandsOf(*layout, &*bound->definition->groups[1].footer), 2);
    EXPECT_EQ(bandsOf(*layout, &*bound->definition->groups[0].footer), 2);
    auto pdf = dir_ / "levels.pdf";
    reports::writePdf(*layout, pdf);
    std::string text = reportstest::pdfText(pdf);
    EXPECT_NE(text.find("30"), std::string::npos) << text;
    // The inner sums must be 30 and 5. A sum of 35 would mean that B's group ran on across the
    // change of A.
    EXPECT_EQ(text.find("35"), std::string::npos) << text;
}

TEST_F(LayoutTest, ReportsWithoutRowsStillHaveTheirHeadersAndOnePage) {
    // An empty JSON array has no record to take columns from, and fields are looked up by column
    // name, so a table with named columns and no rows is put in its place. The cast is needed
    // because bindRows hands out a const report.
    auto bound = std::const_pointer_cast<reports::BoundReport>(bindRows(kGrouped, "[]"));
    bound->tables[0] = std::make_shared<reports::DataSet>(
        std::vector<reports::Column>{{"CLIENTE", 202, 10}, {"ARTIGO", 202, 15}, {"QUANT", 5, 0}});
    auto layout = Layout::paginate(bound);
    EXPECT_EQ(layout->pageCount(), 1);
    const auto& d = layout->report().definition;
    EXPECT_EQ(bandsOf(*layout, &*d->detail), 0);
    // The report footer is printed even though its sum and count run over nothing.
    EXPECT_EQ(bandsOf(*layout, &*d->reportFooter), 1);
}

TEST_F(LayoutTest, AMissingFieldIsNamedAndNothingIsLaidOut) {
    try {
        // The row lacks QUANT, which the definition uses in the detail and in sums. The error must
        // come from paginate itself, before there is a layout to print.
        Layout::paginate(bindRows(kGrouped, R"([{"CLIENTE": "C1", "ARTIGO": "A"}])"));
        FAIL() << "a missing field was accepted";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), reports::errFieldNotFound);
        // The message has to name both the field and the table it was looked for in, so that the
        // report's author can find the place.
        EXPECT_NE(e.description().find("\"QUANT\""), std::string::npos) << e.description();
        EXPECT_NE(e.description().find("\"Linhas\""), std::string::npos) << e.description();
    }
}

TEST_F(LayoutTest, ASumOfTextsIsRefused) {
    // QUANT exists here, so this is not the missing field error: the value cannot be added up.
    // Sums are therefore worked out while paginating and not left for the painter.
    EXPECT_THROW(
        Layout::paginate(bindRows(kGrouped, R"([{"CLIENTE": "C1", "ARTIGO": "A", "QUANT": "muito"}])")),
        automation::ComError);
}

// The distance from one label to the next is size plus gap: 3600 + 100 = 3700 across and 1900 + 50
// = 1950 down. Three columns by eight rows make 24 labels a page.
const char* const kLabels = R"({
  "page": {"margins": {"top": 500, "bottom": 500, "left": 400, "right": 400},
           "labels": {"columns": 3, "rows": 8, "width": 3600, "height": 1900, "columnGap": 100, "rowGap": 50}},
  "tables": [{"name": "Etiquetas"}],
  "bands": {"detail": {"height": 1900, "items": [
    {"type": "field", "field": "ID", "width": 1000, "height": 300},
    {"type": "field", "field": "NOME", "y": 400, "width": 3600, "height": 300}]}}
})";

// IDs count from 1 while the layout's row numbers count from 0, so "Etiqueta 25" is row 24, the
// first label of the second page.
std::string labelRows(int n) {
    std::string json = "[";
    for (int i = 1; i <= n; ++i)
        json += std::string(i > 1 ? "," : "") + R"({"ID": )" + std::to_string(i) + R"(, "NOME": "Etiqueta )" +
                std::to_string(i) + "\"}";
    return json + "]";
}

TEST_F(LayoutTest, LabelsFillTheGridAcrossThenDown) {
    auto layout = Layout::paginate(bindRows(kLabels, labelRows(50)));
    ASSERT_EQ(layout->pageCount(), 3);  // 24 a page
    auto first = layout->page(0);
    ASSERT_EQ(first.size(), 24u);
    EXPECT_EQ(first[0].x, 400);
    EXPECT_EQ(first[0].y, 500);
    EXPECT_EQ(first[1].x, 400 + 3700);
    EXPECT_EQ(first[2].x, 400 + 2 * 3700);
    // The fourth label goes back to the left margin, one step of 1950 down.
    EXPECT_EQ(first[3].x, 400);
    EXPECT_EQ(first[3].y, 500 + 1950);
    EXPECT_EQ(first[23].row, 23);
    auto last = layout->page(2);
    ASSERT_EQ(last.size(), 2u);
    // 50 labels are 24 + 24 + 2, so the second label of the third page is the last record, row 49.
    EXPECT_EQ(last[1].row, 49);
    // Asking for a page past the end gives an empty page and not an error; the viewer's way of
    // reading pages is held to the same rule further down.
    EXPECT_TRUE(layout->page(3).empty());
}

TEST_F(LayoutTest, LabelPagesPrintOneLabelPerRecord) {
    auto layout = Layout::paginate(bindRows(kLabels, labelRows(30)));
    auto pdf = dir_ / "labels.pdf";
    reports::writePdf(*layout, pdf);
    // 30 labels make a full page of 24 and one of 6. Pages of the PDF count from 1, so page 2
    // holds labels 25 to 30.
    EXPECT_EQ(reportstest::pdfPages(pdf), 2);
    std::string second = reportstest::pdfText(pdf, 2);
    EXPECT_NE(second.find("Etiqueta 25"), std::string::npos) << second;
    EXPECT_NE(second.find("Etiqueta 30"), std::string::npos);
    EXPECT_EQ(second.find("Etiqueta 24 "), std::string::npos);
}

TEST_F(LayoutTest, AnItemThatCanGrowPushesTheItemsBelowIt) {
    const char* growing = R"({
      "tables": [{"name": "T"}],
      "bands": {"detail": {"height": 600, "items": [
        {"type": "field", "field": "OBS", "width": 2000, "height": 250, "canGrow": true},
        {"type": "text", "text": "Fim", "y": 300, "width": 2000, "height": 250},
        {"type": "text", "text": "Lado", "x": 3000, "width": 1000, "height": 250}]}}
    })";
    std::string longText(400, 'x');
    // Puts a space after every nine letters, making 40 words, so that the text has places to wrap
    // in the narrow item.
    for (std::size_t i = 9; i < longText.size(); i += 10) longText[i] = ' ';
    auto layout =
        Layout::paginate(bindRows(growing, R"([{"OBS": "curto"}, {"OBS": ")" + longText + R"("}])"));
    auto page = layout->page(0);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].height, 600);  // one line fits
    // A negative places means the band has no item places of its own, so this must hold before
    // place() is asked.
    ASSERT_GE(page[1].places, 0);
    const auto& grownText = layout->place(page[1], 0);
    const auto& below = layout->place(page[1], 1);
    const auto& beside = layout->place(page[1], 2);
    EXPECT_GT(grownText.height, 250);
    // "Fim" starts at 300, below the growing item, and moves down by exactly what that item gained
    // over its 250. "Lado" starts level with it and stays at 0.
    EXPECT_EQ(below.y, 300 + (grownText.height - 250));
    EXPECT_EQ(beside.y, 0);
    // The band grows by the same amount as the item, so the gap designed under the last item is
    // kept.
    EXPECT_EQ(page[1].height, 600 + (grownText.height - 250));
    EXPECT_EQ(page[1].y, page[0].y + 600);
}

TEST_F(LayoutTest, TheDefaultsOfParametersShowWhenNoValueIsGiven) {
    const char* withParameters = R"({
      "parameters": [{"name": "Ano", "type": "number", "defaults": [2026, 2027]},
                     {"name": "Tipos", "type": "string", "multipleValues": true, "defaults": ["ENC", "FAC"]}],
      "tables": [{"name": "T"}],
      "bands": {"reportHeader": {"height": 300, "items": [
        {"type": "parameter", "parameter": "Ano", "format": "0", "width": 1000, "height": 300},
        {"type": "parameter", "parameter": "Tipos", "x": 2000, "width": 3000, "height": 300},
        {"type": "printDate", "x": 6000, "width": 2000, "height": 300}]}}
    })";
    auto bound = bindRows(withParameters, "[]");
    ASSERT_EQ(bound->parameters.size(), 2u);
    EXPECT_EQ(bound->parameters[0].size(), 1u);  // a one-value parameter takes its first default
    EXPECT_EQ(bound->parameters[1].size(), 2u);
    auto pdf = dir_ / "parameters.pdf";
    reports::writePdf(*Layout::paginate(bound), pdf);
    std::string text = reportstest::pdfText(pdf);
    EXPECT_NE(text.find("2026"), std::string::npos) << text;
    // The second default of a one-value parameter must not reach the page, while a parameter with
    // multiple values prints them all, joined by a comma.
    EXPECT_EQ(text.find("2027"), std::string::npos);
    EXPECT_NE(text.find("ENC, FAC"), std::string::npos);
    // The expected date is fixed, so it cannot be taken from the clock on the day the test runs.
    EXPECT_NE(text.find("05-07-2026"), std::string::npos);
}

TEST_F(LayoutTest, ASubreportIsDrawnInsideItsBandWhichGrowsToHoldIt) {
    const char* withSubreport = R"({
      "tables": [{"name": "T"}],
      "subreports": [{"name": "Resumo", "tables": [{"name": "R"}],
                      "bands": {"detail": {"height": 250, "items": [{"type": "field", "field": "LINHA", "width": 3000, "height": 250}]}}}],
      "bands": {"reportHeader": {"height": 300, "items": [
        {"type": "text", "text": "Antes", "width": 2000, "height": 250},
        {"type": "subreport", "report": "Resumo", "y": 250, "width": 4000, "height": 50}]},
        "detail": {"height": 250, "items": [{"type": "field", "field": "X", "width": 2000, "height": 250}]}}
    })";
    auto bound =
        std::const_pointer_cast<reports::BoundReport>(bindRows(withSubreport, R"([{"X": "depois"}])"));
    // The subreport is bound by hand: its definition is the parent's first, its page the parent's,
    // its rows its own. It is appended to bound->subreports so that it stands at the same index as
    // its definition.
    auto sub = std::make_shared<reports::BoundReport>();
    sub->definition = bound->definition->subreports[0].definition;
    sub->page = bound->page;
    sub->tables.push_back(std::make_shared<reports::DataSet>(reports::DataSet::read(*reports::jsonRows(
        R"([{"LINHA": "sub um"}, {"LINHA": "sub dois"}, {"LINHA": "sub três"}])", "sub.json"))));
    bound->subreports.push_back(sub);
    auto layout = Layout::paginate(bound);
    auto page = layout->page(0);
    ASSERT_GE(page.size(), 2u);
    // Three lines of 250 make 750 and replace the 50 the item was designed with: 300 + 750 - 50 =
    // 1000.
    EXPECT_EQ(page[0].height, 300 + 750 - 50);
    EXPECT_EQ(page[1].y, page[0].y + page[0].height);
    auto pdf = dir_ / "subreport.pdf";
    reports::writePdf(*layout, pdf);
    std::string text = reportstest::pdfText(pdf);
    auto one = text.find("sub um"), three = text.find("sub três"), after = text.find("depois");
    ASSERT_NE(one, std::string::npos) << text;
    ASSERT_NE(three, std::string::npos) << text;
    EXPECT_LT(one, three);
    // The order in the text shows that the subreport is drawn in its place, before the parent's
    // detail, and that its lines keep their order.
    EXPECT_LT(three, after);
}

// The same report with its rows read as the layout asks for them, as the viewer reads them.
struct Fed {
    std::shared_ptr<reports::BoundReport> report;
    // The report's table is the one the feed fills, so its row count is the number of rows read so
    // far.
    std::size_t rowsRead() const { return report->rows().rowCount(); }
};

// Hands out the rows of a table one by one.
class CopiedRows : public reports::RowSource {
public:
    explicit CopiedRows(std::shared_ptr<const reports::DataSet> rows) : rows_(std::move(rows)) {}
    const std::vector<reports::Column>& columns() const override { return rows_->columns(); }
    // Gives the next row and moves on, or returns false at the end and leaves row untouched. The
    // row is cleared first because values are appended to it and the caller may pass the same
    // vector each time.
    bool next(std::vector<automation::Variant>& row) override {
        if (at_ >= rows_->rowCount()) return false;
        row.clear();
        for (std::size_t c = 0; c < rows_->columns().size(); ++c) row.push_back(rows_->value(at_, c));
        ++at_;
        return true;
    }

private:
    std::shared_ptr<const reports::DataSet> rows_;
    std::size_t at_ = 0;
};

Fed fedRows(const std::shared_ptr<const reports::BoundReport>& whole) {
    // The copy shares the definition with the original, so band pointers of both reports are equal
    // and describePage can compare them.
    auto report = std::make_shared<reports::BoundReport>(*whole);
    report->feed = std::make_shared<reports::RowFeed>(std::make_unique<CopiedRows>(whole->tables.front()));
    // The full table is swapped for the feed's own, which fills as rows are read. Without this the
    // layout would see all the rows at once and nothing would be shown about reading late. The
    // report must have a single table, as no other is kept.
    report->tables = {report->feed->rows()};
    return {report};
}

// The report without its rows, its columns kept.
std::shared_ptr<const reports::BoundReport> withoutRows(std::shared_ptr<const reports::BoundReport> report) {
    auto emptied = std::make_shared<reports::BoundReport>(*report);
    // The columns are kept because a report is refused when a field it names is not among them.
    emptied->tables = {std::make_shared<reports::DataSet>(report->rows().columns())};
    return emptied;
}

// Everything a painter reads of a page: each band (by its place in the definition, shared by both
// reports), its record and place, its items' places.
std::string describePage(const Layout& layout, const std::vector<reports::PlacedBand>& page) {
    std::string out;
    for (const auto& b : page) {
        const void* band = b.band;
        // The band's address stands for the band, so two descriptions can be equal only when both
        // layouts use the same definition object. The text is meant for comparing within one run.
        out += std::to_string(reinterpret_cast<std::uintptr_t>(band)) + " r" + std::to_string(b.row) + " " +
               std::to_string(b.x) + "," + std::to_string(b.y) + " h" + std::to_string(b.height);
        // Bands without item places of their own have a negative index and must not be passed to
        // place().
        if (b.places >= 0)
            for (std::size_t i = 0; i < b.band->items.size(); ++i)
                out += " [" + std::to_string(layout.place(b, i).y) + "+" +
                       std::to_string(layout.place(b, i).height) + "]";
        out += "\n";
    }
    return out;
}

std::string oneLine(const char* cliente, const char* enc) {
    return std::string(R"([{"CLIENTE": ")") + cliente + R"(", "ENC": ")" + enc + R"(", "ARTIGO": "A1"}])";
}

// A report laid out as its pages are asked for has the pages of one laid out whole, asked for in
// any order: first page, one in the middle, the last, then all of them.
TEST_F(LayoutTest, PagesLaidOutAsTheyAreAskedForAreThoseOfTheWholeReport) {
    struct Case {
        const char* what;
        const char* definition;
        std::string rows;
        bool emptied = false;
    };
    // The sizes are chosen for their edges: 48 labels fill exactly two pages of 24 and must not
    // bring an empty third, while 50 leave two over. The cases marked true have their rows taken
    // out, so that just the columns remain.
    const std::vector<Case> cases = {
        {"a break inside an order", kNested, nestedRows(45)},
        {"a break before a customer's header", kNested, nestedRows(47)},
        {"many pages of nested groups", kNested, nestedRows(400)},
        {"sums and counts over groups and the report", kGrouped, orderRows(40, {"C1", "C2", "C3"})},
        {"labels", kLabels, labelRows(50)},
        {"labels filling their last page", kLabels, labelRows(48)},
        {"one row", kNested, oneLine("C1", "E1")},
        {"no rows", kGrouped, orderRows(1, {"C1"}), true},
        {"no labels", kLabels, labelRows(1), true},
    };
    for (const Case& c : cases) {
        auto bound = bindRows(c.definition, c.rows);
        if (c.emptied) bound = withoutRows(bound);
        auto whole = Layout::paginate(bound);
        // Made from the same bound report as the whole layout, so the two differ only in how the
        // rows arrive.
        Fed fed = fedRows(bound);
        auto lazy = Layout::paginateLazily(fed.report);
        // Taken from the whole layout on purpose: asking the lazy one would lay out all its pages
        // before the first was asked for.
        int count = whole->pageCount();
        // Past the last page there is none, in both.
        for (int p : {0, count / 2, count - 1, count}) {
            EXPECT_EQ(describePage(*lazy, lazy->page(p)), describePage(*whole, whole->page(p)))
                << c.what << " page " << p;
        }
        // The second round asks in order for pages that are already laid out, which must not have
        // changed since.
        for (int p = 0; p < count; ++p)
            EXPECT_EQ(describePage(*lazy, lazy->page(p)), describePage(*whole, whole->page(p)))
                << c.what << " page " << p;
        EXPECT_EQ(lazy->pageCount(), count) << c.what;
        EXPECT_TRUE(lazy->complete()) << c.what;
        // Laying out to the end must have read each row, with none left in the feed.
        EXPECT_EQ(fed.rowsRead(), whole->report().rows().rowCount()) << c.what;
    }
}

// The first page is laid out from the rows it shows (and the one after them); a page further on
// reads up to it. Sums and counts are printed before the rows they run over, so a report with
// them reads its rows whole first.
TEST_F(LayoutTest, RowsAreReadAsFarAsThePagesAskedFor) {
    struct Case {
        const char* what;
        const char* definition;
        std::string rows;
        std::size_t total;
        std::size_t firstPageReads;  // at most, before any page is asked for
        int later;                   // a page asked for next
        std::size_t laterReads;      // at most, once it is
    };
    // A page of nested groups has room for 49 bands, so 60 rows are ample for the first and 5
    // times 50 for pages 0 to 4. Labels read nothing until a page is asked for; page 9 then needs
    // ten pages of 24 and one row more, 241.
    const std::vector<Case> cases = {
        {"nested groups", kNested, nestedRows(2000), 2005, 60, 4, 5 * 50},
        {"labels, 24 a page", kLabels, labelRows(1000), 1000, 0, 9, 10 * 24 + 1},
        {"sums and counts", kGrouped, orderRows(500, {"C1", "C2"}), 1000, 1000, 4, 1000},
    };
    for (const Case& c : cases) {
        Fed fed = fedRows(bindRows(c.definition, c.rows));
        auto lazy = Layout::paginateLazily(fed.report);
        EXPECT_LE(fed.rowsRead(), c.firstPageReads) << c.what;
        // This holds for the sums as well, whose 1000 rows are read by now: having the rows is not
        // the same as having laid out the pages.
        EXPECT_FALSE(lazy->complete()) << c.what;
        lazy->page(0);
        EXPECT_FALSE(lazy->page(c.later).empty()) << c.what;
        EXPECT_LE(fed.rowsRead(), c.laterReads) << c.what;
        // The lower bound shows that rows were really read for the page, so the limit above is not
        // met by reading nothing.
        EXPECT_GT(fed.rowsRead(), c.laterReads / 2) << c.what;
        // Pages count from 0 and are laid out one after another, so page 4 needs at least five of
        // them.
        EXPECT_GE(lazy->pagesLaidOut(), c.later + 1) << c.what;
        // Laying out in steps gets to the end as well.
        while (!lazy->advance(100)) {
        }
        EXPECT_EQ(fed.rowsRead(), c.total) << c.what;
        EXPECT_EQ(lazy->pagesLaidOut(), lazy->pageCount()) << c.what;
    }
}

// A page drawn before the last is laid out shows "?" for the number of pages; once they are all
// laid out, the number.
TEST_F(LayoutTest, ThePageCountIsDrawnOnceThePagesAreAllLaidOut) {
    std::string rows = orderRows(300, {"C1"});
    auto bound = bindRows(kGrouped, rows);
    Fed fed = fedRows(bound);
    auto lazy = Layout::paginateLazily(fed.report);
    EXPECT_TRUE(lazy->showsPageCount());
    // kNested prints a page number but no page count, so nothing on its pages depends on the
    // total.
    EXPECT_FALSE(Layout::paginate(bindRows(kNested, nestedRows(3)))->showsPageCount());
    auto drawn = [&] {
        auto pdf = dir_ / "lazy.pdf";
        // The painter of a PDF as the viewer paints: whatever the layout knows now.
        QPdfWriter writer(QString::fromStdString(pdf.string()));
        // 1440 dots an inch makes one device unit one twip, the unit of the layout's positions.
        writer.setResolution(1440);
        {
            // The inner block ends the painter before the file is read, since the PDF is completed
            // only when painting ends.
            QPainter painter(&writer);
            reports::paintPage(painter, *lazy, 0);
        }
        return reportstest::pdfText(pdf, 1);
    };
    std::regex count(R"(Página\s+1\s+de\s+(\S+))");
    std::smatch m;
    // Drawn before pageCount() is asked for, which lays out the rest. The text is kept in a
    // variable because the match refers into it.
    std::string before = drawn();
    ASSERT_TRUE(std::regex_search(before, m, count)) << before;
    EXPECT_EQ(m[1], "?");
    // Asking for the count finishes the layout, so the same page drawn again shows the number in
    // place of the question mark.
    int pages = lazy->pageCount();
    std::string after = drawn();
    ASSERT_TRUE(std::regex_search(after, m, count)) << after;
    EXPECT_EQ(m[1], std::to_string(pages));
    EXPECT_GT(pages, 1);
}

}  // namespace
