/*
 * Makes the report viewer a control that scripts drive by member name, through a table that maps
 * names to methods. A script assigns ReportSource and calls ViewReport, which lays the report out
 * lazily and hands the layout to the widget; callbacks set in the constructor bring button clicks,
 * completion and failures back here. The widget may be destroyed with its form while the control
 * lives on, so viewer_ is checked before use. Printing and exporting first complete what is on
 * screen.
 */
#include <QWidget>

#include "automation/convert.h"
#include "automation/paths.h"
#include "exports.h"
#include "forms/common_dialog.h"
#include "forms/msgbox.h"
#include "forms/twips.h"
#include "reports/errors.h"
#include "reports/output.h"
#include "reports/runtime.h"
#include "reports/viewer.h"

namespace reports {

using automation::Args;
using automation::MemberTable;
using automation::Variant;

namespace {

// Keeps IsBusy true while ViewReport or Refresh reads the report and lays out its first page.
class BusyScope {
public:
    // The destructor clears the flag, so a report that fails to open does not leave the control
    // busy.
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
};

// Raises a button event; the handlers answer through UseDefault whether the viewer acts itself.
bool raiseButtonEvent(automation::Object& source, std::string_view event) {
    // The argument starts as True and a handler may change it, so with no handler the viewer acts
    // by itself.
    Args args{Variant(true)};
    source.events().raise(event, args);
    return automation::CBool(args[0]);
}

// A toolbar button's failure is told to the user; it must not unwind through the event loop.
void reportFailure(const automation::ComError& e, std::string_view title) {
    forms::MsgBox("Erro " + std::to_string(e.number()) + "\r\n(" + e.description() + ")",
                  forms::vbExclamation, title);
}

}  // namespace

// The viewer starts without a parent, and the control owns it until a form takes it. The callbacks
// capture this, so the destructor must clear them on a viewer that outlives the control.
ReportViewerControl::ReportViewerControl() : viewer_(new ReportViewer) {
    viewer_->onPrint = [this] {
        try {
            printButtonClicked();
        } catch (const automation::ComError& e) {
            reportFailure(e, "Imprimir");
        }
    };
    viewer_->onExport = [this] {
        try {
            exportButtonClicked();
        } catch (const automation::ComError& e) {
            reportFailure(e, "Exportar");
        }
    };
    // What the screen showed is known once its pages are all laid out.
    viewer_->onLaidOut = [this] {
        // Runs once per report shown, also when printing or exporting forces the remaining pages;
        // a screen rendering has no output path, hence the empty text.
        if (const Layout* shown = viewer_ ? viewer_->report() : nullptr) recordRender(*shown, "screen", "");
    };
    viewer_->onFailure = [this](const automation::ComError& e) {
        // The shown report's title heads the message; with nothing shown the title is empty.
        const Layout* shown = viewer_ ? viewer_->report() : nullptr;
        reportFailure(e, shown ? shown->report().title : std::string());
    };
}

ReportViewerControl::~ReportViewerControl() {
    // Null when the window has already destroyed the viewer; nothing is left to release or detach.
    if (!viewer_) return;
    // A viewer placed on a form belongs to the form's window; laying out in the background or
    // clicked, it no longer calls this control.
    if (!viewer_->parent()) {
        delete viewer_.data();
        return;
    }
    viewer_->onPrint = nullptr;
    viewer_->onExport = nullptr;
    viewer_->onLaidOut = nullptr;
    viewer_->onFailure = nullptr;
}

const MemberTable<ReportViewerControl>& ReportViewerControl::members() {
    // Built on the first call and shared by all controls, so the entries take the control as self
    // and hold no state of their own.
    static const MemberTable<ReportViewerControl> table = [] {
        using C = ReportViewerControl;
        MemberTable<C> t;
        t.get("ReportSource", &C::reportSource);
        // The assigned value is the last argument. Set and Let share this code, so a script may
        // assign the report with or without Set.
        auto source = [](C& self, Args& args) {
            if (args.empty()) automation::raiseWrongArguments("ReportSource");
            self.setReportSource(args.back());
            return Variant();
        };
        t.raw("ReportSource", automation::CallKind::Set, source);
        t.raw("ReportSource", automation::CallKind::Let, source);
        t.method("ViewReport", &C::viewReport);
        t.method("Refresh", &C::refresh);
        t.get("IsBusy", &C::isBusy);
        t.method("Zoom", &C::zoom);
        t.property("EnablePrintButton", &C::enablePrintButton, &C::setEnablePrintButton);
        t.property("EnableExportButton", &C::enableExportButton, &C::setEnableExportButton);
        t.property("Visible", &C::visible, &C::setVisible);
        // Takes exactly the first four arguments, in twips; fewer raise an error before the viewer
        // is touched.
        t.method("Move", [](C& self, Args& args) {
            if (args.size() < 4) automation::raiseWrongArguments("Move");
            self.move(automation::CLng(args[0]), automation::CLng(args[1]), automation::CLng(args[2]),
                      automation::CLng(args[3]));
            return Variant();
        });
        t.method("PrintOut", &C::printReport);
        t.method("Export", &C::exportReport);
        // The page methods rely on showPage() to bring numbers into range, so NextPage on the last
        // page stays there. Unlike the toolbar buttons, they let errors reach the calling script.
        t.method("FirstPage", [](C& self, Args&) {
            self.viewer().showPage(1);
            return Variant();
        });
        t.method("LastPage", [](C& self, Args&) {
            self.viewer().showPage(self.viewer().pageCount());
            return Variant();
        });
        t.method("NextPage", [](C& self, Args&) {
            self.viewer().showPage(self.viewer().currentPage() + 1);
            return Variant();
        });
        t.method("PreviousPage", [](C& self, Args&) {
            self.viewer().showPage(self.viewer().currentPage() - 1);
            return Variant();
        });
        t.method("GoToPage", [](C& self, Args& args) {
            if (args.empty()) automation::raiseWrongArguments("GoToPage");
            self.viewer().showPage(automation::CInt(args[0]));
            return Variant();
        });
        t.get("Page", [](C& self, Args&) { return Variant(int32_t{self.viewer().currentPage()}); });
        // Reading Pages lays out the rest of the report, so the answer is the final count and may
        // take a while.
        t.get("Pages", [](C& self, Args&) { return Variant(int32_t{self.viewer().pageCount()}); });
        return t;
    }();
    return table;
}

// The way to the widget for members that cannot work without it: a closed window becomes an error
// the script can handle. Members that can answer without a window test viewer_ themselves.
ReportViewer& ReportViewerControl::viewer() {
    if (!viewer_)
        automation::raise(automation::errObjectNotSet, "The viewer's window is closed", errorSource);
    return *viewer_;
}

// Only remembers the report; the screen changes at the next ViewReport or Refresh. Nothing or
// Empty clears the source, and a refused value leaves the earlier one in place.
void ReportViewerControl::setReportSource(const Variant& report) {
    if (report.isNothing() || report.isEmpty()) {
        report_.reset();
        return;
    }
    // The cast gives null for an object of another class, which is then refused together with
    // plain values and subreports.
    auto typed = report.isObject() ? std::dynamic_pointer_cast<Report>(report.asObject()) : nullptr;
    if (!typed || typed->isSubreport())
        automation::raise(automation::errTypeMismatch,
                          "The viewer shows reports opened by the report runtime", errorSource);
    report_ = std::move(typed);
}

Variant ReportViewerControl::reportSource() const { return report_ ? Variant(report_) : Variant::nothing(); }

void ReportViewerControl::lay() {
    if (!report_)
        automation::raise(automation::errObjectNotSet, "The viewer has no report to show", errorSource);
    // Declared outside the block so that it outlives BusyScope. If layoutLazily() raises,
    // showReport() is not reached and the earlier report stays on screen.
    std::shared_ptr<const Layout> layout;
    {
        BusyScope busy(busy_);
        layout = report_->layoutLazily();
    }
    viewer().showReport(layout);
}

// Busy until the first page is laid out and shown: a caller that waits on it (the preview form)
// shows its window then, and the other pages follow while the window is open.
bool ReportViewerControl::isBusy() const { return busy_; }

// What the screen shows is laid out whole before anything else is made of the report.
void ReportViewerControl::finishShown() {
    // pageCount() is called for its effect, laying out the remaining pages; the number is dropped.
    // With no window or no report shown there is nothing to do.
    if (viewer_ && viewer_->report()) viewer_->pageCount();
}

void ReportViewerControl::viewReport() { lay(); }

void ReportViewerControl::refresh() {
    // Read before lay(), because showing a layout goes back to page 1. If page 7 was shown and the
    // new layout has 4 pages, page 4 appears.
    int page = viewer().currentPage();
    lay();
    viewer().showPage(page);
}

void ReportViewerControl::zoom(int16_t level) { viewer().setZoom(level); }

// With the window closed the getters answer False, while the setters raise an error.
bool ReportViewerControl::enablePrintButton() const { return viewer_ && viewer_->printEnabled(); }
void ReportViewerControl::setEnablePrintButton(bool enabled) { viewer().setPrintEnabled(enabled); }
bool ReportViewerControl::enableExportButton() const { return viewer_ && viewer_->exportEnabled(); }
void ReportViewerControl::setEnableExportButton(bool enabled) { viewer().setExportEnabled(enabled); }

bool ReportViewerControl::visible() const { return visible_; }

void ReportViewerControl::setVisible(bool visible) {
    // Kept even when it cannot be applied yet. Showing a widget that has no parent would open it
    // as a window of its own.
    visible_ = visible;
    // Until a form takes it, the viewer has no window to show in.
    if (viewer_ && viewer_->parentWidget()) viewer_->setVisible(visible);
}

void ReportViewerControl::move(int32_t left, int32_t top, int32_t width, int32_t height) {
    viewer().setGeometry(forms::twipsToPixels(left), forms::twipsToPixels(top), forms::twipsToPixels(width),
                         forms::twipsToPixels(height));
}

// Prints the assigned report, which need not be on screen: before ViewReport, finishShown() does
// nothing and printing goes ahead.
void ReportViewerControl::printReport() {
    if (!report_)
        automation::raise(automation::errObjectNotSet, "The viewer has no report to print", errorSource);
    finishShown();
    report_->printOut(true);
}

// Exports the layout on screen, not the assigned source, so a report assigned since the last
// ViewReport is not what gets written.
void ReportViewerControl::exportReport() {
    const Layout* shown = viewer().report();
    if (!shown)
        automation::raise(automation::errObjectNotSet, "The viewer has no report to export", errorSource);
    finishShown();
    forms::CommonDialog dialog;
    dialog.filter = "Ficheiro PDF (*.pdf)|*.pdf|Ficheiro Excel (*.xls)|*.xls";
    dialog.flags = forms::cdlOFNHideReadOnly | forms::cdlOFNOverwritePrompt;
    // Cancelling ends here, with nothing written or recorded.
    if (!dialog.showSave()) return;
    auto file = automation::nativePath(dialog.fileName);
    // Case does not matter, so "Mapa.PDF" is a PDF; another extension, or none, gives a workbook.
    bool pdf = automation::toLowerText(file.extension().string()) == ".pdf";
    if (pdf)
        writePdf(*shown, file);
    else
        writeWorkbook(*shown, file);
    // Comes after the writing, so an export that raises an error is not recorded.
    recordRender(*shown, pdf ? "pdf" : "excel", file.string());
}

// The script's handler is asked first and can suppress the built-in printing. Calling PrintOut
// goes straight to printReport() and raises no event.
void ReportViewerControl::printButtonClicked() {
    if (raiseButtonEvent(*this, "PrintClick")) printReport();
}

void ReportViewerControl::exportButtonClicked() {
    if (raiseButtonEvent(*this, "ExportClick")) exportReport();
}

}  // namespace reports
