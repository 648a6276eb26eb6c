#include "benchsupport/large_company.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "ostrelim/leitor_ligacao.h"

namespace benchsupport {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "lumarck-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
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
    static TempFolder folder;
    static const fs::path settings =
        given ? *given : demo::generateCompany(folder.path(), "BENCH", millionLines()).files.settings;
    return settings;
}

fs::path databaseOf(const fs::path& settings) {
    maker::OstrelimLeitorLigacao leitor;
    leitor.LerFicheiro(settings.string());
    return leitor.BaseDadosBD();
}

}  // namespace benchsupport
