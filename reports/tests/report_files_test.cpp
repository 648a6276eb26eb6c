// The system's report files, as copied beside the binaries, rendered through the report runtime on
// the demo company's query results: the recordset bound as table 1 by member name, as the report
// wrapper binds it, and exported to PDF.
#include <automation/convert.h>
#include <automation/object.h>
#include <automation/registry.h>
#include <gtest/gtest.h>
#include <lumarck/production/report_queries.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demo_session.h"
#include "forms/application.h"
#include "reports/runtime.h"

namespace {

namespace am = automation;
using automation::ObjectRef;
using automation::Variant;
using lumarck::DalComandos::Recordset;

std::string runCommand(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    return out;
}

std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// The text of every page, in the order of the pages, laid out as printed.
std::vector<std::string> pdfPagesText(const std::filesystem::path& pdf) {
    std::string text = runCommand("pdftotext -layout " + quoted(pdf) + " - 2>/dev/null");
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find('\f', start)) != std::string::npos; start = at + 1)
        pages.push_back(text.substr(start, at - start));
    if (start < text.size()) pages.push_back(text.substr(start));
    return pages;
}

// The text inside a rectangle of one page, in points from the top left corner.
std::string pdfTextIn(const std::filesystem::path& pdf, int page, double x, double y, double w, double h) {
    const std::string p = std::to_string(page);
    return runCommand("pdftotext -f " + p + " -l " + p + " -x " + std::to_string(static_cast<int>(x)) +
                      " -y " + std::to_string(static_cast<int>(y)) + " -W " +
                      std::to_string(static_cast<int>(w)) + " -H " + std::to_string(static_cast<int>(h)) +
                      " " + quoted(pdf) + " - 2>/dev/null");
}

