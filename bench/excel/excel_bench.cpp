// The map's export to a workbook:
//  - BM_MapExport: the export of the map of a company of 1,000,000 lines (about 100,000 rows), from
//    the query through the export grid to the saved .xlsx, against a raw pipeline in the same run
//    (sqlite3 reading the same rows and each article's family once, libxlsxwriter writing the same
//    cells); goal: at most 1.5 times the raw pipeline;
//  - BM_GridExport: the grid exporter alone on a 10,000 × 15 grid against raw libxlsxwriter writing
//    the same values of the same grid; goal: at least 0.8 of its speed.
// Both raw sides write the very workbook the export saves (formats, shared strings, fitted widths,
// selection): same_file is 1 when the two files' sheet, styles and shared strings are identical.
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "benchsupport/large_company.h"
#include "company.h"
#include "controls/report_control.h"
#include "excel/text_width.h"
#include "forms/application.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::ConnectionSchema;
using benchsupport::databaseOf;
using benchsupport::TempFolder;
using benchsupport::secondsSince;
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

// How a cell of the raw side is written: the exporter's three kinds of cell.
enum class Kind { Text, Number, Caption };

// A number as "#.00" shows it: two decimals, no zero before the separator.
std::string decimalsText(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string text = buffer;
    const std::size_t digits = text[0] == '-' ? 1 : 0;
    if (text.compare(digits, 2, "0.") == 0) text.erase(digits, 1);
    return text;
}

// The raw writer, made to write the file the exporter saves: the same formats (texts "@", numbers
// "#.00", bold captions, each with its column's alignment, which the column carries too), the same
// shared strings, the columns as wide as their widest text (measured as the sheet measures it, while
// the cells are written), A1 selected.
class RawBook {
public:
    // The captions and the columns' formats come first, so the formats are numbered in the order the
    // exporter's save uses them: columns, captions, cells.
    RawBook(const fs::path& file, std::vector<lxw_format_alignments> aligns, const std::vector<std::string>& captions)
        : book_(workbook_new(file.c_str())), aligns_(std::move(aligns)), widths_(aligns_.size(), 0) {
        sheet_ = workbook_add_worksheet(book_, nullptr);
        for (std::size_t c = 0; c < captions.size(); ++c) {
            const int col = static_cast<int>(c);
            worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), LXW_DEF_COL_WIDTH,
                                 columnFormat(col));
        }
        for (std::size_t c = 0; c < captions.size(); ++c) {
            const int col = static_cast<int>(c);
            worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(c), captions[c].c_str(), format(Kind::Caption, col));
            fit(col, captions[c], true);
        }
    }
    void number(int row, int col, double v) {
        worksheet_write_number(sheet_, row, static_cast<lxw_col_t>(col), v, format(Kind::Number, col));
        fit(col, decimalsText(v), false);
    }
    void text(int row, int col, std::string_view v) {
        // A blank text is a blank cell, as the writer makes of it.
        worksheet_write_string(sheet_, row, static_cast<lxw_col_t>(col), std::string(v).c_str(), format(Kind::Text, col));
        fit(col, v, false);
    }
    void close() {
        for (std::size_t c = 0; c < widths_.size(); ++c)
            worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 std::min(widths_[c], excel::maxColumnWidth), columnFormats_[c]);
        worksheet_set_selection(sheet_, 0, 0, 0, 0);
        worksheet_activate(sheet_);
        if (workbook_close(book_) != LXW_NO_ERROR) throw std::runtime_error("raw workbook not written");
    }

private:
    lxw_format* format(Kind kind, int col) {
        const auto key = std::make_pair(kind, aligns_[static_cast<std::size_t>(col)]);
        if (last_ && last_->first == key) return last_->second;
        auto [it, added] = formats_.try_emplace(key, nullptr);
        if (added) {
            lxw_format* f = it->second = workbook_add_format(book_);
            if (kind == Kind::Text) format_set_num_format_index(f, 49);
            if (kind == Kind::Number) format_set_num_format(f, "#.00");
            if (kind == Kind::Caption) format_set_bold(f);
            format_set_align(f, key.second);
        }
        last_ = &*it;
        return it->second;
    }
    lxw_format* columnFormat(int col) {
        lxw_format* f = workbook_add_format(book_);
        format_set_align(f, aligns_[static_cast<std::size_t>(col)]);
        columnFormats_.push_back(f);
        return f;
    }
    void fit(int col, std::string_view shown, bool bold) {
        double& widest = widths_[static_cast<std::size_t>(col)];
        widest = std::max(widest, excel::textWidth(shown, bold));
    }

    lxw_workbook* book_;
    lxw_worksheet* sheet_;
    std::vector<lxw_format_alignments> aligns_;
    std::vector<double> widths_;
    std::vector<lxw_format*> columnFormats_;
    std::map<std::pair<Kind, lxw_format_alignments>, lxw_format*> formats_;
    const std::pair<const std::pair<Kind, lxw_format_alignments>, lxw_format*>* last_ = nullptr;
};

