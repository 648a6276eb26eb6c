// The map's export to a workbook:
//  - BM_MapExport: the export of the map of a company of 1,000,000 lines (about 100,000 rows), from
//    the query through the export grid to the saved .xlsx, against a raw pipeline in the same run
//    (sqlite3 reading the same rows and each line's article family, libxlsxwriter writing the same
//    cells and formats); goal: at most 1.5 times the raw pipeline;
//  - BM_GridExport: the grid exporter alone on a 10,000 × 15 grid against raw libxlsxwriter writing
//    the same cells; goal: at least 0.8 of its speed.
// The company is generated once into a temporary folder, or taken from --company=PELTA.FILE.
#include <QApplication>
#include <ado/connection.h>
#include <ado/sqlite_dialect.h>
#include <automation/convert.h>
#include <benchmark/benchmark.h>
#include <demo/generator.h>
#include <lumarck/exportacao/export_excel.h>
#include <lumarck/mapa/grelha_mapa.h>
#include <lumarck/production/report_queries.h>
#include <ostrelim/leitor_ligacao.h>
#include <sqlite3.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "benchsupport/large_company.h"
#include "company.h"
#include "controls/report_control.h"
#include "forms/application.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::ConnectionSchema;
using benchsupport::databaseOf;
using benchsupport::TempFolder;
using benchsupport::thisYear;
using Clock = std::chrono::steady_clock;
using automation::Variant;

std::optional<fs::path> givenCompany;

const fs::path& benchCompany() { return benchsupport::largeCompany(givenCompany); }

TempFolder& scratch() {
    static TempFolder folder;
    return folder;
}

// The export grid's query: this year's orders delivered from January to mid-May.
lumarck::DalComandos::CriteriosMapaCarga criteria() {
    lumarck::DalComandos::CriteriosMapaCarga c;
    c.tipo = "ENC";
    c.serie = "1";
    c.ano = static_cast<std::int16_t>(thisYear());
    c.desde = std::to_string(thisYear()) + "-01-01";
    c.ate = std::to_string(thisYear()) + "-05-15";
    c.modo = 1;
    return c;
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The raw writer: one format per kind of cell, as the exporter's styles come out.
class RawBook {
public:
    explicit RawBook(const fs::path& file) : book_(workbook_new(file.c_str())) {
        sheet_ = workbook_add_worksheet(book_, nullptr);
        number_ = workbook_add_format(book_);
        format_set_num_format(number_, "#.00");
        text_ = workbook_add_format(book_);
        format_set_num_format_index(text_, 49);
        bold_ = workbook_add_format(book_);
        format_set_bold(bold_);
    }
    void number(int row, int col, double v) { worksheet_write_number(sheet_, row, static_cast<lxw_col_t>(col), v, number_); }
    void text(int row, int col, const char* v) { worksheet_write_string(sheet_, row, static_cast<lxw_col_t>(col), v, text_); }
    void header(const std::vector<std::string>& captions) {
        for (std::size_t c = 0; c < captions.size(); ++c) {
            worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(c), captions[c].c_str(), bold_);
            worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), 12, nullptr);
        }
    }
    void close() {
        if (workbook_close(book_) != LXW_NO_ERROR) throw std::runtime_error("raw workbook not written");
    }

private:
    lxw_workbook* book_;
    lxw_worksheet* sheet_;
    lxw_format* number_;
    lxw_format* text_;
    lxw_format* bold_;
};

std::vector<std::string> captions(bool withHidden) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lumarck::mapa::kColunasMapa.size(); ++i)
        if (withHidden || static_cast<int>(i) != lumarck::mapa::kColunaEncomenda)
            out.emplace_back(lumarck::mapa::kColunasMapa[i].titulo);
    return out;
}

