// Reading definition files: what a good one holds, and how a bad one is refused.
#include <gtest/gtest.h>

#include "automation/com_error.h"
#include "report_test_support.h"
#include "reports/definition_reader.h"
#include "reports/errors.h"

namespace {

using reports::parseDefinition;

// One definition that uses most sections, shared by several tests. What it leaves out matters too:
// "Desde" has no prompt, the print date no format, the detail items no font and the items no
// names, so the tests can check what the reader fills in.
const char* const kMap = R"({
  "title": "Ordem de Produção e Carga",
  "page": {"paper": "A4", "orientation": "landscape",
           "margins": {"top": 567, "bottom": 500, "left": 400, "right": 300}},
  "printer": {"driver": "CUPS", "device": "Escritório", "port": "USB001"},
  "font": {"family": "DejaVu Sans", "size": 8},
  "parameters": [
    {"name": "Ano", "prompt": "02Ano", "type": "number", "defaults": [2026]},
    {"name": "Clientes", "prompt": "01Cliente", "type": "string", "multipleValues": true,
     "defaults": ["C1", "C2"]},
    {"name": "Desde", "type": "date", "defaults": ["2026-07-01"]},
    {"name": "Ativo", "type": "boolean", "defaults": [true]}
  ],
  "tables": [{"name": "RegistoMapaCarga"}, {"name": "ZULEMPRESA", "sql": "SELECT NOME FROM EMPRESA"}],
  "bands": {
    "pageHeader": {"height": 400, "items": [
      {"type": "text", "text": "Cliente", "x": 0, "y": 0, "width": 2000, "height": 300,
       "font": {"bold": true}, "align": "center"}]},
    "groups": [{"field": "TERCEIRO",
                "header": {"height": 300, "items": [{"type": "field", "field": "NOME", "width": 4000, "height": 300}]},
                "footer": {"height": 300, "items": [
                  {"type": "sum", "field": "QUANT", "format": "#,##0.00", "x": 8000, "width": 1500, "height": 300},
                  {"type": "count", "over": "report", "x": 10000, "width": 800, "height": 300}]}}],
    "detail": {"height": 280, "items": [
      {"type": "field", "field": "DATAENTREGA", "format": "dd-MM-yyyy", "width": 1200, "height": 280},
      {"type": "field", "field": "OBSPT", "x": 1300, "width": 5000, "height": 280, "canGrow": true},
      {"type": "line", "x": 0, "y": 270, "width": 15000, "height": 0, "thickness": 10, "color": "#808080"}]},
    "pageFooter": {"height": 300, "items": [
      {"type": "pageNumber", "x": 14000, "width": 500, "height": 300, "align": "right"},
      {"type": "printDate", "width": 1500, "height": 300}]}
  }
})";

