/*
 * Gives the wrapper's tests their input and their means of observation. A test describes a report
 * in Definicao, writes it with mapa(), passes the path to wrapper() and runs the result on a
 * recordset from linhas(). Steps and renderings arrive through handlers connected by the fixture
 * and gather in its vectors, while boxes and windows are read back from the interaction driver's
 * events. Answers to boxes must be queued before the run that shows them. PDF checks call the
 * pdftotext and pdfinfo command line tools.
 */
#pragma once
// Shared pieces of the wrapper's tests: report files in a private folder, recordsets, what the
// wrapper told (steps, boxes, renderings) and what a PDF says.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ado/recordset.h"
#include "automation/locale.h"
#include "forms/application.h"
#include "forms/interaction.h"
#include "lumarck/reportwrapper/crystal_report_main.h"
#include "lumarck/reportwrapper/frm_doc_crystal.h"
#include "reports/output.h"
#include "testsupport/temp_dir.h"

namespace wrappertest {

namespace fs = std::filesystem;

// Answers what the command writes to standard output. The exit status is dropped, so a command
// that fails without output gives an empty text, as does a pipe that cannot be opened.
inline std::string executar(const std::string& comando) {
    std::string saida;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(comando.c_str(), "r"), pclose);
    if (!pipe) return saida;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) saida.append(buffer, n);
    return saida;
}

// The quotes keep a path with blanks together as one argument of the shell.
inline std::string entreAspas(const fs::path& p) { return "'" + p.string() + "'"; }

inline std::string textoPdf(const fs::path& pdf) {
    return executar("pdftotext -layout " + entreAspas(pdf) + " - 2>/dev/null");
}

