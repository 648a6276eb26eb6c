// The print of internal documents through the real extension and the maker's real printer, played
// by erp-host on a fresh demo company: the refusal on a sales order, and the PDFs that the default
// printer becomes.
#include <gtest/gtest.h>
#include <scenario_testing/scenario_testing.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace st = scenario_testing;
namespace fs = std::filesystem;
using st::Json;

// Runs pdftotext in a shell with - as its output file, so the text arrives on stdout and is read
// through the pipe. A pipe that does not open, or a command that fails, gives an empty or short
// string rather than an error, and the callers then notice by not finding the words they look for.
std::string textoDoPdf(const fs::path& pdf) {
    std::string out;
    // The deleter is pclose, because a stream from popen must not be closed with fclose; it also
    // waits for the command to end, on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(
        popen(("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null").c_str(), "r"), pclose);
    if (!pipe) return out;
    // fread puts no terminating zero in the buffer, so each piece is appended by its length n; the
    // loop stops at 0, the end of the output.
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    return out;
}

st::RunResult correr(const std::string& nome, bool guardar = false) {
    return st::runScenarioFile(st::scenarioFile("internos/" + nome), {.keepRunFolder = guardar});
}

// The print record's statements, in their transaction.
std::vector<Json> registoDaImpressao(const std::string& documento) {
    // The caller gives the SQL text that goes between the user and the number 3: N'DI', <number>,
    // '1', 1 makes VALUES (<number>, N'copi', N'DI', <number>, '1', 1, 3, N''). Apart from the
    // <number> markers the text is compared as it stands, with the run of spaces after WHERE and
    // the capital in N'Copi' of the DELETE.
    return {
        {{"event", "sql"}, {"sql", "BEGIN TRANSACTION"}},
        {{"event", "sql"}, {"sql", "DELETE TOP (10) From IMPRESSA WHERE        (UTILIZ = N'Copi')"}},
        {{"event", "sql"}, {"sql", "SELECT MAX(CHAVE) + 123 From IMPRESSA"}},
        {{"event", "sql"},
         {"sql",
          "INSERT INTO IMPRESSA (CHAVE, UTILIZ, TPDOC, ANO, SERIE, NUMDOC, NUMVIA, CERT) VALUES (<number>, "
          "N'copi', " +
              documento + ", 3, N'')"}},
        {{"event", "sql"}, {"sql", "COMMIT TRANSACTION"}}};
}

std::vector<std::string> pdfsEscritos(const st::RunResult& run) {
    std::vector<std::string> pdfs;
    for (const auto& e : run.eventsOf("file")) {
        const std::string caminho = e.at("path").get<std::string>();
        if (fs::path(caminho).extension() == ".pdf") pdfs.push_back(caminho);
    }
    return pdfs;
}

TEST(ImpressaoInternos, NumaEncomendaSoARecusa) {
    const auto run = correr("recusa_encomenda.json");
    ASSERT_EQ(0, run.exitCode) << run.describe();
    EXPECT_TRUE(st::containsInOrder(run, {{{"event", "hook"}, {"hook", "Vendas_OnOperacao"}},
                                          {{"event", "msgbox"},
                                           {"style", 48},
                                           {"title", "Impressão de Documentos Internos"},
                                           {"text", "Operação só é válida para documentos internos"}},
                                          {{"event", "hook_returned"}, {"hook", "Vendas_OnOperacao"}}}));
    // containsInOrder lets other events stand between the expected ones, so that nothing was
    // recorded or printed needs these checks of its own.
    EXPECT_TRUE(st::containsNone(run, {{"event", "sql"}, {"sql", "BEGIN TRANSACTION"}}));
    EXPECT_TRUE(st::containsNone(run, {{"event", "report"}}));
    EXPECT_TRUE(pdfsEscritos(run).empty());
}

