/*
 * Sends a laid-out report to a PDF file or a printer, and tells registered observers about
 * renders. Both outputs first make a list of zero-based page indices, and paintPages() draws
 * exactly that list, so ranges and copies are settled before any drawing. Printing goes to
 * numbered PDF files when an environment variable names a folder, and otherwise to a printer. The
 * observers live in one map shared by the whole process, which recordRender() reads when a caller
 * reports a render.
 */
#include "reports/output.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdlib>
#include <map>

#include "automation/convert.h"
#include "automation/save_file.h"
#include "binding.h"
#include "reports/errors.h"
#include "reports/painter.h"

namespace reports {

namespace {

// The map is made on first use, so an observer can be registered even while other static objects
// are still being set up.
std::map<int, RenderObserver>& observers() {
    static std::map<int, RenderObserver> all;
    return all;
}

QPageSize pageSize(const PageSetup& page) {
    static const std::vector<std::pair<PaperSize, QPageSize::PageSizeId>> standard = {
        {PaperSize::A4, QPageSize::A4},       {PaperSize::A3, QPageSize::A3},
        {PaperSize::A5, QPageSize::A5},       {PaperSize::Letter, QPageSize::Letter},
        {PaperSize::Legal, QPageSize::Legal},
    };
    for (const auto& [paper, id] : standard)
        if (paper == page.paper) return QPageSize(id);
    // Paper sizes are in twips, 1440 to the inch, so a width of 7200 becomes 127 mm. ExactMatch
    // keeps Qt from replacing the size with a standard one that is merely close.
    QSizeF millimetres(page.paperWidth * 25.4 / 1440.0, page.paperHeight * 25.4 / 1440.0);
    return QPageSize(millimetres, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// Paints the given pages one after the other on a paged device.
void paintPages(QPagedPaintDevice& device, QPainter& painter, const Layout& layout,
                const std::vector<int>& pages, double dpi) {
    // The device already stands on its first page when painting begins, so newPage() is called
    // only between pages. Calling it before the first would put out a blank sheet.
    bool first = true;
    for (int page : pages) {
        if (!first) device.newPage();
        first = false;
        // beginTwips() multiplies the current scale, so each page starts from the saved state.
        // Without the restore the second page would be scaled twice.
        painter.save();
        beginTwips(painter, dpi);
        paintPage(painter, layout, page);
        painter.restore();
    }
}

[[noreturn]] void cannotWritePdf(const std::filesystem::path& file) {
    fail(errExportFailed, "The PDF file \"" + file.string() + "\" cannot be written");
}

// The document is made in memory and saved whole: a failed export leaves the old file.
void writePdfPages(const Layout& layout, const std::filesystem::path& file, const std::vector<int>& pages) {
    // An output file that cannot be opened is reported before any page is painted.
    automation::SaveFile saved(file);
    if (!saved.error().empty()) cannotWritePdf(file);
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the painter and the writer before the buffer is read, so the
        // document is complete by then.
        QPdfWriter pdf(&document);
        // At 1440 dots per inch one device dot is one twip, and the scale set by beginTwips()
        // comes to 1.
        pdf.setResolution(1440);
        pdf.setPageLayout(pageLayout(layout.report().page));
        pdf.setTitle(QString::fromStdString(layout.report().title));
        pdf.setCreator(QStringLiteral("Lumarck"));
        QPainter painter;
        if (!painter.begin(&pdf)) cannotWritePdf(file);
        paintPages(pdf, painter, layout, pages, pdf.resolution());
        if (!painter.end()) cannotWritePdf(file);
    }
    const QByteArray& bytes = document.data();
    // The commit runs only after a full write; a failure of either ends in the export error.
    if (!saved.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) ||
        !saved.commit())
        cannotWritePdf(file);
}

std::vector<int> allPages(const Layout& layout) {
    std::vector<int> pages;
    for (int i = 0; i < layout.pageCount(); ++i) pages.push_back(i);
    return pages;
}

// A printout in the print folder: the report's name and the first number not taken yet.
std::filesystem::path nextPrintFile(const std::filesystem::path& folder, const Layout& layout) {
    // A report file named sales.rpt gives sales-1.pdf, then sales-2.pdf while the first is still
    // there. A layout without a file name uses the stem report.
    std::string stem = std::filesystem::path(layout.report().file).stem().string();
    if (stem.empty()) stem = "report";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (int n = 1;; ++n) {
        auto candidate = folder / (stem + "-" + std::to_string(n) + ".pdf");
        if (!std::filesystem::exists(candidate)) return candidate;
    }
}

// A name that is empty or not installed falls back to the default printer. The result is null when
// there is no default either, so the caller has to check it.
QPrinterInfo choosePrinter(const std::string& device) {
    if (!device.empty()) {
        QPrinterInfo named = QPrinterInfo::printerInfo(QString::fromStdString(device));
        if (!named.isNull()) return named;
    }
    return QPrinterInfo::defaultPrinter();
}

}  // namespace

// The returned connection holds the id and removes the observer through it. Ids are not reused, so
// ending one connection cannot remove another observer.
automation::Connection observeRenders(RenderObserver observer) {
    static int nextId = 0;
    int id = nextId++;
    observers()[id] = std::move(observer);
    return automation::Connection([id] { observers().erase(id); });
}

void recordRender(const Layout& layout, std::string destination, std::string output) {
    // Leaving early matters here: without an observer the layout is not forced to finish just to
    // be counted.
    if (observers().empty()) return;
    layout.finish();  // its rows are counted once they are all read
    const BoundReport& report = layout.report();
    RenderRecord record{report.file, std::move(destination), std::move(output), report.rows().rowCount(),
                        {},          layout.pageCount()};
    const auto& parameters = report.definition->parameters;
    // The definitions and the bound values run in parallel: parameters[i] describes the values at
    // report.parameters[i], of which there may be several or none.
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        std::vector<std::string> values;
        for (const auto& v : report.parameters[i]) values.push_back(display(v, ""));
        record.parameters.emplace_back(parameters[i].name, std::move(values));
    }
    auto copy = observers();  // an observer may end its own connection
    // An observer removed by an earlier one in this round is still called, because the copy holds
    // it.
    for (auto& [id, observer] : copy) observer(record);
}

