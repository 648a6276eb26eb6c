// The runtime's object model, driven by member name as the report wrapper drives it.
#include "reports/runtime.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QPrinterInfo>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "ado/recordset.h"
#include "automation/convert.h"
#include "automation/registry.h"
#include "forms/interaction.h"
#include "report_test_support.h"
#include "reports/errors.h"
#include "reports/output.h"

namespace {

using automation::ObjectRef;
using automation::Variant;
namespace am = automation;

// The tests lean on the order of this definition. Parameters are numbered from 1 as declared here,
// so Zona is 1, Ativo 2, Tipos 3 and Desde 4, although the digits in their prompts run
// differently. RegistoMapaCarga has no SQL and takes its rows from a recordset, while ZULRESUMO in
// the subreport has SQL and needs a log-on, so a test that renders this report has to supply both.
const char* const kOrders = R"({
  "title": "Encomendas do ano",
  "page": {"orientation": "landscape"},
  "parameters": [
    {"name": "Zona", "prompt": "02Zona", "type": "number"},
    {"name": "Ativo", "prompt": "01Ativo", "type": "boolean"},
    {"name": "Tipos", "prompt": "03Tipos", "type": "string", "multipleValues": true, "defaults": ["ENC", "GR"]},
    {"name": "Desde", "prompt": "04Desde", "type": "date"}
  ],
  "tables": [{"name": "RegistoMapaCarga"}],
  "subreports": [{"name": "Resumo", "tables": [{"name": "ZULRESUMO", "sql": "SELECT 1 AS UM"}],
                  "bands": {"detail": {"height": 250, "items": [{"type": "field", "field": "UM", "width": 500, "height": 250}]}}}],
  "bands": {
    "pageHeader": {"height": 300, "items": [{"type": "text", "text": "Artigo", "width": 2000, "height": 300},
                                           {"type": "text", "text": "Quantidade", "x": 3000, "width": 1500, "height": 300}]},
    "detail": {"height": 300, "items": [
      {"type": "field", "field": "ARTIGO", "width": 2000, "height": 300},
      {"type": "field", "field": "QUANT", "format": "0.00", "x": 3000, "width": 1500, "height": 300},
      {"type": "parameter", "parameter": "Tipos", "x": 5000, "width": 2000, "height": 300}]},
    "reportFooter": {"height": 600, "items": [
      {"type": "subreport", "report": "Resumo", "width": 2000, "height": 300},
      {"type": "box", "y": 300, "width": 2000, "height": 300, "fill": "#eeeeee"}]}
  }
})";

// Row i holds ART followed by i, and i times 1.25, so row 2 is ART2 with 2.5. The fields are
// appended before the recordset is opened and the rows added after it. The row count decides how
// many pages a printout takes. With 0 rows the result is open and empty.
std::shared_ptr<ado::Recordset> orderRecordset(int rows) {
    auto rs = ado::Recordset::create();
    rs->fields().append("ARTIGO", ado::adVarChar, 15);
    rs->fields().append("QUANT", ado::adDouble);
    rs->open();
    for (int i = 1; i <= rows; ++i) {
        rs->addNew();
        rs->setValue("ARTIGO", Variant("ART" + std::to_string(i)));
        rs->setValue("QUANT", Variant(i * 1.25));
        rs->update();
    }
    return rs;
}

// Each test gets a private folder with Encomendas.rpt in it and a print folder below it. The usual
// path through a test is openOrders, then a recordset for table 1, then logOnSubreport, then
// PrintOut or Export. Leaving out either data step makes the rendering fail with a ComError, which
// some tests do on purpose.
class RuntimeTest : public reportstest::DrivenTest {
protected:
    // The base class goes first because it makes sure the Qt application exists. The print folder
    // is only named here, not created, so that a test can also tell that nothing was printed.
    void SetUp() override {
        DrivenTest::SetUp();
        printDir_ = dir_ / "impressoes";
        setenv("LUMARCK_PRINT_DIR", printDir_.c_str(), 1);
        reportstest::writeFile(dir_ / "Encomendas.rpt", kOrders);
    }
    // The variable belongs to the whole process, so it is removed here to keep later tests from
    // printing into a folder of this one.
    void TearDown() override { unsetenv("LUMARCK_PRINT_DIR"); }

    ObjectRef application(const char* progId = reports::kRuntimeProgId10) { return am::createObject(progId); }

    // OpenReport as the wrapper calls it, with a Windows-style path.
    ObjectRef openOrders() {
        // The folder part keeps its forward slashes and only the last separator is a backslash. On
        // Linux a backslash is an ordinary character in a file name, so the report opens only if
        // the runtime translates it.
        std::string path = (dir_.path()).string() + "\\Encomendas.rpt";
        return am::call(application(), "OpenReport", path).asObject();
    }

    // Goes through Database and Tables by name, as late-bound code does, and counts from 1. It
    // works for a subreport as well as for the main report. What is set on the returned table
    // stays with the report, so callers need not keep the object.
    ObjectRef table(const ObjectRef& report, int index) {
        return am::call(am::get(am::get(report, "Database").asObject(), "Tables").asObject(), "Item", index)
            .asObject();
    }

