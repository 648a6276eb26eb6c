// The document viewer driven through erp-host on the demo company: a found document opened, the
// result list walked with the navigation buttons, the viewer closed and opened again, and its
// place and lines-grid layout found again after a restart.
#include <gtest/gtest.h>
#include <profile/profile.h>
#include <scenario_testing/scenario_testing.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace st = scenario_testing;
namespace fs = std::filesystem;
using st::Json;

constexpr std::string_view kPosicao = "1200;900;12000;8100;";

// The viewer's readings of a document header, in order (the search's own statements left out).
std::vector<std::string> cabecalhosLidos(const st::RunResult& run) {
    std::vector<std::string> r;
    for (const auto& e : run.eventsOf("sql")) {
        const std::string sql = e["sql"];
        if (sql.starts_with("SELECT     * \r\nFROM       [DOCGCCAB]") && sql.find("TPDOC='-1'") == std::string::npos)
            r.push_back(sql.substr(sql.find("WHERE")));
    }
    return r;
}

fs::path ficheiroDefinicoes(const st::RunResult& run) {
    return fs::path(std::string(run.events.front()["company_dir"])) / "PELTA.DEMO";
}

std::string chave(const fs::path& ficheiro, std::string_view k) {
    return profile::readString(ficheiro, "Janela Consulta", k, "", 4096);
}

Json visor(std::string_view acao, std::string_view controlo) {
    return {{"event", "action"}, {"window", "FrmDocComView"}, {"action", acao}, {"control", controlo}};
}

TEST(CenariosVisor, AFoundDocumentOpensAndTheButtonsWalkTheResultListAndItsPlaceAndLayoutLast) {
    st::RunOptions opcoes;
    opcoes.keepRunFolder = true;
    const auto run = st::runScenarioFile(st::scenarioFile("visor/paginar.json"), opcoes);
    st::KeptRunFolder pasta(run);
    ASSERT_EQ(0, run.exitCode) << run.describe();
    const Json mostrado = {{"event", "window_shown"}, {"window", "FrmDocComView"},
                           {"caption", "Consulta de Documentos"}, {"modal", false}};
    const Json escondido = {{"event", "window_hidden"}, {"window", "FrmDocComView"}};
    EXPECT_TRUE(st::containsInOrder(run, {mostrado, visor("click", "CmdNext"), visor("click", "CmdPevious"),
                                          visor("click", "cmdSair"), escondido, mostrado, visor("click", "cmdSair"),
                                          escondido}))
        << run.transcript;
    EXPECT_TRUE(st::containsNone(run, {{"event", "msgbox"}})) << run.transcript;

    // One reading per document shown: row 0, next, next, last, first, previous (still the first),
    // then row 1 opened again.
    const auto lidos = cabecalhosLidos(run);
    ASSERT_EQ(lidos.size(), 7u) << run.transcript;
    EXPECT_EQ(std::set<std::string>(lidos.begin(), lidos.begin() + 4).size(), 4u);
    EXPECT_EQ(lidos[4], lidos[0]);
    EXPECT_EQ(lidos[5], lidos[0]);
    EXPECT_EQ(lidos[6], lidos[1]);

    // The viewer was placed where the file said and closed there.
    const auto definicoes = ficheiroDefinicoes(run);
    EXPECT_EQ(chave(definicoes, "Posicao"), kPosicao);
    const std::string layout = chave(definicoes, "ColunasVendas");
    ASSERT_TRUE(layout.starts_with("L1|")) << layout;

    // A restart with the layout the user left (the description column hidden) gets it back and
    // stores it again; the place too.
    const std::string escondida = std::string(layout).replace(layout.find(",6:120,"), 7, ",6:120h,");
    std::ifstream in(st::scenarioFile("visor/paginar.json"));
    Json cenario = Json::parse(in);
    cenario["settings"]["Janela Consulta"]["ColunasVendas"] = escondida;
    const auto segunda = st::runScenario(cenario, opcoes);
    st::KeptRunFolder pasta2(segunda);
    ASSERT_EQ(0, segunda.exitCode) << segunda.describe();
    EXPECT_EQ(chave(ficheiroDefinicoes(segunda), "ColunasVendas"), escondida);
    EXPECT_EQ(chave(ficheiroDefinicoes(segunda), "Posicao"), kPosicao);
}

}  // namespace