const char* columnText(sqlite3_stmt* st, int i) {
    const auto* t = sqlite3_column_text(st, i);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// The same rows read by sqlite3, each line's family looked up by a prepared statement, written by
// libxlsxwriter.
void rawMapExport(const fs::path& database, const std::string& sql, const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_stmt* st = nullptr;
    sqlite3_stmt* family = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
    const char* familySql = "SELECT FAMILIA FROM ARTIGOS WHERE CODIGO = ?";
    sqlite3_prepare_v2(db, familySql, -1, &family, nullptr);
    auto index = [&](const char* name) {
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            if (std::string(sqlite3_column_name(st, i)) == name) return i;
        throw std::runtime_error(std::string("no column ") + name);
    };
    const int quant = index("QUANT"), artigo = index("ARTIGO"), descr = index("DESCR"), obs = index("OBSPT"),
              acab = index("ACABAMENTONOME"), cat = index("CATEGORIA"), enc = index("ENCOMENDA"),
              terc = index("TERCEIRO"), nome = index("NOME"), data = index("DATAENTREGA"), trat = index("TRATAMENTONOME");
    RawBook book(file);
    int row = 1;
    while (sqlite3_step(st) == SQLITE_ROW) {
        book.number(row, 0, sqlite3_column_double(st, quant));
        const char* art = columnText(st, artigo);
        book.text(row, 1, art);
        book.text(row, 2, columnText(st, descr));
        book.text(row, 3, columnText(st, obs));
        book.text(row, 4, columnText(st, acab));
        book.text(row, 5, columnText(st, cat));
        const std::string key = columnText(st, enc);
        const auto a = key.find('-'), b = key.rfind('-');
        book.text(row, 6, key.substr(0, a).c_str());
        book.text(row, 7, key.substr(b + 1).c_str());
        book.text(row, 8, key.substr(a + 1, b - a - 1).c_str());
        book.text(row, 9, (std::string(columnText(st, terc)) + " ").c_str());
        book.text(row, 10, columnText(st, nome));
        book.text(row, 11, std::string(columnText(st, data)).substr(0, 10).c_str());
        sqlite3_bind_text(family, 1, art, -1, SQLITE_TRANSIENT);
        book.text(row, 12, sqlite3_step(family) == SQLITE_ROW ? columnText(family, 0) : "");
        sqlite3_reset(family);
        book.text(row, 13, columnText(st, trat));
        ++row;
    }
    book.header(captions(false));
    book.close();
    sqlite3_finalize(family);
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
}

void BM_MapExport(benchmark::State& state) {
    namespace dal = lumarck::DalComandos;
    const auto dataAccess = erpsql::openCompany(benchCompany());
    dal::SetDataAccess(dataAccess);
    std::shared_ptr<ado::Connection> connection;
    bool ok = false;
    dataAccess->ObterLigacao(connection, ok);
    ConnectionSchema schema(*connection);
    const auto c = criteria();
    const std::string rawSql = ado::rewriteForSqlite(dal::sql::mapaCarga(c), schema);
    const fs::path database = databaseOf(benchCompany());
    const fs::path ours = scratch().path() / "mapa.xlsx", raw = scratch().path() / "raw.xlsx";
    double stackSeconds = 0, rawSeconds = 0, querySeconds = 0, fillSeconds = 0, exportSeconds = 0;
    long rows = 0;
    for (auto _ : state) {
        const auto rawStart = Clock::now();
        rawMapExport(database, rawSql, raw);
        rawSeconds += secondsSince(rawStart);

        const auto start = Clock::now();
        controls::ReportControl grid;
        lumarck::mapa::construirColunas(grid);
        const auto linhas = dal::HlpDb_MapaCargaGet(c);
        querySeconds += secondsSince(start);
        const auto fill = Clock::now();
        lumarck::mapa::preencherRegistos(grid, linhas);
        fillSeconds += secondsSince(fill);
        const auto exportStart = Clock::now();
        if (!lumarck::cVwXtExportExcel().ExportToExcel(grid, ours.string())) state.SkipWithError("export failed");
        exportSeconds += secondsSince(exportStart);
        const double took = secondsSince(start);
        stackSeconds += took;
        state.SetIterationTime(took);
        rows = grid.records().count();
    }
    dal::SetDataAccess(nullptr);
    const auto n = static_cast<double>(state.iterations());
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["stack_s"] = stackSeconds / n;
    state.counters["raw_s"] = rawSeconds / n;
    state.counters["ratio"] = stackSeconds / rawSeconds;
    state.counters["query_s"] = querySeconds / n;
    state.counters["grid_s"] = fillSeconds / n;
    state.counters["export_s"] = exportSeconds / n;
}
BENCHMARK(BM_MapExport)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

// A grid of numbers, codes and texts much like the map's.
Variant gridValue(int row, int col) {
    switch (col) {
        case 0:
            return Variant(1.5 * (row % 40));
        case 7:
        case 8:
        case 9:
            return std::to_string(row);
        case 12:
            return "2026-05-" + std::to_string(10 + row % 20);
        default:
            return "Texto " + std::to_string(col) + "-" + std::to_string(row % 997);
    }
}

void BM_GridExport(benchmark::State& state) {
    constexpr int kRows = 10000, kCols = 15;
    controls::ReportControl grid;
    for (int c = 0; c < kCols; ++c) grid.columns().add(c, "Coluna " + std::to_string(c), 60);
    for (int r = 0; r < kRows; ++r) {
        auto& record = grid.records().add();
        for (int c = 0; c < kCols; ++c) record.addItem(gridValue(r, c));
    }
    grid.populate();
    const fs::path ours = scratch().path() / "grelha.xlsx", raw = scratch().path() / "grelha_raw.xlsx";
    double stackSeconds = 0, rawSeconds = 0;
    for (auto _ : state) {
        const auto rawStart = Clock::now();
        RawBook book(raw);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                const Variant v = gridValue(r, c);
                if (v.isString())
                    book.text(r + 1, c, v.asString().c_str());
                else
                    book.number(r + 1, c, automation::CDbl(v));
            }
        std::vector<std::string> heads;
        for (int c = 0; c < kCols; ++c) heads.push_back("Coluna " + std::to_string(c));
        book.header(heads);
        book.close();
        rawSeconds += secondsSince(rawStart);

        const auto start = Clock::now();
        if (!lumarck::cVwXtExportExcel().ExportToExcel(grid, ours.string())) state.SkipWithError("export failed");
        const double took = secondsSince(start);
        stackSeconds += took;
        state.SetIterationTime(took);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["stack_ms"] = stackSeconds / n * 1000;
    state.counters["raw_ms"] = rawSeconds / n * 1000;
    state.counters["speed_ratio"] = rawSeconds / stackSeconds;
}
BENCHMARK(BM_GridExport)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // --company=FILE takes an existing company's settings file instead of generating one.
    return benchsupport::runBenchmarks(argc, argv, givenCompany, [] { forms::ensureApplication(); });
}
