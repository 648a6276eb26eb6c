#pragma once
// The state of one Solucao object, which the operations and document handlers of the other
// modules read and write as the class's own procedures would.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "automation/variant.h"
#include "forms/form.h"
#include "ostrelim/data_access.h"

namespace lumarck {

struct EstadoSolucao {
    std::shared_ptr<maker::OstrelimDataAccess> dataAccess;
    // The log-on values of the company database: first the settings file's, then the reader's.
    std::string utilizadorBD;
    std::string passwordBD;
    std::string servidorBD;
    std::string baseDadosBD;
    // The adapter server and whether it is logged on to the ERP's programming interface.
    automation::ObjectRef apiNext;
    bool apiLigada = false;
    std::string empresaApiNext;  // the ERP company the settings file belongs to
    std::string pastaLog;
    std::string utilizador;
    std::string empresa;
    std::int32_t janela = 0;  // the ERP's main window
    std::string ficheiroConfiguracao;
    // The document search form, kept from its first request until App_OnSair.
    std::shared_ptr<forms::Form> formPesquisa;
    std::string destinos;              // the document types that may import internal documents
    std::array<std::string, 3> mapas;  // the reports of sales operations 2011 to 2013
};

}  // namespace lumarck
