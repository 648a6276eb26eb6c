// The document search on a company of 100,000 documents and 1,000,000 lines: three searches (a
// header, a line and a line-extension condition), each for the first 100 and for all documents,
// timed from BuildWhere to the filled result list, against the raw sqlite3 API running the same
// final (rewritten) SQL and reading every column of every row, in the same run (goal: within 1.5).
// The company is generated once into a temporary folder, or taken from --company=PELTA.FILE.
#include <ado/connection.h>
#include <ado/sqlite_dialect.h>
#include <benchmark/benchmark.h>
#include <controls/report_control.h>
#include <demo/generator.h>
#include <forms/application.h>
#include <lumarck/queries/dal_comandos.h>
#include <lumarck/search/doc_pesquisa.h>
#include <lumarck/search/frm_doc_com_search.h>
#include <lumarck/search/grelha_criterios.h>
#include <lumarck/search/lista_resultados.h>
#include <ostrelim/leitor_ligacao.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "benchsupport/large_company.h"
#include "company.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::ConnectionSchema;
using benchsupport::databaseOf;
using benchsupport::TempFolder;
using benchsupport::secondsSince;
using Clock = std::chrono::steady_clock;

std::optional<fs::path> givenCompany;

const fs::path& benchCompany() { return benchsupport::largeCompany(givenCompany); }

// Every column of every row, read as a careful caller of the C API reads them.
class RawQuery {
public:
    explicit RawQuery(const fs::path& database) {
        if (sqlite3_open_v2(database.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    ~RawQuery() { sqlite3_close_v2(db_); }
    RawQuery(const RawQuery&) = delete;
    RawQuery& operator=(const RawQuery&) = delete;

    long run(const std::string& sql) const {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        long rows = 0;
        std::uint64_t checksum = 0;
        const int width = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < width; ++i) {
                switch (sqlite3_column_type(st, i)) {
                    case SQLITE_INTEGER: checksum += static_cast<std::uint64_t>(sqlite3_column_int64(st, i)); break;
                    case SQLITE_FLOAT: checksum += static_cast<std::uint64_t>(sqlite3_column_double(st, i)); break;
                    case SQLITE_TEXT: checksum += static_cast<std::uint64_t>(sqlite3_column_bytes(st, i)); break;
                    default: break;
                }
            }
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(checksum);
        return rows;
    }
    // One value of the first row: the bench picks its search values from the company.
    std::string first(const std::string& sql) const {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        std::string value;
        if (sqlite3_step(st) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return value;
    }

private:
    sqlite3* db_ = nullptr;
};

struct Search {
    const char* table;
    const char* column;
    const char* op;
    const char* valueSql;  // picks the value from the company
};

// A customer's documents; those holding the most common article; those whose lines note a lock.
constexpr Search kSearches[] = {
    {"DOCGCCAB", "TERCEIRO", "é igual a", "SELECT TERCEIRO FROM DOCGCCAB WHERE TPDOC = 'ENC' ORDER BY NNUMDOC LIMIT 1 OFFSET 500"},
    {"DOCGCLIN", "ARTIGO", "é igual a", "SELECT ARTIGO FROM DOCGCLIN WHERE ARTIGO <> '' GROUP BY ARTIGO ORDER BY COUNT(*) DESC LIMIT 1"},
    {"U_ZUL_VNDLIN", "OBSPT", "contem", "SELECT 'fechadura'"},
};

struct Fixture {
    forms::ApplicationGuard application;
    std::shared_ptr<maker::OstrelimDataAccess> dataAccess = erpsql::openCompany(benchCompany());
    std::unique_ptr<lumarck::FrmDocComSearch> form;
    std::unique_ptr<RawQuery> raw;
    std::unique_ptr<ConnectionSchema> schema;

    Fixture() {
        lumarck::DalComandos::SetDataAccess(dataAccess);
        form = std::make_unique<lumarck::FrmDocComSearch>();
        form->load();
        form->setFileSettings(benchCompany().string());
        form->Editar();
        raw = std::make_unique<RawQuery>(databaseOf(benchCompany()));
        std::shared_ptr<ado::Connection> connection;
        bool ok = false;
        dataAccess->ObterLigacao(connection, ok);
        schema = std::make_unique<ConnectionSchema>(*connection);
    }

    // The search's one condition in the criteria grid, every other row without an operator.
    void criteria(const Search& search) {
        const std::string value = raw->first(search.valueSql);
        for (const auto& record : form->criterios().grelha().records()) {
            const bool match = automation::CStr(record->item(lumarck::pesquisa::kTabela).value()) == search.table &&
                               automation::CStr(record->item(lumarck::pesquisa::kColuna).value()) == search.column;
            record->item(lumarck::pesquisa::kOperador).setValue(automation::Variant(match ? search.op : ""));
            record->item(lumarck::pesquisa::kValor).setValue(automation::Variant(match ? value : ""));
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_Search(benchmark::State& state) {
    auto& f = fixture();
    const Search& search = kSearches[state.range(0)];
    const auto top = static_cast<std::int16_t>(state.range(1));
    f.criteria(search);
    const lumarck::pesquisa::ExtensoesPesquisa extensions{f.form->settings()->DocTemExtensaoCabVendas(),
                                                          f.form->settings()->DocTemExtensaoLinVendas()};
    const std::string finalSql =
        ado::rewriteForSqlite(lumarck::pesquisa::sqlDocPesquisa(top, f.form->BuildWhere(), extensions), *f.schema);
    auto& list = f.form->resultados();
    // Both roads once before measuring, so both find the file in the page cache.
    const long rawRows = f.raw->run(finalSql);
    double stackSeconds = 0, rawSeconds = 0, querySeconds = 0, listSeconds = 0;
    long rows = 0;
    for (auto _ : state) {
        const auto rawStart = Clock::now();
        benchmark::DoNotOptimize(f.raw->run(finalSql));
        rawSeconds += secondsSince(rawStart);

        const auto start = Clock::now();
        const std::string where = f.form->BuildWhere();
        const auto queryStart = Clock::now();
        const auto documents = f.form->HlpDb_DocPesquisa(top, where);
        const auto listStart = Clock::now();
        querySeconds += std::chrono::duration<double>(listStart - queryStart).count();
        list.construir();
        list.preencher(*documents);
        listSeconds += secondsSince(listStart);
        const double took = secondsSince(start);
        stackSeconds += took;
        state.SetIterationTime(took);
        rows = list.grelha().records().count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.SetLabel(std::string(search.table) + "." + search.column + (top ? " TOP 100" : " all"));
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["raw_rows"] = static_cast<double>(rawRows);
    state.counters["stack_ms"] = stackSeconds / n * 1000;
    state.counters["raw_ms"] = rawSeconds / n * 1000;
    state.counters["ratio"] = stackSeconds / rawSeconds;
    // Where the stack's time goes: the query (rewrite, run, recordset) and the list's filling.
    state.counters["query_ms"] = querySeconds / n * 1000;
    state.counters["list_ms"] = listSeconds / n * 1000;
}
BENCHMARK(BM_Search)
    ->ArgsProduct({{0, 1, 2}, {100, 0}})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // --company=FILE takes an existing company's settings file instead of generating one.
    return benchsupport::runBenchmarks(argc, argv, givenCompany);
}