// Follows the definition from the page down to the items. Counts and optional parts are checked
// with ASSERT where later lines index or dereference them, so a short result fails the test
// without reading past its end.
TEST(DefinitionReader, ReadsEveryPartOfAMapDefinition) {
    auto d = parseDefinition(kMap, "map.rpt");
    EXPECT_EQ(d->title, "Ordem de Produção e Carga");
    EXPECT_EQ(d->page.paper, reports::PaperSize::A4);
    EXPECT_EQ(d->page.orientation, reports::Orientation::Landscape);
    // Sizes are in twips, 1440 to the inch. A4 is 11906 by 16838 upright, and landscape exchanges
    // the two, so the width is the larger one.
    EXPECT_EQ(d->page.width(), 16838);
    EXPECT_EQ(d->page.height(), 11906);
    EXPECT_EQ(d->page.margins.top, 567);
    EXPECT_EQ(d->page.margins.right, 300);
    ASSERT_TRUE(d->printer);
    EXPECT_EQ(d->printer->device, "Escritório");
    ASSERT_EQ(d->parameters.size(), 4u);
    EXPECT_EQ(d->parameters[0].prompt, "02Ano");
    EXPECT_EQ(d->parameters[0].type, reports::ValueType::Number);
    // Converted before comparing, so the test does not depend on which numeric type holds the
    // default.
    EXPECT_EQ(automation::CDbl(d->parameters[0].defaults.at(0)), 2026.0);
    EXPECT_TRUE(d->parameters[1].multipleValues);
    EXPECT_EQ(d->parameters[1].defaults.size(), 2u);
    EXPECT_EQ(d->parameters[2].prompt, "Desde");  // the name when no prompt is given
    // The JSON gives the text "2026-07-01"; the parameter's type "date" is what turns it into a
    // date value.
    EXPECT_TRUE(d->parameters[2].defaults.at(0).isDate());
    EXPECT_TRUE(d->parameters[3].defaults.at(0).asBoolean());
    ASSERT_EQ(d->tables.size(), 2u);
    // A table given by name alone has no sql, which is different from having an empty one.
    EXPECT_FALSE(d->tables[0].sql);
    EXPECT_EQ(*d->tables[1].sql, "SELECT NOME FROM EMPRESA");
    ASSERT_EQ(d->groups.size(), 1u);
    EXPECT_EQ(d->groups[0].field, "TERCEIRO");
    const auto& footer = d->groups[0].footer->items;
    EXPECT_EQ(footer[0].kind, reports::ItemKind::Sum);
    // The sum names no scope and stands in a group's footer, so it adds up that group. The count
    // beside it says "over": "report", which overrides the place it stands in.
    EXPECT_EQ(footer[0].scope, reports::Scope::Group);
    EXPECT_EQ(footer[1].scope, reports::Scope::Report);
    const auto& detail = d->detail->items;
    EXPECT_EQ(detail[0].font.size, 8);  // the report's font
    EXPECT_TRUE(detail[1].canGrow);
    // "#808080" is read as one hexadecimal number, with red in the highest of its three bytes.
    EXPECT_EQ(detail[2].color, 0x808080u);
    // This item's font gives only "bold".
    EXPECT_TRUE(d->pageHeader->items[0].font.bold);
    EXPECT_EQ(d->pageHeader->items[0].align, reports::Align::Center);
    EXPECT_EQ(d->pageFooter->items[1].format, "dd-MM-yyyy");  // a print date's own default
}

// Each kind has its own count, which runs through the whole report and not per band: the group
// header's field is Field1, so the first field of the detail is Field2. The sum and the count in
// the group footer lie between them and take no Field number.
TEST(DefinitionReader, NamesObjectsByKindWhenTheFileDoesNot) {
    auto d = parseDefinition(kMap, "map.rpt");
    EXPECT_EQ(d->pageHeader->items[0].name, "Text1");
    EXPECT_EQ(d->groups[0].header->items[0].name, "Field1");
    EXPECT_EQ(d->detail->items[0].name, "Field2");
    EXPECT_EQ(d->detail->items[2].name, "Line1");
}

// A custom page must bring its own size. This one is 5669 by 2835 twips, about 100 by 50 mm, and
// with no margins a single label of the same size just fits.
TEST(DefinitionReader, ReadsALabelSheet) {
    auto d = parseDefinition(R"({
      "page": {"paper": "custom", "width": 5669, "height": 2835, "margins": {"top": 0, "bottom": 0, "left": 0, "right": 0},
               "labels": {"columns": 1, "rows": 1, "width": 5669, "height": 2835}},
      "tables": [{"name": "Etiquetas"}],
      "bands": {"detail": {"height": 2835, "items": [{"type": "field", "field": "ID", "width": 1000, "height": 300}]}}
    })",
                             "labels.rpt");
    EXPECT_EQ(d->page.paper, reports::PaperSize::User);
    EXPECT_EQ(d->page.width(), 5669);
    ASSERT_TRUE(d->page.labels);
    // Columns times rows: 1 by 1 gives one label on each page.
    EXPECT_EQ(d->page.labels->perPage(), 1);
    // The printer section is optional and stays unset when it is not given.
    EXPECT_FALSE(d->printer);
}

