#pragma once
// The runtime's object model, late-bound, as the report wrapper drives it: the application
// opens reports; a report has its database tables, parameter fields, printer, page, export
// options and areas, and renders itself to a printer or an export.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/object.h"
#include "reports/data.h"
#include "reports/definition.h"
#include "reports/layout.h"

namespace reports {

inline constexpr const char* kRuntimeProgId10 = "CrystalRuntime.Application.10";
inline constexpr const char* kRuntimeProgId85 = "CrystalRuntime.Application.8.5";
inline constexpr const char* kRuntimeClsid10 = "{6C1B1E4E-3F0A-4D37-9B0C-5A2D8E41F710}";
inline constexpr const char* kRuntimeClsid85 = "{6C1B1E4E-3F0A-4D37-9B0C-5A2D8E41F085}";

// SetPrivateData's tag for a recordset as the data of a table.
inline constexpr int32_t kRecordsetData = 3;

// Export format and destination codes.
inline constexpr int32_t kExportExcel80 = 29;
inline constexpr int32_t kExportPdf = 31;
inline constexpr int32_t kExportExcel97 = 36;
inline constexpr int32_t kToDiskFile = 1;
inline constexpr int32_t kToMail = 2;

// Report object kinds.
inline constexpr int32_t kFieldObject = 1;
inline constexpr int32_t kTextObject = 2;
inline constexpr int32_t kLineObject = 3;
inline constexpr int32_t kBoxObject = 4;
inline constexpr int32_t kSubreportObject = 5;

class Report;

// A 1-based list reached by position or by name, the shape of every collection here.
template <class T>
class ObjectList : public automation::Dispatchable<ObjectList<T>> {
public:
    explicit ObjectList(std::string typeName) : typeName_(std::move(typeName)) {}
    static const automation::MemberTable<ObjectList<T>>& members();
    std::string typeName() const override { return typeName_; }

    void add(std::shared_ptr<T> item) { items_.push_back(std::move(item)); }
    int32_t count() const { return static_cast<int32_t>(items_.size()); }
    const std::vector<std::shared_ptr<T>>& items() const { return items_; }
    // From 1, or a name without regard to case; 9 when there is none.
    std::shared_ptr<T> item(const automation::Variant& indexOrName) const;

private:
    std::string typeName_;
    std::vector<std::shared_ptr<T>> items_;
};

class ConnectionProperty : public automation::Dispatchable<ConnectionProperty> {
public:
    ConnectionProperty(std::string name, std::string value = {})
        : name_(std::move(name)), value_(std::move(value)) {}
    static const automation::MemberTable<ConnectionProperty>& members();
    std::string typeName() const override { return "ConnectionProperty"; }

    const std::string& name() const { return name_; }
    const std::string& value() const { return value_; }
    void setValue(std::string value) { value_ = std::move(value); }

private:
    std::string name_;
    std::string value_;
};

using ConnectionProperties = ObjectList<ConnectionProperty>;

// One table of a report: its rows come from a bound recordset or rows, or from its SQL read
// through its log-on.
class DatabaseTable : public automation::Dispatchable<DatabaseTable> {
public:
    explicit DatabaseTable(TableDef definition);
    static const automation::MemberTable<DatabaseTable>& members();
    std::string typeName() const override { return "DatabaseTable"; }

    const std::string& name() const { return definition_.name; }
    const TableDef& definition() const { return definition_; }

    void setPrivateData(int32_t tag, const automation::Variant& data);
    void setRows(std::shared_ptr<const DataSet> rows);
    void setLogOnInfo(const std::string& server, const std::string& database, const std::string& user,
                      const std::string& password);
    const std::shared_ptr<ConnectionProperties>& connectionProperties() const { return properties_; }
    std::string property(std::string_view name) const;
    // An OLE DB-style text of the log-on properties (for ado's Connection.Open).
    std::string connectionString() const;
    bool testConnectivity() const;

    // The rows as they stand now; SQL runs with the parameter values put in. A recordset still
    // being read for the viewer is read to its end and its rows are the ones answered.
    std::shared_ptr<const DataSet> read(const Definition& report, const ParameterValues& parameters) const;
    // A given recordset's rows, to be read as they are needed (null for other data, which
    // read answers whole). A feed the table gave before and that is not done is cut off: one
    // recordset is read by one reader at a time.
    std::shared_ptr<RowFeed> feed() const;

private:
    automation::Variant connectionPropertiesLateBound(automation::Args& args);

