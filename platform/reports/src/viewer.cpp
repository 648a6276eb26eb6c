/*
 * Shows a laid-out report one page at a time in a scroll area under a toolbar, and paints a page
 * only when it is asked for. showReport() takes the layout and does its first steps at once; a
 * zero-interval timer then works through the rest in short slices between the window's events.
 * Toolbar clicks reach showPage(), which moves page_ and asks for a repaint, and the page widget
 * fetches its image from pageImage(), which keeps a cache keyed by page index. Code that advances
 * the layout calls noteProgress() afterwards, which refreshes the controls and tells the owner
 * once when the layout is complete.
 */
#include "reports/viewer.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "reports/painter.h"

namespace reports {

namespace {

constexpr int kGutter = 12;  // pixels around the page
// A cached image is kept while its page is fewer than this many from the one shown: with index 9
// on screen, 7 to 11 stay.
constexpr int kCachedPages = 3;
// Laid out with the first page: a short report is whole before it is shown, a long one costs
// the same to show however long it is.
constexpr int kFirstSteps = 128;
// A background slice lays out bands in steps of this many until its time is up.
constexpr int kSliceSteps = 32;
constexpr int kSliceMilliseconds = 8;

struct ZoomChoice {
    int level;
    const char* caption;
};

const ZoomChoice zoomChoices[] = {
    {kZoomPageWidth, "Largura da página"},
    {kZoomWholePage, "Página inteira"},
    {50, "50%"},
    {75, "75%"},
    {100, "100%"},
    {150, "150%"},
    {200, "200%"},
};

QToolButton* toolButton(QWidget* parent, const char* name, const char* caption, const char* tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QString::fromUtf8(caption));
    button->setToolTip(QString::fromUtf8(tip));
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// The page itself, centred in the scroll area on a grey ground.
class PageView : public QWidget {
public:
    explicit PageView(ReportViewer& viewer) : viewer_(viewer) { setAutoFillBackground(false); }

