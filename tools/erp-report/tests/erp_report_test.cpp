// erp-report as a designer runs it: a definition and a rows file in, a PDF out, errors on stderr.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "testsupport/temp_dir.h"

namespace {

struct Outcome {
    int status;
    std::string output;  // stdout and stderr together
};

// Reads until the tool closes its output and only then calls pclose, which waits for it and gives
// the status; a tool ended by a signal shows as -1.
Outcome run(const std::string& arguments) {
    std::string command = std::string(ERP_REPORT) + " " + arguments + " 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The command's exit status is dropped, so a pdftotext that fails shows up as text the test does
// not find.
std::string capture(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The temporary stream closes at the end of the statement, so the file is complete before the tool
// is started.
void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

// Serie is text and Ano a number printed with format 0, both in the page header; each row prints
// its ID and NOME. The failing cases below depend on these names and types.
const char* const kDefinition = R"({
  "title": "Etiquetas de Carga",
  "parameters": [{"name": "Serie", "type": "string"}, {"name": "Ano", "type": "number"}],
  "tables": [{"name": "RegistoEtiquetaCarga"}],
  "bands": {
    "pageHeader": {"height": 300, "items": [
      {"type": "text", "text": "Série", "width": 800, "height": 300},
      {"type": "parameter", "parameter": "Serie", "x": 900, "width": 800, "height": 300},
      {"type": "parameter", "parameter": "Ano", "format": "0", "x": 1800, "width": 800, "height": 300}]},
    "detail": {"height": 300, "items": [
      {"type": "field", "field": "ID", "width": 600, "height": 300},
      {"type": "field", "field": "NOME", "x": 700, "width": 5000, "height": 300}]}
  }
})";

class ErpReport : public testing::Test {
protected:
    void SetUp() override {
        write(dir_ / "Etiquetas.rpt", kDefinition);
        write(dir_ / "rows.json", R"([{"ID": 1, "NOME": "Águeda"}, {"ID": 2, "NOME": "Braga"}])");
        write(dir_ / "rows.csv", "ID,NOME\n1,Coimbra\n");
    }
    // Quoted for the shell that popen starts, so a space in the temporary path does not split the
    // argument.
    std::string path(const char* name) const { return "'" + (dir_ / name).string() + "'"; }
    testsupport::TempDir dir_{"lumarck-erp-report"};
};

TEST_F(ErpReport, RendersJsonRowsWithParametersToAPdf) {
    Outcome r = run(path("Etiquetas.rpt") + " --rows " + path("rows.json") +
                    " --param Serie=A --param Ano=2026 --pdf " + path("out.pdf"));
    ASSERT_EQ(r.status, 0) << r.output;
    // Two rows of height 300 fit on one page, so the tool uses the singular.
    EXPECT_NE(r.output.find("1 page, 2 rows"), std::string::npos) << r.output;
    std::string text = capture("pdftotext -layout " + path("out.pdf") + " -");
    EXPECT_NE(text.find("Águeda"), std::string::npos) << text;
    EXPECT_NE(text.find("Braga"), std::string::npos);
    EXPECT_NE(text.find("2026"), std::string::npos);
}

TEST_F(ErpReport, RendersCsvRows) {
    // No --param is given: parameters without a value are expected not to stop the rendering.
    Outcome r = run(path("Etiquetas.rpt") + " --rows " + path("rows.csv") + " --pdf " + path("out.pdf"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(capture("pdftotext " + path("out.pdf") + " -").find("Coimbra"), std::string::npos);
}

// A command line that has to fail: what labels it when a check does not hold, and message is a
// fragment sought in stdout and stderr together.
struct Failing {
    const char* what;
    std::string arguments;
    int status;
    const char* message;
};

TEST_F(ErpReport, FailuresGoToStandardErrorWithANonZeroStatus) {
    // short.json lacks the NOME that the detail band prints. 1e400 is valid JSON but above the
    // largest double, about 1.8e308, so it has no finite value.
    write(dir_ / "short.json", R"([{"ID": 1}])");
    write(dir_ / "bad.rpt", R"({"bands": 3})");
    write(dir_ / "huge.rpt", R"({"bands": {"detail": {"height": 1e400}}})");
    write(dir_ / "huge.json", R"([{"NOME": 1e400}])");
    // Status 2 comes from the command line alone, before a file is opened; status 1 comes from
    // opening, reading or rendering.
    const Failing cases[] = {
        {"no arguments", "", 2, "usage: erp-report"},
        {"no --pdf", path("Etiquetas.rpt") + " --rows " + path("rows.json"), 2, "usage:"},
        {"bad --param", path("Etiquetas.rpt") + " --rows " + path("rows.json") + " --param Serie --pdf x.pdf",
         2, "--param takes NAME=VALUE"},
        {"missing definition", path("nada.rpt") + " --rows " + path("rows.json") + " --pdf " + path("o.pdf"),
         1, "does not exist"},
        {"malformed definition", path("bad.rpt") + " --rows " + path("rows.json") + " --pdf " + path("o.pdf"),
         1, "is malformed"},
        {"number beyond range in the definition",
         path("huge.rpt") + " --rows " + path("rows.json") + " --pdf " + path("o.pdf"), 1, "is malformed"},
        {"number beyond range in the rows",
         path("Etiquetas.rpt") + " --rows " + path("huge.json") + " --pdf " + path("o.pdf"), 1, "erp-report:"},
        {"rows without a field",
         path("Etiquetas.rpt") + " --rows " + path("short.json") + " --pdf " + path("o.pdf"), 1, "\"NOME\""},
        {"unknown parameter",
         path("Etiquetas.rpt") + " --rows " + path("rows.json") + " --param Zona=1 --pdf " + path("o.pdf"), 1,
         "Zona"},
        {"number that is none",
         path("Etiquetas.rpt") + " --rows " + path("rows.json") + " --param Ano=muitos --pdf " +
             path("o.pdf"),
         1, "Ano"},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after one fails.
    for (const Failing& c : cases) {
        Outcome r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << ": " << r.output;
    }
    // The cases with status 1 all name o.pdf, so this checks that none of them left an output file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "o.pdf"));
}

}  // namespace
