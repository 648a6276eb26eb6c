// The product characteristics of a sales line on the real extension, through the sales window of
// the demo company: the dialog answered, the line saved, U_ZUL_VNDLIN read back.
#include <gtest/gtest.h>
#include <scenario_testing/scenario_testing.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace st = scenario_testing;
using st::Json;

// One row of a query on a SQLite file, every column as text ("<null>" for Null).
Json linha(const std::filesystem::path& base, const std::string& sql) {
    // Gives a null Json when the file does not open, the query does not compile or there is no
    // row, so a comparison in the test fails and prints null.
    sqlite3* aberta = nullptr;
    // Read-only also means that a missing database is an error here and not a new empty file.
    if (sqlite3_open_v2(base.c_str(), &aberta, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return nullptr;
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(aberta, sqlite3_close);
    sqlite3_stmt* preparada = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &preparada, nullptr) != SQLITE_OK) return nullptr;
    // Declared after db and so finalized before it is closed; sqlite3_close refuses while a
    // statement is still open.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(preparada, sqlite3_finalize);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW) return nullptr;
    Json valores = Json::object();
    for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i) {
        // SQLite gives a null pointer for Null, and its text does not outlast the statement, so
        // the value is copied into the Json here.
        const auto* texto = sqlite3_column_text(stmt.get(), i);
        valores[sqlite3_column_name(stmt.get(), i)] = texto ? reinterpret_cast<const char*>(texto) : "<null>";
    }
    return valores;
}

TEST(Caracteristicas, OArtigoDaLinhaAbreODialogoEOsValoresSaoGravados) {
    st::RunOptions opcoes;
    // The database is read after the run, so its folder has to outlast it.
    opcoes.keepRunFolder = true;
    const auto run = st::runScenarioFile(st::scenarioFile("caracteristicas/artigo_linha.json"), opcoes);
    const st::KeptRunFolder pasta(run);
    ASSERT_EQ(0, run.exitCode) << run.describe();
    // The dialog is modal: it is shown and confirmed inside the hook, which returns only then, and
    // the line takes the article after that. Treatment and finish are then changed through fields
    // of their own before the document is saved. In the array the first two of 11 elements are
    // fixed and the other nine are left open.
    EXPECT_TRUE(st::containsInOrder(
        run, {
                 {{"event", "hook"}, {"hook", "Vendas_OnCampoValidarEx"}, {"args", {"<any>", "ARTIGO", "CX-JAN-C70", "<any>", false}}},
                 {{"event", "window_shown"}, {"window", "FrmCaracteristicasProd"}, {"caption", "Caracteristicas do Produto"}, {"modal", true}},
                 {{"event", "action"}, {"window", "FrmCaracteristicasProd"}, {"control", "cmdConf"}},
                 {{"event", "hook_returned"}, {"hook", "Vendas_OnCampoValidarEx"}},
                 {{"event", "line_updated"}, {"field", "ARTIGO"}, {"article", "CX-JAN-C70"}},
                 {{"event", "hook"}, {"hook", "Vendas_OnCampoValidarEx"}, {"args", {"<any>", "U_ZUL_VNDLIN.TRATAMENTO", {{"type", "Integer"}, {"value", 5}}, "<any>", false}}},
                 {{"event", "line_updated"}, {"field", "U_ZUL_VNDLIN.TRATAMENTO"}},
                 {{"event", "hook_returned"}, {"hook", "Vendas_OnCampoValidarEx"}, {"args", {"<any>", "U_ZUL_VNDLIN.ACABAMENTO", {{"type", "Integer"}, {"value", 3}}, {{"type", "Array"}, {"lbound", 1}, {"elements", {"Lacado preto RAL 9005", "STD", "<any>", "<any>", "<any>", "<any>", "<any>", "<any>", "<any>", "<any>", "<any>"}}}, false}}},
                 {{"event", "document_saved"}},
             }));
    EXPECT_TRUE(st::containsNone(run, {{"event", "msgbox"}}));

    const auto atualizadas = run.eventsOf("line_updated");
    ASSERT_FALSE(atualizadas.empty());
    // The line's number is taken from the run, so that the queries below find the row wherever the
    // scenario put the line.
    const int numero = atualizadas.front().value("line", 0);
    const auto inicio = run.eventsOf("start");
    ASSERT_EQ(inicio.size(), 1u);
    const std::filesystem::path base = std::filesystem::path(inicio.front().value("company_dir", "")) / "DEMO.db";
    // The year is not in the condition, so ORDER BY ANO DESC makes the first row that of the
    // newest year. The values are compared as text, hence 2.0 for COLIS and 0.42 with a point for
    // VOLUME.
    const Json gravada = linha(base,
                               "SELECT ACABAMENTO, ACABAMENTONOME, CATEGORIA, ALTERACAO, OBSPT, OBSIDIOMA, COLIS, "
                               "TRATAMENTO, TRATAMENTONOME, VOLUME, INTRASTAT FROM U_ZUL_VNDLIN WHERE TPDOCUM = 'ENC' "
                               "AND SERIE = '1' AND NNUMDOC = 1 AND NUMLINHA = " +
                                   std::to_string(numero) + " ORDER BY ANO DESC");
    // The finish chosen in the dialog (4) was then changed in the finish field.
    EXPECT_EQ(gravada, (Json{{"ACABAMENTO", "3"},
                             {"ACABAMENTONOME", "Lacado preto RAL 9005"},
                             {"CATEGORIA", "STD"},
                             {"ALTERACAO", "2"},
                             {"OBSPT", "Vidro fosco"},
                             {"OBSIDIOMA", "Verre dépoli"},
                             {"COLIS", "2.0"},
                             {"TRATAMENTO", "5"},
                             {"TRATAMENTONOME", "Têmpera"},
                             {"VOLUME", "0.42"},
                             {"INTRASTAT", "76101000"}}))
        << gravada.dump();
    // The article is kept in another table than the characteristics, under the same document and
    // line key.
    const Json artigo = linha(base, "SELECT ARTIGO FROM DOCGCLIN WHERE TPDOCUM = 'ENC' AND SERIE = '1' AND NNUMDOC = 1 "
                                    "AND NUMLINHA = " + std::to_string(numero) + " ORDER BY ANO DESC");
    EXPECT_EQ(artigo.dump(), Json({{"ARTIGO", "CX-JAN-C70"}}).dump());
}

}  // namespace
