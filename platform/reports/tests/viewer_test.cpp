// The viewer control as the preview form drives it: report source, pages, zoom, buttons, events.
#include "reports/viewer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QWidget>
#include <cmath>
#include <cstdlib>

#include "ado/recordset.h"
#include "automation/convert.h"
#include "automation/registry.h"
#include "forms/common_dialog.h"
#include "forms/msgbox.h"
#include "report_test_support.h"
#include "reports/errors.h"
#include "reports/output.h"
#include "reports/painter.h"
#include "reports/runtime.h"

namespace {

using automation::ObjectRef;
using automation::Variant;
namespace am = automation;

// Production labels, one per page, as a label printer takes them.
const char* const kLabels = R"({
  "title": "Etiquetas de Produção",
  "page": {"paper": "custom", "width": 5669, "height": 2835, "margins": {"top": 100, "bottom": 100, "left": 100, "right": 100},
           "labels": {"width": 5469, "height": 2635}},
  "tables": [{"name": "RegistoEtiquetaProducao"}],
  "bands": {"detail": {"height": 2635, "items": [
    {"type": "box", "width": 5469, "height": 2635, "thickness": 20},
    {"type": "field", "field": "ARTNOME", "x": 100, "y": 100, "width": 5000, "height": 400, "font": {"size": 14, "bold": true}},
    {"type": "field", "field": "ID", "x": 100, "y": 600, "width": 1000, "height": 300}]}}
})";

// Builds the rows in memory: the fields are appended before open, and each addNew is completed by
// update. Row i gets ID i and the name "Porta lacada i", so a test can tell by its text whether a
// given row reached a page; labels(5) ends with "Porta lacada 5".
std::shared_ptr<ado::Recordset> labels(int n) {
    auto rs = ado::Recordset::create();
    rs->fields().append("ID", ado::adInteger);
    rs->fields().append("ARTNOME", ado::adVarChar, 80);
    rs->open();
    for (int i = 1; i <= n; ++i) {
        rs->addNew();
        rs->setValue("ID", Variant(int32_t{i}));
        rs->setValue("ARTNOME", Variant("Porta lacada " + std::to_string(i)));
        rs->update();
    }
    return rs;
}

// SetUp opens the report, gives it a recordset and puts the viewer in a plain window, but leaves
// the viewer without a report source. A test decides when the source is set, through show() or by
// its own calls, so it can attach its observers first.
class ViewerTest : public reportstest::DrivenTest {
protected:
    void SetUp() override {
        DrivenTest::SetUp();
        // Sends printouts to a folder of this test, where printouts() counts them. The variable
        // belongs to the whole process, which is why TearDown removes it again.
        setenv("LUMARCK_PRINT_DIR", (dir_ / "impressoes").c_str(), 1);
        reportstest::writeFile(dir_ / "PeltaEqtProd.rpt", kLabels);
        report_ = am::call(am::createObject(reports::kRuntimeProgId10), "OpenReport",
                           (dir_ / "PeltaEqtProd.rpt").string())
                      .asObject();
        // The fixture keeps its own reference to the recordset, so a test can add rows to it or
        // close it after the report has it.
        recordset_ = labels(5);
        ObjectRef tables = am::get(am::get(report_, "Database").asObject(), "Tables").asObject();
        // Tables are counted from 1: item 1 is the report's single table.
        am::call(am::call(tables, "Item", 1).asObject(), "SetPrivateData", int32_t{3}, Variant(recordset_));
        viewer_ = am::createObject(reports::kViewerProgId10);
        // viewer_ and control_ are the same object seen from two sides: automation calls by name
        // go through viewer_, while control_ gives the widget and the C++ state that has no
        // automation name. The cast would give null for an object of another class.
        control_ = std::dynamic_pointer_cast<reports::ReportViewerControl>(viewer_);
        window_ = std::make_unique<QWidget>();
        window_->resize(800, 600);
        control_->widget().setParent(window_.get());
    }
    void TearDown() override { unsetenv("LUMARCK_PRINT_DIR"); }

    // Refresh after ViewReport reads the report a second time. Tests that count renderings, or
    // need the layout still unfinished, leave this helper aside and call ViewReport alone.
    void show() {
        am::set(viewer_, "ReportSource", report_);
        am::call(viewer_, "ViewReport");
        am::call(viewer_, "Refresh");
    }

    // Searches the whole widget tree by object name and gives null when no tool button has that
    // name.
    QToolButton* button(const char* name) { return control_->widget().findChild<QToolButton*>(name); }

