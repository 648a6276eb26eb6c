#pragma once
// Saving a sales document (Vendas_OnGravar): its lines take the header's counter-mark, and each
// internal document its lines came from gets the note naming it, when its type imports them.
#include "automation/object.h"
#include "lumarck/solucao/modulos.h"
#include "lumarck/solucao/sessao.h"

namespace lumarck {

class ModuloGravacaoVendas : public Modulo {
public:
    ModuloGravacaoVendas(const Sessao& sessao, Registos& registos);

    // Nothing for a missing document. Errors go to the hook's trap; what was saved before stays.
    void Vendas_OnGravar(const automation::ObjectRef& oApi) const;

private:
    const Sessao& sessao_;
};

}  // namespace lumarck