    ObjectRef parameter(const ObjectRef& report, int index) {
        return am::call(am::get(report, "ParameterFields").asObject(), "Item", index).asObject();
    }

    // Reads the stored values through the C++ class, which lets a test compare the Variants
    // themselves and not a text made of them. The object has to be a ParameterField, as
    // parameter() returns, because the result of the cast is used at once.
    static std::vector<Variant> currentValues(const ObjectRef& field) {
        return std::dynamic_pointer_cast<reports::ParameterField>(field)->currentValues();
    }

    // A print folder that does not exist yet counts as no printouts. The paths are sorted because
    // a directory iterator gives them in no particular order.
    std::vector<std::filesystem::path> printouts() const {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::exists(printDir_))
            for (const auto& e : std::filesystem::directory_iterator(printDir_)) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    // The subreport reads SQL: log it on to a small database of its own.
    void logOnSubreport(const ObjectRef& report) {
        // Opening and closing the path leaves an empty database file behind. That is enough, since
        // the subreport's SELECT 1 AS UM reads no table, but the file has to exist: a log-on to a
        // missing one fails the rendering.
        auto db = dir_ / "resumo.db";
        sqlite3* raw = nullptr;
        sqlite3_open(db.c_str(), &raw);
        sqlite3_close(raw);
        ObjectRef sub = am::call(report, "OpenSubreport", "Resumo").asObject();
        // The first argument chooses SQLite and the second is the path of the database file. The
        // last two are the user and the password, left empty here.
        am::call(table(sub, 1), "SetLogOnInfo", "(sqlite)", db.string(), "", "");
    }

    std::filesystem::path printDir_;
};

// The same createObject call takes a ProgID or a CLSID, so both spellings are tried for both
// versions.
TEST_F(RuntimeTest, BothRuntimeVersionsAreInTheClassRegistry) {
    for (const char* progId : {reports::kRuntimeProgId10, reports::kRuntimeProgId85}) {
        ObjectRef app = application(progId);
        ASSERT_TRUE(app) << progId;
        EXPECT_EQ(app->typeName(), "Application");
    }
    for (const char* clsid : {reports::kRuntimeClsid10, reports::kRuntimeClsid85})
        EXPECT_TRUE(am::createObject(clsid)) << clsid;
}

TEST_F(RuntimeTest, OpenReportRefusesMissingAndMalformedFiles) {
    // The detail band has a key the reader does not ask for and lacks its height. The expected
    // message names the full path of the missing key, bands.detail.height, so that whoever wrote
    // the definition can find it.
    reportstest::writeFile(dir_ / "Mau.rpt", R"({"bands": {"detail": {"altura": 1}}})");
    struct Case {
        std::string path;
        int32_t number;
        const char* text;
    };
    // A missing file and an empty path share one error number, so the text is what tells them
    // apart.
    const Case cases[] = {
        {(dir_ / "Nada.rpt").string(), reports::errReportFileNotFound, "Nada.rpt"},
        {"", reports::errReportFileNotFound, "No report file"},
        {(dir_ / "Mau.rpt").string(), reports::errBadDefinition, "bands.detail.height: is required"},
    };
    // ADD_FAILURE records the failure and goes on, so one path that opens by mistake does not hide
    // the result of the others.
    for (const Case& c : cases) {
        try {
            am::call(application(), "OpenReport", c.path);
            ADD_FAILURE() << c.path << " opened";
        } catch (const am::ComError& e) {
            EXPECT_EQ(e.number(), c.number) << c.path;
            EXPECT_NE(e.description().find(c.text), std::string::npos) << e.description();
        }
    }
}

// The wrapper decides how to ask for a value from these answers. The declared types map to fixed
// numbers: number gives 7, boolean 9 and date 10. Defaults count from 1, so number 2 of ENC and GR
// is GR.
TEST_F(RuntimeTest, ParameterFieldsAnswerWhatTheWrapperAsks) {
    ObjectRef report = openOrders();
    ObjectRef fields = am::get(report, "ParameterFields").asObject();
    EXPECT_EQ(am::CLng(am::get(fields, "Count")), 4);
    ObjectRef zona = parameter(report, 1);
    EXPECT_EQ(am::CStr(am::get(zona, "Prompt")), "02Zona");
    EXPECT_EQ(am::CLng(am::get(zona, "ValueType")), 7);
    EXPECT_EQ(am::CLng(am::get(parameter(report, 2), "ValueType")), 9);
    ObjectRef tipos = parameter(report, 3);
    EXPECT_TRUE(am::CBool(am::get(tipos, "EnableMultipleValues")));
    EXPECT_EQ(am::CLng(am::get(tipos, "NumberOfDefaultValues")), 2);
    EXPECT_EQ(am::CStr(am::call(tipos, "GetNthDefaultValue", int16_t{2})), "GR");
    EXPECT_EQ(am::CLng(am::get(parameter(report, 4), "ValueType")), 10);
    // By name too, and the default member is Item.
    EXPECT_EQ(am::CStr(am::get(am::get(fields, "", "Desde").asObject(), "Prompt")), "04Desde");
    // report.ParameterFields(2) and Database.Tables(1), as late-bound code writes them.
    EXPECT_EQ(am::CStr(am::get(am::get(report, "ParameterFields", 2).asObject(), "Prompt")), "01Ativo");
    // Here the index is passed along with the property name, which has to give the same item as
    // fetching the collection and calling Item. An index past the end, such as 5 of 4 parameters,
    // raises an error and does not return an empty object.
    ObjectRef database = am::get(report, "Database").asObject();
    EXPECT_EQ(am::CStr(am::get(am::get(database, "Tables", 1).asObject(), "Name")), "RegistoMapaCarga");
    EXPECT_THROW(am::get(report, "ParameterFields", 5), am::ComError);
}

