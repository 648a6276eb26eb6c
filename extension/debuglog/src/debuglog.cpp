#include "lumarck/debuglog.h"

#include <fstream>
#include <system_error>

#include "automation/convert.h"
#include "automation/paths.h"

namespace lumarck {
namespace {

constexpr std::string_view kFicheiro = "DEBUG_PELTA.TXT";
constexpr std::string_view kFicheiroFixo = "C:\\DEBUG_PELTA.TXT";

}  // namespace

std::filesystem::path debugLogFile(std::string_view pasta) {
    if (pasta.empty()) return automation::nativePath(kFicheiroFixo);
    std::string texto(pasta);
    if (texto.back() != '\\') texto += '\\';
    texto += kFicheiro;
    return automation::nativePath(texto);
}

std::string debugLogLine(automation::Date quando, std::string_view texto) {
    std::string linha = automation::Format(quando, "dd-MM-yyyy hh:mm:ss");
    linha += ' ';
    linha += texto;
    linha += "\r\n";
    return linha;
}

void EscreveLog(std::string_view pasta, std::string_view texto) noexcept {
    try {
        const auto ficheiro = debugLogFile(pasta);
        // The fixed file stood in a folder that always exists; its stand-in may not exist yet.
        if (pasta.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(ficheiro.parent_path(), ec);
        }
        std::ofstream out(ficheiro, std::ios::binary | std::ios::app);
        if (!out) return;
        out << debugLogLine(automation::now(), texto);
    } catch (...) {
    }
}

}  // namespace lumarck
