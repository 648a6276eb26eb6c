/*
 * Holds one user's session on a company and gives its documents access to the database. Loading
 * and saving both go through baseDados, which opens the connection on first use and keeps it.
 */
#include "host/sessao.h"

#include <ado/connection.h>
#include <erp/documentos_bd.h>
#include <erp/empresa.h>

#include <system_error>

namespace host {

std::filesystem::path pastaPrograma() {
    std::error_code erro;
    const auto programa = std::filesystem::read_symlink("/proc/self/exe", erro);
    return erro ? std::filesystem::current_path() : programa.parent_path();
}

SessaoErp::SessaoErp(std::string empresa, std::string utilizador)
    : empresa_(std::move(empresa)), utilizador_(std::move(utilizador)) {}

SessaoErp::~SessaoErp() = default;

// Worked out anew on each call: the program's folder serves when the company folder is missing or
// cannot be examined.
std::filesystem::path SessaoErp::ficheiroDefinicoes() const {
    std::error_code erro;
    const auto pasta = erp::pastaEmpresas();
    return erp::ficheiroEmpresa(std::filesystem::is_directory(pasta, erro) ? pasta : pastaPrograma(),
                                empresa_);
}

ado::Connection& SessaoErp::baseDados() {
    // If opening throws, baseDados_ stays empty and the next call tries again.
    if (!baseDados_) baseDados_ = erp::abrirBaseDadosEmpresa(ficheiroDefinicoes());
    return *baseDados_;
}

std::shared_ptr<erp::DocumentoErp> SessaoErp::abrirDocumento(const erp::ChaveDocumento& chave) {
    return erp::carregarDocumento(baseDados(), chave);
}

void SessaoErp::gravarDocumento(erp::DocumentoErp& documento) {
    erp::gravarDocumento(baseDados(), documento);
}

}  // namespace host