    // Counts the entries of the print folder. The folder may not exist before the first printout,
    // and directory_iterator would throw on it, so a missing folder counts as none.
    int printouts() const {
        auto folder = dir_ / "impressoes";
        if (!std::filesystem::exists(folder)) return 0;
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }

    // Members are destroyed in reverse order, so with the window declared first the references to
    // the viewer go while the widget's parent still lives.
    std::unique_ptr<QWidget> window_;  // after the application exists
    ObjectRef report_;
    std::shared_ptr<ado::Recordset> recordset_;
    ObjectRef viewer_;
    std::shared_ptr<reports::ReportViewerControl> control_;
};

TEST_F(ViewerTest, BothViewerControlsAreInTheClassRegistry) {
    for (const char* progId : {reports::kViewerProgId10, reports::kViewerProgId85}) {
        auto created = std::dynamic_pointer_cast<reports::ReportViewerControl>(am::createObject(progId));
        EXPECT_TRUE(created) << progId;
    }
}

// Each label fills a page, so the five rows make five pages. Page numbers count from 1, and the
// same moves are made twice: through the automation methods and through the toolbar buttons.
TEST_F(ViewerTest, ShowsTheReportPageByPage) {
    show();
    EXPECT_FALSE(am::CBool(am::get(viewer_, "IsBusy")));
    EXPECT_EQ(am::CLng(am::get(viewer_, "Pages")), 5);
    EXPECT_EQ(am::CLng(am::get(viewer_, "Page")), 1);
    am::call(viewer_, "NextPage");
    am::call(viewer_, "NextPage");
    EXPECT_EQ(am::CLng(am::get(viewer_, "Page")), 3);
    am::call(viewer_, "LastPage");
    EXPECT_EQ(am::CLng(am::get(viewer_, "Page")), 5);
    am::call(viewer_, "NextPage");  // stays on the last
    EXPECT_EQ(am::CLng(am::get(viewer_, "Page")), 5);
    am::call(viewer_, "GoToPage", int16_t{2});
    EXPECT_EQ(am::CLng(am::get(viewer_, "Page")), 2);
    am::call(viewer_, "FirstPage");
    EXPECT_EQ(am::CLng(am::get(viewer_, "Page")), 1);
    button("cmdLast")->click();
    EXPECT_EQ(control_->viewer().currentPage(), 5);
    // On the last page there is nowhere further to go, so the button is disabled, whereas the
    // NextPage method may still be called and changes nothing.
    EXPECT_FALSE(button("cmdNext")->isEnabled());
    button("cmdPrevious")->click();
    EXPECT_EQ(control_->viewer().currentPage(), 4);
}

// The scale is in device pixels per twip. At 100 % a pixel is 15 twips, so on a screen of ratio 1
// the label's 5669 twips give 377.93, rounded to 378 pixels.
TEST_F(ViewerTest, ZoomSetsTheScaleOfThePage) {
    show();
    am::call(viewer_, "Zoom", int16_t{100});
    const QImage& actual = control_->viewer().pageImage(0);
    EXPECT_EQ(actual.width(),
              static_cast<int>(std::lround(5669 / 15.0 * control_->widget().devicePixelRatioF())));
    am::call(viewer_, "Zoom", int16_t{200});
    // Twice the size is 2/15, about 0.133 pixels per twip, again times the screen's ratio.
    EXPECT_NEAR(control_->viewer().scale(), 2.0 / 15 * control_->widget().devicePixelRatioF(), 1e-9);
    // The two fitting modes go through the same argument as the percentages, as special values.
    // Their scales depend on the window, so the test compares them with each other and not with
    // fixed numbers.
    am::call(viewer_, "Zoom", int16_t{reports::kZoomPageWidth});
    double pageWidth = control_->viewer().scale();
    am::call(viewer_, "Zoom", int16_t{reports::kZoomWholePage});
    double wholePage = control_->viewer().scale();
    EXPECT_GT(pageWidth, 0);
    // The whole page must fit in height as well as in width, so its scale can equal that of the
    // page width but not exceed it.
    EXPECT_LE(wholePage, pageWidth);
}

