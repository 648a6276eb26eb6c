// The data road on a company of 1,000,000 document lines:
//  - BM_GenerateCompany: how long the generator takes to make it (goal: under a minute);
//  - BM_MapaCarga: the production-and-load map of about 100,000 rows through the whole stack
//    (query module, data access, T-SQL rewrite, recordset fill) against the raw sqlite3 API
//    running the already-rewritten text and reading every column of every row; the ratio of
//    the two (goal: within 1.2), rows per second, and the filled recordset's memory against
//    the raw size of its values.
//  - BM_RecordsetWork: the map's first 100,000 rows filled into a disconnected recordset, its
//    Filter and Sort, each against plain C++ over the same values in typed column vectors; both
//    sides' resident-set growth, and the recordset's against the values' own size (memory_ratio).
// The company is generated once into a temporary folder, or taken from --company=PELTA.FILE.
#include <ado/connection.h>
#include <ado/sqlite_dialect.h>
#include <benchmark/benchmark.h>
#include <demo/generator.h>
#include <lumarck/production/report_queries.h>
#include <ostrelim/leitor_ligacao.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "benchsupport/large_company.h"
#include "company.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::ConnectionSchema;
using benchsupport::databaseOf;
using benchsupport::TempFolder;
using benchsupport::secondsSince;
using benchsupport::thisYear;
using Clock = std::chrono::steady_clock;

std::optional<fs::path> givenCompany;

const fs::path& benchCompany() { return benchsupport::largeCompany(givenCompany); }

// The printed map of this year's orders delivered from January to mid-May: about 100,000 rows.
lumarck::DalComandos::CriteriosMapaCarga criteria() {
    lumarck::DalComandos::CriteriosMapaCarga c;
    c.tipo = "ENC";
    c.serie = "1";
    c.ano = static_cast<std::int16_t>(thisYear());
    c.desde = std::to_string(thisYear()) + "-01-01";
    c.ate = std::to_string(thisYear()) + "-05-15";
    c.modo = 3;
    return c;
}

struct RawAnswer {
    long rows = 0;
    std::size_t valueBytes = 0;  // text bytes, 8 for each number, nothing for Null
    std::uint64_t checksum = 0;
};

// Every column of every row, read as a careful caller of the C API reads them.
class RawQuery {
public:
    RawQuery(const fs::path& database, std::string sql) : sql_(std::move(sql)) {
        if (sqlite3_open_v2(database.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    ~RawQuery() { sqlite3_close_v2(db_); }
    RawQuery(const RawQuery&) = delete;
    RawQuery& operator=(const RawQuery&) = delete;

    RawAnswer run() const {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql_.c_str(), static_cast<int>(sql_.size()), &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        RawAnswer a;
        const int width = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++a.rows;
            for (int i = 0; i < width; ++i) read(st, i, a);
        }
        sqlite3_finalize(st);
        return a;
    }

private:
    static void read(sqlite3_stmt* st, int i, RawAnswer& a) {
        switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                a.checksum += static_cast<std::uint64_t>(sqlite3_column_int64(st, i));
                a.valueBytes += 8;
                break;
            case SQLITE_FLOAT:
                a.checksum += static_cast<std::uint64_t>(sqlite3_column_double(st, i));
                a.valueBytes += 8;
                break;
            case SQLITE_TEXT: {
                const auto* text = sqlite3_column_text(st, i);
                const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(st, i));
                a.checksum += bytes ? text[0] : 0;
                a.valueBytes += bytes;
                break;
            }
            default:
                break;
        }
    }

    sqlite3* db_ = nullptr;
    std::string sql_;
};

