/*
 * Keeps the settings of an opened report apart from its const definition and turns the two into
 * printed or exported output. The constructor copies title, page and printer; the setters change
 * those copies, so the definition's paper can be restored later. printOut and exportReport go
 * through layout(), where bind() takes a snapshot of the settings and reads the tables before
 * pagination, so settings must be made before those calls. Subreports are Report objects too, made
 * on first use, and the main report's bind() reads their tables. Application opens a report from a
 * path.
 */
#include <filesystem>

#include "automation/convert.h"
#include "automation/paths.h"
#include "exports.h"
#include "forms/common_dialog.h"
#include "list_property.h"
#include "printer_dialog.h"
#include "reports/definition_reader.h"
#include "reports/errors.h"
#include "reports/output.h"
#include "reports/runtime.h"

namespace reports {

using automation::Args;
using automation::MemberTable;
using automation::Variant;

namespace {

// A list that is too short and an argument passed as missing both take the fallback, so a
// late-bound caller may leave out trailing arguments or skip one in the middle.
bool argFlag(const Args& args, std::size_t i, bool fallback) {
    return i < args.size() && !args[i].isMissing() ? automation::CBool(args[i]) : fallback;
}

int argNumber(const Args& args, std::size_t i, int fallback) {
    return i < args.size() && !args[i].isMissing() ? automation::CInt(args[i]) : fallback;
}

// band points into the Definition, which must outlive the entry. The optional it points to may be
// empty: the area is listed even when the report has no such band.
struct AreaEntry {
    std::string name;
    const std::optional<Band>* band;
};

// The areas in the order a report reads: headers, groups, details, footers.
std::vector<AreaEntry> areaEntries(const Definition& d) {
    // With two groups the order is ReportHeader, PageHeader, GroupHeader1, GroupHeader2, Detail,
    // GroupFooter2, GroupFooter1, PageFooter, ReportFooter.
    std::vector<AreaEntry> entries = {{"ReportHeader", &d.reportHeader}, {"PageHeader", &d.pageHeader}};
    for (std::size_t g = 0; g < d.groups.size(); ++g)
        entries.push_back({"GroupHeader" + std::to_string(g + 1), &d.groups[g].header});
    entries.push_back({"Detail", &d.detail});
    // Footers close the innermost group first. The test comes before the decrement, so the
    // unsigned index stops after 0 without wrapping: two groups give g = 1, then 0.
    for (std::size_t g = d.groups.size(); g-- > 0;)
        entries.push_back({"GroupFooter" + std::to_string(g + 1), &d.groups[g].footer});
    entries.push_back({"PageFooter", &d.pageFooter});
    entries.push_back({"ReportFooter", &d.reportFooter});
    return entries;
}

// The file the export dialog answers, "" when cancelled.
std::string askExportFile(int32_t format) {
    forms::CommonDialog dialog;
    dialog.filter = format == kExportPdf ? "Ficheiro PDF (*.pdf)|*.pdf" : "Ficheiro Excel (*.xls)|*.xls";
    dialog.flags = forms::cdlOFNHideReadOnly | forms::cdlOFNOverwritePrompt;
    return dialog.showSave() ? dialog.fileName : std::string();
}

// A disk file name set in the options wins. Otherwise the attachment goes to the temporary
// directory under the report file's stem: "sales.rpt" exported as PDF becomes "sales.pdf", and a
// report without a file name becomes "report.pdf".
std::filesystem::path mailAttachment(const Report& report, const ExportOptions& options,
                                     const std::string& ext) {
    if (!options.diskFileName.empty()) return automation::nativePath(options.diskFileName);
    std::string stem = std::filesystem::path(report.file()).stem().string();
    return std::filesystem::temp_directory_path() / ((stem.empty() ? "report" : stem) + ext);
}

}  // namespace

// The later initialisers read definition_ and not the parameter, which has been moved from by
// then; this relies on definition_ being declared before them in the class. Tables and parameters
// get wrapper objects of their own, one for each definition entry and in the same order.
Report::Report(std::shared_ptr<const Definition> definition, std::string file, bool subreport)
    : definition_(std::move(definition)),
      file_(std::move(file)),
      subreport_(subreport),
      title_(definition_->title),
      page_(definition_->page),
      printer_(definition_->printer),
      tables_(std::make_shared<DatabaseTables>("Tables")),
      parameters_(std::make_shared<ParameterFields>("ParameterFields")),
      exportOptions_(std::make_shared<ExportOptions>()) {
    for (const TableDef& t : definition_->tables) tables_->add(std::make_shared<DatabaseTable>(t));
    for (const ParameterDef& p : definition_->parameters)
        parameters_->add(std::make_shared<ParameterField>(p));
    database_ = std::make_shared<Database>(tables_);
}

std::shared_ptr<Report> Report::open(const std::filesystem::path& file) {
    return fromDefinition(loadDefinition(file), file.string());
}

std::shared_ptr<Report> Report::fromDefinition(std::shared_ptr<const Definition> definition,
                                               std::string file) {
    return std::shared_ptr<Report>(new Report(std::move(definition), std::move(file), false));
}

const MemberTable<Report>& Report::members() {
    // Built on the first call and shared by all reports, so the handlers reach the instance
    // through self and must not capture one.
    static const MemberTable<Report> table = [] {
        using R = Report;
        MemberTable<R> t;
        t.get("Database", &R::database);
        t.get("ParameterFields", [](R& self, Args& args) {
            return listOrItem(self.parameterFields(), args, "ParameterFields");
        });
        t.property("ReportTitle", &R::reportTitle, &R::setReportTitle);
        t.get("DriverName", &R::driverName);
        t.method("SelectPrinter", &R::selectPrinter);
        t.method("PrinterSetup", [](R& self, Args&) { return Variant(self.printerSetup()); });
        t.method("PrintOut", [](R& self, Args& args) { return self.printOutLateBound(args); });
        t.property("PaperOrientation", &R::paperOrientation, &R::setPaperOrientation);
        t.property("PaperSize", &R::paperSize, &R::setPaperSize);
        t.get("PaperSource", [](R& self, Args&) { return Variant(self.page_.paperSource); });
        t.let("PaperSource", [](R& self, Args& args) {
            self.page_.paperSource = automation::CInt(args.at(args.size() - 1));
            return Variant();
        });
        // Registers the getter and setter of one margin through a pointer to member. The handlers
        // outlive this lambda, so they capture member and name by value; t is used only while
        // registering. The names are string literals, which keeps the captured pointer valid.
        auto margin = [&t](const char* name, Twips Margins::*member) {
            t.get(name, [member](R& self, Args&) { return Variant(self.page_.margins.*member); });
            t.let(name, [member, name](R& self, Args& args) {
                if (args.empty()) automation::raiseWrongArguments(name);
                // The assigned value is the last argument. Zero is accepted; a negative margin
                // raises before anything is stored.
                int32_t value = automation::CLng(args.back());
                if (value < 0) automation::raise(automation::errInvalidArgument, {}, errorSource);
                self.page_.margins.*member = value;
                return Variant();
            });
        };
        margin("TopMargin", &Margins::top);
        margin("BottomMargin", &Margins::bottom);
        margin("LeftMargin", &Margins::left);
        margin("RightMargin", &Margins::right);
        t.get("ExportOptions", &R::exportOptions);
        t.method("Export", [](R& self, Args& args) {
            // Export without an argument prompts for the file.
            self.exportReport(argFlag(args, 0, true));
            return Variant();
        });
        t.get("Areas", [](R& self, Args& args) { return listOrItem(self.areas(), args, "Areas"); });
        t.method("OpenSubreport", &R::openSubreport);
        t.field("DisplayProgressDialog", &R::displayProgressDialog);
        t.field("EnableParameterPrompting", &R::enableParameterPrompting);
        return t;
    }();
    return table;
}

std::shared_ptr<Database> Report::database() { return database_; }
std::shared_ptr<DatabaseTables> Report::tables() { return tables_; }
std::shared_ptr<ParameterFields> Report::parameterFields() { return parameters_; }

// Built on the first request and then kept, so later calls return the same objects. Each area gets
// exactly one section, named after it with "1" added, such as "Detail1"; an area without a band
// still gets its section, with no objects in it.
std::shared_ptr<Areas> Report::areas() {
    if (areas_) return areas_;
    areas_ = std::make_shared<Areas>("Areas");
    // shared_from_this needs a shared_ptr that already owns the report, so this cannot run from
    // the constructor.
    auto self = std::static_pointer_cast<Report>(shared_from_this());
    for (const AreaEntry& entry : areaEntries(*definition_)) {
        auto objects = std::make_shared<ReportObjects>("ReportObjects");
        if (*entry.band)
            for (const Item& item : (*entry.band)->items)
                objects->add(std::make_shared<ReportObject>(definition_, item, self));
        auto sections = std::make_shared<Sections>("Sections");
        sections->add(std::make_shared<Section>(entry.name + "1", objects));
        areas_->add(std::make_shared<Area>(entry.name, sections));
    }
    return areas_;
}

std::shared_ptr<Report> Report::openSubreport(const std::string& name) {
    const Subreport* sub = definition_->findSubreport(name);
    if (!sub)
        automation::raise(automation::errSubscript, "The report has no subreport named \"" + name + "\"",
                          errorSource);
    // The key is the definition's name in lower case, not the caller's text, so one subreport
    // keeps one Report. The first lookup inserts a null pointer, which the next line replaces.
    // Keeping the object matters: data given to its tables must still be there when bind() asks
    // for the same subreport.
    auto& report = subreports_[automation::toLowerText(sub->name)];
    // The flag marks it as a subreport, which makes requireMainReport refuse to print, export or
    // set up the printer from it.
    if (!report) report = std::shared_ptr<Report>(new Report(sub->definition, file_, true));
    return report;
}

// Without a printer the driver reads "DISPLAY", while device and port are empty. The dialogs are
// given an empty driver in that case, not this text.
std::string Report::driverName() const { return printer_ ? printer_->driver : "DISPLAY"; }
std::string Report::printerName() const { return printer_ ? printer_->device : std::string(); }
std::string Report::portName() const { return printer_ ? printer_->port : std::string(); }

void Report::selectPrinter(const std::string& driver, const std::string& device, const std::string& port) {
    printer_ = PrinterChoice{driver, device, port};
}

// 0 goes back to the definition's orientation, 1 and 2 are cast straight to the enum, and other
// values raise with the page unchanged.
void Report::setPaperOrientation(int16_t orientation) {
    if (orientation == 0)
        page_.orientation = definition_->page.orientation;
    else if (orientation == 1 || orientation == 2)
        page_.orientation = static_cast<Orientation>(orientation);
    else
        automation::raise(automation::errInvalidArgument,
                          "There is no paper orientation " + std::to_string(orientation), errorSource);
}

void Report::setPaperSize(int16_t paper) {
    auto code = static_cast<PaperSize>(paper);
    // Code, width and height must stay in step. 0 restores all three from the definition and a
    // size known to paperDimensions brings its own measures. User changes only the code and keeps
    // the width and height already set. Other values raise before the page is touched.
    if (paper == 0) {
        page_.paper = definition_->page.paper;
        page_.paperWidth = definition_->page.paperWidth;
        page_.paperHeight = definition_->page.paperHeight;
    } else if (auto dims = paperDimensions(code)) {
        page_.paper = code;
        page_.paperWidth = dims->width;
        page_.paperHeight = dims->height;
    } else if (code == PaperSize::User) {
        page_.paper = code;
    } else {
        automation::raise(automation::errInvalidArgument, "There is no paper size " + std::to_string(paper),
                          errorSource);
    }
}

void Report::requireMainReport(std::string_view member) const {
    if (subreport_)
        automation::raise(automation::errInvalidArgument,
                          std::string(member) + " is not available on a subreport", errorSource);
}

std::shared_ptr<const BoundReport> Report::bind() { return bind(false); }

// Collects what pagination needs into a new object, so later changes to the title, page or printer
// do not reach a layout already made. The parameter values are worked out before the tables are
// read, because a table's SQL may contain them.
std::shared_ptr<const BoundReport> Report::bind(bool lazily) {
    auto bound = std::make_shared<BoundReport>();
    bound->definition = definition_;
    bound->file = file_;
    bound->title = title_;
    bound->page = page_;
    // Taken once and handed on to the subreports, so the whole output carries the same moment.
    bound->printDate = automation::now();
    ParameterValues current;
    for (const auto& p : parameters_->items()) current.push_back(p->currentValues());
    bound->parameters = effectiveParameterValues(*definition_, current);
    for (const auto& table : tables_->items()) {
        if (lazily && bound->tables.empty()) bound->feed = table->feed();
        bound->tables.push_back(bound->feed ? bound->feed->rows()
                                            : table->read(*definition_, bound->parameters));
    }
    for (const Subreport& s : definition_->subreports) {
        // Goes through openSubreport to get the same object a caller has, along with any recordset
        // given to its tables. The results are added in the order of the definition's subreports.
        auto sub = openSubreport(s.name);
        auto subBound = std::make_shared<BoundReport>();
        subBound->definition = s.definition;
        subBound->file = file_;
        subBound->page = page_;
        subBound->printDate = bound->printDate;
        // Placeholders in a subreport's SQL are looked up in the main report's definition and
        // filled with the main report's values.
        for (const auto& table : sub->tables_->items())
            subBound->tables.push_back(table->read(*definition_, bound->parameters));
        bound->subreports.push_back(std::move(subBound));
    }
    return bound;
}

// Nothing is cached here: each call binds again and asks the tables for their rows again.
std::shared_ptr<const Layout> Report::layout() { return Layout::paginate(bind()); }

std::shared_ptr<const Layout> Report::layoutLazily() { return Layout::paginateLazily(bind(true)); }

bool Report::printerSetup() {
    requireMainReport("PrinterSetup");
    PrinterChoiceDialog current{
        printerName(), printer_ ? printer_->driver : "", portName(), page_.paper, page_.orientation, 1};
    auto chosen = askPrinter(false, current);
    // Cancelling leaves printer and page as they were.
    if (!chosen) return false;
    // The driver and port are replaced only together with the device; choosing the same device
    // keeps the current ones.
    if (chosen->device != current.device) selectPrinter(chosen->driver, chosen->device, chosen->port);
    // Going through setPaperSize updates width and height with the code; assigning page_.paper
    // alone would leave the old measures.
    setPaperSize(static_cast<int16_t>(chosen->paper));
    page_.orientation = chosen->orientation;
    return true;
}

// Returns what print() answers, or an empty string when the user cancels, in which case nothing is
// laid out or printed. The dialog can replace the device and the copies; collation and the page
// range stay as the caller passed them.
std::string Report::printOut(bool prompt, int copies, bool collate, int firstPage, int lastPage) {
    requireMainReport("PrintOut");
    PrintJob job{printerName(), copies, collate, firstPage, lastPage};
    if (prompt) {
        PrinterChoiceDialog current{printerName(),     printer_ ? printer_->driver : "",
                                    portName(),        page_.paper,
                                    page_.orientation, copies};
        auto chosen = askPrinter(true, current);
        if (!chosen) return {};
        // These choices stay on the report after the job, so the next printOut or export uses the
        // same paper and orientation.
        if (chosen->device != current.device) selectPrinter(chosen->driver, chosen->device, chosen->port);
        setPaperSize(static_cast<int16_t>(chosen->paper));
        page_.orientation = chosen->orientation;
        job.device = printerName();
        job.copies = chosen->copies;
    }
    // Laid out only after the dialog, since the chosen paper and orientation decide the pagination
    // and bind() copies them.
    auto laidOut = layout();
    std::string where = print(*laidOut, job);
    recordRender(*laidOut, "printer", where);
    return where;
}

// A call without arguments becomes printOut(true, 1, true, 1, 0): prompt, one copy, collated,
// first page 1, last page 0.
Variant Report::printOutLateBound(Args& args) {
    return Variant(printOut(argFlag(args, 0, true), argNumber(args, 1, 1), argFlag(args, 2, true),
                            argNumber(args, 3, 1), argNumber(args, 4, 0)));
}

// Format and destination are checked first, so an unsupported choice fails before any dialog opens
// or any table is read.
void Report::exportReport(bool prompt) {
    requireMainReport("Export");
    const ExportOptions& options = *exportOptions_;
    // Past the format check, whatever is not PDF is one of the two Excel formats, and both are
    // written by writeWorkbook.
    bool pdf = options.formatType == kExportPdf;
    if (!pdf && options.formatType != kExportExcel80 && options.formatType != kExportExcel97)
        fail(errExportFailed,
             "The export format " + std::to_string(options.formatType) + " is not available");
    if (options.destinationType != kToDiskFile && options.destinationType != kToMail)
        fail(errExportFailed,
             "The export destination " + std::to_string(options.destinationType) + " is not available");
    bool mail = options.destinationType == kToMail;
    std::filesystem::path file;
    if (mail) {
        // Mail never asks for a file, whatever prompt says.
        file = mailAttachment(*this, options, pdf ? ".pdf" : ".xls");
    } else {
        // When prompting, the name comes from the dialog alone: diskFileName is neither offered
        // there nor changed by the answer.
        std::string name = prompt ? askExportFile(options.formatType) : options.diskFileName;
        // An empty name after a prompt means the user cancelled, which ends quietly; without a
        // prompt it is an error.
        if (prompt && name.empty()) return;
        if (name.empty()) fail(errExportFailed, "The export has no file name");
        file = automation::nativePath(name);
    }
    auto laidOut = layout();
    if (pdf)
        writePdf(*laidOut, file);
    else
        writeWorkbook(*laidOut, file);
    // The attachment is passed as a path, so the file has to be written before the mail is sent.
    // The render is then recorded under the recipients and not under the file.
    if (mail) {
        sendMail({options.mailToList, options.mailSubject, options.mailMessage, file});
        recordRender(*laidOut, "mail", options.mailToList);
    } else {
        recordRender(*laidOut, pdf ? "pdf" : "excel", file.string());
    }
}

// --- Application ------------------------------------------------------------------------------

const MemberTable<Application>& Application::members() {
    static const MemberTable<Application> table = [] {
        MemberTable<Application> t;
        t.method("OpenReport", [](Application& self, Args& args) {
            if (args.empty() || args[0].isMissing()) automation::raiseWrongArguments("OpenReport");
            return Variant(self.openReport(automation::CStr(args[0])));
        });
        return t;
    }();
    return table;
}

std::shared_ptr<Report> Application::openReport(const std::string& path) {
    // A path of blanks counts as no name and fails here, before it is converted or opened.
    if (automation::trim(path).empty()) fail(errReportFileNotFound, "No report file was named");
    return Report::open(automation::nativePath(path));
}

}  // namespace reports
