// The viewer control as the preview form drives it: report source, pages, zoom, buttons, events.
#include "reports/viewer.h"

#include <gtest/gtest.h>

#include <QToolButton>
#include <QWidget>
#include <cstdlib>

#include "ado/recordset.h"
#include "automation/convert.h"
#include "automation/registry.h"
#include "forms/common_dialog.h"
#include "report_test_support.h"
#include "reports/errors.h"
#include "reports/output.h"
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

class ViewerTest : public reportstest::DrivenTest {
protected:
    void SetUp() override {
        DrivenTest::SetUp();
        setenv("LUMARCK_PRINT_DIR", (dir_ / "impressoes").c_str(), 1);
        reportstest::writeFile(dir_ / "PeltaEqtProd.rpt", kLabels);
        report_ = am::call(am::createObject(reports::kRuntimeProgId10), "OpenReport",
                           (dir_ / "PeltaEqtProd.rpt").string())
                      .asObject();
        recordset_ = labels(5);
        ObjectRef tables = am::get(am::get(report_, "Database").asObject(), "Tables").asObject();
        am::call(am::call(tables, "Item", 1).asObject(), "SetPrivateData", int32_t{3}, Variant(recordset_));
        viewer_ = am::createObject(reports::kViewerProgId10);
        control_ = std::dynamic_pointer_cast<reports::ReportViewerControl>(viewer_);
        window_ = std::make_unique<QWidget>();
        window_->resize(800, 600);
        control_->widget().setParent(window_.get());
    }
    void TearDown() override { unsetenv("LUMARCK_PRINT_DIR"); }

    void show() {
        am::set(viewer_, "ReportSource", report_);
        am::call(viewer_, "ViewReport");
        am::call(viewer_, "Refresh");
    }

    QToolButton* button(const char* name) { return control_->widget().findChild<QToolButton*>(name); }

    int printouts() const {
        auto folder = dir_ / "impressoes";
        if (!std::filesystem::exists(folder)) return 0;
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }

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
    EXPECT_FALSE(button("cmdNext")->isEnabled());
    button("cmdPrevious")->click();
    EXPECT_EQ(control_->viewer().currentPage(), 4);
}

TEST_F(ViewerTest, ZoomSetsTheScaleOfThePage) {
    show();
    am::call(viewer_, "Zoom", int16_t{100});
    const QImage& actual = control_->viewer().pageImage(0);
    EXPECT_EQ(actual.width(),
              static_cast<int>(std::lround(5669 / 15.0 * control_->widget().devicePixelRatioF())));
    am::call(viewer_, "Zoom", int16_t{200});
    EXPECT_NEAR(control_->viewer().scale(), 2.0 / 15 * control_->widget().devicePixelRatioF(), 1e-9);
    am::call(viewer_, "Zoom", int16_t{reports::kZoomPageWidth});
    double pageWidth = control_->viewer().scale();
    am::call(viewer_, "Zoom", int16_t{reports::kZoomWholePage});
    double wholePage = control_->viewer().scale();
    EXPECT_GT(pageWidth, 0);
    EXPECT_LE(wholePage, pageWidth);
}

TEST_F(ViewerTest, APageImageShowsTheLabel) {
    show();
    am::call(viewer_, "Zoom", int16_t{100});
    const QImage& image = control_->viewer().pageImage(0);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 200);                                 // the box and the text
    EXPECT_LT(dark, image.width() * image.height() / 4);  // on a white label
}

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
    driver().queueActions("PrintDialog", {forms::WindowAction::click("cmdOk")});
    button("cmdPrint")->click();
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(printouts(), 1);
}

TEST_F(ViewerTest, TheExportButtonSavesWhereTheDialogSays) {
    show();
    auto file = dir_ / "etiquetas.pdf";
    driver().queueActions(
        forms::kCommonDialogWindow,
        {forms::WindowAction::setText("FileName", file.string()), forms::WindowAction::click("Save")});
    button("cmdExport")->click();
    EXPECT_EQ(reportstest::pdfPages(file), 5);
    EXPECT_NE(reportstest::pdfText(file, 5).find("Porta lacada 5"), std::string::npos);
}

TEST_F(ViewerTest, ViewingIsReportedAsAScreenRendering) {
    std::vector<reports::RenderRecord> seen;
    auto connection = reports::observeRenders([&](const reports::RenderRecord& r) { seen.push_back(r); });
    am::set(viewer_, "ReportSource", report_);
    am::call(viewer_, "ViewReport");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].destination, "screen");
    EXPECT_EQ(seen[0].rows, 5u);
    EXPECT_EQ(seen[0].pages, 5);
}

TEST_F(ViewerTest, OnlyReportsOfTheRuntimeCanBeShown) {
    try {
        am::set(viewer_, "ReportSource", am::createObject(reports::kRuntimeProgId10));
        FAIL() << "an application became a report source";
    } catch (const am::ComError& e) {
        EXPECT_EQ(e.number(), am::errTypeMismatch);
    }
    EXPECT_THROW(am::call(viewer_, "ViewReport"), am::ComError);
}

TEST_F(ViewerTest, GeometryAndVisibilityAreInTwips) {
    am::call(viewer_, "Move", int32_t{0}, int32_t{150}, int32_t{6000}, int32_t{4500});
    EXPECT_EQ(control_->widget().geometry(), QRect(0, 10, 400, 300));
    am::let(viewer_, "Visible", false);
    EXPECT_FALSE(control_->widget().isVisibleTo(window_.get()));
    am::let(viewer_, "Visible", true);
    EXPECT_TRUE(control_->widget().isVisibleTo(window_.get()));
    EXPECT_TRUE(am::CBool(am::get(viewer_, "Visible")));
}

}  // namespace
