// The document search driven through erp-host on the demo company: operation 2000 opens the
// window, conditions on a header, a line and a line-extension field are searched, and the
// statements sent find the documents that match.
#include <gtest/gtest.h>
#include <scenario_testing/scenario_testing.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ado/connection.h"
#include "ado/recordset.h"
#include "automation/convert.h"
#include "demo/company.h"
#include "testsupport/temp_dir.h"

namespace {

namespace st = scenario_testing;
using st::Json;

std::set<std::string> documentos(const std::shared_ptr<ado::Connection>& ligacao, const std::string& sql) {
    auto rs = ado::Recordset::create();
    rs->open(sql, ligacao);
    std::set<std::string> r;
    for (; !rs->eof(); rs->moveNext())
        r.insert(automation::CStr(rs->value("TPDOC")) + " " + automation::CStr(rs->value("SERIE")) + " " +
                 automation::CStr(rs->value("NNUMDOC")) + " " + automation::CStr(rs->value("ANO")));
    return r;
}

TEST(CenariosPesquisa, HeaderLineAndExtensionConditions) {
    st::RunOptions opcoes;
    opcoes.keepRunFolder = true;
    const auto run = st::runScenarioFile(st::scenarioFile("search/pesquisa.json"), opcoes);
    ASSERT_FALSE(run.events.empty()) << run.describe();
    const std::filesystem::path pastaDaCorrida = std::string(run.events.front()["run_dir"]);
    struct Limpeza {
        std::filesystem::path pasta;
        ~Limpeza() { std::filesystem::remove_all(pasta); }
    } limpeza{pastaDaCorrida};
    ASSERT_EQ(0, run.exitCode) << run.describe();
    EXPECT_TRUE(st::containsInOrder(run, {
        {{"event", "window_shown"}, {"window", "FrmDocComSearch"}, {"caption", "Pesquisa de Documentos"}, {"modal", false}},
        {{"event", "action"}, {"window", "FrmDocComSearch"}, {"action", "click"}, {"control", "cmdSeach"}},
        {{"event", "window_hidden"}, {"window", "FrmDocComSearch"}},
    })) << run.transcript;
    EXPECT_TRUE(st::containsNone(run, {{"event", "msgbox"}})) << run.transcript;

    // The searches, in order: each the statement after a click on "&Pesquisar".
    const std::vector<std::string> condicoes = {" ( DOCGCCAB.[TERCEIRO]='C001' ) ",
                                                " ( DOCGCLIN.[ARTIGO] LIKE 'CX-JAN%' ) ",
                                                " ( U_ZUL_VNDLIN.[CATEGORIA]='PREM' ) "};
    std::vector<std::string> pesquisas;
    for (const auto& e : run.eventsOf("sql")) {
        const std::string sql = e["sql"];
        if (sql.find("SELECT  DISTINCT") == 0 && sql.find("WHERE ") != std::string::npos &&
            sql.find("TPDOC='-1'") == std::string::npos)
            pesquisas.push_back(sql);
    }
    ASSERT_EQ(pesquisas.size(), condicoes.size()) << run.transcript;

    testsupport::TempDir pasta;
    const auto empresa = demo::createCompany(pasta.path(), "DEMO");
    const auto ligacao = std::make_shared<ado::Connection>();
    ligacao->open("Data Source=(sqlite);Initial Catalog=" + empresa.database.string());
    const std::vector<std::string> oraculos = {
        "TERCEIRO = 'C001'",
        "EXISTS (SELECT 1 FROM DOCGCLIN L WHERE L.TPDOCUM = DOCGCCAB.TPDOC AND L.SERIE = DOCGCCAB.SERIE AND "
        "L.NNUMDOC = DOCGCCAB.NNUMDOC AND L.ANO = DOCGCCAB.ANO AND L.ARTIGO LIKE 'CX-JAN%')",
        "EXISTS (SELECT 1 FROM U_ZUL_VNDLIN L WHERE L.TPDOCUM = DOCGCCAB.TPDOC AND L.SERIE = DOCGCCAB.SERIE AND "
        "L.NNUMDOC = DOCGCCAB.NNUMDOC AND L.ANO = DOCGCCAB.ANO AND L.CATEGORIA = 'PREM')",
    };
    for (std::size_t i = 0; i < pesquisas.size(); ++i) {
        EXPECT_EQ(pesquisas[i].substr(pesquisas[i].find("WHERE ") + 6), condicoes[i] + "\r\n");
        const auto achados = documentos(ligacao, pesquisas[i]);
        EXPECT_FALSE(achados.empty()) << i;
        EXPECT_EQ(achados, documentos(ligacao, "SELECT TPDOC, SERIE, NNUMDOC, ANO FROM DOCGCCAB WHERE " + oraculos[i]))
            << i;
    }
    // The box, unchecked once, stays so while the window is loaded: every match is listed.
    for (const auto& sql : pesquisas) EXPECT_EQ(sql.find("TOP"), std::string::npos) << sql;

    // Closing wrote the grid's state in the state folder and the position in the settings file.
    bool estado = false, definicoes = false;
    for (const auto& e : run.eventsOf("file")) {
        const std::string caminho = e["path"];
        estado = estado || caminho.ends_with("/state/lumarck/file.xml");
        definicoes = definicoes || caminho.ends_with("/PELTA.DEMO");
    }
    EXPECT_TRUE(estado) << run.transcript;
    EXPECT_TRUE(definicoes) << run.transcript;
    // The stored place was off the screen: the window opened fitted to it, and closing stored that.
    std::ifstream in(pastaDaCorrida / "shared" / "marvolt" / "PELTA.DEMO", std::ios::binary);
    const std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(texto.find("[Janela Pesquisa]\nPosicao=0;0;9000;6000;\n"), std::string::npos) << texto;
}

}  // namespace