    TableDef definition_;
    automation::ObjectRef recordset_;
    std::shared_ptr<const DataSet> rows_;
    mutable std::weak_ptr<RowFeed> reading_;  // the feed of recordset_ not read to its end yet
    std::shared_ptr<ConnectionProperties> properties_;
};

using DatabaseTables = ObjectList<DatabaseTable>;

class Database : public automation::Dispatchable<Database> {
public:
    explicit Database(std::shared_ptr<DatabaseTables> tables) : tables_(std::move(tables)) {}
    static const automation::MemberTable<Database>& members();
    std::string typeName() const override { return "Database"; }
    const std::shared_ptr<DatabaseTables>& tables() const { return tables_; }

private:
    std::shared_ptr<DatabaseTables> tables_;
};

class ParameterField : public automation::Dispatchable<ParameterField> {
public:
    explicit ParameterField(ParameterDef definition) : definition_(std::move(definition)) {}
    static const automation::MemberTable<ParameterField>& members();
    std::string typeName() const override { return "ParameterField"; }

    const std::string& name() const { return definition_.name; }
    const ParameterDef& definition() const { return definition_; }
    const std::string& prompt() const { return definition_.prompt; }
    void setPrompt(std::string prompt) { definition_.prompt = std::move(prompt); }
    int16_t valueType() const { return static_cast<int16_t>(definition_.type); }
    bool enableMultipleValues() const { return definition_.multipleValues; }
    int16_t numberOfDefaultValues() const { return static_cast<int16_t>(definition_.defaults.size()); }
    automation::Variant nthDefaultValue(int16_t n) const;  // from 1; 9 out of range

    // Converted to the field's type (errParameterValue when it does not convert). A field that
    // takes one value keeps the latest.
    void addCurrentValue(const automation::Variant& value);
    void clearCurrentValueAndRange() { current_.clear(); }
    const std::vector<automation::Variant>& currentValues() const { return current_; }

private:
    ParameterDef definition_;
    std::vector<automation::Variant> current_;
};

using ParameterFields = ObjectList<ParameterField>;

class ExportOptions : public automation::Dispatchable<ExportOptions> {
public:
    static const automation::MemberTable<ExportOptions>& members();
    std::string typeName() const override { return "ExportOptions"; }

    int32_t formatType = 0;
    int32_t destinationType = 0;
    std::string diskFileName;
    bool pdfExportAllPages = true;
    std::string mailToList;
    std::string mailSubject;
    std::string mailMessage;
    int32_t excelAreaType = 0;
    bool excelUseTabularFormat = false;
    bool excelUseWorksheetFunctions = false;
    bool excelUseConstantColumnWidth = true;
    bool excelMaintainColumnAlignment = false;
    bool excelShowGridlines = false;
    bool excelMaintainRelativeObjectPosition = false;
};

class ReportObject : public automation::Dispatchable<ReportObject> {
public:
    ReportObject(std::shared_ptr<const Definition> definition, const Item& item, std::weak_ptr<Report> report)
        : definition_(std::move(definition)), item_(item), report_(std::move(report)) {}
    static const automation::MemberTable<ReportObject>& members();
    std::string typeName() const override { return "ReportObject"; }

    const std::string& name() const { return item_.name; }
    int32_t kind() const;
    const Item& item() const { return item_; }
    std::shared_ptr<Report> openSubreport() const;  // only for a subreport object

private:
    std::shared_ptr<const Definition> definition_;  // keeps the item alive
    const Item& item_;
    std::weak_ptr<Report> report_;
};

using ReportObjects = ObjectList<ReportObject>;

class Section : public automation::Dispatchable<Section> {
public:
    Section(std::string name, std::shared_ptr<ReportObjects> objects)
        : name_(std::move(name)), objects_(std::move(objects)) {}
    static const automation::MemberTable<Section>& members();
    std::string typeName() const override { return "Section"; }
    const std::string& name() const { return name_; }
    const std::shared_ptr<ReportObjects>& reportObjects() const { return objects_; }

private:
    std::string name_;
    std::shared_ptr<ReportObjects> objects_;
};

using Sections = ObjectList<Section>;

class Area : public automation::Dispatchable<Area> {
public:
    Area(std::string name, std::shared_ptr<Sections> sections)
        : name_(std::move(name)), sections_(std::move(sections)) {}
    static const automation::MemberTable<Area>& members();
    std::string typeName() const override { return "Area"; }
    const std::string& name() const { return name_; }
    const std::shared_ptr<Sections>& sections() const { return sections_; }

private:
    std::string name_;
    std::shared_ptr<Sections> sections_;
};

using Areas = ObjectList<Area>;

extern template class ObjectList<ConnectionProperty>;
extern template class ObjectList<DatabaseTable>;
extern template class ObjectList<ParameterField>;
extern template class ObjectList<ReportObject>;
extern template class ObjectList<Section>;
extern template class ObjectList<Area>;

class Report : public automation::Dispatchable<Report> {
public:
    // errReportFileNotFound or errBadDefinition when the file cannot be used.
    static std::shared_ptr<Report> open(const std::filesystem::path& file);
    static std::shared_ptr<Report> fromDefinition(std::shared_ptr<const Definition> definition,
                                                  std::string file);
    static const automation::MemberTable<Report>& members();
    std::string typeName() const override { return "Report"; }

