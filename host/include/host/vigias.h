#pragma once
// What the system writes to files, seen from outside: lines appended to the debug logs, and
// files created or changed in the folders of a run.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace host {

// Follows the debug-log files a function names (the set may change as the settings change).
class VigiaRegistoDebug {
public:
    using Ficheiros = std::function<std::vector<std::filesystem::path>()>;
    explicit VigiaRegistoDebug(Ficheiros ficheiros);

    // The complete lines appended since the last call (what was there at the start is skipped).
    std::vector<std::string> novasLinhas();

private:
    std::uintmax_t tamanho(const std::filesystem::path& ficheiro) const;

    Ficheiros ficheiros_;
    std::map<std::filesystem::path, std::uintmax_t> lidos_;
};

// Compares the files under some folders with what they were at the previous look.
class VigiaFicheiros {
public:
    explicit VigiaFicheiros(std::vector<std::filesystem::path> pastas);

    // Files that appeared or changed since the last look, by path. Databases, their journals,
    // lock and temporary files and the debug logs are left out: other events tell of them.
    std::vector<std::filesystem::path> alterados();

private:
    struct Estado {
        std::uintmax_t tamanho = 0;
        std::filesystem::file_time_type hora;
        friend bool operator==(const Estado&, const Estado&) = default;
    };
    std::map<std::filesystem::path, Estado> ler() const;

    std::vector<std::filesystem::path> pastas_;
    std::map<std::filesystem::path, Estado> estado_;
};

// The debug log's fixed file, "C:\DEBUG_PELTA.TXT", and the one in a log folder.
std::filesystem::path registoDebugFixo();
std::filesystem::path registoDebugNaPasta(const std::string& pasta);

}  // namespace host