TEST(ImpressaoInternos, OValorizadoDeUmDocumentoInternoNumPdfComAsSuasLinhas) {
    const auto run = correr("imprimir_valorizado.json", true);
    const st::KeptRunFolder pasta(run);
    ASSERT_EQ(0, run.exitCode) << run.describe();
    // The year is left as <number> so that the test holds whatever year it runs in; the columns
    // are TPDOC, ANO, SERIE, NUMDOC.
    auto esperados = registoDaImpressao("N'DI', <number>, '1', 1");
    // Being added after the COMMIT, the report has to come once the print record is committed, and
    // the hook may return only after both.
    esperados.push_back({{"event", "report"},
                         {"file", "<path>"},
                         {"destination", "printer"},
                         {"rows", 3},
                         {"parameters",
                          {{"Via", {"Triplicado"}},
                           {"Certificacao", {"Processado por programa certificado nº 2649/AT - Sage"}}}},
                         {"pages", 1}});
    esperados.push_back({{"event", "hook_returned"}, {"hook", "Vendas_OnOperacao"}});
    EXPECT_TRUE(st::containsInOrder(run, esperados));
    EXPECT_TRUE(st::containsNone(run, {{"event", "msgbox"}}));
    const auto relatorios = run.eventsOf("report");
    ASSERT_EQ(relatorios.size(), 1u);
    EXPECT_EQ(fs::path(relatorios[0].at("file").get<std::string>()).filename(),
              "PeltaDocInternoValorizado.rpt");

    const auto pdfs = pdfsEscritos(run);
    ASSERT_EQ(pdfs.size(), 1u);
    const std::string texto = textoDoPdf(pdfs[0]);
    for (const std::string esperado : {"Documento Interno Valorizado", "Construções Ribeiro & Filhos, Lda.",
                                       "Rua de Nogueiró, 77", "CX-JAN-A45", "VD-DUP-4164", "ES-ENR-AL",
                                       "1.155,00", "Total (sem IVA)", "Processado por programa certificado"})
        EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
    EXPECT_EQ(texto.find("FE-PUX-INOX"), std::string::npos) << "the cancelled line";
    // The password given to the printer reaches no event.
    EXPECT_EQ(run.transcript.find("demo1234"), std::string::npos);
}

TEST(ImpressaoInternos, AsTresOperacoesDaJanelaDeVendasImprimemOsTresMapas) {
    const auto run = correr("imprimir_tres_mapas.json", true);
    const st::KeptRunFolder pasta(run);
    ASSERT_EQ(0, run.exitCode) << run.describe();
    const auto relatorios = run.eventsOf("report");
    ASSERT_EQ(relatorios.size(), 3u);
    // Follows the order of the operations in the scenario; entry i here, report i and the texts at
    // i below belong together.
    const char* mapas[] = {"PeltaDocInterno.rpt", "PeltaDocInternoValorizado.rpt",
                           "PeltaDocInternoCarga.rpt"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fs::path(relatorios[i].at("file").get<std::string>()).filename(), mapas[i]);
        EXPECT_EQ(relatorios[i].at("rows"), 2) << "DI 3: a window and a comment line";
    }
    EXPECT_EQ(pdfsEscritos(run).size(), 3u);
    const std::vector<std::vector<std::string>> textos = {
        {"Documento Interno", "CX-JAN-C70", "Entregar na loja da Boavista", "Entregou", "Recebeu"},
        {"Documento Interno Valorizado", "520,00", "1.040,00"},
        {"Documento Interno de Carga", "Local de carga", "Descarga", "Rua de Pinto Bessa, 122",
         "Volume total"}};
    for (std::size_t i = 0; i < 3; ++i) {
        // Takes the PDF from the report's own output path, not from pdfsEscritos, so each text is
        // checked against the map that produced it.
        const std::string texto = textoDoPdf(relatorios[i].at("output").get<std::string>());
        for (const auto& esperado : textos[i])
            EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
    }
}

}  // namespace
