#include "lumarck/debuglog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// A file descriptor closed when it goes.
struct Descritor {
    int fd;
    ~Descritor() {
        if (fd >= 0) ::close(fd);
    }
};

// One write of the whole line: a write the disk cuts short is taken back, and a line left torn by
// an earlier failure is ended first, so no entry is ever glued onto another.
void acrescentar(const std::filesystem::path& ficheiro, std::string linha) {
    const Descritor f{::open(ficheiro.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)};
    if (f.fd < 0) return;
    struct stat estado {};
    if (::fstat(f.fd, &estado) != 0) return;
    const off_t antes = estado.st_size;
    char ultimo = '\n';
    if (antes > 0) {
        const Descritor leitura{::open(ficheiro.c_str(), O_RDONLY | O_CLOEXEC)};
        if (leitura.fd < 0 || ::pread(leitura.fd, &ultimo, 1, antes - 1) != 1) ultimo = '\n';
    }
    if (ultimo != '\n') linha.insert(0, "\r\n");
    const ssize_t escritos = ::write(f.fd, linha.data(), linha.size());
    if (escritos >= 0 && static_cast<std::size_t>(escritos) == linha.size()) return;
    if (escritos > 0 && ::ftruncate(f.fd, antes) != 0) {
        // The torn piece stays; the next entry starts on a line of its own.
    }
}

}  // namespace

void EscreveLog(std::string_view pasta, std::string_view texto) noexcept {
    try {
        const auto ficheiro = debugLogFile(pasta);
        // The fixed file stood in a folder that always exists; its stand-in may not exist yet.
        if (pasta.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(ficheiro.parent_path(), ec);
        }
        acrescentar(ficheiro, debugLogLine(automation::now(), texto));
    } catch (...) {
    }
}

}  // namespace lumarck
