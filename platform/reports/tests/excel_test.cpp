// Export to Excel through the spreadsheet object model: one row per record under the page
// header's captions. Skipped where the spreadsheet stand-in or LibreOffice is absent.
#include <gtest/gtest.h>

#include "ado/recordset.h"
#include "automation/convert.h"
#include "automation/registry.h"
#include "report_test_support.h"
#include "reports/runtime.h"

namespace {

using automation::ObjectRef;
using automation::Variant;
namespace am = automation;

// The detail lists QUANT before ARTIGO but places it further right, at x 4000 against 0, so the
// expected column order shows that position decides and not the order of the items. NOME is
// printed by the group header and has no caption above it.
const char* const kMap = R"({
  "tables": [{"name": "RegistoMapaCarga"}],
  "bands": {
    "pageHeader": {"height": 300, "items": [
      {"type": "text", "text": "Artigo", "width": 1500, "height": 300},
      {"type": "text", "text": "Quantidade", "x": 4000, "width": 1500, "height": 300}]},
    "groups": [{"field": "NOME", "header": {"height": 300, "items": [{"type": "field", "field": "NOME", "width": 3000, "height": 300}]}}],
    "detail": {"height": 300, "items": [
      {"type": "field", "field": "QUANT", "format": "0.00", "x": 4000, "width": 1500, "height": 300},
      {"type": "field", "field": "ARTIGO", "width": 1500, "height": 300}]}
  }
})";

class ExcelTest : public reportstest::DrivenTest {
protected:
    void SetUp() override {
        DrivenTest::SetUp();
        // GTEST_SKIP returns from SetUp and gtest then leaves out the test body, so the tests
        // never run with report_ unset.
        if (!am::findEntry("Excel.Application")) GTEST_SKIP() << "no spreadsheet object model in this build";
        if (reportstest::runCommand("command -v soffice").empty())
            GTEST_SKIP() << "LibreOffice is not installed";
        reportstest::writeFile(dir_ / "Mapa.rpt", kMap);
        report_ =
            am::call(am::createObject(reports::kRuntimeProgId10), "OpenReport", (dir_ / "Mapa.rpt").string())
                .asObject();
        auto rs = ado::Recordset::create();
        rs->fields().append("NOME", ado::adVarChar, 50);
        rs->fields().append("ARTIGO", ado::adVarChar, 15);
        rs->fields().append("QUANT", ado::adDouble);
        rs->open();
        // The rows come already ordered by NOME, the group's field, with two records in the first
        // group so that a repeated group value is covered.
        const std::tuple<const char*, const char*, double> rows[] = {
            {"Águeda", "PT1", 2.5}, {"Águeda", "PT2", 4}, {"Braga", "PT3", 1}};
        for (const auto& [nome, artigo, quant] : rows) {
            rs->addNew();
            rs->setValue("NOME", Variant(nome));
            rs->setValue("ARTIGO", Variant(artigo));
            rs->setValue("QUANT", Variant(quant));
            rs->update();
        }
        ObjectRef tables = am::get(am::get(report_, "Database").asObject(), "Tables").asObject();
        // Item counts from 1, so this is the map's one table, RegistoMapaCarga. The recordset is
        // handed over in place of a database.
        am::call(am::call(tables, "Item", 1).asObject(), "SetPrivateData", int32_t{3}, Variant(rs));
    }

    void exportTo(const std::filesystem::path& file, int32_t format) {
        // Export is given neither file nor format: both reach it through the report's own
        // ExportOptions, so they must be set before the call.
        ObjectRef options = am::get(report_, "ExportOptions").asObject();
        am::let(options, "FormatType", format);
        am::let(options, "DestinationType", int32_t{1});
        am::let(options, "DiskFileName", file.string());
        am::let(options, "ExcelAreaType", int32_t{4});
        am::let(options, "ExcelUseTabularFormat", true);
        am::let(report_, "DisplayProgressDialog", false);
        am::call(report_, "Export", false);
    }

    // The first sheet as CSV in UTF-8 with the values as shown, through LibreOffice with a
    // profile of its own.
    std::string asCsv(const std::filesystem::path& file) {
        auto out = dir_ / "csv";
        // The profile lies under the test's directory, so a running LibreOffice or the user's
        // settings do not interfere. The converter's own output is discarded.
        reportstest::runCommand("soffice -env:UserInstallation=file://" + (dir_ / "lo").string() +
                                " --headless --convert-to 'csv:Text - txt - csv "
                                "(StarCalc):44,34,76,1,,0,false,true,true' --outdir " +
                                reportstest::quoted(out) + " " + reportstest::quoted(file) +
                                " >/dev/null 2>&1");
        // The converter names its output after the input's stem: mapa.xls and mapa.xlsx both
        // become csv/mapa.csv.
        return reportstest::readFile(out / (file.stem().string() + ".csv"));
    }

    ObjectRef report_;
};

TEST_F(ExcelTest, AWorkbookHasARowPerRecordUnderTheCaptions) {
    auto file = dir_ / "mapa.xlsx";
    exportTo(file, reports::kExportExcel97);
    std::string csv = asCsv(file);
    // The group value is repeated on each record's line instead of taking a row of its own, and
    // its column is headed by the field name for want of a caption. The format 0.00 turns 2.5 into
    // 2.50 and 4 into 4.00.
    EXPECT_EQ(csv, "NOME,Artigo,Quantidade\nÁgueda,PT1,2.50\nÁgueda,PT2,4.00\nBraga,PT3,1.00\n") << csv;
}

TEST_F(ExcelTest, AnXlsFileIsAnExcel97Workbook) {
    auto file = dir_ / "mapa.xls";
    exportTo(file, reports::kExportExcel80);
    std::string bytes = reportstest::readFile(file);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 4), "\xD0\xCF\x11\xE0");  // the compound file of Excel 97 workbooks
    // The signature proves just the container, so the last record is looked for as well.
    EXPECT_NE(asCsv(file).find("Braga,PT3"), std::string::npos);
}

}  // namespace