// One definition to refuse; what names the case in the test's output.
struct BadDefinition {
    const char* what;
    const char* json;
    const char* message;  // part of the error's description
};

// Where a size is wrong, the numbers go just past a limit. An upright A4 page is 11906 twips wide,
// so margins of 6000 and 6000, an item at 11000 with width 1000, or three labels of 4000 all need
// 12000. An item at 200 with height 200 ends at 400 in a band of 300. Places are written as paths
// with items counted from 0, as in items[0].type. Names are compared without case, so "Ano" and
// "ANO" are the same parameter, and 1e400 exceeds a double's range of about 1.8e308.
const BadDefinition kBadDefinitions[] = {
    {"not JSON", "{\"title\": ", "not valid JSON"},
    {"no bands", R"({"title": "x"})", "the bands are missing"},
    {"misspelt key", R"({"titel": "x", "bands": {}})", "titel: is not a known key"},
    {"misspelt band", R"({"bands": {"detalhe": {"height": 10}}})", "bands.detalhe: is not a known key"},
    {"band without height", R"({"bands": {"detail": {"items": []}}})", "bands.detail.height: is required"},
    {"unknown paper", R"({"page": {"paper": "B5"}, "bands": {}})", "page.paper: \"B5\" is not one of"},
    {"custom paper without size", R"({"page": {"paper": "custom"}, "bands": {}})", "page.width: is required"},
    {"size with a standard paper", R"({"page": {"width": 100}, "bands": {}})",
     "only given with paper \"custom\""},
    {"negative margin", R"({"page": {"margins": {"top": -1}}, "bands": {}})",
     "page.margins.top: must lie between"},
    {"margins filling the page", R"({"page": {"margins": {"left": 6000, "right": 6000}}, "bands": {}})",
     "the margins leave no room"},
    {"text where a number goes", R"({"bands": {"detail": {"height": "300"}}})", "expected a whole number"},
    {"unknown item type", R"({"bands": {"detail": {"height": 300, "items": [{"type": "chart"}]}}})",
     "\"chart\" is not one of"},
    {"item without type", R"({"bands": {"detail": {"height": 300, "items": [{"text": "x"}]}}})",
     "items[0].type: is required"},
    {"field without name", R"({"bands": {"detail": {"height": 300, "items": [{"type": "field"}]}}})",
     "items[0].field: is required"},
    {"item below its band",
     R"({"bands": {"detail": {"height": 300, "items": [{"type": "text", "y": 200, "height": 200}]}}})",
     "lies below the bottom of its band"},
    {"item beyond the right edge",
     R"({"bands": {"detail": {"height": 300, "items": [{"type": "text", "x": 11000, "width": 1000}]}}})",
     "lies beyond the right edge"},
    {"bad colour", R"({"bands": {"detail": {"height": 300, "items": [{"type": "line", "color": "red"}]}}})",
     "expected a colour as #rrggbb"},
    {"unknown parameter",
     R"({"bands": {"detail": {"height": 300, "items": [{"type": "parameter", "parameter": "Ano"}]}}})",
     "names the parameter \"Ano\", which is not defined"},
    {"unknown subreport",
     R"({"bands": {"detail": {"height": 300, "items": [{"type": "subreport", "report": "Resumo"}]}}})",
     "names the subreport \"Resumo\", which is not defined"},
    {"sum over an unknown group",
     R"({"bands": {"detail": {"height": 300, "items": [{"type": "sum", "field": "Q", "group": "X"}]}}})",
     "sums over the group \"X\", which is not defined"},
    {"parameter twice", R"({"parameters": [{"name": "Ano"}, {"name": "ANO"}], "bands": {}})",
     "the parameter \"ANO\" is defined twice"},
    {"default of another type",
     R"({"parameters": [{"name": "Ano", "type": "number", "defaults": ["x"]}], "bands": {}})",
     "does not match the parameter's type"},
    {"date default not ISO",
     R"({"parameters": [{"name": "D", "type": "date", "defaults": ["05-07-2026"]}], "bands": {}})",
     "expected dates as \"yyyy-MM-dd\""},
    {"table without name", R"({"tables": [{"sql": "SELECT 1"}], "bands": {}})",
     "tables[0].name: is required"},
    {"label grid too wide",
     R"({"page": {"labels": {"columns": 3, "width": 4000, "height": 1000}}, "bands": {"detail": {"height": 1000}}})",
     "the label grid does not fit"},
    {"label report with a header",
     R"({"page": {"labels": {"width": 4000, "height": 1000}}, "bands": {"pageHeader": {"height": 100}, "detail": {"height": 1000}}})",
     "a label report has only a detail band"},
    {"label taller than the grid",
     R"({"page": {"labels": {"width": 4000, "height": 1000}}, "bands": {"detail": {"height": 1200}}})",
     "the detail band is taller than the label"},
    {"subreport with a page", R"({"subreports": [{"name": "S", "page": {}, "bands": {}}], "bands": {}})",
     "a subreport takes its page"},
    {"subreport with a page header",
     R"({"subreports": [{"name": "S", "bands": {"pageHeader": {"height": 100}}}], "bands": {}})",
     "a subreport has no page header or footer"},
    {"number beyond double range", R"({"bands": {"detail": {"height": 1e400}}})", "not valid JSON"},
};