// Conversion happens when a value is added, not when the report is rendered, so the caller learns
// of a bad value at once. The text 4 is stored as the number 4.0 and replaces the earlier 3.0. A
// text that is no number raises a type mismatch that names the parameter.
TEST_F(RuntimeTest, CurrentValuesAreConvertedToTheFieldsType) {
    ObjectRef report = openOrders();
    ObjectRef zona = parameter(report, 1);
    am::call(zona, "AddCurrentValue", 3.0);
    am::call(zona, "AddCurrentValue", "4");  // a one-value field keeps the latest
    EXPECT_EQ(currentValues(zona), std::vector<Variant>{Variant(4.0)});
    try {
        am::call(zona, "AddCurrentValue", "muitos");
        FAIL() << "a text became a number";
    } catch (const am::ComError& e) {
        EXPECT_EQ(e.number(), am::errTypeMismatch);
        EXPECT_NE(e.description().find("Zona"), std::string::npos);
    }
    // This field allows several values and keeps them in the order added. Its defaults ENC and GR
    // are not among the current values: after the clear the list is empty, and does not fall back
    // to them.
    ObjectRef tipos = parameter(report, 3);
    for (const char* v : {"ENC", "FAC", "GR"}) am::call(tipos, "AddCurrentValue", v);
    EXPECT_EQ(currentValues(tipos), (std::vector<Variant>{Variant("ENC"), Variant("FAC"), Variant("GR")}));
    am::call(tipos, "ClearCurrentValueAndRange");
    EXPECT_TRUE(currentValues(tipos).empty());
    ObjectRef desde = parameter(report, 4);
    // A date parameter keeps the day only, so 15:45 on 5 July is stored as plain 5 July.
    am::call(desde, "AddCurrentValue", am::makeDate(2026, 7, 5, 15, 45, 0));
    EXPECT_EQ(currentValues(desde), std::vector<Variant>{Variant(am::makeDate(2026, 7, 5))});
}

TEST_F(RuntimeTest, TheTitlePrinterAndPageAreTheReportsOwnUntilChanged) {
    ObjectRef report = openOrders();
    EXPECT_EQ(am::CStr(am::get(report, "ReportTitle")), "Encomendas do ano");
    auto typed = std::dynamic_pointer_cast<reports::Report>(report);
    // Before a printer is chosen the driver name already has a value while the printer name is
    // empty. Code that asks whether a printer was selected has to look at the printer name.
    EXPECT_EQ(am::CStr(am::get(report, "DriverName")), "DISPLAY");
    EXPECT_EQ(typed->printerName(), "");
    am::call(report, "SelectPrinter", "CUPS", "TEC B-SA4T (203 DPI)", "USB001");
    EXPECT_EQ(am::CStr(am::get(report, "DriverName")), "CUPS");
    EXPECT_EQ(typed->printerName(), "TEC B-SA4T (203 DPI)");
    EXPECT_EQ(typed->portName(), "USB001");
    // The 2 comes from the landscape orientation in the definition. Paper size and margins are not
    // given there, so 9 and 360 are the runtime's defaults.
    EXPECT_EQ(am::CLng(am::get(report, "PaperOrientation")), 2);
    EXPECT_EQ(am::CLng(am::get(report, "PaperSize")), 9);
    EXPECT_EQ(am::CLng(am::get(report, "TopMargin")), 360);
    am::let(report, "PaperSize", int16_t{8});
    am::let(report, "PaperOrientation", int16_t{1});
    am::let(report, "LeftMargin", int32_t{1000});
    am::let(report, "PaperSource", int16_t{1});
    EXPECT_EQ(am::CLng(am::get(report, "PaperSize")), 8);
    EXPECT_EQ(am::CLng(am::get(report, "PaperOrientation")), 1);
    EXPECT_EQ(am::CLng(am::get(report, "LeftMargin")), 1000);
    EXPECT_EQ(am::CLng(am::get(report, "PaperSource")), 1);
    // Numbers the runtime does not know are refused when they are assigned, and do not wait until
    // printing to fail.
    EXPECT_THROW(am::let(report, "PaperSize", int16_t{77}), am::ComError);
    EXPECT_THROW(am::let(report, "PaperOrientation", int16_t{3}), am::ComError);
    am::let(report, "ReportTitle", "Outro título");
    EXPECT_EQ(am::CStr(am::get(report, "ReportTitle")), "Outro título");
    am::let(report, "DisplayProgressDialog", false);
    am::let(report, "EnableParameterPrompting", false);
    EXPECT_FALSE(am::CBool(am::get(report, "DisplayProgressDialog")));
    EXPECT_FALSE(am::CBool(am::get(report, "EnableParameterPrompting")));
}

