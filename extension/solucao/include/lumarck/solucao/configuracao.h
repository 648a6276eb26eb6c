#pragma once
// The company's settings file "PELTA.<company code>": where it lies and what the class reads of it.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace lumarck {

// What the start-up keeps of the settings file; every missing key reads "".
struct Configuracao {
    std::string empresaApiNext;        // [Api Next] Empresa: the ERP company the file belongs to
    std::string pastaLog;              // [Api Next] perclog
    std::string servidor;              // [Ligação] Servidor
    std::string baseDados;             // [Ligação] Empresa
    std::string utilizador;            // [Ligação] User
    std::string password;              // [Ligação] PassWord
    std::string destinos;              // [Documentos Internos] Destinos
    std::array<std::string, 3> mapas;  // [Mapas] 1, 2 and 3
};

// The maker's shared data folder followed by "\marvolt" when that folder exists, else
// `pastaBiblioteca` (the folder the extension was loaded from).
std::string pastaConfiguracao(const std::filesystem::path& pastaBiblioteca);

// "<pasta>\PELTA.<empresa>", the company code exactly as given. A code that could reach outside
// the folder ("/", "\" or "..") is refused with error 5.
std::string caminhoConfiguracao(std::string_view pasta, std::string_view empresa);

Configuracao lerConfiguracao(const std::string& ficheiro);

}  // namespace lumarck
