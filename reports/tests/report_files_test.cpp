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
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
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

// A box in points from the top left corner of the page.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool holds(const Box& b, double slack) const {
        return b.x0 >= x0 - slack && b.x1 <= x1 + slack && b.y0 >= y0 - slack && b.y1 <= y1 + slack;
    }
};

struct Word {
    std::string text;
    Box box;
};

// The words of one page with the boxes they are drawn in.
std::vector<Word> pdfWords(const std::filesystem::path& pdf, int page) {
    const std::string p = std::to_string(page);
    const std::string html = runCommand("pdftotext -bbox -f " + p + " -l " + p + " " + quoted(pdf) + " - 2>/dev/null");
    static const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Word> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[5], {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])}});
    return words;
}

// The boxes of a report file's detail items that show text, in points, for a label placed at
// (left, top) twips.
std::vector<std::pair<std::string, Box>> textBoxes(const std::string& file, double left, double top) {
    std::ifstream in(testsupport::outputDir() / file);
    const auto definition = nlohmann::json::parse(in);
    std::vector<std::pair<std::string, Box>> boxes;
    for (const auto& item : definition["bands"]["detail"]["items"]) {
        const std::string type = item["type"];
        if (type != "text" && type != "field") continue;
        const double x = left + item.value("x", 0), y = top + item.value("y", 0);
        boxes.push_back({item.value("field", item.value("text", "")),
                         {x / 20, y / 20, (x + item["width"].get<double>()) / 20, (y + item["height"].get<double>()) / 20}});
    }
    return boxes;
}

// Every word lies inside the box of an item; the words outside are answered.
std::vector<std::string> wordsOutside(const std::vector<Word>& words,
                                      const std::vector<std::pair<std::string, Box>>& boxes) {
    std::vector<std::string> outside;
    for (const auto& w : words)
        if (std::none_of(boxes.begin(), boxes.end(), [&](const auto& b) { return b.second.holds(w.box, 1.5); }))
            outside.push_back(w.text);
    return outside;
}

// The words inside one item's box.
std::vector<Word> wordsIn(const std::vector<Word>& words, const Box& box) {
    std::vector<Word> in;
    for (const auto& w : words)
        if (box.holds(w.box, 1.5)) in.push_back(w);
    return in;
}

std::string joined(const std::vector<Word>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w.text;
    return out;
}

// A text of `n` characters (not bytes) made of words, so that it wraps as a real one would.
std::string longText(const std::string& start, std::size_t n) {
    const auto characters = [](const std::string& t) {
        return static_cast<std::size_t>(std::count_if(t.begin(), t.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    std::string out = start;
    for (int k = 1; characters(out) < n; ++k) out += " palavra" + std::to_string(k);
    while (characters(out) > n) out.pop_back();  // the words added last are ASCII
    if (out.back() == ' ') out.back() = 'x';
    return out;
}

// A long text for a field: `n` characters, or as many as the field holds when it holds fewer.
std::string longFor(Recordset& rs, const std::string& field, const std::string& start, std::size_t n) {
    const long size = rs->field(field)->definedSize();
    return longText(start, size > 0 ? std::min(n, static_cast<std::size_t>(size)) : n);
}

// Gives `field` the value in every row where `key` holds `keyValue` (every row when it is empty).
void setWhere(Recordset& rs, const std::string& key, const std::string& keyValue, const std::string& field,
              const Variant& value) {
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        if (!keyValue.empty() && text(rs->value(key)) != keyValue) continue;
        rs->setValue(field, value);
        rs->update();
    }
    rs->moveFirst();
}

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

    // The rows the dialogs ask for: the orders of series 1 this year, the map by customer and order.
    static Recordset mapaDoAno() {
        lumarck::DalComandos::CriteriosMapaCarga criterios;
        criterios.tipo = "ENC";
        criterios.serie = "1";
        criterios.ano = thisYear();
        criterios.desde = year() + "-01-01";
        criterios.ate = year() + "-12-31";
        criterios.modo = 3;
        return lumarck::DalComandos::HlpDb_MapaCargaGet(criterios);
    }
    static Recordset etiquetasDeCarga() {
        lumarck::DalComandos::CriteriosEtiquetasCarga criterios;
        criterios.tipo = "ENC";
        criterios.serie = "1";
        criterios.ano = thisYear();
        return lumarck::DalComandos::HlpDb_EtiquetasCargaGet(criterios);
    }
    static Recordset etiquetasDeProducao() {
        lumarck::DalComandos::CriteriosEtiquetasProducao criterios;
        criterios.tipo = "ENC";
        criterios.serie = "1";
        criterios.ano = thisYear();
        criterios.desde = year() + "-01-01";
        criterios.ate = year() + "-12-31";
        return lumarck::DalComandos::HlpDb_EtiquetasProducaoGet(criterios);
    }

    // The first lines under a map page's column headings name the customer and then its order
    // (or close the customer), so no page begins with lines of an unnamed customer.
    static void expectEveryPageNamesItsCustomerAndOrder(const std::vector<std::string>& pages) {
        for (std::size_t p = 0; p < pages.size(); ++p) {
            std::vector<std::string> body;
            bool underHeadings = false;
            for (const auto& line : linesOf(pages[p])) {
                if (line.find("Dt.Entrega") != std::string::npos) underHeadings = true;
                else if (underHeadings && !squeezed(line).empty()) body.push_back(squeezed(line));
            }
            ASSERT_GE(body.size(), 2u) << "page " << p + 1;
            EXPECT_EQ(body[0].rfind("Cliente ", 0), 0u) << "page " << p + 1 << ": " << body[0];
            EXPECT_TRUE(body[1].rfind("Encomenda: ", 0) == 0 || body[1].rfind("Total do cliente", 0) == 0)
                << "page " << p + 1 << ": " << body[1];
        }
    }
};

TEST_F(ReportFilesDemo, ProductionAndLoadMapGroupsByCustomerAndOrderWithTotals) {
    Recordset rs = mapaDoAno();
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

    // Each customer heads its group, with its code and name, and every page it goes on to.
    const std::string flat = squeezed(all);
    for (const auto& [customer, name] : names)
        EXPECT_GE(countOf(flat, "Cliente " + customer + " " + name), 1u) << customer << " " << name;
    expectEveryPageNamesItsCustomerAndOrder(pages);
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
                        "de 3 Lacado cinza antracite EXP Lacagem 2,00 1,600 2,00 pontos RAL 7016"),
              std::string::npos);
}