inline int paginasPdf(const fs::path& pdf) {
    const std::string info = executar("pdfinfo " + entreAspas(pdf) + " 2>/dev/null");
    const auto at = info.find("Pages:");
    // Skips the six characters of "Pages:"; stoi passes over the blanks that follow. A file that
    // pdfinfo cannot read gives -1, which no real page count equals.
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

inline void escrever(const fs::path& ficheiro, const std::string& texto) {
    fs::create_directories(ficheiro.parent_path());
    // Binary mode keeps "\r\n" as given. The stream is a temporary, so the file is closed and
    // complete when the function returns.
    std::ofstream(ficheiro, std::ios::binary) << texto;
}

inline std::string ler(const fs::path& ficheiro) {
    std::ifstream in(ficheiro, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Counts without overlap, as the search resumes after each match: "aa" occurs once in "aaa". The
// part must not be empty, because its length is what moves the search on.
inline std::size_t ocorrencias(const std::string& texto, const std::string& parte) {
    std::size_t n = 0;
    for (auto at = texto.find(parte); at != std::string::npos; at = texto.find(parte, at + parte.size())) ++n;
    return n;
}

// A report of order lines: a header with the parameters' values, one line per row, a total.
struct Definicao {
    std::string titulo = "Mapa de teste";
    nlohmann::json parametros = nlohmann::json::array();
    nlohmann::json itensCabecalho = nlohmann::json::array();
    std::string impressora;  // none: the report prints on the default printer
    nlohmann::json tabelas = nlohmann::json::array({{{"name", "Linhas"}}});

    std::string json() const {
        nlohmann::json cabecalho = {
            {{"type", "text"}, {"text", "Artigo"}, {"width", 2000}, {"height", 300}},
            {{"type", "text"}, {"text", "Quantidade"}, {"x", 3000}, {"width", 1500}, {"height", 300}},
        };
        // Enough for the headings; an added item that reaches lower makes the band grow. One at y
        // 600 with height 300 raises it to 900, while one ending at 600 leaves 700.
        int alturaCabecalho = 700;
        for (const auto& item : itensCabecalho) {
            cabecalho.push_back(item);
            alturaCabecalho = std::max(alturaCabecalho, item.value("y", 0) + item.value("height", 0));
        }
        nlohmann::json d = {
            {"title", titulo},
            {"parameters", parametros},
            {"tables", tabelas},
            {"bands",
             {{"pageHeader", {{"height", alturaCabecalho}, {"items", cabecalho}}},
              {"detail",
               {{"height", 300},
                {"items",
                 {{{"type", "field"}, {"field", "ARTIGO"}, {"width", 2000}, {"height", 300}},
                  {{"type", "field"},
                   {"field", "QUANT"},
                   {"format", "0.00"},
                   {"x", 3000},
                   {"width", 1500},
                   {"height", 300},
                   {"align", "right"}}}}}},
              {"reportFooter",
               {{"height", 300},
                {"items",
                 {{{"type", "text"}, {"text", "Total"}, {"width", 2000}, {"height", 300}},
                  {{"type", "sum"},
                   {"field", "QUANT"},
                   {"over", "report"},
                   {"format", "0.00"},
                   {"x", 3000},
                   {"width", 1500},
                   {"height", 300},
                   {"align", "right"}}}}}}}},
        };
        // The key is left out when no printer is named, rather than written with an empty device.
        if (!impressora.empty()) d["printer"] = {{"driver", "winspool"}, {"device", impressora}};
        return d.dump(2);
    }
};

// A header item showing a parameter's values.
inline nlohmann::json itemParametro(const std::string& nome, int y) {
    // Starts at 6000, to the right of the Quantidade heading, which ends at 3000 + 1500 = 4500.
    // Items 300 apart in y do not overlap.
    return {{"type", "parameter"}, {"parameter", nome}, {"y", y},
            {"x", 6000},           {"width", 4000},     {"height", 300}};
}

// Row i holds "ART" and i, with the quantity i × 1.5, so three rows add up to 9. The fields are
// appended before opening, as ADO requires; with n = 0 the recordset is open and has no rows.
inline std::shared_ptr<ado::Recordset> linhas(int n) {
    auto rs = ado::Recordset::create();
    rs->fields().append("ARTIGO", ado::adVarChar, 15);
    rs->fields().append("QUANT", ado::adDouble);
    rs->open();
    for (int i = 1; i <= n; ++i) {
        rs->addNew();
        rs->setValue("ARTIGO", automation::Variant("ART" + std::to_string(i)));
        rs->setValue("QUANT", automation::Variant(i * 1.5));
        rs->update();
    }
    return rs;
}

// A preview the interaction driver can close, as the user's close box does.
class PreviewFechavel : public lumarck::frmDocCrystal {
protected:
    void build(QWidget& window) override {
        frmDocCrystal::build(window);
        // The window is the parent and so deletes the button. The object name gives the driver a
        // fixed way to find it.
        auto* fechar = new QPushButton("Fechar", &window);
        fechar->setObjectName("cmdFecharTeste");
        QObject::connect(fechar, &QPushButton::clicked, &window, [&window] { window.close(); });
    }
};

// Copies the boxes in the order they were shown, leaving out other events, so back() is the
// newest.
inline std::vector<forms::event::MessageBox> caixas() {
    std::vector<forms::event::MessageBox> out;
    for (const auto& e : forms::Interaction::instance().events())
        if (const auto* box = std::get_if<forms::event::MessageBox>(&e)) out.push_back(*box);
    return out;
}

inline std::vector<std::string> textosDasCaixas() {
    std::vector<std::string> out;
    for (const auto& box : caixas()) out.push_back(box.text);
    return out;
}

inline std::vector<forms::event::WindowShown> janelasMostradas() {
    std::vector<forms::event::WindowShown> out;
    for (const auto& e : forms::Interaction::instance().events())
        if (const auto* shown = std::get_if<forms::event::WindowShown>(&e)) out.push_back(*shown);
    return out;
}

// The report files live in a private folder; printouts go to a folder of their own; every
// box and modal window is answered by the interaction driver.
class WrapperTest : public testing::Test {
protected:
    void SetUp() override {
        // Set before any report runs, because numbers and dates are read and written by these
        // settings: a decimal comma, and the day before the month.
        automation::setRegional("pt-PT");
        forms::ensureApplication();
        printDir_ = dir_ / "impressoes";
        setenv("LUMARCK_PRINT_DIR", printDir_.c_str(), 1);
        renders_ =
            reports::observeRenders([this](const reports::RenderRecord& r) { rendered_.push_back(r); });
    }
    void TearDown() override {
        // The environment belongs to the whole process, so the folder of this test must not stay
        // set for the next.
        unsetenv("LUMARCK_PRINT_DIR");
        forms::flushEvents();
    }

    forms::Interaction& driver() { return forms::Interaction::instance(); }

    // A report file in the folder, named as the system writes paths.
    std::string mapa(const std::string& nome, const std::string& json) {
        escrever(dir_ / nome, json);
        // The file is written with the host's separator, but the name returned joins folder and
        // file with a backslash, so each run also exercises the wrapper's handling of such paths.
        return dir_.path().string() + "\\" + nome;
    }

    std::shared_ptr<lumarck::CrystalReportMain> wrapper(const std::string& ficheiro, int32_t destino) {
        auto w = lumarck::CrystalReportMain::criar();
        w->VersaoCRYSTAL = 0;
        w->in_Destino = destino;
        w->in_Mapa = ficheiro;
        // Only the latest wrapper's connection is held here, while steps_ goes on collecting
        // across all wrappers of a test.
        passos_ = w->ligarExecutar([this](automation::Date&, std::string& d) { steps_.push_back(d); });
        return w;
    }

    std::vector<fs::path> impressoes() const {
        std::vector<fs::path> files;
        if (fs::exists(printDir_))
            for (const auto& e : fs::directory_iterator(printDir_)) files.push_back(e.path());
        // Directory iteration has no set order; sorting makes the list repeatable. A folder that
        // was never created gives an empty list.
        std::sort(files.begin(), files.end());
        return files;
    }

    bool passou(const std::string& passo) const {
        return std::find(steps_.begin(), steps_.end(), passo) != steps_.end();
    }

    // Members are destroyed from last to first: the connections go before the vectors their
    // handlers write to, and the folder goes last. Keep this order when adding members.
    testsupport::TempDir dir_{"lumarck-wrapper"};
    fs::path printDir_;
    forms::Interaction::Session session_ = forms::Interaction::instance().activate();
    std::vector<std::string> steps_;
    std::vector<reports::RenderRecord> rendered_;
    automation::Connection passos_;
    automation::Connection renders_;
};

}  // namespace wrappertest
