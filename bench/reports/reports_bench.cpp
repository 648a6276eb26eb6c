// The report runtime against the work it stands for, on 10,000 production labels:
//  - PDF: the runtime (open, bind a recordset, export) against a raw QPainter loop that draws the
//    same items on the same pages with the same fonts (no shaping), pens and brushes; pages per
//    second for each alone, and both in turns in each iteration of BM_PdfRatio with their ratio
//    (goal: at least 0.95);
//  - the viewer: time to its first page for 1,000 and for 10,000 labels, measured in turn in each
//    iteration, and their ratio (goal: at most 1.2, the first page does not wait for the others);
//    the process's peak memory once every page of the 10,000 has been shown (goal: under 300 MB).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPdfWriter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ado/recordset.h"
#include "automation/convert.h"
#include "automation/registry.h"
#include "reports/output.h"
#include "reports/painter.h"
#include "reports/runtime.h"
#include "reports/viewer.h"

namespace {

using automation::ObjectRef;
using automation::Variant;
namespace am = automation;

constexpr int kLabels = 10000;

// A production label for a 203 dpi label printer: 100 x 50 mm, one label a page.
const char* const kDefinition = R"json({
  "title": "Etiquetas de Produção",
  "page": {"paper": "custom", "width": 5669, "height": 2835,
           "margins": {"top": 85, "bottom": 85, "left": 85, "right": 85},
           "labels": {"width": 5499, "height": 2665}},
  "printer": {"driver": "TEC", "device": "TEC B-SA4T (203 DPI)", "port": "USB001"},
  "font": {"family": "DejaVu Sans", "size": 8},
  "tables": [{"name": "RegistoEtiquetaProducao"}],
  "bands": {"detail": {"height": 2665, "items": [
    {"type": "box", "width": 5499, "height": 2665, "thickness": 20},
    {"type": "field", "field": "CLINOME", "x": 90, "y": 60, "width": 4000, "height": 300, "font": {"size": 10, "bold": true}},
    {"type": "field", "field": "NUMDOC", "format": "00000", "x": 4200, "y": 60, "width": 1200, "height": 300, "align": "right",
     "font": {"size": 10, "bold": true}},
    {"type": "line", "x": 0, "y": 400, "width": 5499, "height": 0, "thickness": 15},
    {"type": "field", "field": "ARTCOD", "x": 90, "y": 470, "width": 1800, "height": 280, "font": {"bold": true}},
    {"type": "field", "field": "ARTNOME", "x": 1950, "y": 470, "width": 3450, "height": 280},
    {"type": "text", "text": "Coleção", "x": 90, "y": 800, "width": 900, "height": 240, "font": {"size": 7}},
    {"type": "field", "field": "COLECCAO", "x": 1000, "y": 800, "width": 1800, "height": 240},
    {"type": "text", "text": "Acabamento", "x": 2850, "y": 800, "width": 1000, "height": 240, "font": {"size": 7}},
    {"type": "field", "field": "ACABAMENTO", "x": 3900, "y": 800, "width": 1500, "height": 240},
    {"type": "field", "field": "OBSERVPT", "x": 90, "y": 1100, "width": 5300, "height": 700},
    {"type": "line", "x": 0, "y": 1900, "width": 5499, "height": 0, "thickness": 15},
    {"type": "text", "text": "Contramarca", "x": 90, "y": 1970, "width": 1100, "height": 240, "font": {"size": 7}},
    {"type": "field", "field": "CONTRAMARCA", "x": 1200, "y": 1970, "width": 2400, "height": 240},
    {"type": "field", "field": "DTPRODUCAO", "x": 3700, "y": 1970, "width": 1700, "height": 240, "align": "right"},
    {"type": "field", "field": "CLICODIGO", "x": 90, "y": 2300, "width": 1500, "height": 240, "font": {"size": 7}},
    {"type": "field", "field": "ID", "x": 4400, "y": 2300, "width": 1000, "height": 240, "align": "right", "font": {"size": 7}}]}}
})json";

constexpr int kFewLabels = 1000;

struct Fixture {
    std::filesystem::path folder;
    std::filesystem::path definition;
    std::shared_ptr<ado::Recordset> recordset;
    std::shared_ptr<ado::Recordset> fewer;  // the first kFewLabels of them
};

