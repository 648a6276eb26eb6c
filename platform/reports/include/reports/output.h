#pragma once
// Where laid-out pages go: PDF files, printers, and the observers told of every rendering.
#include <QPageLayout>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "automation/object.h"
#include "reports/layout.h"

namespace reports {

// What the host's transcript records of one rendering.
struct RenderRecord {
    std::string file;         // the report definition
    std::string destination;  // "screen", "printer", "pdf", "excel" or "mail"
    std::string output;       // the file written, the printer used or the recipients
    std::size_t rows = 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> parameters;  // name, values as text
    int pages = 0;
};

using RenderObserver = std::function<void(const RenderRecord&)>;
// Observers see every rendering of the process until their connection ends.
[[nodiscard]] automation::Connection observeRenders(RenderObserver observer);
void recordRender(const Layout& layout, std::string destination, std::string output);

QPageLayout pageLayout(const PageSetup& page);

// A PDF file of every page, fonts embedded. errExportFailed when the file cannot be written.
void writePdf(const Layout& layout, const std::filesystem::path& file);

struct PrintJob {
    std::string device;  // empty: the default printer
    int copies = 1;
    bool collate = true;
    int firstPage = 1;
    int lastPage = 0;  // 0: the last page
};

// The pages a job prints, in order, 0-based: copies of the range, or each page copied in turn.
std::vector<int> printedPages(const PrintJob& job, int pageCount);

// Prints on the named printer, or on the default one when that is not installed. With
// LUMARCK_PRINT_DIR set the printout becomes a new PDF file in that folder instead. Answers
// the printer or the file it went to; errPrintFailed when there is nowhere to print.
std::string print(const Layout& layout, const PrintJob& job);

}  // namespace reports