class BadDefinitions : public testing::TestWithParam<BadDefinition> {};

// Runs once for each entry above. The definition comes as text, and the path is only a name to
// report, so no such file has to exist.
TEST_P(BadDefinitions, AreRefusedWithTheFileAndThePlace) {
    const BadDefinition& c = GetParam();
    try {
        parseDefinition(c.json, "/reports/Mapa.rpt");
        // Reached only if the definition was accepted. FAIL() returns from the test and does not
        // throw, so it cannot be mistaken for the expected error.
        FAIL() << c.what << ": accepted";
    } catch (const automation::ComError& e) {
        // All the cases share one error number, whether the JSON itself is broken or a value
        // breaks a rule; only the description tells them apart.
        EXPECT_EQ(e.number(), reports::errBadDefinition) << c.what;
        // The description must quote the path as it was passed in, so that a user with many
        // reports can tell which one to correct.
        EXPECT_NE(e.description().find("\"/reports/Mapa.rpt\" is malformed"), std::string::npos)
            << e.description();
        // Looks for a fragment, so the wording around it may change without breaking the test.
        EXPECT_NE(e.description().find(c.message), std::string::npos) << c.what << ": " << e.description();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadDefinitions, testing::ValuesIn(kBadDefinitions));

// A file that is not there has its own error number, apart from the one for a malformed
// definition, and its name must appear in the description.
TEST(DefinitionReader, AMissingFileIsNotFound) {
    testsupport::TempDir dir("lumarck-reports");
    try {
        // The directory is new and empty, so the name cannot exist by chance.
        reports::loadDefinition(dir / "Nada.rpt");
        FAIL() << "a missing file was read";
    } catch (const automation::ComError& e) {
        EXPECT_EQ(e.number(), reports::errReportFileNotFound);
        EXPECT_NE(e.description().find("Nada.rpt"), std::string::npos);
    }
}

// Writes the same definition to disk and reads it back by path. One group is enough to show that
// the content reached the parser; the details are checked on the text above.
TEST(DefinitionReader, LoadsAFileByItsPath) {
    testsupport::TempDir dir("lumarck-reports");
    reportstest::writeFile(dir / "Mapa.rpt", kMap);
    auto d = reports::loadDefinition(dir / "Mapa.rpt");
    EXPECT_EQ(d->groups.size(), 1u);
}

}  // namespace