int pdfPageCount(const std::filesystem::path& pdf) {
    std::string info = runCommand("pdfinfo " + quoted(pdf) + " 2>/dev/null");
    auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// The page size in points, as pdfinfo reports it ("Page size: 841.89 x 595.276 pts (A4)").
std::pair<double, double> pdfPageSize(const std::filesystem::path& pdf) {
    std::string info = runCommand("pdfinfo " + quoted(pdf) + " 2>/dev/null");
    auto at = info.find("Page size:");
    if (at == std::string::npos) return {0, 0};
    std::istringstream in(info.substr(at + 10));
    double w = 0, h = 0;
    std::string x;
    in >> w >> x >> h;
    return {w, h};
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The words of a line, so that columns laid out with any spacing compare.
std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The text with every run of blanks and line ends made one blank.
std::string squeezed(const std::string& text) {
    std::string out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out += (out.empty() ? "" : " ") + w;
    return out;
}

std::string text(const Variant& v) { return v.isNull() ? std::string() : am::CStr(v); }

class ReportFilesDemo : public lumarck::testing::DemoSession {
protected:
    void SetUp() override {
        DemoSession::SetUp();
        forms::ensureApplication();
    }

    // Opens a report file from beside the binaries through the runtime, as the wrapper does.
    ObjectRef open(const std::string& file) {
        ObjectRef app = am::createObject(reports::kRuntimeProgId10);
        return am::call(app, "OpenReport", (testsupport::outputDir() / file).string()).asObject();
    }

    // Binds the recordset as table 1 and exports the report to a PDF file.
    std::filesystem::path render(const ObjectRef& report, const Recordset& rs, const std::string& name) {
        ObjectRef tables = am::get(am::get(report, "Database").asObject(), "Tables").asObject();
        am::call(am::call(tables, "Item", int16_t{1}).asObject(), "SetPrivateData", int32_t{3}, Variant(rs));
        ObjectRef options = am::get(report, "ExportOptions").asObject();
        auto pdf = dir.path() / (name + ".pdf");
        am::let(options, "FormatType", int32_t{reports::kExportPdf});
        am::let(options, "DestinationType", int32_t{reports::kToDiskFile});
        am::let(options, "DiskFileName", pdf.string());
        am::call(report, "Export", false);
        return pdf;
    }

    // The dialogs pass no parameter values, so a report file must ask for none; its title
    // becomes the preview's caption.
    static void expectNoParametersAndTitle(const ObjectRef& report, const std::string& title) {
        EXPECT_EQ(am::CLng(am::get(am::get(report, "ParameterFields").asObject(), "Count")), 0);
        EXPECT_EQ(am::CStr(am::get(report, "ReportTitle")), title);
    }

    static std::string enc(int numero) { return "ENC-" + std::to_string(numero) + "-" + year(); }
};

TEST_F(ReportFilesDemo, ProductionAndLoadMapGroupsByCustomerAndOrderWithTotals) {
    lumarck::DalComandos::CriteriosMapaCarga criterios;
    criterios.tipo = "ENC";
    criterios.serie = "1";
    criterios.ano = thisYear();
    criterios.desde = year() + "-01-01";
    criterios.ate = year() + "-12-31";
    criterios.modo = 3;
    Recordset rs = lumarck::DalComandos::HlpDb_MapaCargaGet(criterios);
    ASSERT_GT(rs->recordCount(), 0);

    // What the map must show, worked out from the rows: per order and customer the sums of
    // quantity, volume and packages; per article the number of lines.
    struct Totals {
        double quant = 0, volume = 0, colis = 0;
    };
    std::map<std::string, Totals> byOrder, byCustomer;
    std::map<std::string, std::string> names;
    std::map<std::string, std::size_t> linesOfArticle;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const std::string order = text(rs->value("ENCOMENDA"));
        const std::string customer = text(rs->value("TERCEIRO"));
        names[customer] = text(rs->value("NOME"));
        ++linesOfArticle[text(rs->value("ARTIGO"))];
        for (Totals* t : {&byOrder[order], &byCustomer[customer]}) {
            t->quant += am::CDbl(rs->value("QUANT"));
            if (!rs->value("VOLUME").isNull()) t->volume += am::CDbl(rs->value("VOLUME"));
            if (!rs->value("COLIS").isNull()) t->colis += am::CDbl(rs->value("COLIS"));
        }
    }

    ObjectRef report = open("PeltaOrdProdCarga.rpt");
    expectNoParametersAndTitle(report, "Ordem de Produção e Carga");
    const auto pdf = render(report, rs, "mapa");

    // Landscape A4.
    const auto [w, h] = pdfPageSize(pdf);
    EXPECT_NEAR(w, 841.9, 1);
    EXPECT_NEAR(h, 595.3, 1);

    const auto pages = pdfPagesText(pdf);
    ASSERT_EQ(static_cast<int>(pages.size()), pdfPageCount(pdf));
    std::string all;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // Every page carries the title, the column headings and its number.
        EXPECT_NE(pages[p].find("Ordem de Produção e Carga"), std::string::npos) << "page " << p + 1;
        EXPECT_NE(pages[p].find("Informação Adicional"), std::string::npos) << "page " << p + 1;
        EXPECT_NE(squeezed(pages[p]).find("Página " + std::to_string(p + 1) + " de " +
                                          std::to_string(pages.size())),
                  std::string::npos)
            << pages[p];
        all += pages[p];
    }

    // Each customer heads its group once, with its code and name.
    const std::string flat = squeezed(all);
    for (const auto& [customer, name] : names)
        EXPECT_EQ(countOf(flat, "Cliente " + customer + " " + name), 1u) << customer << " " << name;
    for (const auto& [article, n] : linesOfArticle) EXPECT_EQ(countOf(all, article), n) << article;

    // A total's line holds its label, its key and the three sums, formatted as the map writes them.
    auto expectTotal = [&](const std::string& label, const std::string& key, const Totals& t) {
        const std::vector<std::string> sums = {am::Format(Variant(t.quant), "#,##0.00"),
                                               am::Format(Variant(t.volume), "#,##0.000"),
                                               am::Format(Variant(t.colis), "#,##0.00")};
        int found = 0;
        for (const auto& line : linesOf(all)) {
            auto words = wordsOf(line);
            std::string joined;
            for (const auto& word : words) joined += word + " ";
            if (joined.find(label + " " + key + " ") == std::string::npos) continue;
            ++found;
            ASSERT_GE(words.size(), 3u);
            EXPECT_EQ(std::vector<std::string>(words.end() - 3, words.end()), sums) << line;
        }
        EXPECT_EQ(found, 1) << label << " " << key;
    };
    for (const auto& [order, t] : byOrder) expectTotal("Total da encomenda", order, t);
    for (const auto& [customer, t] : byCustomer) expectTotal("Total do cliente", customer, t);

    // The French customer's one order, by hand: 2 doors, 6 windows and 3 m² of glass; 2 × 0.8 +
    // 6 × 0.35 + 3 × 0.02 m³; 2 × 1 + 6 × 1 + 3 × 0.5 packages.
    ASSERT_EQ(byCustomer.count("C004"), 1u);
    expectTotal("Total da encomenda", enc(3), {11, 3.76, 9.5});
    expectTotal("Total do cliente", "C004", {11, 3.76, 9.5});
    EXPECT_NE(flat.find("Encomenda: " + enc(3) + " Data: 03-02-" + year() +
                        " Contramarca: Résidence Les Tilleuls Local de descarga: Lyon"),
              std::string::npos);
    EXPECT_NE(flat.find("20-03-" + year() +
                        " CX-POR-A60 Porta de entrada em alumínio série 60 Porta com fechadura "
                        "de 3 pontos Lacado cinza antracite RAL EXP Lacagem 2,00 1,600 2,00"),
              std::string::npos);
}

