#pragma once
// The wrapper's error report: a plain message box with the error's number and description and
// the procedure it ended. A trapping procedure shows it, clears the error and answers its
// failure value; the caller goes on with its next step.
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "automation/com_error.h"
#include "forms/interaction.h"

namespace lumarck {

std::string textoRelatorioErro(const automation::ComError& erro, std::string_view origem);
void mostrarRelatorioErro(const automation::ComError& erro, std::string_view origem);

// Runs f and answers what it answers; an error is reported and answers `falha`. The
// interaction driver's failures are no errors of the system and pass through.
template <class F, class R = std::invoke_result_t<F>>
R comRelatorio(std::string_view origem, F&& f, R falha = R{}) {
    try {
        return std::forward<F>(f)();
    } catch (const forms::InteractionFailure&) {
        throw;
    } catch (const automation::ComError& e) {
        mostrarRelatorioErro(e, origem);
    } catch (const std::exception& e) {
        mostrarRelatorioErro(automation::ComError(automation::errAutomation, e.what()), origem);
    }
    return falha;
}

}  // namespace lumarck
