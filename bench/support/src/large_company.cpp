/*
 * Gives benchmarks a shared company, its database path and one way to start. runBenchmarks takes
 * its own argument out first, so the path is stored before any benchmark asks largeCompany for a
 * company. The first call to largeCompany settles the choice for the whole process.
 */
#include "benchsupport/large_company.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <system_error>

#include "ostrelim/leitor_ligacao.h"

namespace benchsupport {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    // mkdtemp replaces the six X in place, so the string must be writable and afterwards holds the
    // folder's real name.
    std::string pattern = (fs::temp_directory_path() / "lumarck-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

demo::GeneratorOptions millionLines() {
    demo::GeneratorOptions o;
    o.documents = 99000;
    o.internalDocuments = 1000;
    o.linesPerDocument = 10;
    o.customers = 5000;
    o.overwrite = true;
    return o;
}

const fs::path& largeCompany(const std::optional<fs::path>& given) {
    // Constructed before settings and so destroyed after it; a generated company lasts until the
    // process exits.
    static TempFolder folder;
    // Set on the first call only: a later call with another `given` still gets this path.
    static const fs::path settings =
        given ? *given : demo::generateCompany(folder.path(), "BENCH", millionLines()).files.settings;
    return settings;
}

int thisYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int runBenchmarks(int argc, char** argv, std::optional<fs::path>& givenCompany, const std::function<void()>& before) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.starts_with("--company="))
            givenCompany = fs::absolute(arg.substr(10));
        else
            argv[kept++] = argv[i];
    }
    // The library would report --company as unrecognised and end the run with 1, so it sees only
    // the kept arguments, in their old order.
    argc = kept;
    if (before) before();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

fs::path databaseOf(const fs::path& settings) {
    maker::OstrelimLeitorLigacao leitor;
    leitor.LerFicheiro(settings.string());
    return leitor.BaseDadosBD();
}

}  // namespace benchsupport