lxw_format_alignments rawAlignment(controls::Alignment a) {
    switch (a) {
        case controls::Alignment::Center:
            return LXW_ALIGN_CENTER;
        case controls::Alignment::Right:
            return LXW_ALIGN_RIGHT;
        default:
            return LXW_ALIGN_LEFT;
    }
}

// The visible columns' alignments, as the exporter gives them to the sheet's columns.
std::vector<lxw_format_alignments> alignments(controls::ReportControl& grid) {
    std::vector<lxw_format_alignments> out;
    for (int c = 0; c < grid.columns().count(); ++c)
        if (grid.columns().at(c).visible()) out.push_back(rawAlignment(grid.columns().at(c).alignment()));
    return out;
}

// One member of a saved workbook, through the unzip tool; "" when it cannot be read.
std::string zipMember(const fs::path& file, const char* member) {
    const std::string command = "unzip -p '" + file.string() + "' " + member + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Whether both sides wrote the same workbook: the sheet, its styles and its shared strings; the
// first difference goes to the error output.
bool sameWorkbook(const fs::path& ours, const fs::path& raw) {
    for (const char* member : {"xl/worksheets/sheet1.xml", "xl/styles.xml", "xl/sharedStrings.xml"}) {
        const std::string a = zipMember(ours, member), b = zipMember(raw, member);
        if (a == b && !a.empty()) continue;
        std::size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
        const std::size_t from = at < 80 ? 0 : at - 80;
        std::fprintf(stderr, "%s differs at %zu:\n  ours: %s\n  raw:  %s\n", member, at, a.substr(from, 200).c_str(),
                     b.substr(from, 200).c_str());
        return false;
    }
    return true;
}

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

// The same rows read by sqlite3, each article's family read once by a prepared statement (as the
// export grid reads it once per article), written by libxlsxwriter.
void rawMapExport(const fs::path& database, const std::string& sql, const fs::path& file,
                  const std::vector<lxw_format_alignments>& aligns) {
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
    std::unordered_map<std::string, std::string> families;
    auto familyOf = [&](const char* art) -> const std::string& {
        auto [it, added] = families.try_emplace(art);
        if (added) {
            sqlite3_bind_text(family, 1, art, -1, SQLITE_TRANSIENT);
            if (sqlite3_step(family) == SQLITE_ROW) it->second = columnText(family, 0);
            sqlite3_reset(family);
        }
        return it->second;
    };
    RawBook book(file, aligns, captions(false));
    int row = 1;
    std::string client;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (sqlite3_column_type(st, quant) == SQLITE_NULL)
            book.text(row, 0, "");
        else
            book.number(row, 0, sqlite3_column_double(st, quant));
        const char* art = columnText(st, artigo);
        book.text(row, 1, art);
        book.text(row, 2, columnText(st, descr));
        book.text(row, 3, columnText(st, obs));
        book.text(row, 4, columnText(st, acab));
        book.text(row, 5, columnText(st, cat));
        const std::string_view key = columnText(st, enc);
        const auto a = key.find('-'), b = key.rfind('-');
        book.text(row, 6, key.substr(0, a));
        book.text(row, 7, key.substr(b + 1));
        book.text(row, 8, key.substr(a + 1, b - a - 1));
        client.assign(columnText(st, terc)).push_back(' ');
        book.text(row, 9, client);
        book.text(row, 10, columnText(st, nome));
        book.text(row, 11, std::string_view(columnText(st, data)).substr(0, 10));
        book.text(row, 12, familyOf(art));
        book.text(row, 13, columnText(st, trat));
        ++row;
    }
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
    controls::ReportControl layout;
    lumarck::mapa::construirColunas(layout);
    const auto aligns = alignments(layout);
    for (auto _ : state) {
        const auto rawStart = Clock::now();
        rawMapExport(database, rawSql, raw, aligns);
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
    state.counters["same_file"] = sameWorkbook(ours, raw) ? 1 : 0;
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
    const auto aligns = alignments(grid);
    std::vector<std::string> heads;
    for (int c = 0; c < kCols; ++c) heads.push_back(grid.columns().at(c).caption());
    double stackSeconds = 0, rawSeconds = 0;
    for (auto _ : state) {
        // The same values the exporter reads, each written as the exporter types it here: the texts
        // (the order-key columns among them) as texts, the numbers as numbers.
        const auto rawStart = Clock::now();
        RawBook book(raw, aligns, heads);
        for (int r = 0; r < kRows; ++r) {
            const controls::ReportRecord& record = grid.records().at(r);
            for (int c = 0; c < kCols; ++c) {
                const Variant& v = record.item(c).value();
                if (const auto* text = v.get_if<std::string>())
                    book.text(r + 1, c, *text);
                else
                    book.number(r + 1, c, *v.get_if<double>());
            }
        }
        book.close();
        rawSeconds += secondsSince(rawStart);

        const auto start = Clock::now();
        if (!lumarck::cVwXtExportExcel().ExportToExcel(grid, ours.string())) state.SkipWithError("export failed");
        const double took = secondsSince(start);
        stackSeconds += took;
        state.SetIterationTime(took);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["same_file"] = sameWorkbook(ours, raw) ? 1 : 0;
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
