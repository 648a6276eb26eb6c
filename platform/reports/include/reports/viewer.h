#pragma once
// The report viewer: a widget that shows a report page by page, laying out and painting a page
// only when it is shown (the pages after it are laid out in the background of the event loop),
// and the late-bound control a form hosts it through.
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "automation/com_error.h"
#include "automation/object.h"
#include "reports/layout.h"

class QComboBox;
class QLabel;
class QTimer;
class QScrollArea;
class QToolButton;

namespace reports {

class Report;
class PageView;

// Zoom levels as the control takes them; anything else is a percentage.
inline constexpr int kZoomPageWidth = 1;
inline constexpr int kZoomWholePage = 2;

inline constexpr const char* kViewerProgId10 =
    "CrystalActiveXReportViewerLib10Ctl.CrystalActiveXReportViewer";
inline constexpr const char* kViewerProgId85 = "CRVIEWERLibCtl.CRViewer";
inline constexpr const char* kViewerClsid10 = "{6C1B1E4E-3F0A-4D37-9B0C-5A2D8E41F711}";
inline constexpr const char* kViewerClsid85 = "{6C1B1E4E-3F0A-4D37-9B0C-5A2D8E41F086}";

class ReportViewer : public QWidget {
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // Shows the first page at once; the others are laid out as they are asked for or, a
    // slice at a time, whenever the event loop is idle.
    void showReport(std::shared_ptr<const Layout> layout);
    void clearReport();
    const Layout* report() const { return layout_.get(); }
    // Whether pages are still being laid out.
    bool laying() const { return layout_ && !layout_->complete(); }

    int pageCount();  // all of them: the pages not laid out yet are laid out first
    int currentPage() const { return page_ + 1; }  // from 1
    void showPage(int number);                     // clamped to the pages there are

    void setZoom(int level);
    int zoom() const { return zoom_; }
    // Device pixels per twip at the current zoom and size.
    double scale() const;

    void setPrintEnabled(bool enabled);
    void setExportEnabled(bool enabled);
    bool printEnabled() const;
    bool exportEnabled() const;

    // The page as shown at the current zoom; painted once, then kept while it is near.
    const QImage& pageImage(int index);

    std::function<void()> onPrint;
    std::function<void()> onExport;
    // Once a report's pages are all laid out.
    std::function<void()> onLaidOut;
    // When the rows cannot be read to their end (the pages show those read) or a button fails.
    std::function<void(const automation::ComError&)> onFailure;

protected:
    // The page follows the size of the area it is shown in.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void updateControls();
    void invalidate();
    void layOutSlice();
    void noteProgress();
    void guarded(const std::function<void()>& action);

    std::shared_ptr<const Layout> layout_;
    bool laidOutTold_ = false;
    QTimer* background_ = nullptr;
    int page_ = 0;
    int zoom_ = kZoomPageWidth;
    std::map<int, QImage> cache_;
    double cachedScale_ = 0;
    QScrollArea* scroll_ = nullptr;
    PageView* view_ = nullptr;
    QToolButton* print_ = nullptr;
    QToolButton* export_ = nullptr;
    QToolButton* first_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* last_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
};

// The viewer control the preview form hosts: ReportSource, ViewReport, Refresh, IsBusy, Zoom,
// EnablePrintButton, EnableExportButton, Visible and Move (in twips); PrintOut and Export, its own
// print command (with the print dialog) and export (with the save dialog); FirstPage,
// PreviousPage, NextPage, LastPage, GoToPage(n), Page and Pages. Its toolbar buttons raise the
// events PrintClick and ExportClick with one by-reference argument, UseDefault, true when raised:
// left true, the viewer prints or exports by itself.
class ReportViewerControl : public automation::Dispatchable<ReportViewerControl> {
public:
    ReportViewerControl();
    ~ReportViewerControl() override;
    static const automation::MemberTable<ReportViewerControl>& members();
    std::string typeName() const override { return "ReportViewer"; }

    ReportViewer& viewer();
    QWidget& widget() { return viewer(); }

    void setReportSource(const automation::Variant& report);
    automation::Variant reportSource() const;
    void viewReport();
    void refresh();
    bool isBusy() const;
    void zoom(int16_t level);

    bool enablePrintButton() const;
    void setEnablePrintButton(bool enabled);
    bool enableExportButton() const;
    void setEnableExportButton(bool enabled);

    bool visible() const;
    void setVisible(bool visible);
    void move(int32_t left, int32_t top, int32_t width, int32_t height);

    // The viewer's own print and export commands.
    void printReport();
    void exportReport();
    void printButtonClicked();
    void exportButtonClicked();

private:
    void lay();
    void finishShown();

    QPointer<ReportViewer> viewer_;
    std::shared_ptr<Report> report_;
    bool busy_ = false;
    bool visible_ = true;
};

}  // namespace reports