TEST_F(RuntimeTest, PrintOutWithoutPromptGoesToThePrintFolderUncollated) {
    ObjectRef report = openOrders();
    am::call(table(report, 1), "SetPrivateData", int32_t{3}, Variant(orderRecordset(60)));
    logOnSubreport(report);
    // A printer that is not installed: the printout goes where the default one would.
    am::call(report, "SelectPrinter", "CUPS", "Impressora que não existe", "");
    // The arguments are no prompt, three copies and no collating. Collating would give whole sets
    // one after another; here the first page comes three times and then the second.
    am::call(report, "PrintOut", false, int16_t{3}, false);
    auto files = printouts();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "Encomendas-1.pdf");
    // 60 lines of 300 twips on landscape A4 take two pages; three copies of each, in turn.
    EXPECT_EQ(reportstest::pdfPages(files[0]), 6);
    // The 60 lines need 18000 twips, more than one landscape A4 page of about 11906 and less than
    // two. Page 3 of the file is the last copy of the first page and page 4 the first copy of the
    // second. The blank after ART1 keeps ART10 to ART19 from matching.
    EXPECT_NE(reportstest::pdfText(files[0], 3).find("ART1 "), std::string::npos);
    EXPECT_EQ(reportstest::pdfText(files[0], 3).find("ART60"), std::string::npos);
    EXPECT_NE(reportstest::pdfText(files[0], 4).find("ART60"), std::string::npos);
    // A second printout of the same report gets a file of its own and does not replace the first.
    am::call(report, "PrintOut", false);
    EXPECT_EQ(printouts().size(), 2u);
}

TEST_F(RuntimeTest, APrinterThatIsNotInstalledGivesWayToTheDefaultOne) {
    // With the print folder set, the printout would become a file there and no printer would be
    // looked up.
    unsetenv("LUMARCK_PRINT_DIR");
    ObjectRef report = openOrders();
    am::call(table(report, 1), "SetPrivateData", int32_t{3}, Variant(orderRecordset(1)));
    logOnSubreport(report);
    am::call(report, "SelectPrinter", "CUPS", "Impressora que não existe", "");
    // The outcome depends on the machine, so both are accepted. With a default printer PrintOut
    // returns the name of the printer it used; with none it raises errPrintFailed.
    QString fallback = QPrinterInfo::defaultPrinterName();
    if (fallback.isEmpty()) {
        // Nowhere to print at all is an error the caller can report, not a crash.
        try {
            am::call(report, "PrintOut", false);
            FAIL() << "printed without a printer";
        } catch (const am::ComError& e) {
            EXPECT_EQ(e.number(), reports::errPrintFailed);
        }
    } else {
        EXPECT_EQ(am::CStr(am::call(report, "PrintOut", false)), fallback.toStdString());
    }
}

TEST_F(RuntimeTest, ExportsAPdfWithEmbeddedFonts) {
    ObjectRef report = openOrders();
    am::call(table(report, 1), "SetPrivateData", int32_t{3}, Variant(orderRecordset(3)));
    logOnSubreport(report);
    // The one current value takes the place of the defaults, and the detail band prints it through
    // its parameter item.
    am::call(parameter(report, 3), "AddCurrentValue", "FAC");
    ObjectRef options = am::get(report, "ExportOptions").asObject();
    auto file = dir_ / "saida" / "encomendas.pdf";
    // Export does not create missing folders, so this one has to be there before the call.
    std::filesystem::create_directories(file.parent_path());
    // Format 31 with destination 1 writes a PDF to DiskFileName. Nothing is written until Export
    // is called, so the options may be set in any order.
    am::let(options, "FormatType", int32_t{31});
    am::let(options, "DestinationType", int32_t{1});
    am::let(options, "DiskFileName", file.string());
    am::let(options, "PDFExportAllPages", true);
    am::call(report, "Export", false);
    std::string text = reportstest::pdfText(file);
    EXPECT_NE(text.find("ART2"), std::string::npos) << text;
    // Row 2 is 2 times 1.25, and the format 0.00 prints it with two decimals and a decimal comma.
    EXPECT_NE(text.find("2,50"), std::string::npos) << text;
    EXPECT_NE(text.find("FAC"), std::string::npos);
    EXPECT_NE(text.find("Quantidade"), std::string::npos);
    // Every font is embedded: the "emb" column, fifth from the end of each font's line, says yes.
    std::istringstream fonts(reportstest::pdfFonts(file));
    std::string line;
    int fontLines = 0;
    for (int n = 0; std::getline(fonts, line); ++n) {
        // The first two lines of pdffonts are the column titles and a rule.
        if (n < 2 || line.empty()) continue;
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        ASSERT_GE(w.size(), 5u) << line;
        // Counting from the end is needed because a font type can be two words, which shifts the
        // columns from the left. The last five words are emb, sub, uni and the two numbers of the
        // object ID.
        EXPECT_EQ(w[w.size() - 5], "yes") << line;
        EXPECT_NE(line.find("DejaVu"), std::string::npos) << line;
        ++fontLines;
    }
    // If pdffonts printed nothing, the loop would check nothing and the test would pass, so at
    // least one font line is required.
    EXPECT_GE(fontLines, 1);
    std::string info = reportstest::runCommand("pdfinfo " + reportstest::quoted(file));
    EXPECT_NE(info.find("Encomendas do ano"), std::string::npos) << info;
}