void BM_GenerateCompany(benchmark::State& state) {
    TempFolder folder;
    long long lines = 0;
    for (auto _ : state) {
        const auto made = demo::generateCompany(folder.path(), "GEN", benchsupport::millionLines());
        lines = made.lines;
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["lines_per_s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GenerateCompany)->Iterations(1)->Unit(benchmark::kSecond);

void BM_MapaCarga(benchmark::State& state) {
    namespace dal = lumarck::DalComandos;
    const auto dataAccess = erpsql::openCompany(benchCompany());
    dal::SetDataAccess(dataAccess);
    std::shared_ptr<ado::Connection> connection;
    bool ok = false;
    dataAccess->ObterLigacao(connection, ok);
    ConnectionSchema schema(*connection);
    const auto c = criteria();
    const RawQuery raw(databaseOf(benchCompany()), ado::rewriteForSqlite(dal::sql::mapaCarga(c), schema));
    // Both roads once before measuring, so both find the file in the page cache.
    dal::HlpDb_MapaCargaGet(c);
    const RawAnswer values = raw.run();

    double stackSeconds = 0, rawSeconds = 0;
    std::size_t recordsetBytes = 0;
    long rows = 0;
    for (auto _ : state) {
        const auto rawStart = Clock::now();
        benchmark::DoNotOptimize(raw.run());
        rawSeconds += secondsSince(rawStart);

        const auto start = Clock::now();
        const auto rs = dal::HlpDb_MapaCargaGet(c);
        const double took = secondsSince(start);
        stackSeconds += took;
        state.SetIterationTime(took);
        rows = rs->recordCount();
        recordsetBytes = rs->memoryUsed();
    }
    dal::SetDataAccess(nullptr);
    const auto n = static_cast<double>(state.iterations());
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["raw_rows"] = static_cast<double>(values.rows);
    state.counters["stack_ms"] = stackSeconds / n * 1000;
    state.counters["raw_ms"] = rawSeconds / n * 1000;
    state.counters["ratio"] = stackSeconds / rawSeconds;
    state.counters["rows_per_s"] = static_cast<double>(rows) * n / stackSeconds;
    state.counters["recordset_MB"] = static_cast<double>(recordsetBytes) / 1e6;
    state.counters["values_MB"] = static_cast<double>(values.valueBytes) / 1e6;
    state.counters["memory_ratio"] =
        static_cast<double>(recordsetBytes) / static_cast<double>(values.valueBytes);
}
BENCHMARK(BM_MapaCarga)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- the recordset's own work: fill, Filter and Sort on 100,000 map rows ---------------------

// Resident memory of this process, as the kernel counts it, once the allocator has handed back
// the pages it holds free: otherwise what an earlier structure freed is reused unseen and the
// next one's growth reads too small.
std::size_t residentBytes() {
    ::malloc_trim(0);
    long total = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &total, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

struct Column {
    std::string name;
    ado::DataTypeEnum type;
    long size;
};

// The map's first 100,000 rows as values, taken once.
struct MapRows {
    std::vector<Column> columns;
    std::vector<std::vector<automation::Variant>> rows;
};

const MapRows& mapRows() {
    static const MapRows taken = [] {
        namespace dal = lumarck::DalComandos;
        dal::SetDataAccess(erpsql::openCompany(benchCompany()));
        const auto rs = dal::HlpDb_MapaCargaGet(criteria());
        MapRows m;
        for (long i = 0; i < rs->fields().count(); ++i) {
            const auto f = rs->field(static_cast<std::size_t>(i));
            m.columns.push_back({f->name(), f->type(), f->definedSize()});
        }
        for (rs->moveFirst(); !rs->eof() && m.rows.size() < 100000; rs->moveNext()) {
            auto& row = m.rows.emplace_back();
            for (std::size_t i = 0; i < m.columns.size(); ++i) row.push_back(rs->field(i)->value());
        }
        dal::SetDataAccess(nullptr);
        return m;
    }();
    return taken;
}

// Numbers, and dates as the serial numbers they are: only texts are held as strings.
bool isNumber(ado::DataTypeEnum t) {
    return t == ado::adSmallInt || t == ado::adInteger || t == ado::adDouble || t == ado::adCurrency ||
           t == ado::adBigInt || t == ado::adNumeric || t == ado::adDate || t == ado::adDBDate ||
           t == ado::adDBTimeStamp;
}

// The values' own size, as BM_MapaCarga counts it: text bytes, 8 for any other value, nothing for Null.
std::size_t valueBytes(const MapRows& m) {
    std::size_t bytes = 0;
    for (const auto& row : m.rows)
        for (const automation::Variant& v : row)
            bytes += v.isNull() || v.isEmpty() ? 0 : v.isString() ? automation::CStr(v).size() : 8;
    return bytes;
}

// The same values typed, column by column, as plain C++ would hold them.
struct PlainTable {
    std::vector<std::vector<std::optional<double>>> numbers;
    std::vector<std::vector<std::optional<std::string>>> texts;
    std::vector<int> slot;  // per column: its index among numbers (>= 0) or texts (-1 - index)
};

PlainTable plainFill(const MapRows& m) {
    PlainTable t;
    for (const Column& c : m.columns) {
        if (isNumber(c.type)) {
            t.slot.push_back(static_cast<int>(t.numbers.size()));
            t.numbers.emplace_back().reserve(m.rows.size());
        } else {
            t.slot.push_back(-1 - static_cast<int>(t.texts.size()));
            t.texts.emplace_back().reserve(m.rows.size());
        }
    }
    for (const auto& row : m.rows)
        for (std::size_t i = 0; i < row.size(); ++i) {
            const automation::Variant& v = row[i];
            const bool none = v.isNull() || v.isEmpty();
            if (t.slot[i] >= 0)
                t.numbers[t.slot[i]].push_back(none ? std::nullopt : std::optional<double>(automation::CDbl(v)));
            else
                t.texts[-1 - t.slot[i]].push_back(none ? std::nullopt : std::optional<std::string>(automation::CStr(v)));
        }
    return t;
}

std::shared_ptr<ado::Recordset> recordsetFill(const MapRows& m) {
    auto rs = ado::Recordset::create();
    for (const Column& c : m.columns) rs->fields().append(c.name, c.type, c.size);
    rs->open();
    for (const auto& row : m.rows) {
        rs->addNew();
        for (std::size_t i = 0; i < row.size(); ++i) rs->field(i)->setValue(row[i]);
        rs->update();
    }
    return rs;
}

std::size_t columnOf(const MapRows& m, std::string_view name) {
    for (std::size_t i = 0; i < m.columns.size(); ++i)
        if (m.columns[i].name == name) return i;
    throw std::runtime_error("the map has no column " + std::string(name));
}

void BM_RecordsetWork(benchmark::State& state) {
    const MapRows& m = mapRows();
    const std::size_t quant = columnOf(m, "QUANT");
    const std::size_t encomenda = columnOf(m, "ENCOMENDA");
    // Memory as the kernel sees it grow, each structure built once and both kept while measured.
    std::size_t before = residentBytes();
    const PlainTable plain = plainFill(m);
    const std::size_t plainBytes = residentBytes() - before;
    before = residentBytes();
    const auto kept = recordsetFill(m);
    const std::size_t recordsetBytes = residentBytes() - before;

    double fill[2] = {0, 0}, filter[2] = {0, 0}, sort[2] = {0, 0};
    long filtered[2] = {0, 0};
    const auto& q = plain.numbers[plain.slot[quant]];
    const auto& e = plain.texts[-1 - plain.slot[encomenda]];
    for (auto _ : state) {
        // The stack: a disconnected recordset filled, filtered and sorted through its own members.
        const double stackBefore = fill[0] + filter[0] + sort[0];
        auto start = Clock::now();
        auto rs = recordsetFill(m);
        fill[0] += secondsSince(start);
        start = Clock::now();
        rs->setFilter("QUANT > 5");
        filtered[0] = rs->recordCount();
        filter[0] += secondsSince(start);
        rs->setFilter("");
        start = Clock::now();
        rs->setSort("QUANT DESC, ENCOMENDA");
        rs->moveFirst();
        benchmark::DoNotOptimize(rs->field(quant)->value());
        sort[0] += secondsSince(start);

        // Plain C++ over the same values: typed columns, an index filter and a stable sort.
        start = Clock::now();
        benchmark::DoNotOptimize(plainFill(m));
        fill[1] += secondsSince(start);
        start = Clock::now();
        std::vector<std::size_t> hit;
        hit.reserve(q.size());
        for (std::size_t r = 0; r < q.size(); ++r)
            if (q[r] && *q[r] > 5) hit.push_back(r);
        filtered[1] = static_cast<long>(hit.size());
        filter[1] += secondsSince(start);
        start = Clock::now();
        // Texts sort without regard to case, as the recordset's do: each folded once.
        std::vector<std::string> folded(e.size());
        for (std::size_t r = 0; r < e.size(); ++r)
            if (e[r]) folded[r] = automation::toLowerText(*e[r]);
        std::vector<std::size_t> order(q.size());
        for (std::size_t r = 0; r < order.size(); ++r) order[r] = r;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const double qa = q[a].value_or(-1e300), qb = q[b].value_or(-1e300);
            if (qa != qb) return qa > qb;
            return folded[a] < folded[b];
        });
        benchmark::DoNotOptimize(order.front());
        sort[1] += secondsSince(start);
        state.SetIterationTime(fill[0] + filter[0] + sort[0] - stackBefore);
    }
    if (filtered[0] != filtered[1]) state.SkipWithError("the two filters disagree");
    const auto n = static_cast<double>(state.iterations());
    state.counters["rows"] = static_cast<double>(m.rows.size());
    state.counters["fill_ratio"] = fill[0] / fill[1];
    state.counters["filter_ratio"] = filter[0] / filter[1];
    state.counters["sort_ratio"] = sort[0] / sort[1];
    state.counters["fill_ms"] = fill[0] / n * 1000;
    state.counters["filter_ms"] = filter[0] / n * 1000;
    state.counters["sort_ms"] = sort[0] / n * 1000;
    state.counters["recordset_rss_MB"] = static_cast<double>(recordsetBytes) / 1e6;
    state.counters["plain_rss_MB"] = static_cast<double>(plainBytes) / 1e6;
    state.counters["values_MB"] = static_cast<double>(valueBytes(m)) / 1e6;
    state.counters["columns"] = static_cast<double>(m.columns.size());
    // The goal's measure: the recordset against its values' own size; and against plain C++.
    state.counters["memory_ratio"] = static_cast<double>(recordsetBytes) / static_cast<double>(valueBytes(m));
    state.counters["plain_memory_ratio"] = static_cast<double>(recordsetBytes) / static_cast<double>(plainBytes);
    benchmark::DoNotOptimize(kept);
}
BENCHMARK(BM_RecordsetWork)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // --company=FILE takes an existing company's settings file instead of generating one.
    return benchsupport::runBenchmarks(argc, argv, givenCompany);
}