TEST_F(ReportFilesDemo, LoadLabelsOnePerPackageEightToASheet) {
    lumarck::DalComandos::CriteriosEtiquetasCarga criterios;
    criterios.tipo = "ENC";
    criterios.serie = "1";
    criterios.ano = thisYear();
    Recordset rs = lumarck::DalComandos::HlpDb_EtiquetasCargaGet(criterios);
    const long labels = rs->recordCount();
    ASSERT_GT(labels, 8);

    std::vector<std::vector<std::string>> expected;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        expected.push_back({"N.º " + text(rs->value("ID")), text(rs->value("NOME")),
                            text(rs->value("MORADADSG")), text(rs->value("VNUMDOC")),
                            text(rs->value("ARTIGO")), text(rs->value("DESCR")),
                            text(rs->value("ACABAMENTONOME"))});
    }

    ObjectRef report = open("PeltaEqtCarga.rpt");
    expectNoParametersAndTitle(report, "Etiquetas de Carga");
    const auto pdf = render(report, rs, "etiquetas-carga");

    // Portrait A4 sheets of two columns by four rows.
    const auto [w, h] = pdfPageSize(pdf);
    EXPECT_NEAR(w, 595.3, 1);
    EXPECT_NEAR(h, 841.9, 1);
    const int sheets = static_cast<int>((labels + 7) / 8);
    EXPECT_EQ(pdfPageCount(pdf), sheets);
    const auto pages = pdfPagesText(pdf);
    ASSERT_EQ(static_cast<int>(pages.size()), sheets);
    for (int p = 0; p < sheets; ++p) {
        const long onSheet = std::min(8L, labels - p * 8L);
        EXPECT_EQ(countOf(pages[p], "ETIQUETA DE CARGA"), static_cast<std::size_t>(onSheet))
            << "sheet " << p + 1;
    }

    // Each label's place on its sheet holds that package's row: across, then down, from the top
    // left corner inside the margins (twips: left 340, top 567, 5556 × 3883, gaps 114 and 57).
    for (long i = 0; i < labels; ++i) {
        const int page = static_cast<int>(i / 8) + 1, column = static_cast<int>(i % 2),
                  row = static_cast<int>(i % 8 / 2);
        const double x = (340 + column * (5556 + 114)) / 20.0, y = (567 + row * (3883 + 57)) / 20.0;
        const std::string label = squeezed(pdfTextIn(pdf, page, x, y, 5556 / 20.0, 3883 / 20.0));
        for (const auto& value : expected[static_cast<std::size_t>(i)])
            EXPECT_NE(label.find(squeezed(value)), std::string::npos)
                << "label " << i + 1 << ": " << value << "\n"
                << label;
    }
}