// The report has its data and its log-on, so the only thing that can fail is the export itself.
// The four cases share one error number and differ in the text.
TEST_F(RuntimeTest, ExportRefusesWhatItCannotDo) {
    ObjectRef report = openOrders();
    am::call(table(report, 1), "SetPrivateData", int32_t{3}, Variant(orderRecordset(1)));
    logOnSubreport(report);
    ObjectRef options = am::get(report, "ExportOptions").asObject();
    struct Case {
        int32_t format;
        int32_t destination;
        std::string file;
        const char* text;
    };
    const Case cases[] = {
        {14, 1, (dir_ / "x.doc").string(), "export format 14"},
        {31, 7, (dir_ / "x.pdf").string(), "export destination 7"},
        {31, 1, "", "no file name"},
        {31, 1, (dir_ / "pasta-que-nao-existe" / "x.pdf").string(), "cannot be written"},
    };
    // The options object is the same throughout and keeps its values, so all three are set again
    // for each case.
    for (const Case& c : cases) {
        am::let(options, "FormatType", c.format);
        am::let(options, "DestinationType", c.destination);
        am::let(options, "DiskFileName", c.file);
        try {
            am::call(report, "Export", false);
            ADD_FAILURE() << c.text << ": exported";
        } catch (const am::ComError& e) {
            EXPECT_EQ(e.number(), reports::errExportFailed);
            EXPECT_NE(e.description().find(c.text), std::string::npos) << e.description();
        }
    }
}

TEST_F(RuntimeTest, MailIsRecordedWithThePdfAttachedWhileTheDriverRuns) {
    ObjectRef report = openOrders();
    am::call(table(report, 1), "SetPrivateData", int32_t{3}, Variant(orderRecordset(2)));
    logOnSubreport(report);
    ObjectRef options = am::get(report, "ExportOptions").asObject();
    auto file = dir_ / "mapa.pdf";
    am::let(options, "DiskFileName", file.string());
    am::let(options, "FormatType", int32_t{31});
    am::let(options, "PDFExportAllPages", true);
    // Destination 2 writes the PDF to DiskFileName and then hands it to the mail program. While
    // the driver's session is active the command is only recorded as a ShellOpen event, with
    // executed false, so no mail leaves the machine.
    am::let(options, "DestinationType", int32_t{2});
    am::let(options, "MailToList", "compras@cliente.pt; vendas@cliente.pt");
    am::let(options, "MailSubject", "Mapa de carga");
    am::let(options, "MailMessage", "Segue o mapa.");
    am::let(report, "DisplayProgressDialog", true);
    am::let(report, "EnableParameterPrompting", true);
    am::call(report, "Export", false);
    EXPECT_EQ(reportstest::pdfPages(file), 1);
    std::vector<forms::event::ShellOpen> opened;
    for (const auto& e : driver().events())
        if (const auto* s = std::get_if<forms::event::ShellOpen>(&e)) opened.push_back(*s);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(opened[0].executed);
    EXPECT_NE(opened[0].target.find("xdg-email --subject \"Mapa de carga\""), std::string::npos)
        << opened[0].target;
    EXPECT_NE(opened[0].target.find("--attach " + file.string()), std::string::npos) << opened[0].target;
    // The list is given with semicolons, but the command takes the addresses as separate words.
    EXPECT_NE(opened[0].target.find("compras@cliente.pt vendas@cliente.pt"), std::string::npos);
}

