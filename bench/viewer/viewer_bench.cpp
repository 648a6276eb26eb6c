// The document viewer on generated companies:
//  - BM_OpenDocument: one sales document of 1,000 lines (with its extension rows) shown by
//    ViewDocumento on all three pages;
//  - BM_PageThrough: 100 found documents of 10 lines shown one after the other by the viewer's
//    next button, the listener answering from the list of keys.
// Each measures the viewer against the statements it sent (traced), rewritten for SQLite and
// replayed through the raw sqlite3 API reading every column of every row, in the same run;
// `ratio` is the viewer's time over the raw time per document (goal: at most 2).
#include <ado/connection.h>
#include <ado/sqlite_dialect.h>
#include <ado/trace.h>
#include <benchmark/benchmark.h>
#include <demo/generator.h>
#include <forms/application.h>
#include <lumarck/queries/dal_comandos.h>
#include <lumarck/search/settings.h>
#include <lumarck/visor/frm_doc_com_view.h>
#include <lumarck/visor/uc_view_documento.h>
#include <ostrelim/leitor_ligacao.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QPushButton>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchsupport/large_company.h"
#include "company.h"
#include "controls/report_control.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::ConnectionSchema;
using benchsupport::databaseOf;
using benchsupport::TempFolder;
using benchsupport::secondsSince;
namespace dal = lumarck::DalComandos;
using Clock = std::chrono::steady_clock;

fs::path company(const char* code, long documents, int lines) {
    static TempFolder folder;
    demo::GeneratorOptions o;
    o.documents = documents;
    o.linesPerDocument = lines;
    o.internalDocuments = 0;
    o.customers = 50;
    o.overwrite = true;
    return demo::generateCompany(folder.path() / code, code, o).files.settings;
}

// The statements replayed as a careful caller of the C API runs them: prepared, every column of
// every row read.
class RawReplay {
public:
    explicit RawReplay(const fs::path& database) {
        if (sqlite3_open_v2(database.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    ~RawReplay() { sqlite3_close_v2(db_); }
    RawReplay(const RawReplay&) = delete;
    RawReplay& operator=(const RawReplay&) = delete;

    std::uint64_t run(const std::vector<std::string>& statements) const {
        std::uint64_t sum = 0;
        for (const auto& sql : statements) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(db_));
            const int width = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int i = 0; i < width; ++i) sum += read(st, i);
            sqlite3_finalize(st);
        }
        return sum;
    }

private:
    static std::uint64_t read(sqlite3_stmt* st, int i) {
        switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: return static_cast<std::uint64_t>(sqlite3_column_int64(st, i));
            case SQLITE_FLOAT: return static_cast<std::uint64_t>(sqlite3_column_double(st, i));
            case SQLITE_TEXT: {
                const auto* text = sqlite3_column_text(st, i);
                return sqlite3_column_bytes(st, i) ? text[0] : 0;
            }
            default: return 0;
        }
    }
    sqlite3* db_ = nullptr;
};

// The company opened for the query module, a viewer with its settings, and the sales orders found.
struct Bench {
    // The generated orders are those with `lines` lines: the demo's own have fewer.
    Bench(const fs::path& settingsFile, int lines) : settingsFile(settingsFile), raw(databaseOf(settingsFile)) {
        dataAccess = erpsql::openCompany(settingsFile);
        dal::SetDataAccess(dataAccess);
        bool ok = false;
        dataAccess->ObterLigacao(connection, ok);
        settings = std::make_shared<lumarck::Settings>();
        settings->Read(settingsFile.string());
        viewer.load();
        viewer.setSettings(settings);
        viewer.show();
        const auto rs = dal::abrirConsulta(
            "SELECT D.TPDOC, D.SERIE, D.NNUMDOC, D.ANO FROM DOCGCCAB D WHERE D.TPDOC='ENC' AND (SELECT COUNT(*) FROM "
            "DOCGCLIN L WHERE L.TPDOCUM=D.TPDOC AND L.SERIE=D.SERIE AND L.NNUMDOC=D.NNUMDOC AND L.ANO=D.ANO)=" +
            std::to_string(lines) + " ORDER BY D.ANO, D.NNUMDOC");
        for (; !rs->eof(); rs->moveNext())
            keys.push_back({automation::CStr(rs->value("TPDOC")), automation::CLng(rs->value("NNUMDOC")),
                            automation::CStr(rs->value("SERIE")), automation::CInt(rs->value("ANO"))});
    }
    ~Bench() {
        viewer.unload();
        dal::SetDataAccess(nullptr);
    }