TEST_F(ViewerTest, APageImageShowsTheLabel) {
    show();
    am::call(viewer_, "Zoom", int16_t{100});
    const QImage& image = control_->viewer().pageImage(0);
    int dark = 0;
    // A pixel counts as dark below the middle of the grey range, which leaves out the paler edges
    // of smoothed text.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    // The two bounds catch opposite failures: a blank page has too few dark pixels, a page painted
    // black too many. At ratio 1 the image is 378 by 189 pixels, so the upper bound is 17860 of
    // 71442.
    EXPECT_GT(dark, 200);                                 // the box and the text
    EXPECT_LT(dark, image.width() * image.height() / 4);  // on a white label
}

// The three rows are added to the recordset the report already holds; no new one is assigned. Five
// and three rows give eight pages, and the page being looked at stays 3 instead of going back to
// the first.
TEST_F(ViewerTest, RefreshReadsTheRecordsetAgainAndKeepsThePage) {
    show();
    am::call(viewer_, "GoToPage", int16_t{3});
    for (int i = 6; i <= 8; ++i) {
        recordset_->addNew();
        recordset_->setValue("ID", Variant(int32_t{i}));
        recordset_->setValue("ARTNOME", Variant("Mais"));
        recordset_->update();
    }
    am::call(viewer_, "Refresh");
    EXPECT_EQ(am::CLng(am::get(viewer_, "Pages")), 8);
    EXPECT_EQ(am::CLng(am::get(viewer_, "Page")), 3);
}

TEST_F(ViewerTest, ThePrintAndExportButtonsFollowTheirSwitches) {
    show();
    am::let(viewer_, "EnablePrintButton", false);
    am::let(viewer_, "EnableExportButton", false);
    EXPECT_FALSE(am::CBool(am::get(viewer_, "EnablePrintButton")));
    // The window is never shown, so isVisible would be false whatever the switch does. isVisibleTo
    // asks whether the button would appear if the window did.
    EXPECT_FALSE(button("cmdPrint")->isVisibleTo(window_.get()));
    EXPECT_FALSE(button("cmdExport")->isEnabled());
    am::let(viewer_, "EnablePrintButton", true);
    EXPECT_TRUE(button("cmdPrint")->isEnabled());
    EXPECT_TRUE(am::CBool(am::get(viewer_, "EnablePrintButton")));
}

TEST_F(ViewerTest, ThePrintButtonAsksItsHandlersFirst) {
    show();
    int raised = 0;
    bool useDefault = false;
    // The event passes its argument by reference: it arrives true, and what the handler leaves in
    // it decides whether the viewer prints. With useDefault false the first click raises the event
    // and prints nothing.
    auto connection = viewer_->events().connect([&](std::string_view event, am::Args& args) {
        if (event != "PrintClick") return;
        ++raised;
        EXPECT_TRUE(am::CBool(args.at(0)));  // the viewer would print by itself
        args[0] = Variant(useDefault);
    });
    button("cmdPrint")->click();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(printouts(), 0);
    // Left true, the viewer prints with its own print dialog.
    useDefault = true;
    // The click returns only after the dialog is done, so the dialog's actions have to be queued
    // before it.
    driver().queueActions("PrintDialog", {forms::WindowAction::click("cmdOk")});
    button("cmdPrint")->click();
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(printouts(), 1);
}

TEST_F(ViewerTest, TheExportButtonSavesWhereTheDialogSays) {
    show();
    auto file = dir_ / "etiquetas.pdf";
    // The file dialog is answered in order: first the path, then the button that accepts it.
    driver().queueActions(
        forms::kCommonDialogWindow,
        {forms::WindowAction::setText("FileName", file.string()), forms::WindowAction::click("Save")});
    button("cmdExport")->click();
    EXPECT_EQ(reportstest::pdfPages(file), 5);
    // Pages of the PDF are counted from 1 here, and with one label per page the fifth row is on
    // page 5.
    EXPECT_NE(reportstest::pdfText(file, 5).find("Porta lacada 5"), std::string::npos);
}

TEST_F(ViewerTest, ViewingIsReportedAsAScreenRendering) {
    std::vector<reports::RenderRecord> seen;
    auto connection = reports::observeRenders([&](const reports::RenderRecord& r) { seen.push_back(r); });
    // ViewReport is called without the Refresh of show(), which would read the report again and
    // spoil the count of one rendering.
    am::set(viewer_, "ReportSource", report_);
    am::call(viewer_, "ViewReport");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].destination, "screen");
    EXPECT_EQ(seen[0].rows, 5u);
    EXPECT_EQ(seen[0].pages, 5);
}

