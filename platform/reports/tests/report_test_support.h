#pragma once
// Shared pieces of the report runtime's tests: a Qt application, files in a private folder, and
// what a PDF says (its text through pdftotext, its pages through pdfinfo).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "forms/application.h"
#include "forms/interaction.h"
#include "reports/data.h"
#include "reports/definition_reader.h"
#include "reports/layout.h"
#include "testsupport/temp_dir.h"

namespace reportstest {

inline std::string runCommand(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    return out;
}

inline std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// The text of a PDF, laid out as on the page; one page only when `page` is given.
inline std::string pdfText(const std::filesystem::path& pdf, int page = 0) {
    std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return runCommand("pdftotext -layout" + range + " " + quoted(pdf) + " - 2>/dev/null");
}

inline int pdfPages(const std::filesystem::path& pdf) {
    std::string info = runCommand("pdfinfo " + quoted(pdf) + " 2>/dev/null");
    auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

inline std::string pdfFonts(const std::filesystem::path& pdf) {
    return runCommand("pdffonts " + quoted(pdf) + " 2>/dev/null");
}

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

class QtTest : public testing::Test {
protected:
    void SetUp() override { forms::ensureApplication(); }
    testsupport::TempDir dir_{"lumarck-reports"};
};

// No box or modal window waits for anyone while such a test runs.
class DrivenTest : public QtTest {
protected:
    forms::Interaction& driver() { return forms::Interaction::instance(); }
    forms::Interaction::Session session_ = forms::Interaction::instance().activate();
};

// A bound report of one definition and one table of rows, as a rendering reads it.
inline std::shared_ptr<const reports::BoundReport> bindRows(const std::string& definitionJson,
                                                            const std::string& rowsJson) {
    auto bound = std::make_shared<reports::BoundReport>();
    bound->definition = reports::parseDefinition(definitionJson, "test.rpt");
    bound->file = "test.rpt";
    bound->title = bound->definition->title;
    bound->page = bound->definition->page;
    bound->tables.push_back(std::make_shared<reports::DataSet>(
        reports::DataSet::read(*reports::jsonRows(rowsJson, "rows.json"))));
    bound->parameters = reports::effectiveParameterValues(*bound->definition, {});
    bound->printDate = automation::makeDate(2026, 7, 5, 10, 30, 0);
    return bound;
}

}  // namespace reportstest