    const Definition& definition() const { return *definition_; }
    const std::string& file() const { return file_; }
    bool isSubreport() const { return subreport_; }

    std::shared_ptr<Database> database();
    std::shared_ptr<DatabaseTables> tables();
    std::shared_ptr<ParameterFields> parameterFields();
    std::shared_ptr<ExportOptions> exportOptions() { return exportOptions_; }
    std::shared_ptr<Areas> areas();
    std::shared_ptr<Report> openSubreport(const std::string& name);

    const std::string& reportTitle() const { return title_; }
    void setReportTitle(std::string title) { title_ = std::move(title); }

    // "DISPLAY" and empty names when the report has no printer of its own.
    std::string driverName() const;
    std::string printerName() const;
    std::string portName() const;
    void selectPrinter(const std::string& driver, const std::string& device, const std::string& port);

    PageSetup& page() { return page_; }
    const PageSetup& page() const { return page_; }
    int16_t paperOrientation() const { return static_cast<int16_t>(page_.orientation); }
    void setPaperOrientation(int16_t orientation);
    int16_t paperSize() const { return static_cast<int16_t>(page_.paper); }
    void setPaperSize(int16_t paper);

    bool displayProgressDialog = true;
    bool enableParameterPrompting = true;

    // Reads every table now and lays the report out.
    std::shared_ptr<const BoundReport> bind();
    std::shared_ptr<const Layout> layout();
    // For the viewer: table 1's recordset is read as far as the pages asked for, the first one
    // at once (see Layout::paginateLazily).
    std::shared_ptr<const Layout> layoutLazily();

    // The printer dialog: the user picks the printer, paper and orientation. Answers whether
    // the choice was taken.
    bool printerSetup();
    // With the prompt, the print dialog first (a cancel prints nothing). Answers where the
    // printout went, "" when cancelled.
    std::string printOut(bool prompt, int copies = 1, bool collate = true, int firstPage = 1,
                         int lastPage = 0);
    // By the export options: PDF or Excel, to a disk file or mailed.
    void exportReport(bool prompt);

private:
    Report(std::shared_ptr<const Definition> definition, std::string file, bool subreport);
    void requireMainReport(std::string_view member) const;
    std::shared_ptr<const BoundReport> bind(bool lazily);
    automation::Variant printOutLateBound(automation::Args& args);

    std::shared_ptr<const Definition> definition_;
    std::string file_;
    bool subreport_;
    std::string title_;
    PageSetup page_;
    std::optional<PrinterChoice> printer_;
    std::shared_ptr<DatabaseTables> tables_;
    std::shared_ptr<Database> database_;
    std::shared_ptr<ParameterFields> parameters_;
    std::shared_ptr<ExportOptions> exportOptions_;
    std::shared_ptr<Areas> areas_;
    std::map<std::string, std::shared_ptr<Report>> subreports_;
};

class Application : public automation::Dispatchable<Application> {
public:
    static const automation::MemberTable<Application>& members();
    std::string typeName() const override { return "Application"; }

    // The path as the system writes it (Windows separators allowed).
    std::shared_ptr<Report> openReport(const std::string& path);
};

// The field-definition file of a recordset: one line per field, its name, ADO type and defined
// size, separated by tabs. Answers 1 on success, 0 when the file exists and may not be overwritten or
// cannot be written, or when the recordset cannot be read.
int32_t CreateFieldDefFile(const automation::Variant& recordset, const std::string& fileName, bool overwrite);

// Registers the two runtime ProgIDs and the viewer controls' with the running binary's registry.
void registerRuntimeClasses();

}  // namespace reports
