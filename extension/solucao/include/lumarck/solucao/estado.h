#pragma once
// The fields of one Solucao object. Solucao alone writes them; modules read them through Sessao.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "lumarck/solucao/sessao.h"
#include "ostrelim/data_access.h"

namespace lumarck {

struct EstadoSolucao {
    std::shared_ptr<maker::OstrelimDataAccess> dataAccess;
    LigacaoBD ligacaoBD;
    std::string empresaApiNext;  // the ERP company the settings file belongs to
    std::string pastaLog;
    std::string utilizador;
    std::string empresa;
    std::int32_t janela = 0;  // the ERP's main window
    std::string ficheiroConfiguracao;
    std::string destinos;              // the document types that may import internal documents
    std::array<std::string, 3> mapas;  // the reports of sales operations 2011 to 2013
};

}  // namespace lumarck
