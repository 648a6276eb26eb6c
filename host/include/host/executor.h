#pragma once
// The headless scenario runner: provisions the company when the scenario brings one, starts the
// ERP's session without a display, takes the steps in order and writes the transcript.
#include <filesystem>
#include <ostream>
#include <string>

namespace host {

inline constexpr int kExecucaoCorreta = 0;
inline constexpr int kExecucaoFalhou = 1;   // a step failed, a box or window went unanswered
inline constexpr int kCenarioInvalido = 2;  // the scenario could not be read or provisioned

struct OpcoesExecucao {
    std::ostream* transcricao = nullptr;  // the JSON lines
    std::ostream* erros = nullptr;        // one line per problem, for a person
    bool manterPasta = false;             // keep the run's folder (its path is in the "start" event)
};

int executarCenario(const std::filesystem::path& ficheiro, const OpcoesExecucao& opcoes);
int executarCenarioTexto(const std::string& texto, const OpcoesExecucao& opcoes);

}  // namespace host
