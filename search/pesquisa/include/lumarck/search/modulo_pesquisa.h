#pragma once
// Operation 2000: the one document search window of the session, created on the first request,
// opened again on each, and let go when the ERP closes.
#include <memory>

#include "lumarck/solucao/modulos.h"

namespace lumarck {

class FrmDocComSearch;

class ModuloPesquisa : public Modulo {
public:
    ModuloPesquisa(const Sessao& sessao, Registos& registos);
    ~ModuloPesquisa() override;

    // The search window held; nullptr before the first operation 2000 and after App_OnSair.
    FrmDocComSearch* formulario() const { return formulario_.get(); }

private:
    void Esp_PesquisaDocumentos();
    void sair();

    const Sessao& sessao_;
    std::unique_ptr<FrmDocComSearch> formulario_;
};

}  // namespace lumarck