TEST_F(ViewerTest, OnlyReportsOfTheRuntimeCanBeShown) {
    try {
        // The runtime object is a valid automation object but not a report, so the assignment
        // itself must fail, with a type mismatch. FAIL is reached when nothing is thrown.
        am::set(viewer_, "ReportSource", am::createObject(reports::kRuntimeProgId10));
        FAIL() << "an application became a report source";
    } catch (const am::ComError& e) {
        EXPECT_EQ(e.number(), am::errTypeMismatch);
    }
    // The refused assignment left the viewer without a source, so viewing raises an error too.
    EXPECT_THROW(am::call(viewer_, "ViewReport"), am::ComError);
}

TEST_F(ViewerTest, GeometryAndVisibilityAreInTwips) {
    am::call(viewer_, "Move", int32_t{0}, int32_t{150}, int32_t{6000}, int32_t{4500});
    // At 15 twips to the pixel, 150 becomes 10, 6000 becomes 400 and 4500 becomes 300.
    EXPECT_EQ(control_->widget().geometry(), QRect(0, 10, 400, 300));
    am::let(viewer_, "Visible", false);
    EXPECT_FALSE(control_->widget().isVisibleTo(window_.get()));
    am::let(viewer_, "Visible", true);
    EXPECT_TRUE(control_->widget().isVisibleTo(window_.get()));
    EXPECT_TRUE(am::CBool(am::get(viewer_, "Visible")));
}

// A list of many pages, its footer "Página n de N": the viewer shows its first page before the
// others are laid out.
const char* const kLines = R"({
  "title": "Artigos",
  "page": {"margins": {"top": 720, "bottom": 720, "left": 720, "right": 720}},
  "tables": [{"name": "Artigos"}],
  "bands": {
    "pageHeader": {"height": 300, "items": [{"type": "text", "text": "Artigo", "width": 2000, "height": 300}]},
    "detail": {"height": 300, "items": [
      {"type": "field", "field": "ID", "width": 1000, "height": 300},
      {"type": "field", "field": "ARTNOME", "x": 1200, "width": 4000, "height": 300}]},
    "pageFooter": {"height": 300, "items": [
      {"type": "text", "text": "Página", "x": 7000, "width": 800, "height": 300},
      {"type": "pageNumber", "x": 7900, "width": 400, "height": 300},
      {"type": "text", "text": "de", "x": 8400, "width": 300, "height": 300},
      {"type": "pageCount", "x": 8800, "width": 400, "height": 300}]}}
})";

// Enough rows for the first page to be ready long before the last. The tests that depend on this
// still check laying() first.
constexpr int kLineCount = 600;

// Replaces the label report and recordset of the base fixture with the long list, keeping its
// viewer and window. The complete layout is made once, before the viewer starts, and serves as the
// measure for what the viewer lays out piece by piece.
class LongReportTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        reportstest::writeFile(dir_ / "Artigos.rpt", kLines);
        report_ = am::call(am::createObject(reports::kRuntimeProgId10), "OpenReport",
                           (dir_ / "Artigos.rpt").string())
                      .asObject();
        recordset_ = labels(kLineCount);
        ObjectRef tables = am::get(am::get(report_, "Database").asObject(), "Tables").asObject();
        am::call(am::call(tables, "Item", 1).asObject(), "SetPrivateData", int32_t{3}, Variant(recordset_));
        // What a printout or a PDF of it lays out.
        whole_ = std::dynamic_pointer_cast<reports::Report>(report_)->layout();
    }

    // Leaves out the Refresh of show(), so that on return the first page is there and the rest is
    // still to be laid out.
    void view() {
        am::set(viewer_, "ReportSource", report_);
        am::call(viewer_, "ViewReport");
    }
    // Busy means that not even the first page can be shown yet. It turns false while laying() is
    // still true, so it can't be used to wait for the end.
    bool busy() { return am::CBool(am::get(viewer_, "IsBusy")); }
    // Pages still to be laid out in the background.
    bool laying() { return control_->viewer().laying(); }
    // As the preview form does: the event loop turns until the viewer is no longer busy.
    void waitWhileBusy() {
        // The background layout advances as the event loop turns, so processEvents is what drives
        // it. The limit of 30 seconds turns a layout that never ends into a failed check instead
        // of a hanging test.
        QElapsedTimer clock;
        clock.start();
        while (laying() && clock.elapsed() < 30000) QCoreApplication::processEvents();
        ASSERT_FALSE(laying());
    }
    QString pageBox() { return control_->widget().findChild<QLabel*>("lblPagina")->text(); }
    const reports::Layout& shown() { return *control_->viewer().report(); }

    // A page as the PDF paints it, at the viewer's scale.
    QImage printed(int index) {
        // Paints from the complete layout, not the viewer's, so page counts are known from the
        // start. Comparing two QImages also compares size and format, so both sides must round the
        // page size alike.
        const reports::PageSetup& page = whole_->report().page;
        double s = control_->viewer().scale();
        QImage image(static_cast<int>(std::lround(page.width() * s)),
                     static_cast<int>(std::lround(page.height() * s)), QImage::Format_RGB32);
        // A new QImage has undefined contents; without the fill, unpainted areas would differ at
        // random.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(s, s);
        reports::paintPage(painter, *whole_, index);
        return image;
    }
    // Compares where the bands stand, not pixels, so it also holds while the page count is
    // unknown. The index counts from 0, one less than the number given to GoToPage: page 7 is
    // index 6.
    void expectSamePage(int index) {
        auto theirs = whole_->page(index), ours = shown().page(index);
        // Stops here when the numbers of bands differ, since the loop below indexes both lists by
        // the size of one.
        ASSERT_EQ(ours.size(), theirs.size()) << "page " << index + 1;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            EXPECT_EQ(ours[i].band, theirs[i].band) << "page " << index + 1 << " band " << i;
            EXPECT_EQ(ours[i].row, theirs[i].row) << "page " << index + 1 << " band " << i;
            EXPECT_EQ(ours[i].y, theirs[i].y) << "page " << index + 1 << " band " << i;
        }
    }

    std::shared_ptr<const reports::Layout> whole_;
};