    // What a step sent, rewritten as the connection rewrites it for SQLite.
    template <class F>
    std::vector<std::string> traced(F&& step) {
        std::vector<std::string> sent;
        ado::setTraceHook([&](std::string_view sql) { sent.emplace_back(sql); });
        step();
        ado::setTraceHook({});
        asSent = sent;
        ConnectionSchema schema(*connection);
        for (auto& sql : sent) sql = ado::rewriteForSqlite(sql, schema);
        return sent;
    }
    // The same statements as the system sent them, through the query module and the recordsets.
    double throughStack() const {
        const auto start = Clock::now();
        for (const auto& sql : asSent) benchmark::DoNotOptimize(dal::abrirConsulta(sql));
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    std::vector<std::string> asSent;

    fs::path settingsFile;
    RawReplay raw;
    std::shared_ptr<maker::OstrelimDataAccess> dataAccess;
    std::shared_ptr<ado::Connection> connection;
    lumarck::SettingsRef settings;
    lumarck::FrmDocComView viewer;
    std::vector<lumarck::ChaveDocumento> keys;
};

void report(benchmark::State& state, double viewerSeconds, double rawSeconds, double stackSeconds, double documents) {
    state.counters["recordsets_ms_per_doc"] = stackSeconds / documents * 1000;
    state.counters["viewer_ms_per_doc"] = viewerSeconds / documents * 1000;
    state.counters["raw_ms_per_doc"] = rawSeconds / documents * 1000;
    state.counters["ratio"] = viewerSeconds / rawSeconds;
}

void BM_OpenDocument(benchmark::State& state) {
    forms::ApplicationGuard app;
    static const fs::path settings = company("BIG", 1, 1000);
    Bench b(settings, 1000);
    if (b.keys.empty()) throw std::runtime_error("no generated document");
    const auto key = b.keys.front();
    const auto statements = b.traced([&] { b.viewer.ViewDocumento(key); });
    b.raw.run(statements);
    double viewerSeconds = 0, rawSeconds = 0, stackSeconds = 0;
    for (auto _ : state) {
        stackSeconds += b.throughStack();
        const auto rawStart = Clock::now();
        benchmark::DoNotOptimize(b.raw.run(statements));
        rawSeconds += secondsSince(rawStart);
        const auto start = Clock::now();
        b.viewer.ViewDocumento(key);
        const double took = secondsSince(start);
        viewerSeconds += took;
        state.SetIterationTime(took);
    }
    state.counters["lines"] = b.viewer.paginaDocumento().grelha().records().count();
    state.counters["statements"] = static_cast<double>(statements.size());
    report(state, viewerSeconds, rawSeconds, stackSeconds, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_OpenDocument)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PageThrough(benchmark::State& state) {
    forms::ApplicationGuard app;
    static const fs::path settings = company("PAGES", 100, 10);
    Bench b(settings, 10);
    if (b.keys.size() < 100) throw std::runtime_error("fewer than 100 generated documents");
    std::size_t at = 0;
    b.viewer.setNavegacao([&](lumarck::EventoNavegacao, lumarck::ChaveDocumento& key, bool&) {
        at = (at + 1) % 100;
        key = b.keys[at];
    });
    auto* next = b.viewer.window().findChild<QPushButton*>("CmdNext");
    const auto statements = b.traced([&] {
        for (int i = 0; i < 100; ++i) next->click();
    });
    b.raw.run(statements);
    double viewerSeconds = 0, rawSeconds = 0, stackSeconds = 0;
    for (auto _ : state) {
        stackSeconds += b.throughStack();
        const auto rawStart = Clock::now();
        benchmark::DoNotOptimize(b.raw.run(statements));
        rawSeconds += secondsSince(rawStart);
        const auto start = Clock::now();
        for (int i = 0; i < 100; ++i) next->click();
        const double took = secondsSince(start);
        viewerSeconds += took;
        state.SetIterationTime(took);
    }
    state.counters["statements_per_doc"] = static_cast<double>(statements.size()) / 100;
    report(state, viewerSeconds, rawSeconds, stackSeconds, static_cast<double>(state.iterations()) * 100);
}
BENCHMARK(BM_PageThrough)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
