#pragma once
// The ERP's session on one company: its code, the user, the main window, and the company
// database from which the sales window reads and to which it saves documents.
#include <erp/chave_documento.h>
#include <erp/documento.h>
#include <forms/window_handles.h>

#include <filesystem>
#include <memory>
#include <string>

namespace ado {
class Connection;
}

namespace host {

class SessaoErp {
public:
    SessaoErp(std::string empresa, std::string utilizador);
    ~SessaoErp();

    const std::string& empresa() const { return empresa_; }
    const std::string& utilizador() const { return utilizador_; }

    // The company's settings file, found where the extension looks for it: the maker's shared
    // folder followed by "marvolt" when that exists, else the folder of the programs.
    std::filesystem::path ficheiroDefinicoes() const;

    // Opened on first use; raises when the company or its database cannot be reached.
    ado::Connection& baseDados();
    std::shared_ptr<erp::DocumentoErp> abrirDocumento(const erp::ChaveDocumento& chave);
    void gravarDocumento(erp::DocumentoErp& documento);

    forms::WindowHandle janelaPrincipal() const { return janela_; }
    void definirJanelaPrincipal(forms::WindowHandle janela) { janela_ = janela; }

private:
    std::string empresa_;
    std::string utilizador_;
    forms::WindowHandle janela_ = 0;
    std::shared_ptr<ado::Connection> baseDados_;
};

// The folder of the running program.
std::filesystem::path pastaPrograma();

}  // namespace host