TEST_F(ReportFilesDemo, LoadLabelsOnePerPackageEightToASheet) {
    Recordset rs = etiquetasDeCarga();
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
    Recordset rs = etiquetasDeProducao();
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

// Long values and large totals: every digit shows, a long name is drawn smaller rather than
// cut, wrapping texts keep to their boxes, and a customer whose orders fill more than a page is
// named again at the top of each page it goes on to.
TEST_F(ReportFilesDemo, TheMapShowsLongValuesAndLargeTotalsWhole) {
    Recordset rs = mapaDoAno();
    ASSERT_GT(rs->recordCount(), 0);
    rs->moveFirst();
    const std::string customer = text(rs->value("TERCEIRO"));
    const std::string order = text(rs->value("ENCOMENDA"));
    const std::string name = longFor(rs, "NOME", "Sociedade de Construções", 100);
    const std::string mark = longFor(rs, "CONTRAMARCA", "Contramarca", 50);
    const std::string observation = longFor(rs, "OBSPT", "Observação", 255);
    setWhere(rs, "TERCEIRO", customer, "NOME", Variant(name));
    setWhere(rs, "ENCOMENDA", order, "CONTRAMARCA", Variant(mark));
    setWhere(rs, "ENCOMENDA", order, "OBSPT", Variant(observation));
    setWhere(rs, "TERCEIRO", customer, "QUANT", Variant(12345.5));
    setWhere(rs, "TERCEIRO", customer, "VOLUME", Variant(1234.567));
    setWhere(rs, "TERCEIRO", customer, "COLIS", Variant(10000.25));
    double quant = 0, volume = 0, colis = 0;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        if (text(rs->value("TERCEIRO")) == customer) {
            quant += am::CDbl(rs->value("QUANT"));
            volume += am::CDbl(rs->value("VOLUME"));
            colis += am::CDbl(rs->value("COLIS"));
        }
    rs->moveFirst();

    const auto pdf = render(open("PeltaOrdProdCarga.rpt"), rs, "mapa-longo");
    const auto pages = pdfPagesText(pdf);
    ASSERT_GE(pages.size(), 2u) << "the customer's orders go on past the first page";
    std::string all;
    for (const auto& page : pages) all += page;
    const std::string flat = squeezed(all);
    EXPECT_NE(flat.find("Cliente " + customer + " " + name), std::string::npos) << flat;
    EXPECT_NE(flat.find("Contramarca: " + mark), std::string::npos);
    EXPECT_NE(flat.find("Total do cliente " + customer + " " + am::Format(Variant(quant), "#,##0.00") + " " +
                        am::Format(Variant(volume), "#,##0.000") + " " + am::Format(Variant(colis), "#,##0.00")),
              std::string::npos)
        << flat;
    EXPECT_NE(flat.find("12.345,50 1.234,567 10.000,25"), std::string::npos);
    EXPECT_EQ(all.find("…"), std::string::npos) << "nothing on the map is cut";
    expectEveryPageNamesItsCustomerAndOrder(pages);

    // The numbers stand inside their columns (twips 12650, 13700, 14750 wide 1000, 1000, 954 from
    // the left margin of 567), never into the column before them.
    const std::vector<Box> columns = {{(567 + 12650) / 20.0, 0, (567 + 13650) / 20.0, 1e4},
                                      {(567 + 13700) / 20.0, 0, (567 + 14700) / 20.0, 1e4},
                                      {(567 + 14750) / 20.0, 0, (567 + 15704) / 20.0, 1e4}};
    static const std::regex number(R"(^[\d.]+,\d+$)");
    std::size_t numbers = 0;
    for (int p = 1; p <= static_cast<int>(pages.size()); ++p)
        for (const auto& w : pdfWords(pdf, p)) {
            if (!std::regex_match(w.text, number) || w.box.x1 < columns[0].x0) continue;
            ++numbers;
            EXPECT_TRUE(std::any_of(columns.begin(), columns.end(), [&](const Box& c) { return c.holds(w.box, 0.5); }))
                << w.text << " at " << w.box.x0 << ".." << w.box.x1 << " on page " << p;
        }
    EXPECT_GT(numbers, 3u * static_cast<std::size_t>(rs->recordCount()));

    // The long observation wraps in its column and shows whole.
    std::string observed;
    for (int p = 1; p <= static_cast<int>(pages.size()); ++p)
        observed += squeezed(pdfTextIn(pdf, p, (567 + 5600) / 20.0, 0, 2500 / 20.0, 600)) + " ";
    EXPECT_NE(observed.find(squeezed(observation)), std::string::npos) << observed;
}

// A load label with the longest values: each text keeps to its box, wraps there and ends with
// "…" where it is cut; the article code never runs into the description.
TEST_F(ReportFilesDemo, LoadLabelsKeepLongValuesInsideTheirBoxes) {
    Recordset rs = etiquetasDeCarga();
    ASSERT_GT(rs->recordCount(), 0);
    const std::string mark = longFor(rs, "VNUMDOC", "Obra", 50);
    setWhere(rs, "", "", "NOME", Variant(longFor(rs, "NOME", "Sociedade de Construções", 100)));
    setWhere(rs, "", "", "MORADADSG", Variant(longFor(rs, "MORADADSG", "Rua", 100)));
    setWhere(rs, "", "", "VNUMDOC", Variant(mark));
    const std::string code = std::string("CX-JAN-A45-9999-LONGO-XYZW").substr(0, static_cast<std::size_t>(rs->field("ARTIGO")->definedSize()));
    setWhere(rs, "", "", "ARTIGO", Variant(code));
    setWhere(rs, "", "", "DESCR", Variant(longFor(rs, "DESCR", "Janela", 100)));

    const auto pdf = render(open("PeltaEqtCarga.rpt"), rs, "etiquetas-carga-longas");
    const auto words = pdfWords(pdf, 1);
    // The first label of the sheet: left 340, top 567.
    const auto boxes = textBoxes("PeltaEqtCarga.rpt", 340, 567);
    const auto first = [&](const std::string& name) {
        for (const auto& [n, b] : boxes)
            if (n == name) return wordsIn(words, b);
        ADD_FAILURE() << name;
        return std::vector<Word>{};
    };
    // Only the first label's words: those inside its cell.
    const auto inCell = wordsIn(words, {340 / 20.0, 567 / 20.0, (340 + 5556) / 20.0, (567 + 3883) / 20.0});
    EXPECT_EQ(wordsOutside(inCell, boxes), std::vector<std::string>{});
    for (const char* cut : {"NOME", "MORADADSG", "DESCR"})
        EXPECT_TRUE(joined(first(cut)).ends_with("…")) << cut << ": " << joined(first(cut));
    EXPECT_EQ(squeezed(joined(first("VNUMDOC"))), squeezed(mark));
    EXPECT_EQ(joined(first("ARTIGO")), code);
}

// A production label with the longest values: the observation takes the room down to the
// customer's rows (three lines) before it is cut, and nothing leaves its box.
TEST_F(ReportFilesDemo, ProductionLabelsKeepLongValuesInsideTheirBoxes) {
    Recordset rs = etiquetasDeProducao();
    ASSERT_GT(rs->recordCount(), 0);
    const std::string mark = longFor(rs, "CONTRAMARCA", "Obra", 50);
    setWhere(rs, "", "", "ARTNOME", Variant(longFor(rs, "ARTNOME", "Janela de batente em alumínio", 100)));
    setWhere(rs, "", "", "CLINOME", Variant(longFor(rs, "CLINOME", "Sociedade de Construções", 100)));
    setWhere(rs, "", "", "CONTRAMARCA", Variant(mark));
    setWhere(rs, "", "", "OBSERVPT", Variant(longFor(rs, "OBSERVPT", "Observação", 255)));

    const auto pdf = render(open("PeltaEqtProd.rpt"), rs, "etiquetas-producao-longas");
    const auto words = pdfWords(pdf, 1);
    const auto boxes = textBoxes("PeltaEqtProd.rpt", 85, 85);
    EXPECT_EQ(wordsOutside(words, boxes), std::vector<std::string>{});
    std::vector<Word> observation;
    for (const auto& [n, b] : boxes)
        if (n == "OBSERVPT") observation = wordsIn(words, b);
    EXPECT_TRUE(joined(observation).ends_with("…")) << joined(observation);
    std::vector<double> lines;
    for (const auto& w : observation)
        if (std::none_of(lines.begin(), lines.end(), [&](double y) { return std::abs(y - w.box.y0) < 1; }))
            lines.push_back(w.box.y0);
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_NE(squeezed(joined(words)).find(squeezed(mark)), std::string::npos);
}

}  // namespace
