#pragma once
// The arguments of a hook step, as the ERP would pass them: values, documents read from the
// company database, `Campos`, and what the session knows (company, user, window).
#include <automation/object.h>

#include <string>

#include "host/cenario.h"
#include "host/sessao.h"

namespace host {

class Argumentos {
public:
    explicit Argumentos(SessaoErp& sessao) : sessao_(sessao) {}

    // The step's own arguments, or the ERP's usual ones for the hooks that have them. ErroValor
    // for an argument no value can be made of; a document that cannot be read raises its error.
    automation::Args doPasso(const PassoHook& passo);
    automation::Variant argumento(const Json& json);
    std::shared_ptr<erp::DocumentoErp> documento(const Json& chave);

private:
    automation::Args padrao(const std::string& hook);
    automation::Variant campos(const Json& json);
    automation::Variant contexto(const Json& json);

    SessaoErp& sessao_;
};

}  // namespace host