TEST_F(LongReportTest, PagesShownBeforeTheEndAreThoseOfThePdfAndGetTheirCountWhenKnown) {
    const int pages = whole_->pageCount();
    ASSERT_GT(pages, 10);
    view();
    EXPECT_FALSE(busy());  // the first page is there: a waiting caller goes on
    EXPECT_TRUE(laying());
    EXPECT_EQ(pageBox(), "1 de ?");
    EXPECT_TRUE(button("cmdNext")->isEnabled());
    EXPECT_TRUE(button("cmdLast")->isEnabled());
    expectSamePage(0);
    // Page 1 is drawn as printed but for its count, not known yet.
    EXPECT_NE(control_->viewer().pageImage(0), printed(0));
    // Going to page 7 lays out as far as that page but not to the end, so the total stays a
    // question mark.
    am::call(viewer_, "GoToPage", int16_t{7});
    EXPECT_EQ(am::CLng(am::get(viewer_, "Page")), 7);
    EXPECT_EQ(pageBox(), "7 de ?");
    expectSamePage(6);
    waitWhileBusy();
    EXPECT_EQ(pageBox(), QString("7 de %1").arg(pages));
    EXPECT_EQ(control_->viewer().pageImage(6), printed(6));
    am::call(viewer_, "FirstPage");
    // This image was already drawn above without the count. Being equal now shows that the earlier
    // drawing is not reused once the count is known.
    EXPECT_EQ(control_->viewer().pageImage(0), printed(0));
    expectSamePage(pages - 1);
    EXPECT_EQ(am::CLng(am::get(viewer_, "Pages")), pages);
}

TEST_F(LongReportTest, TheLastPageCanBeShownBeforeTheOthersAreLaidOut) {
    const int pages = whole_->pageCount();
    view();
    ASSERT_TRUE(laying());
    // The last page can't be known without laying out all the others, so the click does this
    // itself: laying() is false afterwards though no event loop was turned.
    button("cmdLast")->click();
    EXPECT_EQ(am::CLng(am::get(viewer_, "Page")), pages);
    EXPECT_FALSE(laying());
    // arg replaces both places of %1, so one number gives a text such as "25 de 25".
    EXPECT_EQ(pageBox(), QString("%1 de %1").arg(pages));
    EXPECT_FALSE(button("cmdNext")->isEnabled());
    expectSamePage(pages - 1);
    EXPECT_EQ(control_->viewer().pageImage(pages - 1), printed(pages - 1));
    // Asked for past the end, a page is the last one.
    am::call(viewer_, "FirstPage");
    am::call(viewer_, "GoToPage", int16_t{999});
    EXPECT_EQ(am::CLng(am::get(viewer_, "Page")), pages);
}