TEST_F(ReportFilesDemo, ProductionLabelsOnePerUnitOnALabelPrinterPage) {
    lumarck::DalComandos::CriteriosEtiquetasProducao criterios;
    criterios.tipo = "ENC";
    criterios.serie = "1";
    criterios.ano = thisYear();
    criterios.desde = year() + "-01-01";
    criterios.ate = year() + "-12-31";
    Recordset rs = lumarck::DalComandos::HlpDb_EtiquetasProducaoGet(criterios);
    const long labels = rs->recordCount();
    ASSERT_GT(labels, 1);

    struct Label {
        std::string id, numdoc, artcod, artnome, clicodigo, contramarca, data, coleccao, acabamento, obs;
    };
    std::vector<Label> expected;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        expected.push_back({text(rs->value("ID")), text(rs->value("NUMDOC")), text(rs->value("ARTCOD")),
                            text(rs->value("ARTNOME")), text(rs->value("CLICODIGO")),
                            text(rs->value("CONTRAMARCA")), text(rs->value("DTPRODUCAO")),
                            text(rs->value("COLECCAO")), text(rs->value("ACABAMENTO")),
                            text(rs->value("OBSERVPT"))});

    ObjectRef report = open("PeltaEqtProd.rpt");
    expectNoParametersAndTitle(report, "Etiquetas de Produção");
    // Its own printer: the label printer, not the screen.
    auto labelReport = std::dynamic_pointer_cast<reports::Report>(report);
    ASSERT_TRUE(labelReport);
    EXPECT_EQ(labelReport->printerName(), "Impressora de etiquetas (203 dpi)");
    EXPECT_NE(am::CStr(am::get(report, "DriverName")), "DISPLAY");
    const auto pdf = render(report, rs, "etiquetas-producao");

    // One 100 × 50 mm label a page.
    const auto [w, h] = pdfPageSize(pdf);
    EXPECT_NEAR(w, 283.5, 1);
    EXPECT_NEAR(h, 141.7, 1);
    EXPECT_EQ(pdfPageCount(pdf), labels);
    const auto pages = pdfPagesText(pdf);
    ASSERT_EQ(static_cast<long>(pages.size()), labels);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const Label& l = expected[p];
        const std::string label = squeezed(pages[p]);
        auto words = wordsOf(label);
        ASSERT_FALSE(words.empty()) << "label " << p + 1;
        EXPECT_EQ(words.front(), l.artcod) << label;
        EXPECT_NE(label.find("Enc. " + l.numdoc + " "), std::string::npos) << label;
        EXPECT_NE(label.find("Etiqueta " + l.id), std::string::npos) << label;
        EXPECT_EQ(words.back(), l.id) << label;
        EXPECT_NE(label.find(squeezed(l.artnome)), std::string::npos) << label;
        EXPECT_NE(label.find("Cliente " + l.clicodigo + " "), std::string::npos) << label;
        EXPECT_NE(label.find(squeezed(l.contramarca)), std::string::npos) << label;
        EXPECT_NE(label.find("Entrega " + l.data), std::string::npos) << label;
        EXPECT_NE(
            label.find(squeezed("Colecção " + l.coleccao + " Acabamento " + l.acabamento + " Obs. " + l.obs)),
            std::string::npos)
            << label;
    }
}

}  // namespace
