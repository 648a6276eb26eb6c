// erp-report: renders a report definition with rows from a JSON or CSV file to a PDF file, for
// designing the report files and for tests.
#include <QGuiApplication>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "automation/com_error.h"
#include "reports/errors.h"
#include "reports/output.h"
#include "reports/runtime.h"

namespace {

constexpr const char* kUsage =
    "usage: erp-report DEFINITION.rpt --rows FILE.json|FILE.csv [--param NAME=VALUE]... --pdf OUT.pdf\n";

// An empty string stands for an argument not given; parameters keep the order and the repeats of
// the command line.
struct Options {
    std::string definition;
    std::string rows;
    std::string pdf;
    std::vector<std::pair<std::string, std::string>> parameters;
};

// Answers nullopt, having said why, when the command line is not one of the usage's.
std::optional<Options> parseArguments(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        // An option takes whatever follows as its value, even text that starts with a dash; as the
        // last argument it has none and ends in the unexpected-argument branch.
        if (a == "--rows" && hasValue)
            o.rows = argv[++i];
        else if (a == "--pdf" && hasValue)
            o.pdf = argv[++i];
        else if (a == "--param" && hasValue) {
            std::string p = argv[++i];
            auto eq = p.find('=');
            // The first = splits: Serie=A=B names Serie with the value A=B, and Serie= gives an
            // empty value, but =A has no name and is refused.
            if (eq == std::string::npos || eq == 0) {
                std::cerr << "erp-report: --param takes NAME=VALUE, not \"" << p << "\"\n";
                return std::nullopt;
            }
            o.parameters.emplace_back(p.substr(0, eq), p.substr(eq + 1));
        } else if (!a.empty() && a[0] != '-' && o.definition.empty())
            o.definition = a;
        else {
            std::cerr << "erp-report: unexpected argument \"" << a << "\"\n";
            return std::nullopt;
        }
    }
    if (o.definition.empty() || o.rows.empty() || o.pdf.empty()) return std::nullopt;
    return o;
}

// Values go in as text whatever type the definition declares, so it is left to the report to
// refuse one that does not fit, such as Ano=muitos for a number.
void giveParameters(reports::Report& report, const Options& o) {
    auto fields = report.parameterFields();
    for (const auto& [name, value] : o.parameters)
        fields->item(name)->addCurrentValue(automation::Variant(value));
}

// Rows and parameters go in before layout() is called, because the PDF and the page count are both
// taken from that layout.
int render(const Options& o) {
    auto report = reports::Report::open(o.definition);
    auto tables = report->tables();
    if (tables->count() == 0)
        automation::raise(reports::errNoData, "The report reads no table to give the rows to");
    auto rows = std::make_shared<reports::DataSet>(reports::DataSet::read(*reports::rowsFromFile(o.rows)));
    // Only the first table gets the rows; the check above keeps front() from running on an empty
    // list.
    tables->items().front()->setRows(rows);
    giveParameters(*report, o);
    auto layout = report->layout();
    reports::writePdf(*layout, o.pdf);
    std::cout << o.pdf << ": " << layout->pageCount() << (layout->pageCount() == 1 ? " page" : " pages")
              << ", " << rows->rowCount() << " rows\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto options = parseArguments(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    // Qt chooses its platform when QGuiApplication is constructed, so this has to come first. The
    // final 0 keeps a QT_QPA_PLATFORM that is already set.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    try {
        return render(*options);
    } catch (const automation::ComError& e) {
        std::cerr << "erp-report: " << e.description() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "erp-report: " << e.what() << "\n";
        return 1;
    }
}