std::shared_ptr<ado::Recordset> labelRows(int count) {
    static const std::pair<const char*, ado::DataTypeEnum> fields[] = {
        {"ID", ado::adInteger},         {"NUMDOC", ado::adInteger},      {"OBSERVPT", ado::adVarChar},
        {"DTPRODUCAO", ado::adVarChar}, {"ACABAMENTO", ado::adVarChar},  {"COLECCAO", ado::adVarChar},
        {"ARTCOD", ado::adVarChar},     {"ARTNOME", ado::adVarChar},     {"CLICODIGO", ado::adVarChar},
        {"CLINOME", ado::adVarChar},    {"CONTRAMARCA", ado::adVarChar},
    };
    auto rs = ado::Recordset::create();
    for (const auto& [name, type] : fields) rs->fields().append(name, type, type == ado::adInteger ? 0 : 255);
    rs->open();
    for (int i = 1; i <= count; ++i) {
        int line = (i - 1) / 4;
        rs->addNew();
        rs->setValue("ID", Variant(int32_t{i}));
        rs->setValue("NUMDOC", Variant(int32_t{100 + line / 10}));
        rs->setValue("OBSERVPT", Variant("Lacar a branco mate, furação para dobradiça à esquerda " +
                                         std::to_string(line)));
        rs->setValue("DTPRODUCAO", Variant("15-07-2026"));
        rs->setValue("ACABAMENTO", Variant("Lacado RAL 9010"));
        rs->setValue("COLECCAO", Variant("Portas interiores"));
        rs->setValue("ARTCOD", Variant("PT" + std::to_string(7000 + line % 90)));
        rs->setValue("ARTNOME", Variant("Porta lisa 2030x826 mm"));
        rs->setValue("CLICODIGO", Variant("C" + std::to_string(1000 + line % 37)));
        rs->setValue("CLINOME", Variant("Construções Águeda & Filhos, Lda."));
        rs->setValue("CONTRAMARCA", Variant("OBRA-" + std::to_string(2026000 + line % 50)));
        rs->update();
    }
    return rs;
}

Fixture& fixture() {
    static Fixture f = [] {
        Fixture made;
        made.folder =
            std::filesystem::temp_directory_path() / ("lumarck-bench-reports-" + std::to_string(getpid()));
        std::filesystem::create_directories(made.folder);
        made.definition = made.folder / "PeltaEqtProd.rpt";
        std::ofstream(made.definition) << kDefinition;
        made.recordset = labelRows(kLabels);
        made.fewer = labelRows(kFewLabels);
        return made;
    }();
    return f;
}

ObjectRef openBoundReport(const std::shared_ptr<ado::Recordset>& rows) {
    ObjectRef report =
        am::call(am::createObject(reports::kRuntimeProgId10), "OpenReport", fixture().definition.string())
            .asObject();
    ObjectRef tables = am::get(am::get(report, "Database").asObject(), "Tables").asObject();
    am::call(am::call(tables, "Item", 1).asObject(), "SetPrivateData", int32_t{3}, Variant(rows));
    return report;
}

ObjectRef openBoundReport() { return openBoundReport(fixture().recordset); }

long peakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    return -1;
}

using Clock = std::chrono::steady_clock;

std::shared_ptr<reports::ReportViewerControl> newViewer(QWidget& window) {
    auto viewer =
        std::dynamic_pointer_cast<reports::ReportViewerControl>(am::createObject(reports::kViewerProgId10));
    viewer->widget().setParent(&window);
    return viewer;
}

