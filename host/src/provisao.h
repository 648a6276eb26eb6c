#pragma once
// Where a scenario runs: its own folder, the environment pointed at it, and the company it brings.
#include <filesystem>
#include <optional>
#include <string>

#include "host/cenario.h"

namespace host {

// An environment variable set for the life of the object; what was there before comes back.
class Ambiente {
public:
    Ambiente(const char* nome, const std::string& valor);
    ~Ambiente();
    Ambiente(const Ambiente&) = delete;
    Ambiente& operator=(const Ambiente&) = delete;

private:
    const char* nome_;
    std::optional<std::string> antes_;
};

// The run's own folder under the temporary folder, removed at the end unless kept.
class PastaExecucao {
public:
    explicit PastaExecucao(bool manter);
    ~PastaExecucao();
    PastaExecucao(const PastaExecucao&) = delete;
    PastaExecucao& operator=(const PastaExecucao&) = delete;
    const std::filesystem::path& caminho() const { return caminho_; }

private:
    std::filesystem::path caminho_;
    bool manter_;
};

// Makes the scenario's company in the company folder: the demo company (its database copied from
// a file when one is named), the preparation SQL, then the settings file as the scenario has it.
void provisionarEmpresa(const Cenario& cenario);

std::string lerFicheiroCenario(const std::filesystem::path& ficheiro);

}  // namespace host
