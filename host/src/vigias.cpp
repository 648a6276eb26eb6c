/*
 * Two watchers that report what changed on disk since they were last asked. VigiaRegistoDebug
 * remembers a read position per log file and returns the complete lines added after it.
 * VigiaFicheiros compares snapshots of size and modification time over its folders. Both take
 * their starting state in the constructor, so what was there earlier is not reported, and each
 * call moves that state forward.
 */
#include "host/vigias.h"

#include <automation/paths.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>
#include <system_error>

namespace host {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRegisto = "DEBUG_PELTA.TXT";

// Leaves out the debug log, which has its own watcher, along with database, lock and temporary
// files. ".tmp" counts anywhere in the name, the other endings only at its end.
bool ignorado(const fs::path& ficheiro) {
    static constexpr std::array<std::string_view, 5> kFins{".db", ".db-wal", ".db-shm", ".db-journal",
                                                           ".lock"};
    const std::string nome = ficheiro.filename().string();
    if (nome == kRegisto || nome.find(".tmp") != std::string::npos) return true;
    return std::any_of(kFins.begin(), kFins.end(), [&](std::string_view fim) { return nome.ends_with(fim); });
}

}  // namespace

fs::path registoDebugFixo() { return automation::nativePath("C:\\DEBUG_PELTA.TXT"); }

fs::path registoDebugNaPasta(const std::string& pasta) { return automation::nativePath(pasta) / kRegisto; }

VigiaRegistoDebug::VigiaRegistoDebug(Ficheiros ficheiros) : ficheiros_(std::move(ficheiros)) {
    // A log that does not exist yet starts at 0, so it is reported from its first line once it is
    // created.
    for (const auto& f : ficheiros_()) lidos_[f.lexically_normal()] = tamanho(f);
}

std::uintmax_t VigiaRegistoDebug::tamanho(const fs::path& ficheiro) const {
    std::error_code erro;
    const auto n = fs::file_size(ficheiro, erro);
    return erro ? 0 : n;
}

std::vector<std::string> VigiaRegistoDebug::novasLinhas() {
    std::vector<std::string> linhas;
    for (const auto& f : ficheiros_()) {
        const fs::path ficheiro = f.lexically_normal();
        const std::uintmax_t agora = tamanho(ficheiro);
        auto [it, novo] = lidos_.try_emplace(ficheiro, agora);
        if (novo) continue;                      // from here on
        if (agora < it->second) it->second = 0;  // the file was replaced
        if (agora == it->second) continue;
        std::ifstream entrada(ficheiro, std::ios::binary);
        entrada.seekg(static_cast<std::streamoff>(it->second));
        std::string texto(agora - it->second, '\0');
        entrada.read(texto.data(), static_cast<std::streamsize>(texto.size()));
        // Cut to the bytes really read, in case the file shrank after its size was taken.
        texto.resize(static_cast<std::size_t>(entrada.gcount()));
        // Only whole lines; a line being written is taken at the next look.
        const auto fim = texto.rfind('\n');
        if (fim == std::string::npos) continue;
        // With position 100 and size 130, a last line break at offset 19 of the new text moves the
        // position to 120; the remaining 10 bytes are read again next time.
        it->second += fim + 1;
        std::string_view resto(texto.data(), fim + 1);
        while (!resto.empty()) {
            // resto ends with a line break, so the search succeeds until nothing is left.
            const auto quebra = resto.find('\n');
            std::string_view linha = resto.substr(0, quebra);
            if (linha.ends_with('\r')) linha.remove_suffix(1);
            linhas.emplace_back(linha);
            resto.remove_prefix(quebra + 1);
        }
    }
    return linhas;
}

VigiaFicheiros::VigiaFicheiros(std::vector<fs::path> pastas) : pastas_(std::move(pastas)) { estado_ = ler(); }

std::map<fs::path, VigiaFicheiros::Estado> VigiaFicheiros::ler() const {
    std::map<fs::path, Estado> estado;
    for (const auto& pasta : pastas_) {
        std::error_code erro;
        for (fs::recursive_directory_iterator it(pasta, fs::directory_options::skip_permission_denied, erro),
             fim;
             !erro && it != fim; it.increment(erro)) {
            // An error on one entry just skips it, since increment sets the error code anew.
            if (!it->is_regular_file(erro) || ignorado(it->path())) continue;
            Estado e;
            e.tamanho = it->file_size(erro);
            e.hora = it->last_write_time(erro);
            // The normalized path is the key, so a file reached through two overlapping folders is
            // kept once.
            if (!erro) estado[it->path().lexically_normal()] = e;
        }
    }
    return estado;
}

std::vector<fs::path> VigiaFicheiros::alterados() {
    auto agora = ler();
    std::vector<fs::path> mudados;
    for (const auto& [ficheiro, e] : agora) {
        const auto antes = estado_.find(ficheiro);
        // New files and those with another size or time are reported, in path order; deleted ones
        // are not.
        if (antes == estado_.end() || !(antes->second == e)) mudados.push_back(ficheiro);
    }
    estado_ = std::move(agora);
    return mudados;
}

}  // namespace host
