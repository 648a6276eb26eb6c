/*
 * Registers the document search as operation 2000 and keeps one form for it, created on first use
 * and torn down when the application exits.
 */
#include "lumarck/search/modulo_pesquisa.h"

#include "lumarck/search/frm_doc_com_search.h"

namespace lumarck {

ModuloPesquisa::ModuloPesquisa(const Sessao& sessao, Registos& registos) : sessao_(sessao) {
    registos.operacaoApp(2000, {"Esp_PesquisaDocumentos", [this] { Esp_PesquisaDocumentos(); }});
    registos.aoSair([this] { sair(); });
}

ModuloPesquisa::~ModuloPesquisa() = default;

void ModuloPesquisa::Esp_PesquisaDocumentos() {
    if (!formulario_) {
        auto novo = std::make_unique<FrmDocComSearch>();
        novo->load();
        novo->setFileSettings(sessao_.ficheiroConfiguracao());
        // Stored only once loaded and configured, so a failure above leaves no half-ready form for
        // the next call.
        formulario_ = std::move(novo);
    }
    formulario_->Editar();
}

void ModuloPesquisa::sair() {
    if (!formulario_) return;
    // Emptied first, so a repeated call finds nothing to close.
    auto formulario = std::move(formulario_);
    formulario->hide();
    formulario->unload();
    formulario->libertar();
}

}  // namespace lumarck