// Walks the collections from area to section to object, counting from 1, and opens the object
// whose kind is a subreport. Five areas are expected although the definition has three bands:
// ReportHeader and PageFooter are listed even when they are not defined.
TEST_F(RuntimeTest, AreasSectionsAndObjectsLeadToTheSubreport) {
    ObjectRef report = openOrders();
    ObjectRef areas = am::get(report, "Areas").asObject();
    std::vector<std::string> names;
    ObjectRef subreport;
    for (int a = 1; a <= am::CLng(am::get(areas, "Count")); ++a) {
        ObjectRef area = am::call(areas, "Item", a).asObject();
        names.push_back(am::CStr(am::get(area, "Name")));
        ObjectRef sections = am::get(area, "Sections").asObject();
        for (int s = 1; s <= am::CLng(am::get(sections, "Count")); ++s) {
            ObjectRef objects = am::get(am::call(sections, "Item", s).asObject(), "ReportObjects").asObject();
            for (int o = 1; o <= am::CLng(am::get(objects, "Count")); ++o) {
                ObjectRef object = am::call(objects, "Item", o).asObject();
                if (am::CLng(am::get(object, "Kind")) == reports::kSubreportObject)
                    subreport = am::call(object, "OpenSubreport").asObject();
            }
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ReportHeader", "PageHeader", "Detail", "PageFooter",
                                               "ReportFooter"}));
    ASSERT_TRUE(subreport);
    ObjectRef subTable = table(subreport, 1);
    EXPECT_EQ(am::CStr(am::get(subTable, "Name")), "ZULRESUMO");
    // The same subreport object each time, so its log-on stays.
    EXPECT_EQ(subreport, am::call(report, "OpenSubreport", "resumo").asObject());
    // A subreport is printed as part of its main report and refuses to be printed alone.
    EXPECT_THROW(am::call(subreport, "PrintOut", false), am::ComError);
}

TEST_F(RuntimeTest, TablesLogOnByTheirConnectionProperties) {
    ObjectRef report = openOrders();
    ObjectRef sub = am::call(report, "OpenSubreport", "Resumo").asObject();
    ObjectRef t = table(sub, 1);
    auto db = dir_ / "empresa.db";
    sqlite3* raw = nullptr;
    sqlite3_open(db.c_str(), &raw);
    sqlite3_close(raw);
    // Fetches the property anew at each use, so the test also shows that a value set through one
    // object is still there when the property is asked for again.
    auto property = [&](const char* name) { return am::get(t, "ConnectionProperties", name).asObject(); };
    am::let(property("Provider"), "Value", "SQLOLEDB");
    am::let(property("Data Source"), "Value", "(sqlite)");
    am::let(property("User ID"), "Value", "sa");
    // The semicolon and the quote both have a meaning in a connection string. The later successful
    // connection shows that such a password does not break the log-on.
    am::let(property("Password"), "Value", "segredo;com\"aspas");
    // A missing database file has to answer false. The test must not create it, or a mistyped name
    // would look like an empty database.
    am::let(property("Initial Catalog"), "Value", (dir_ / "nao-existe.db").string());
    EXPECT_FALSE(am::CBool(am::call(t, "TestConnectivity")));
    am::let(property("Initial Catalog"), "Value", db.string());
    EXPECT_TRUE(am::CBool(am::call(t, "TestConnectivity")));
    EXPECT_EQ(am::CStr(am::get(property("Data Source"), "Value")), "(sqlite)");
    EXPECT_THROW(property("Servidor"), am::ComError);
    // The table that takes a recordset is ready once it has one.
    ObjectRef main = table(report, 1);
    EXPECT_FALSE(am::CBool(am::call(main, "TestConnectivity")));
    am::call(main, "SetPrivateData", int32_t{3}, Variant(orderRecordset(1)));
    EXPECT_TRUE(am::CBool(am::call(main, "TestConnectivity")));
    // Only the tag 3 was accepted with a recordset above; the same kind of recordset under the tag
    // 2 is refused.
    EXPECT_THROW(am::call(main, "SetPrivateData", int32_t{2}, Variant(orderRecordset(1))), am::ComError);
}

TEST_F(RuntimeTest, SqlTablesReadTheirRowsWithTheParametersPutIn) {
    auto db = dir_ / "mapa.db";
    sqlite3* raw = nullptr;
    sqlite3_open(db.c_str(), &raw);
    // Only A1 and A4 meet both conditions used below. A2 has the right year but the type GR, and
    // A3 has the right type but the year 2025. In SQL the doubled quote stands for one, so A4 has
    // the type O'B.
    sqlite3_exec(
        raw,
        "CREATE TABLE LINHAS (ANO INTEGER, TIPO TEXT, ARTIGO TEXT, QUANT REAL);"
        "INSERT INTO LINHAS VALUES (2026, 'ENC', 'A1', 1), (2026, 'GR', 'A2', 2), (2025, 'ENC', 'A3', 3),"
        "(2026, 'O''B', 'A4', 4);",
        nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    reportstest::writeFile(dir_ / "Sql.rpt", R"({
      "parameters": [{"name": "Ano", "type": "number"}, {"name": "Tipos", "multipleValues": true}],
      "tables": [{"name": "ZULLINHAS",
                  "sql": "SELECT ARTIGO, QUANT FROM LINHAS WHERE ANO = {?Ano} AND TIPO IN ({?Tipos}) ORDER BY ARTIGO"}],
      "bands": {"detail": {"height": 300, "items": [{"type": "field", "field": "ARTIGO", "width": 1000, "height": 300}]},
                "reportFooter": {"height": 300, "items": [{"type": "count", "over": "report", "width": 1000, "height": 300}]}}
    })");
    ObjectRef report =
        am::call(application(reports::kRuntimeProgId85), "OpenReport", (dir_ / "Sql.rpt").string())
            .asObject();
    am::call(table(report, 1), "SetLogOnInfo", "(sqlite)", db.string(), "", "");
    am::call(parameter(report, 1), "AddCurrentValue", 2026.0);
    // Two values have to become a list inside IN. The quote in O'B must be doubled when it is put
    // into the SQL, or the literal would end after the O and the statement would fail.
    for (const char* t : {"ENC", "O'B"}) am::call(parameter(report, 2), "AddCurrentValue", t);
    am::call(report, "PrintOut", false);
    auto files = printouts();
    ASSERT_EQ(files.size(), 1u);
    std::string text = reportstest::pdfText(files[0]);
    EXPECT_NE(text.find("A1"), std::string::npos) << text;
    EXPECT_NE(text.find("A4"), std::string::npos) << text;
    EXPECT_EQ(text.find("A2"), std::string::npos) << text;
    EXPECT_EQ(text.find("A3"), std::string::npos) << text;
}

