#pragma once
// Where a company's settings file lies and how the ERP reaches its database.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace ado {
class Connection;
}

namespace erp {

// The maker's shared data folder followed by "marvolt" (automation::companyFolder).
std::filesystem::path pastaEmpresas();

// "<folder>/PELTA.<code>"; a code holding "/", "\" or ".." raises 5.
std::filesystem::path ficheiroEmpresa(const std::filesystem::path& pasta, std::string_view codigo);

// The OLE DB-style connection string of [Ligação] (Servidor, Empresa, User, PassWord); a relative
// database file of Servidor "(sqlite)" lies beside the settings file. errEmpresaSemBaseDados when
// the file names no database.
std::string textoLigacaoEmpresa(const std::filesystem::path& ficheiroDefinicoes);

// An open connection to the company's database.
std::shared_ptr<ado::Connection> abrirBaseDadosEmpresa(const std::filesystem::path& ficheiroDefinicoes);

}  // namespace erp