// The margins are zero because items are placed from the edge of the paper.
QPageLayout pageLayout(const PageSetup& page) {
    auto orientation =
        page.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(pageSize(page), orientation, QMarginsF(0, 0, 0, 0));
}

void writePdf(const Layout& layout, const std::filesystem::path& file) {
    writePdfPages(layout, file, allPages(layout));
}

// The job counts pages from 1 with the last one included, while the result counts from 0. Pages 2
// to 3 in two copies give 1, 2, 1, 2 collated and 1, 1, 2, 2 otherwise. A last page of 0 or less
// means up to the end, and a first page past the end gives an empty list.
std::vector<int> printedPages(const PrintJob& job, int pageCount) {
    int first = std::max(job.firstPage, 1) - 1;
    int last = job.lastPage <= 0 ? pageCount : std::min(job.lastPage, pageCount);
    int copies = std::max(job.copies, 1);
    std::vector<int> pages;
    if (job.collate) {
        for (int c = 0; c < copies; ++c)
            for (int p = first; p < last; ++p) pages.push_back(p);
    } else {
        for (int p = first; p < last; ++p)
            for (int c = 0; c < copies; ++c) pages.push_back(p);
    }
    return pages;
}

// Answers where the output went: the path of the PDF file, or the name of the printer in use,
// which may differ from the one asked for.
std::string print(const Layout& layout, const PrintJob& job) {
    std::vector<int> pages = printedPages(job, layout.pageCount());
    if (const char* folder = std::getenv("LUMARCK_PRINT_DIR"); folder && *folder) {
        auto file = nextPrintFile(folder, layout);
        writePdfPages(layout, file, pages);
        return file.string();
    }
    QPrinterInfo info = choosePrinter(job.device);
    if (info.isNull()) fail(errPrintFailed, "No printer is installed");
    QPrinter printer(info, QPrinter::HighResolution);
    // Puts the origin at the paper's corner instead of the printable area, in line with the zero
    // margins of pageLayout().
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(layout.report().page));
    printer.setDocName(QString::fromStdString(layout.report().title));
    QPainter painter;
    if (!painter.begin(&printer))
        fail(errPrintFailed, "The printer \"" + info.printerName().toStdString() + "\" cannot be used");
    paintPages(printer, painter, layout, pages, printer.resolution());
    painter.end();
    return info.printerName().toStdString();
}

}  // namespace reports