// The order of the two attempts matters. The first fails on the main table, which has no
// recordset. Once it has one, the rendering gets as far as the subreport and fails on its log-on.
TEST_F(RuntimeTest, ATableWithoutDataOrAnUnreachableDatabaseFailsTheRendering) {
    ObjectRef report = openOrders();
    try {
        am::call(report, "PrintOut", false);
        FAIL() << "printed without data";
    } catch (const am::ComError& e) {
        EXPECT_EQ(e.number(), reports::errNoData);
        EXPECT_NE(e.description().find("RegistoMapaCarga"), std::string::npos);
    }
    am::call(table(report, 1), "SetPrivateData", int32_t{3}, Variant(orderRecordset(1)));
    ObjectRef sub = am::call(report, "OpenSubreport", "Resumo").asObject();
    am::call(table(sub, 1), "SetLogOnInfo", "(sqlite)", (dir_ / "nada.db").string(), "sa", "segredo");
    try {
        am::call(report, "PrintOut", false);
        FAIL() << "printed without its database";
    } catch (const am::ComError& e) {
        EXPECT_EQ(e.number(), reports::errLogOnFailed);
        EXPECT_NE(e.description().find("ZULRESUMO"), std::string::npos);
        // The message names the table but must not repeat the password, since callers may show or
        // log it.
        EXPECT_EQ(e.description().find("segredo"), std::string::npos);
    }
    EXPECT_TRUE(printouts().empty());
}

// The recordset is open but has no rows, so the missing field is found from the field list and not
// while reading a row. The subreport is logged on to keep its own error from coming first.
TEST_F(RuntimeTest, ARecordsetWithoutTheNamedFieldsIsRefusedByName) {
    ObjectRef report = openOrders();
    auto rs = ado::Recordset::create();
    rs->fields().append("ARTIGO", ado::adVarChar, 15);
    rs->open();
    am::call(table(report, 1), "SetPrivateData", int32_t{3}, Variant(rs));
    logOnSubreport(report);
    try {
        am::call(report, "PrintOut", false);
        FAIL();
    } catch (const am::ComError& e) {
        EXPECT_EQ(e.number(), reports::errFieldNotFound);
        EXPECT_NE(e.description().find("\"QUANT\""), std::string::npos) << e.description();
    }
}

TEST_F(RuntimeTest, ThePrinterDialogChoosesPaperAndOrientation) {
    ObjectRef report = openOrders();
    // The actions are queued before the call because PrinterSetup returns only when its dialog
    // closes. A3 becomes paper size 8 and portrait becomes orientation 1.
    driver().queueActions("PrinterSetup",
                          {forms::WindowAction::setText("cboPaper", "A3"),
                           forms::WindowAction::check("optPortrait"), forms::WindowAction::click("cmdOk")});
    EXPECT_TRUE(am::CBool(am::call(report, "PrinterSetup", int32_t{0})));
    EXPECT_EQ(am::CLng(am::get(report, "PaperSize")), 8);
    EXPECT_EQ(am::CLng(am::get(report, "PaperOrientation")), 1);
    // Landscape is ticked and then cancelled: the call returns false and the orientation stays 1,
    // so the dialog writes to the report only on OK.
    driver().queueActions("PrinterSetup", {forms::WindowAction::check("optLandscape"),
                                           forms::WindowAction::click("cmdCancel")});
    EXPECT_FALSE(am::CBool(am::call(report, "PrinterSetup")));
    EXPECT_EQ(am::CLng(am::get(report, "PaperOrientation")), 1);
}

