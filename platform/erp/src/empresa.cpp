/*
 * Turns a company's settings file into an open database connection. The server, database and login
 * entries of one section are assembled into an OLE DB connection string, which is then used to
 * open the connection. When the server entry is "(sqlite)", the database entry is treated as a
 * file path instead of a database name.
 */
#include "erp/empresa.h"

#include <ado/connection.h>
#include <ado/connection_string.h>
#include <automation/com_error.h>
#include <automation/convert.h>
#include <automation/paths.h>
#include <profile/profile.h>

#include "erp/erros.h"

namespace erp {
namespace {

constexpr std::string_view kSeccao = "Ligação";
constexpr std::size_t kEspaco = 1024;

std::string ler(const std::filesystem::path& ficheiro, std::string_view chave) {
    return profile::readString(ficheiro, kSeccao, chave, "", kEspaco);
}

// The leading semicolon lets parts be appended one after another, and the quoting keeps a
// semicolon within a value from ending the part early.
std::string par(std::string_view chave, std::string_view valor) {
    return ";" + std::string(chave) + "=" + ado::quoteOleDbValue(valor);
}

}  // namespace

std::filesystem::path pastaEmpresas() { return automation::companyFolder(); }

std::filesystem::path ficheiroEmpresa(const std::filesystem::path& pasta, std::string_view codigo) {
    return automation::companySettingsFile(pasta, codigo);
}

std::string textoLigacaoEmpresa(const std::filesystem::path& ficheiroDefinicoes) {
    const std::string servidor = ler(ficheiroDefinicoes, "Servidor");
    std::string baseDados = ler(ficheiroDefinicoes, "Empresa");
    if (baseDados.empty())
        automation::raise(
            errEmpresaSemBaseDados,
            "O ficheiro " + ficheiroDefinicoes.string() + " não indica a base de dados da empresa.",
            kFonteErp);
    if (automation::equalsText(automation::trim(servidor), "(sqlite)")) {
        auto ficheiro = automation::nativePath(baseDados);
        // A relative path starts from the settings file's folder, not the working directory:
        // bd/x.db named in /dados/a.ini becomes /dados/bd/x.db.
        if (ficheiro.is_relative())
            ficheiro = std::filesystem::absolute(ficheiroDefinicoes).parent_path() / ficheiro;
        baseDados = ficheiro.lexically_normal().string();
    }
    std::string texto =
        "Provider=SQLOLEDB" + par("Data Source", servidor) + par("Initial Catalog", baseDados);
    const std::string utilizador = ler(ficheiroDefinicoes, "User");
    const std::string password = ler(ficheiroDefinicoes, "PassWord");
    // Windows authentication is chosen only when both entries are empty; either one alone leads to
    // an explicit login.
    if (utilizador.empty() && password.empty()) return texto + ";Integrated Security=SSPI";
    return texto + par("User ID", utilizador) + par("Password", password);
}

std::shared_ptr<ado::Connection> abrirBaseDadosEmpresa(const std::filesystem::path& ficheiroDefinicoes) {
    auto ligacao = ado::Connection::create();
    ligacao->open(textoLigacaoEmpresa(ficheiroDefinicoes));
    return ligacao;
}

}  // namespace erp