// From the report given to a new viewer to its first page painted, as the form shows it.
double firstPageSeconds(QWidget& window, const ObjectRef& report,
                        std::shared_ptr<reports::ReportViewerControl>& viewer) {
    if (viewer) delete &viewer->widget();  // the window lets go of the last one and its pages
    viewer = newViewer(window);
    auto start = Clock::now();
    am::set(viewer, "ReportSource", report);
    am::call(viewer, "ViewReport");
    am::call(viewer, "Zoom", int16_t{reports::kZoomWholePage});
    benchmark::DoNotOptimize(viewer->viewer().pageImage(0).bits());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Time to the first page of 1,000 and of 10,000 labels, both in each iteration, in turns which
// goes first (the iteration's time is both); the ratio of their medians, so that a moment of the
// machine's load on one side does not decide it. Then, untimed, every page of the 10,000 shown
// for the memory.
void BM_ViewerFirstPage(benchmark::State& state) {
    ObjectRef few = openBoundReport(fixture().fewer);
    ObjectRef many = openBoundReport(fixture().recordset);
    QWidget window;
    window.resize(900, 700);
    std::shared_ptr<reports::ReportViewerControl> viewer;
    firstPageSeconds(window, few, viewer);  // fonts and first allocations, for neither side
    firstPageSeconds(window, many, viewer);
    std::vector<double> fewSeconds, manySeconds;
    for (auto _ : state) {
        bool fewFirst = fewSeconds.size() % 2 == 0;
        double a = firstPageSeconds(window, fewFirst ? few : many, viewer);
        double b = firstPageSeconds(window, fewFirst ? many : few, viewer);
        fewSeconds.push_back(fewFirst ? a : b);
        manySeconds.push_back(fewFirst ? b : a);
        state.SetIterationTime(a + b);
    }
    firstPageSeconds(window, many, viewer);
    int pages = viewer->viewer().pageCount();
    for (int page = 1; page <= pages; page += 1) {
        viewer->viewer().showPage(page);
        benchmark::DoNotOptimize(viewer->viewer().pageImage(page - 1).bits());
    }
    delete &viewer->widget();
    state.counters["first_1k_ms"] = median(fewSeconds) * 1000;
    state.counters["first_10k_ms"] = median(manySeconds) * 1000;
    state.counters["ratio_10k_1k"] = median(manySeconds) / median(fewSeconds);
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = static_cast<double>(peakMegabytes());
}

// The runtime's way: the report opened, bound and exported to a PDF file.
class RuntimePdf {
public:
    RuntimePdf() : report_(openBoundReport()) {
        ObjectRef options = am::get(report_, "ExportOptions").asObject();
        am::let(options, "FormatType", int32_t{reports::kExportPdf});
        am::let(options, "DestinationType", int32_t{reports::kToDiskFile});
        am::let(options, "DiskFileName", (fixture().folder / "runtime.pdf").string());
    }
    void write() { am::call(report_, "Export", false); }

private:
    ObjectRef report_;
};

// The font the runtime makes for an item (binding.cpp): sized in twips, no hinting, no shaping.
QFont rawFont(const reports::Font& f) {
    QFont font(QString::fromStdString(f.family));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(f.size * 20))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QColor rawColor(reports::Rgb rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

// The same items drawn by hand from the recordset, as a program without the runtime would, with
// the runtime's fonts, pens, brushes and render hints; the text as it is, never fitted to its box.
class RawPdf {
public:
    RawPdf() : definition_(reports::Report::open(fixture().definition)), label_(*definition_->definition().detail) {
        for (const auto& item : label_.items) {
            fonts_.push_back(rawFont(item.font));
            const bool text = item.kind != reports::ItemKind::Box && item.kind != reports::ItemKind::Line;
            pens_.emplace_back(rawColor(item.color), text ? 0 : item.thickness, Qt::SolidLine, Qt::FlatCap);
            fields_.push_back(item.field.empty() ? nullptr : fixture().recordset->field(item.field));
        }
    }

    void write() {
        auto& rs = *fixture().recordset;
        const reports::PageSetup& page = definition_->page();
        QPdfWriter pdf(QString::fromStdString((fixture().folder / "raw.pdf").string()));
        pdf.setResolution(1440);
        pdf.setPageLayout(reports::pageLayout(page));
        pdf.setTitle(QString::fromStdString(definition_->definition().title));
        pdf.setCreator(QStringLiteral("Lumarck"));
        QPainter p(&pdf);
        bool first = true;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            if (!first) pdf.newPage();
            first = false;
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.translate(page.margins.left, page.margins.top);
            for (std::size_t i = 0; i < label_.items.size(); ++i) draw(p, i);
            p.resetTransform();
        }
        p.end();
    }

private:
    void draw(QPainter& p, std::size_t i) {
        const auto& item = label_.items[i];
        QRectF r(item.rect.x, item.rect.y, item.rect.width, item.rect.height);
        p.setPen(pens_[i]);
        if (item.kind == reports::ItemKind::Box) {
            p.setBrush(item.fill ? QBrush(rawColor(*item.fill)) : QBrush(Qt::NoBrush));
            p.drawRect(r);
        } else if (item.kind == reports::ItemKind::Line) {
            p.drawLine(r.topLeft(), r.bottomRight());
        } else {
            std::string text = item.kind == reports::ItemKind::Text ? item.text
                               : item.format.empty()                ? am::CStr(fields_[i]->value())
                                                                    : am::Format(fields_[i]->value(), item.format);
            int align = item.align == reports::Align::Right ? Qt::AlignRight : Qt::AlignLeft;
            p.setFont(fonts_[i]);
            p.drawText(r, align | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(text));
        }
    }

    std::shared_ptr<reports::Report> definition_;
    const reports::Band& label_;
    std::vector<QFont> fonts_;
    std::vector<QPen> pens_;
    std::vector<std::shared_ptr<ado::Field>> fields_;
};

void BM_RuntimePdf(benchmark::State& state) {
    RuntimePdf runtime;
    for (auto _ : state) runtime.write();
    state.counters["pages_per_s"] =
        benchmark::Counter(kLabels, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RawQPainterPdf(benchmark::State& state) {
    RawPdf raw;
    for (auto _ : state) raw.write();
    state.counters["pages_per_s"] =
        benchmark::Counter(kLabels, benchmark::Counter::kIsIterationInvariantRate);
}

// Both in each iteration, in turns which goes first, so that the machine's load falls on both
// alike; the ratio of their pages per second from the medians of their times.
void BM_PdfRatio(benchmark::State& state) {
    RuntimePdf runtime;
    RawPdf raw;
    std::vector<double> runtimeSeconds, rawSeconds;
    auto timed = [](auto& side) {
        const auto start = Clock::now();
        side.write();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        const bool runtimeFirst = runtimeSeconds.size() % 2 == 0;
        const double a = runtimeFirst ? timed(runtime) : timed(raw);
        const double b = runtimeFirst ? timed(raw) : timed(runtime);
        runtimeSeconds.push_back(runtimeFirst ? a : b);
        rawSeconds.push_back(runtimeFirst ? b : a);
        state.SetIterationTime(a + b);
    }
    state.counters["runtime_pages_per_s"] = kLabels / median(runtimeSeconds);
    state.counters["raw_pages_per_s"] = kLabels / median(rawSeconds);
    state.counters["ratio"] = median(rawSeconds) / median(runtimeSeconds);
}

BENCHMARK(BM_ViewerFirstPage)->Unit(benchmark::kMillisecond)->Iterations(40)->UseManualTime();
BENCHMARK(BM_RuntimePdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawQPainterPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PdfRatio)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

// Prints each ratio's median and range over the repetitions (--benchmark_repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            if (auto it = run.counters.find("ratio_10k_1k"); it != run.counters.end())
                firstPage_.push_back(it->second.value);
            if (auto it = run.counters.find("ratio"); it != run.counters.end()) pdf_.push_back(it->second.value);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        summarise("Viewer first page t(10,000)/t(1,000)", firstPage_, "goal <= 1.20");
        summarise("PDF pages/s, runtime/raw", pdf_, "goal >= 0.95");
    }

private:
    static void summarise(const char* what, std::vector<double> ratios, const char* goal) {
        if (ratios.empty()) return;
        std::sort(ratios.begin(), ratios.end());
        std::printf("%s over %zu repetitions: median %.2f, range %.2f-%.2f (%s)\n", what, ratios.size(),
                    ratios[ratios.size() / 2], ratios.front(), ratios.back(), goal);
    }

    std::vector<double> firstPage_;
    std::vector<double> pdf_;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // BENCH_REPORTS_PDFS=<folder> keeps both PDFs there, to compare their text (bench/README.md).
    if (const char* keep = std::getenv("BENCH_REPORTS_PDFS"))
        for (const char* name : {"runtime.pdf", "raw.pdf"})
            if (std::filesystem::exists(fixture().folder / name))
                std::filesystem::copy_file(fixture().folder / name, std::filesystem::path(keep) / name,
                                           std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(fixture().folder);
    return 0;
}
