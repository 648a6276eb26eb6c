#pragma once
// What the benchmarks on a generated company share: their temporary folder, the company of a
// million lines, its database file, the schema the T-SQL rewrite reads, and their clock.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "ado/connection.h"
#include "ado/schema.h"
#include "demo/generator.h"

namespace benchsupport {

// A folder of its own under the system's temporary folder, removed with what it holds.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// 99,000 orders and 1,000 internal documents of 10 lines each, for 5,000 customers.
demo::GeneratorOptions millionLines();

// The settings file of the company a benchmark runs on: `given` when set, else one generated once
// per process in a temporary folder.
const std::filesystem::path& largeCompany(const std::optional<std::filesystem::path>& given);

// This year, as the demo and the generator date their documents.
int thisYear();

// Seconds from `start` until now.
double secondsSince(std::chrono::steady_clock::time_point start);

// Takes --company=FILE (an existing company's settings file, used instead of a generated one) out
// of the arguments into `givenCompany`, runs `before` and then the benchmarks; answers the exit status.
int runBenchmarks(int argc, char** argv, std::optional<std::filesystem::path>& givenCompany,
                  const std::function<void()>& before = {});

// The company's SQLite file, as its settings file names it.
std::filesystem::path databaseOf(const std::filesystem::path& settings);

// The tables of an open connection, as the rewrite for SQLite looks them up.
class ConnectionSchema final : public ado::SchemaSource {
public:
    explicit ConnectionSchema(ado::Connection& connection) : connection_(connection) {}
    const ado::TableInfo* table(std::string_view name) override { return connection_.table(name); }

private:
    ado::Connection& connection_;
};

}  // namespace benchsupport