    // Takes logical pixels and adds the gutter on both sides: a page of 794 by 1123 makes a widget
    // of 818 by 1147.
    void fit(QSize page) {
        page_ = page;
        setFixedSize(page.width() + 2 * kGutter, page.height() + 2 * kGutter);
        update();
    }

protected:
    // The image is rendered in device pixels while target is in logical ones, so drawImage() fits
    // it back and text stays sharp on a high-density screen. Without a report only the grey ground
    // is drawn; pageImage() needs a layout.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        if (!viewer_.report()) return;
        const QImage& image = viewer_.pageImage(viewer_.currentPage() - 1);
        QRect target(kGutter, kGutter, page_.width(), page_.height());
        p.fillRect(target.translated(3, 3), QColor(0x50, 0x50, 0x50));
        p.drawImage(target, image);
    }

private:
    ReportViewer& viewer_;
    QSize page_;
};

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout must already be set, because buildToolbar() adds its bar to it, and the bar must
    // go in before the scroll area to stand on top.
    buildToolbar();
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("scrPagina");
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    // A scroll bar that came and went would change the width a page is fitted to, and again.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_ = new PageView(*this);
    scroll_->setWidget(view_);
    scroll_->viewport()->installEventFilter(this);
    layout->addWidget(scroll_, 1);
    background_ = new QTimer(this);
    // A zero interval fires whenever the event loop has nothing waiting, so the layout goes on
    // between clicks and paints.
    background_->setInterval(0);
    connect(background_, &QTimer::timeout, this, [this] { layOutSlice(); });
    updateControls();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::buildToolbar() {
    auto* bar = new QWidget(this);
    bar->setObjectName("barVisualizador");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    print_ = toolButton(bar, "cmdPrint", "Imprimir", "Imprimir o mapa");
    export_ = toolButton(bar, "cmdExport", "Exportar", "Exportar o mapa");
    first_ = toolButton(bar, "cmdFirst", "|<", "Primeira página");
    previous_ = toolButton(bar, "cmdPrevious", "<", "Página anterior");
    next_ = toolButton(bar, "cmdNext", ">", "Página seguinte");
    last_ = toolButton(bar, "cmdLast", ">|", "Última página");
    pageLabel_ = new QLabel(bar);
    pageLabel_->setObjectName("lblPagina");
    zoomBox_ = new QComboBox(bar);
    zoomBox_->setObjectName("cboZoom");
    for (const ZoomChoice& z : zoomChoices) zoomBox_->addItem(QString::fromUtf8(z.caption), z.level);
    for (QWidget* w :
         std::initializer_list<QWidget*>{print_, export_, first_, previous_, pageLabel_, next_, last_})
        row->addWidget(w);
    row->addStretch(1);
    row->addWidget(zoomBox_);
    static_cast<QVBoxLayout*>(QWidget::layout())->addWidget(bar);

    connect(print_, &QToolButton::clicked, this, [this] {
        if (onPrint) onPrint();
    });
    connect(export_, &QToolButton::clicked, this, [this] {
        if (onExport) onExport();
    });
    connect(first_, &QToolButton::clicked, this, [this] { guarded([this] { showPage(1); }); });
    connect(previous_, &QToolButton::clicked, this,
            [this] { guarded([this] { showPage(currentPage() - 1); }); });
    connect(next_, &QToolButton::clicked, this, [this] { guarded([this] { showPage(currentPage() + 1); }); });
    connect(last_, &QToolButton::clicked, this, [this] { guarded([this] { showPage(pageCount()); }); });
    // activated comes only from the user's choice, so the setCurrentIndex() in setZoom() does not
    // lead back here.
    connect(zoomBox_, &QComboBox::activated, this,
            [this](int index) { setZoom(zoomBox_->itemData(index).toInt()); });
}

void ReportViewer::showReport(std::shared_ptr<const Layout> layout) {
    layout_ = std::move(layout);
    page_ = 0;
    // Cleared before noteProgress(), or a second report would count as already announced and
    // onLaidOut would not run for it.
    laidOutTold_ = false;
    layout_->advance(kFirstSteps);
    invalidate();
    noteProgress();
    // A report completed by the first steps needs no timer; noteProgress() has then also stopped
    // one still running for the report before it.
    if (!layout_->complete()) background_->start();
}

void ReportViewer::clearReport() {
    background_->stop();
    layout_.reset();
    page_ = 0;
    invalidate();
}

// Asking the layout for its count lays out whatever remains, so this can take long on a big report
// and can end in onLaidOut.
int ReportViewer::pageCount() {
    if (!layout_) return 0;
    int count = layout_->pageCount();
    noteProgress();
    return count;
}

// Numbers count from 1 and are brought into range, not refused: in a complete report of 10 pages,
// 99 shows page 10 and 0 shows page 1.
void ReportViewer::showPage(int number) {
    if (!layout_) return;
    layout_->page(std::max(number, 1) - 1);  // lays out up to it
    noteProgress();
    int available = layout_->complete() ? layout_->pageCount() : layout_->pagesLaidOut();
    // std::clamp needs an upper bound no lower than its lower one, hence the 1 when no page is
    // laid out yet.
    int page = std::clamp(number, 1, std::max(available, 1)) - 1;
    if (page == page_) return;
    page_ = page;
    // Pages far from the one shown are let go, so memory stays flat however many there are.
    for (auto it = cache_.begin(); it != cache_.end();)
        it = std::abs(it->first - page_) >= kCachedPages ? cache_.erase(it) : std::next(it);
    updateControls();
    view_->update();
    scroll_->verticalScrollBar()->setValue(0);
}

// One timer tick. The clock is read only after a batch, so a tick makes progress however slow the
// batch is, and the last batch may run past the limit.
void ReportViewer::layOutSlice() {
    if (!layout_ || layout_->complete()) return noteProgress();
    QElapsedTimer clock;
    clock.start();
    try {
        while (!layout_->advance(kSliceSteps) && clock.elapsed() < kSliceMilliseconds) {
        }
    } catch (const automation::ComError& e) {
        // The rows read so far are shown: the pages stay usable and the user is told.
        if (const auto& feed = layout_->report().feed) feed->cutOff();
        layout_->finish();
        // Comes before onFailure, so the controls already follow the shortened layout when the
        // user is told.
        noteProgress();
        if (onFailure) onFailure(e);
        return;
    }
    noteProgress();
}

// The page-number box follows the pages laid out; once they all are, a page that shows their
// number is painted again with it.
void ReportViewer::noteProgress() {
    updateControls();
    if (!layout_ || laidOutTold_ || !layout_->complete()) return;
    // Set before onLaidOut runs: a handler that leads back here, for instance through pageCount(),
    // then stops at the check above.
    laidOutTold_ = true;
    background_->stop();
    if (layout_->showsPageCount()) {
        cache_.clear();
        view_->update();
    }
    if (onLaidOut) onLaidOut();
}

// A button's failure must not unwind through the event loop.
void ReportViewer::guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const automation::ComError& e) {
        if (onFailure) onFailure(e);
    }
}