TEST_F(RuntimeTest, PrintOutWithThePromptTakesTheCopiesChosen) {
    ObjectRef report = openOrders();
    am::call(table(report, 1), "SetPrivateData", int32_t{3}, Variant(orderRecordset(2)));
    logOnSubreport(report);
    driver().queueActions(
        "PrintDialog", {forms::WindowAction::setText("txtCopies", "2"), forms::WindowAction::click("cmdOk")});
    am::call(report, "PrintOut", true);
    ASSERT_EQ(printouts().size(), 1u);
    // Two rows fit on one page, so two pages in the file mean two copies.
    EXPECT_EQ(reportstest::pdfPages(printouts()[0]), 2);
    driver().queueActions("PrintDialog", {forms::WindowAction::click("cmdCancel")});
    // Cancelling is not an error: PrintOut returns an empty text and writes no file.
    EXPECT_EQ(am::CStr(am::call(report, "PrintOut", true)), "");
    EXPECT_EQ(printouts().size(), 1u);
}

TEST_F(RuntimeTest, EveryRenderingIsReportedToTheObservers) {
    std::vector<reports::RenderRecord> seen;
    // The callback keeps a reference to seen, so it has to be disconnected before seen goes out of
    // scope.
    auto connection = reports::observeRenders([&](const reports::RenderRecord& r) { seen.push_back(r); });
    ObjectRef report = openOrders();
    am::call(table(report, 1), "SetPrivateData", int32_t{3}, Variant(orderRecordset(4)));
    logOnSubreport(report);
    am::call(parameter(report, 1), "AddCurrentValue", 7.0);
    am::call(parameter(report, 2), "AddCurrentValue", true);
    am::call(report, "PrintOut", false);
    ASSERT_EQ(seen.size(), 1u);
    const auto& r = seen[0];
    EXPECT_EQ(std::filesystem::path(r.file).filename(), "Encomendas.rpt");
    EXPECT_EQ(r.destination, "printer");
    // Counts the four rows of the main table; the row the subreport reads is not added.
    EXPECT_EQ(r.rows, 4u);
    EXPECT_EQ(r.pages, 1);
    EXPECT_EQ(std::filesystem::path(r.output).parent_path(), printDir_);
    ASSERT_EQ(r.parameters.size(), 4u);
    // Values are recorded as text, 7.0 as 7 and true as True. Tipos was given no current value, so
    // its defaults appear, and Desde has neither, so its list is empty.
    EXPECT_EQ(r.parameters[0], (std::pair<std::string, std::vector<std::string>>{"Zona", {"7"}}));
    EXPECT_EQ(r.parameters[1].second, std::vector<std::string>{"True"});
    EXPECT_EQ(r.parameters[2].second, (std::vector<std::string>{"ENC", "GR"}));
    EXPECT_TRUE(r.parameters[3].second.empty());
    // Printing goes on working without an observer; the record count stays at 1 because nobody is
    // told.
    connection.disconnect();
    am::call(report, "PrintOut", false);
    EXPECT_EQ(seen.size(), 1u);
}

// A type and size as given to the recordset, and the line expected for them without its line end.
struct FieldDefCase {
    ado::DataTypeEnum type;
    long size;
    const char* line;
};

TEST_F(RuntimeTest, TheFieldDefinitionFileHasALinePerField) {
    // The number in each expected name is the position in this array, because the loop below names
    // the fields that way. A new case belongs at the end, or the names after it must be changed
    // too.
    const FieldDefCase cases[] = {
        {ado::adInteger, 0, "F0\tadInteger\t0"},   {ado::adVarChar, 100, "F1\tadVarChar\t100"},
        {ado::adDouble, 0, "F2\tadDouble\t0"},     {ado::adCurrency, 0, "F3\tadCurrency\t0"},
        {ado::adBoolean, 0, "F4\tadBoolean\t0"},   {ado::adDBTimeStamp, 0, "F5\tadDBTimeStamp\t0"},
        {ado::adSmallInt, 0, "F6\tadSmallInt\t0"}, {ado::adVarWChar, 50, "F7\tadVarWChar\t50"},
    };
    auto rs = ado::Recordset::create();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        rs->fields().append("F" + std::to_string(i), cases[i].type, cases[i].size);
    rs->open();
    auto file = dir_ / "campos.ttx";
    EXPECT_EQ(reports::CreateFieldDefFile(Variant(rs), file.string(), true), 1);
    std::string expected;
    // Lines end in a carriage return and a line feed on Linux too, the last one included. The file
    // is read back in binary mode, so they are compared as written.
    for (const auto& c : cases) expected += std::string(c.line) + "\r\n";
    EXPECT_EQ(reportstest::readFile(file), expected);
    // Failures are told by a 0 and not by an exception. Here the file from the first call exists
    // and may not be overwritten; the next two calls fail on a missing folder and on a missing
    // recordset.
    EXPECT_EQ(reports::CreateFieldDefFile(Variant(rs), file.string(), false), 0);
    EXPECT_EQ(reports::CreateFieldDefFile(Variant(rs), (dir_ / "nao" / "existe.ttx").string(), true), 0);
    EXPECT_EQ(reports::CreateFieldDefFile(Variant::nothing(), (dir_ / "x.ttx").string(), true), 0);
}

}  // namespace