// The viewer and a printout read the same recordset, one at a time: a printout made while the
// viewer still reads has every row, and so has the viewer after it.
TEST_F(LongReportTest, PrintingWhileTheViewerStillReadsPrintsEveryRow) {
    std::vector<reports::RenderRecord> seen;
    auto connection = reports::observeRenders([&](const reports::RenderRecord& r) { seen.push_back(r); });
    const int pages = whole_->pageCount();
    const std::string lastRow = "Porta lacada " + std::to_string(kLineCount);
    // From the report, with no dialog: no event loop turns meanwhile.
    view();
    ASSERT_TRUE(laying());
    // The false argument prints without the dialog.
    am::call(report_, "PrintOut", false);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].destination, "printer");
    EXPECT_EQ(seen[0].rows, static_cast<std::size_t>(kLineCount));
    EXPECT_EQ(reportstest::pdfPages(seen[0].output), pages);
    EXPECT_NE(reportstest::pdfText(seen[0].output, pages).find(lastRow), std::string::npos);
    // By the time Pages has answered with the full count, the screen rendering has been reported
    // as well, so in this half of the test it comes second.
    EXPECT_EQ(am::CLng(am::get(viewer_, "Pages")), pages);
    expectSamePage(pages - 1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].destination, "screen");
    EXPECT_EQ(seen[1].rows, static_cast<std::size_t>(kLineCount));
    // From the viewer's button: what the screen showed is told before the printout.
    seen.clear();
    // Viewing again starts a new reading, so the printout once more meets a viewer that is not
    // finished.
    view();
    ASSERT_TRUE(laying());
    driver().queueActions("PrintDialog", {forms::WindowAction::click("cmdOk")});
    button("cmdPrint")->click();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].destination, "screen");
    EXPECT_EQ(seen[1].destination, "printer");
    // Neither reading may take rows from the other: both must report all 600.
    for (const auto& r : seen) {
        EXPECT_EQ(r.rows, static_cast<std::size_t>(kLineCount)) << r.destination;
        EXPECT_EQ(r.pages, pages) << r.destination;
    }
    EXPECT_NE(reportstest::pdfText(seen[1].output, pages).find(lastRow), std::string::npos);
}

// Viewed again before the first reading ended, the report is read again from its first row; only
// the rendering that was shown to its end is told.
TEST_F(LongReportTest, RefreshWhileReadingStartsOver) {
    std::vector<reports::RenderRecord> seen;
    auto connection = reports::observeRenders([&](const reports::RenderRecord& r) { seen.push_back(r); });
    view();
    am::call(viewer_, "GoToPage", int16_t{3});
    am::call(viewer_, "Refresh");
    // The new reading starts at the first row, yet the viewer goes on showing page 3.
    EXPECT_EQ(am::CLng(am::get(viewer_, "Page")), 3);
    waitWhileBusy();
    // One record, not two: the reading cut short by Refresh leaves none.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rows, static_cast<std::size_t>(kLineCount));
    EXPECT_EQ(seen[0].pages, whole_->pageCount());
    for (int page : {0, 2, whole_->pageCount() - 1}) expectSamePage(page);
}

// A recordset closed while the viewer still reads it: the viewer keeps the rows it read, its pages
// stay usable and the user is told why the report ends there.
TEST_F(LongReportTest, ARecordsetClosedWhileReadLeavesThePagesReadAndTellsTheUser) {
    view();
    ASSERT_TRUE(laying());
    // Remembers how many rows were read before the close; the viewer must end with exactly these.
    const std::size_t read = shown().report().rows().rowCount();
    ASSERT_LT(read, static_cast<std::size_t>(kLineCount));
    recordset_->close();
    // The message box opens while the event loop turns in waitWhileBusy, so its answer has to be
    // waiting by then.
    driver().queueAnswer(forms::BoxAnswer(forms::vbOK, "Artigos", "Erro"));
    waitWhileBusy();
    // Nothing left in the queue shows that the box really appeared and took its answer.
    EXPECT_TRUE(driver().pending().empty());
    EXPECT_EQ(shown().report().rows().rowCount(), read);
    am::call(viewer_, "LastPage");
    int pages = am::CLng(am::get(viewer_, "Pages"));
    EXPECT_EQ(am::CLng(am::get(viewer_, "Page")), pages);
    // The report now ends with the rows that were read, so its last page comes earlier than in the
    // complete layout, and the page box gives this smaller number as the total.
    EXPECT_LT(pages, whole_->pageCount());
    EXPECT_EQ(pageBox(), QString("%1 de %1").arg(pages));
}

}  // namespace