void ReportViewer::setZoom(int level) {
    // The two fitted levels pass as they are; others are held to 10 to 400 percent, so 5 becomes
    // 10. A level that is not in the box, such as 125, applies without moving its selection.
    zoom_ = level == kZoomPageWidth || level == kZoomWholePage ? level : std::clamp(level, 10, 400);
    if (int i = zoomBox_->findData(zoom_); i >= 0) zoomBox_->setCurrentIndex(i);
    invalidate();
}

// Gives device pixels per twip. At 100% a pixel is 15 twips, so an A4 width of 11906 twips takes
// 794 pixels, or 1587 at a device ratio of 2. Fitted to the width of a viewport 924 pixels wide,
// the gutters leave 900, and 900 / 11906 is about 0.076.
double ReportViewer::scale() const {
    if (!layout_) return 1.0 / 15;
    const PageSetup& page = layout_->report().page;
    QSize room = scroll_->viewport()->size() - QSize(2 * kGutter, 2 * kGutter);
    double width = page.width(), height = page.height();
    double ratio = devicePixelRatioF();
    switch (zoom_) {
        case kZoomPageWidth:
            // A viewport narrower than its gutters leaves negative room; the floor keeps the scale
            // positive.
            return std::max(0.01, room.width() / width) * ratio;
        case kZoomWholePage:
            return std::max(0.01, std::min(room.width() / width, room.height() / height)) * ratio;
        default:
            return zoom_ / 100.0 / 15.0 * ratio;
    }
}

// Needs a layout. The reference holds only while the entry stays in cache_, so use it before
// anything that changes page, zoom or report. Comparing the scale also catches a move to a screen
// with another device ratio.
const QImage& ReportViewer::pageImage(int index) {
    double s = scale();
    if (s != cachedScale_) {
        cache_.clear();
        cachedScale_ = s;
    }
    auto it = cache_.find(index);
    if (it != cache_.end()) return it->second;
    const PageSetup& page = layout_->report().page;
    // An image with a zero side is null and cannot be painted on, so each side is at least one
    // pixel.
    QImage image(std::max(1, static_cast<int>(std::lround(page.width() * s))),
                 std::max(1, static_cast<int>(std::lround(page.height() * s))), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(s, s);
    paintPage(painter, *layout_, index);
    // The painter must let go of the image before it moves into the cache.
    painter.end();
    return cache_.emplace(index, std::move(image)).first->second;
}

void ReportViewer::setPrintEnabled(bool enabled) {
    print_->setVisible(enabled);
    print_->setEnabled(enabled);
}

void ReportViewer::setExportEnabled(bool enabled) {
    export_->setVisible(enabled);
    export_->setEnabled(enabled);
}

// Asks isEnabled() because isVisible() is false for as long as the window itself is not shown.
bool ReportViewer::printEnabled() const { return print_->isEnabled(); }
bool ReportViewer::exportEnabled() const { return export_->isEnabled(); }

bool ReportViewer::eventFilter(QObject* watched, QEvent* event) {
    bool fitted = zoom_ == kZoomPageWidth || zoom_ == kZoomWholePage;
    // Fixed percentages do not depend on the viewport, so only the fitted zooms are worked out
    // again. The event still goes on to its receiver.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize && fitted) invalidate();
    return QWidget::eventFilter(watched, event);
}

// For a change of report, zoom or room: drops the images and resizes the page widget. The scale is
// divided by the device ratio because widgets are measured in logical pixels.
void ReportViewer::invalidate() {
    cache_.clear();
    cachedScale_ = 0;
    if (layout_) {
        const PageSetup& page = layout_->report().page;
        double s = scale() / devicePixelRatioF();
        view_->fit(QSize(static_cast<int>(std::lround(page.width() * s)),
                         static_cast<int>(std::lround(page.height() * s))));
    } else {
        view_->fit(QSize(0, 0));
    }
    updateControls();
}

// Until the pages are all laid out their number is not known: "1 de ?".
void ReportViewer::updateControls() {
    bool known = !laying();
    int count = !layout_ ? 0 : known ? layout_->pageCount() : layout_->pagesLaidOut();
    bool any = layout_ != nullptr;
    // While pages are still being laid out, the last one so far keeps its next button: on page 3
    // of 3 laid out, a fourth may follow.
    bool more = any && (page_ + 1 < count || !known);
    first_->setEnabled(any && page_ > 0);
    previous_->setEnabled(any && page_ > 0);
    next_->setEnabled(more);
    last_->setEnabled(more);
    QString total = known ? QString::number(count) : QStringLiteral("?");
    pageLabel_->setText(any ? QString("%1 de %2").arg(page_ + 1).arg(total) : QString());
}

}  // namespace reports
