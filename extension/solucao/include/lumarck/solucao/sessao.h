#pragma once
// What a module of the extension may read of the session that Solucao holds: who is working, on
// which company, through which data-access object, with which settings. Read-only: the session
// belongs to Solucao, and a module keeps whatever state of its own it needs.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ostrelim/data_access.h"

namespace lumarck {

struct EstadoSolucao;

// The log-on values of the company database: first the settings file's, then the reader's.
struct LigacaoBD {
    std::string servidor;
    std::string baseDados;
    std::string utilizador;
    std::string password;
};

class Sessao {
public:
    explicit Sessao(const EstadoSolucao& estado) : estado_(&estado) {}

    const std::string& empresa() const;
    const std::string& utilizador() const;
    std::int32_t janela() const;  // the ERP's main window
    // The open company database; none before the start-up opened it or after the shut-down.
    std::shared_ptr<maker::OstrelimDataAccess> dataAccess() const;
    const LigacaoBD& ligacaoBD() const;

    // The company's settings file and what the start-up read of it.
    const std::string& ficheiroConfiguracao() const;
    const std::string& destinos() const;              // [Documentos Internos] Destinos
    const std::array<std::string, 3>& mapas() const;  // [Mapas] 1, 2 and 3

    // One line of the debug log.
    void escreveLog(std::string_view texto) const;

private:
    const EstadoSolucao* estado_;
};

}  // namespace lumarck
